#pragma once
// A converter whose jobs the test ends: it records every job and reports
// the end as the engine does (state first, then the event).

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "app/converter.h"
#include "engine/cmdline.h"
#include "platform/core/exceptions.h"

namespace mevane::test {

class FakeConverter : public TConverter {
 public:
  struct Job {
    std::string in, out, ffmpeg, profile;
    // The output file named in the profile.
    QString Output() const { return QString::fromStdString(SplitCommandLine(profile).back()); }
  };

  void DoConvert(const std::string& InFile, const std::string& OutFile, const std::string& FFmpegPath,
                 const std::string& Profile) override {
    EXPECT_FALSE(running) << "a second job started before the first ended";
    if (failToStart) throw Exception("Cannot start the job");
    jobs.push_back({InFile, OutFile, FFmpegPath, Profile});
    running = true;
  }
  void Cancel() override {
    if (running) cancelRequested = true;
  }
  bool Running() const override { return running; }
  bool LastJobCancelled() const override { return cancelled; }
  std::string LastErrorText() const override { return error; }

  void Finish(TConvertResult result, bool wasCancelled = false, const std::string& why = "") {
    ASSERT_TRUE(running);
    running = false;
    cancelled = wasCancelled;
    error = why;
    if (result == cError && OnError)
      OnError(this);
    else if (OnFinished)
      OnFinished(this, result);
  }
  void Progress(int AMin, int AMax, int ACur) {
    if (OnStatus) OnStatus(this, tpDownProgress, AMin, AMax, ACur);
  }

  std::vector<Job> jobs;
  bool running = false;
  bool cancelRequested = false;
  bool cancelled = false;
  bool failToStart = false;
  std::string error;
};

}  // namespace mevane::test
