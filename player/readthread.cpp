#include "player/readthread.h"

#include <time.h>

#include <chrono>
#include <thread>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/hwcontext.h>
}

#include "player/explayer.h"
#include "player/playerclock.h"

namespace mevane {

namespace {
constexpr auto kParkedPoll = std::chrono::milliseconds(20);
constexpr size_t kMaxHeldAudio = 500;  // bounds memory when a file has no picture for long

// Where a decoded frame ends, in seconds: its time stamp plus, for sound, its
// length.
double FrameEndSeconds(const AVFrame& frame, double timeBase) {
  const double start = static_cast<double>(frame.best_effort_timestamp) * timeBase;
  return frame.sample_rate > 0 ? start + static_cast<double>(frame.nb_samples) / frame.sample_rate : start;
}

// Processor time of the calling thread, in seconds.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

QString AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return QString::fromLocal8Bit(text);
}
}  // namespace

TReadThread::TReadThread(TCustomEXPlayerControl* AParent) : TThread(false), FHWFrame(NewFrame()), FParent(AParent) {
  Start();
}

TReadThread::~TReadThread() {
  Terminate();
  WaitFor();
}

void TReadThread::Execute() {
  TCustomEXPlayerControl& p = *FParent;
  AVPacketPtr packet(av_packet_alloc());
  if (!packet) return;
  FVideoStarted = p.FVideoStreamIndex < 0;
  FProbing = p.FProbeVideoThreads;
  while (p.FPlaying.load() && !Terminated()) {
    if (p.FReadThreadSleep.load() || p.FEof.load()) {
      p.FReadThreadSleeping = true;
      std::this_thread::sleep_for(kParkedPoll);
      continue;
    }
    if (p.FDelayAudioQueueing.exchange(false)) {
      if (p.FVideoStreamIndex >= 0) FVideoStarted = false;
      FHeldAudio.clear();
      FDropBeforeMs = p.Ficeposition.load();
      FLastAudioPts = AV_NOPTS_VALUE;
      EndVideoProbeAtSeek();
    }
    rc = av_read_frame(p.FFormatCtx.get(), packet.get());
    if (rc < 0) {
      av_packet_unref(packet.get());
      if (rc != AVERROR_EOF) break;  // a read error ends the reader
      DrainDecoders();
      // A picture that never came no longer holds the sound back.
      if (!FVideoStarted && !p.FReadThreadSleep.load()) ReleaseHeldAudio(-1e300);
      // No frame after the target will come: the accurate seek ends here, so
      // the consumers run dry and report the end.
      if (p.Ficeseek.exchange(false)) p.FSeeking = false;
      p.FEof = true;
      continue;
    }
    if (packet->stream_index == p.FAudioStreamIndex && p.FAudioCtx)
      DecodePacket(p.FAudioCtx.get(), p.FAudioQueue.get(), packet.get(), false);
    else if (packet->stream_index == p.FVideoStreamIndex && p.FVideoCtx)
      DecodeVideoPacket(packet.get());
    av_packet_unref(packet.get());
  }
}

void TReadThread::DrainDecoders() {
  TCustomEXPlayerControl& p = *FParent;
  // A file that ends this early has shown what it needs of the decoder.
  EndVideoProbe(false);
  if (p.FVideoCtx) DecodePacket(p.FVideoCtx.get(), p.FVideoQueue.get(), nullptr, true);
  if (p.FAudioCtx) DecodePacket(p.FAudioCtx.get(), p.FAudioQueue.get(), nullptr, false);
}

void TReadThread::DecodeVideoPacket(const AVPacket* packet) {
  TCustomEXPlayerControl& p = *FParent;
  if (FProbing) {
    AVPacketPtr kept(av_packet_clone(packet));
    if (!kept) {
      EndVideoProbe(true);  // nothing to feed a new decoder with later: more threads now
      return DecodePacket(p.FVideoCtx.get(), p.FVideoQueue.get(), packet, true);
    }
    FProbePackets.push_back(std::move(kept));
  }
  DecodePacket(p.FVideoCtx.get(), p.FVideoQueue.get(), packet, true);
  if (!FProbing) return;
  // The first frame carries the decoder's start-up and is mostly a key
  // frame: it is held against the whole allowance, the later ones against
  // theirs.
  const double allowed = p.FVideoFrameInterval * p.MaxSingleThreadDecodeLoad();
  if (FProbeFirstCpu > kVideoProbeFrames * allowed || FProbeCpu > (kVideoProbeFrames - 1) * allowed)
    EndVideoProbe(true);
  else if (FProbeFrames >= kVideoProbeFrames - 1)
    EndVideoProbe(false);
}

