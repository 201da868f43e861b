// Runs one encoder job as the program does, until it ends, so that a test
// can kill a program in the middle of a job.
// Usage: engine_job_helper ENCODER INPUT OUTFILE PROFILE
#include "engine/pipeconvert.h"

using namespace mevane;

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  TPipeConvert converter;
  bool ended = false;
  converter.OnFinished = [&](TObject*, TConvertResult) { ended = true; };
  converter.OnError = [&](TObject*) { ended = true; };
  converter.DoConvert(argv[2], argv[3], argv[1], argv[4]);
  while (!ended) TThread::CheckSynchronize(100);
  return converter.LastResult() == cOk ? 0 : 1;
}
