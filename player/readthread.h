#pragma once
// The producer of a playback: reads packets from the player's open input,
// decodes them, copies hardware frames to system memory, drops frames while
// an accurate seek is short of its target and puts the rest into the
// player's video or audio queue. At the end of the input it drains both
// decoders, then idles until Stop; a seek parks it and lets it go again.
// A software video decoder opened in one thread is timed over the first
// frames of the playback, which wait until it is decided: when one thread is
// too slow for the stream, a decoder with more threads takes over and
// decodes the same packets again, in place of the frames held back. A seek
// before the decision leaves too little to judge by: more threads then.

#include <vector>

#include "platform/core/thread.h"
#include "player/avhandles.h"

namespace mevane {

class TCustomEXPlayerControl;
class TEXPlayerQueue;

class TReadThread : public TThread {
 public:
  // Starts reading at once.
  explicit TReadThread(TCustomEXPlayerControl* AParent);
  ~TReadThread() override;

  // False when the scratch frame for hardware transfers could not be had.
  bool HWFrameAllocated() const { return FHWFrame != nullptr; }

 protected:
  void Execute() override;

 private:
  // packet nullptr drains the decoder.
  void DecodePacket(AVCodecContext* ctx, TEXPlayerQueue* queue, const AVPacket* packet, bool isVideo);
  void DecodeVideoPacket(const AVPacket* packet);
  // Ends the timing: either the new decoder decodes the kept packets again or
  // the frames held back are queued.
  void EndVideoProbe(bool moreThreads);
  bool SwitchVideoDecoder();
  void EndVideoProbeAtSeek();
  // Queues fr; the first picture after a start or seek lets the sound held
  // back for it go. False when stopping or parked.
  bool QueueFrame(TEXPlayerQueue* queue, bool isVideo);
  // Accurate seek: tracks the frames' times until one lies past the target.
  void TrackSeekTarget(const AVFrame& frame, bool isVideo);
  bool WantFrame(int64_t ts) const;
  bool MoveToSystemMemory();
  void DrainDecoders();
  // Audio decoded before the first video frame after a start or seek waits
  // here; what starts before that frame is dropped, the rest queued after it.
  bool HoldAudio();
  // After the accurate seek has ended, a decoder that delivers late (frame
  // threads) may still hand out frames from before the target: those are
  // dropped until the first picture at the target is queued.
  bool BeforeSeekTarget(const AVFrame& frame, bool isVideo) const;
  bool ReleaseHeldAudio(double videoStart);

  AVFramePtr fr;
  AVFramePtr FHWFrame;
  int rc = 0;
  TCustomEXPlayerControl* FParent;
  bool FVideoStarted = false;
  std::vector<AVFramePtr> FHeldAudio;
  int64_t FDropBeforeMs = -1;
  int64_t FLastAudioPts = AV_NOPTS_VALUE;  // audio-only files: where the next pts-less frame starts
  // Timing the one-thread video decoder: the packets it was given, the
  // frames it gave, the processor time until its first frame and after it,
  // and the frames after the first (-1 before it).
  bool FProbing = false;
  std::vector<AVPacketPtr> FProbePackets;
  std::vector<AVFramePtr> FProbeHeld;
  double FProbeFirstCpu = 0;
  double FProbeCpu = 0;
  int FProbeFrames = -1;
};

}  // namespace mevane