void TReadThread::EndVideoProbe(bool moreThreads) {
  if (!FProbing) return;
  FProbing = false;
  std::vector<AVPacketPtr> packets;
  packets.swap(FProbePackets);
  std::vector<AVFramePtr> held;
  held.swap(FProbeHeld);
  TCustomEXPlayerControl& p = *FParent;
  if (moreThreads && SwitchVideoDecoder()) {
    // The new decoder starts over from the first packet; what the first one
    // decoded goes unseen.
    for (const AVPacketPtr& packet : packets) {
      if (p.FReadThreadSleep.load() || !p.FPlaying.load() || Terminated()) return;
      DecodePacket(p.FVideoCtx.get(), p.FVideoQueue.get(), packet.get(), true);
    }
    return;
  }
  for (AVFramePtr& frame : held) {
    fr = std::move(frame);
    if (!QueueFrame(p.FVideoQueue.get(), true)) return;
  }
}

bool TReadThread::SwitchVideoDecoder() {
  TCustomEXPlayerControl& p = *FParent;
  const AVStream* st = p.FFormatCtx->streams[p.FVideoStreamIndex];
  AVCodecContextPtr ctx(avcodec_alloc_context3(p.FVideoCodec));
  // Should the new decoder not open, the one that works goes on.
  if (!ctx || avcodec_parameters_to_context(ctx.get(), st->codecpar) < 0 ||
      OpenSoftwareVideoDecoder(ctx.get(), p.FVideoCodec, false) < 0)
    return false;
  p.FVideoCtx = std::move(ctx);
  p.FVideoDecodeThreads = p.FVideoCtx->thread_count;
  return true;
}

void TReadThread::EndVideoProbeAtSeek() {
  if (!FProbing) return;
  FProbing = false;
  FProbePackets.clear();
  FProbeHeld.clear();
  // The seek flushed the decoder, so there is nothing to decode again.
  SwitchVideoDecoder();
}

bool TReadThread::QueueFrame(TEXPlayerQueue* queue, bool isVideo) {
  TCustomEXPlayerControl& p = *FParent;
  const int64_t ts = fr->best_effort_timestamp;
  const bool firstVideo = isVideo && !FVideoStarted;
  if (!queue->Put(fr, true)) {  // stopping, or parked by a seek
    fr.reset();
    return false;
  }
  if (isVideo || p.FVideoStreamIndex < 0) FDropBeforeMs = -1;
  if (firstVideo) {
    FVideoStarted = true;
    if (!ReleaseHeldAudio(static_cast<double>(ts) * p.FVideoTimeBase)) return false;
  }
  return true;
}

