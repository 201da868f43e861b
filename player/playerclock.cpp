/*
 * Decides which queued picture is due and where it goes in the control. The caller supplies the
 * time, and the clock functions turn it into stream seconds from either the last audio report or a
 * fixed wall-clock point. SelectVideoFrame compares the frame at the head of the queue with that
 * clock and removes frames until it meets one that must wait or the queue runs empty. Nothing here
 * keeps state between calls.
 */
#include "player/playerclock.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

extern "C" {
#include <libavutil/imgutils.h>
}

#include "player/explayerqueue.h"

namespace mevane {

bool UsablePicture(int format, int w, int h) {
  if (format == AV_PIX_FMT_NONE || w <= 0 || h <= 0) return false;
  if (!sws_isSupportedInput(static_cast<AVPixelFormat>(format))) return false;
  return av_image_check_size(static_cast<unsigned>(w), static_cast<unsigned>(h), 0, nullptr) == 0;
}

TVideoRect CalcVideoSize(int w, int h, AVRational sar, int controlWidth, int controlHeight) {
  TVideoRect rd;
  if (w <= 0 || h <= 0 || controlWidth <= 0 || controlHeight <= 0) return rd;
  int64_t width = w;
  // An unset ratio (zero in either part) counts as square pixels.
  if (sar.num > 0 && sar.den > 0) {
    const double scaled = std::nearbyint(static_cast<double>(w) * sar.num / sar.den);
    width = static_cast<int64_t>(std::clamp(scaled, 0.0, static_cast<double>(INT_MAX)));
  }
  if (width <= 0) return rd;  // a vanishing aspect ratio leaves nothing to show
  int64_t rw = controlWidth;
  // Full width is tried first, then full height if that is too tall. 720x576 at 16:15 is 768 wide;
  // in 1920x1080 the height would be 1440, so it becomes 1440x1080 at x = 240.
  int64_t rh = static_cast<int64_t>(controlWidth) * h / width;
  if (controlHeight < rh) {
    rh = controlHeight;
    rw = static_cast<int64_t>(controlHeight) * width / h;
  }
  // Integer division can round a very thin picture down to nothing: 10000x1 in 100x100 gives
  // height 0.
  if (rw <= 0 || rh <= 0) return rd;
  rd.w = static_cast<int>(rw);
  rd.h = static_cast<int>(rh);
  rd.x = (controlWidth - rd.w) / 2;
  rd.y = (controlHeight - rd.h) / 2;
  return rd;
}

double AudioClockAt(const TAudioClock& clock, int64_t now) {
  // A now earlier than the report counts as no time passed. With Base 12.0 and Period 0.02, 50 ms
  // later reads 12.02, or 12.05 when starved.
  double elapsed = std::max<double>(0.0, static_cast<double>(now - clock.Time) / 1000000.0);
  if (!clock.Starved) elapsed = std::min(elapsed, clock.Period);
  return clock.Base + elapsed;
}

double WallClockAt(int64_t synchPts, int64_t synchTime, double videoTimeBase, int64_t now) {
  return static_cast<double>(now - synchTime) / 1000000.0 + static_cast<double>(synchPts) * videoTimeBase;
}

double PlaybackClock(bool hasAudio, const TAudioClock& audio, int64_t synchPts, int64_t synchTime,
                     double videoTimeBase, int64_t now) {
  if (hasAudio && audio.Valid) return AudioClockAt(audio, now);
  return WallClockAt(synchPts, synchTime, videoTimeBase, now);
}

TFrameDue ClassifyVideoFrame(double pos, double clock, double tolerance) {
  // Comes before the negative-clock test, so a frame too far ahead is dropped even then: clock -1,
  // tolerance 10, pos 20. Late frames are not dropped here but count as Show.
  if (clock + tolerance < pos) return TFrameDue::Drop;
  if (clock < 0 || pos > clock) return TFrameDue::Wait;
  return TFrameDue::Show;
}

TVideoSelection SelectVideoFrame(TEXPlayerQueue& queue, double videoTimeBase, double tolerance,
                                 const std::function<double(int64_t ts)>& clockFor) {
  TVideoSelection sel;
  for (;;) {
    AVFrame* frame = nullptr;
    // Peek does not wait, and peeking and removing in separate steps is sound only while this
    // caller is the sole consumer.
    if (!queue.Peek(frame)) {
      sel.QueueEmpty = true;
      return sel;
    }
    const int64_t ts = frame->best_effort_timestamp;
    if (ts < 0) {
      queue.Del();
      continue;
    }
    const double pos = static_cast<double>(ts) * videoTimeBase;
    switch (ClassifyVideoFrame(pos, clockFor(ts), tolerance)) {
      case TFrameDue::Drop:
        queue.Del();
        continue;
      case TFrameDue::Wait:
        sel.Waiting = true;
        return sel;
      case TFrameDue::Show:
        // The loop goes on to look for a later due frame: at clock 1.00, frames at 0.92 and 0.96
        // are both taken, 0.96 is kept and 1.04 waits.
        sel.Chosen = queue.Del();  // a frame chosen before is freed here
        sel.ChosenTs = ts;
        continue;
    }
  }
}

int64_t TimestampToMs(int64_t pts, double timeBase) {
  const double ms = static_cast<double>(pts) * timeBase * 1000.0;
  if (std::isnan(ms)) return 0;
  // Compared with 2^63 because the largest int64_t has no exact double; casting a value at or
  // beyond it would be undefined.
  if (ms >= 0x1p63) return std::numeric_limits<int64_t>::max();
  if (ms <= -0x1p63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(ms);
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only when both operands have the same sign, so the sign of b tells which end
  // was passed.
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace mevane
