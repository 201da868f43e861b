#pragma once
// The pure parts of presentation: fitting the picture into the control, the
// playback clock and the choice of the video frame that is due. Times are
// seconds unless named otherwise; "now" comes from the caller, so tests can
// drive the clock.

#include <cstdint>
#include <functional>

#include "player/avhandles.h"

namespace mevane {

class TEXPlayerQueue;

struct TVideoRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// A picture the scaler can take: a known source format it reads and a size
// the library accepts. Anything else would abort inside the scaler.
bool UsablePicture(int format, int w, int h);

// Fits a w x h picture with the sample aspect ratio sar into a control of
// controlWidth x controlHeight, keeping its aspect and centred. An empty
// rectangle when the picture or the control has no area.
TVideoRect CalcVideoSize(int w, int h, AVRational sar, int controlWidth, int controlHeight);

// What the audio callback last reported about the sound being heard.
struct TAudioClock {
  bool Valid = false;    // a frame with a time stamp has been played
  double Base = 0;       // stream time audible at Time (device latency taken off)
  int64_t Time = 0;      // microseconds, same clock as "now"
  double Period = 0;     // seconds of sound one callback delivers
  bool Starved = false;  // the last callback ran out of frames and wrote silence
};

// The audio clock at now: it runs on between two callbacks for at most one
// callback's worth, and freely (like a wall clock) once the sound has run out,
// so the picture goes on when the audio ends first or has a gap.
double AudioClockAt(const TAudioClock& clock, int64_t now);
// The wall clock fixed at the frame synchPts shown at synchTime.
double WallClockAt(int64_t synchPts, int64_t synchTime, double videoTimeBase, int64_t now);
// The audio clock when the file has sound and it has started, else the wall clock.
double PlaybackClock(bool hasAudio, const TAudioClock& audio, int64_t synchPts, int64_t synchTime,
                     double videoTimeBase, int64_t now);

// Milliseconds of a stream time stamp, saturated at the integer's ends (NaN
// gives 0): a crafted file's time stamps must not overflow the conversion.
int64_t TimestampToMs(int64_t pts, double timeBase);
// a + b, saturated at the integer's ends.
int64_t SaturatingAdd(int64_t a, int64_t b);

enum class TFrameDue { Drop, Wait, Show };
// A frame more than tolerance ahead of the clock is dropped; one not due yet
// (or any frame while the clock is negative) waits.
TFrameDue ClassifyVideoFrame(double pos, double clock, double tolerance);

struct TVideoSelection {
  AVFramePtr Chosen;      // the latest due frame, taken from the queue
  int64_t ChosenTs = -1;  // its best-effort time stamp
  bool QueueEmpty = false;
  bool Waiting = false;   // stopped at a frame that is not due yet
};

// Takes every due frame from the queue, keeping only the latest; drops
// frames without a time stamp and frames far ahead. clockFor receives the
// time stamp of each frame looked at (so the caller can fix the wall clock
// at the first one) and returns the clock.
TVideoSelection SelectVideoFrame(TEXPlayerQueue& queue, double videoTimeBase, double tolerance,
                                 const std::function<double(int64_t ts)>& clockFor);

}  // namespace mevane