void TReadThread::DecodePacket(AVCodecContext* ctx, TEXPlayerQueue* queue, const AVPacket* packet, bool isVideo) {
  TCustomEXPlayerControl& p = *FParent;
  const bool timed = isVideo && FProbing;
  // Processor time of the decoder calls, until the first frame and after it.
  const auto timedCall = [&](auto call) {
    if (!timed) return call();
    const double start = ThreadCpuSeconds();
    const int result = call();
    (FProbeFrames < 0 ? FProbeFirstCpu : FProbeCpu) += ThreadCpuSeconds() - start;
    return result;
  };
  if (timedCall([&] { return avcodec_send_packet(ctx, packet); }) < 0) return;
  const bool audioOnly = p.FVideoStreamIndex < 0;
  for (;;) {
    if (p.FReadThreadSleep.load()) return;
    fr = NewFrame();
    if (!fr) return;
    if (timedCall([&] { return avcodec_receive_frame(ctx, fr.get()); }) != 0) {
      fr.reset();
      return;
    }
    if (timed) ++FProbeFrames;
    int64_t ts = fr->best_effort_timestamp;
    if (!isVideo && audioOnly) {
      // Pts-less audio frames continue from the frame before.
      if (fr->pts == AV_NOPTS_VALUE) {
        const int64_t start = FLastAudioPts == AV_NOPTS_VALUE ? 0 : FLastAudioPts;
        fr->pts = start;
        fr->best_effort_timestamp = start;
        ts = start;
      }
      const AVRational tb = p.FFormatCtx->streams[p.FAudioStreamIndex]->time_base;
      FLastAudioPts = SaturatingAdd(
          fr->pts, av_rescale_q(fr->nb_samples, AVRational{1, fr->sample_rate > 0 ? fr->sample_rate : 1}, tb));
    }
    if (p.Ficeseek.load()) TrackSeekTarget(*fr, isVideo);
    if (!WantFrame(ts)) {
      fr.reset();
      continue;
    }
    if (isVideo && fr->hw_frames_ctx && !MoveToSystemMemory()) return;
    if (p.Ficeseek.load()) {  // before the target: dropped
      fr.reset();
      continue;
    }
    if (BeforeSeekTarget(*fr, isVideo)) {
      fr.reset();
      continue;
    }
    if (!isVideo && !FVideoStarted) {
      if (!HoldAudio()) return;
      continue;
    }
    if (timed) {  // shown once the timing has decided which decoder goes on
      FProbeHeld.push_back(std::move(fr));
      continue;
    }
    if (!QueueFrame(queue, isVideo)) return;
  }
}

void TReadThread::TrackSeekTarget(const AVFrame& frame, bool isVideo) {
  TCustomEXPlayerControl& p = *FParent;
  if (p.Ficeposition.load() >= p.Ficeposition2.load()) {
    p.FSeeking = true;
    int64_t pts = frame.pts != AV_NOPTS_VALUE ? frame.pts : frame.best_effort_timestamp;
    if (pts > 0) {
      const double tb = isVideo ? p.FVideoTimeBase : p.FAudioTimeBase;
      p.Ficeposition2 = TimestampToMs(pts, tb);
    }
  } else {
    // The frame before lay past the target: this one is queued again.
    p.FSeeking = false;
    p.Ficeseek = false;
  }
}

bool TReadThread::WantFrame(int64_t ts) const {
  const TCustomEXPlayerControl& p = *FParent;
  if (p.FReadThreadSleep.load()) return false;
  return !(ts < 0 && p.FVideoStreamIndex >= 0);
}

bool TReadThread::BeforeSeekTarget(const AVFrame& frame, bool isVideo) const {
  if (FDropBeforeMs < 0) return false;
  const TCustomEXPlayerControl& p = *FParent;
  const double timeBase = isVideo ? p.FVideoTimeBase : p.FAudioTimeBase;
  return FrameEndSeconds(frame, timeBase) * 1000.0 < static_cast<double>(FDropBeforeMs);
}

bool TReadThread::HoldAudio() {
  if (FHeldAudio.size() >= kMaxHeldAudio) FHeldAudio.erase(FHeldAudio.begin());
  FHeldAudio.push_back(std::move(fr));
  return true;
}

bool TReadThread::ReleaseHeldAudio(double videoStart) {
  TCustomEXPlayerControl& p = *FParent;
  std::vector<AVFramePtr> held;
  held.swap(FHeldAudio);
  for (AVFramePtr& frame : held) {
    if (FrameEndSeconds(*frame, p.FAudioTimeBase) <= videoStart) continue;
    if (!p.FAudioQueue || !p.FAudioQueue->Put(frame, true)) return false;
  }
  return true;
}

bool TReadThread::MoveToSystemMemory() {
  const int err = av_hwframe_transfer_data(FHWFrame.get(), fr.get(), 0);
  if (err < 0) {
    fr.reset();
    av_frame_unref(FHWFrame.get());
    FParent->SetLastErrorString(AvErrorText(err));
    return false;
  }
  av_frame_copy_props(FHWFrame.get(), fr.get());
  av_frame_unref(fr.get());
  av_frame_move_ref(fr.get(), FHWFrame.get());
  return true;
}

}  // namespace mevane
