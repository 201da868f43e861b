#include "player/playerclock.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "player/explayerqueue.h"

namespace mevane {
namespace {

TEST(CalcVideoSize, FitsAndCentresThePicture) {
  struct Case {
    const char* name;
    int w, h;
    AVRational sar;
    int cw, ch;
    TVideoRect expected;
  };
  const Case cases[] = {
      {"letterbox", 1920, 1080, {1, 1}, 280, 200, {0, 21, 280, 157}},
      {"pillarbox", 640, 480, {0, 0}, 400, 200, {67, 0, 266, 200}},
      {"exact fit", 320, 240, {0, 1}, 320, 240, {0, 0, 320, 240}},
      {"anamorphic 720x576 at 16:15", 720, 576, {16, 15}, 768, 576, {0, 0, 768, 576}},
      {"sar widens into a letterbox", 100, 100, {2, 1}, 200, 200, {0, 50, 200, 100}},
      {"zero width", 0, 100, {1, 1}, 200, 200, {}},
      {"zero height", 100, 0, {1, 1}, 200, 200, {}},
      {"zero-size control", 320, 240, {1, 1}, 0, 0, {}},
      {"tiny sar rounds the width to zero", 100, 100, {1, 1000}, 200, 200, {}},
      {"huge aspect leaves no height", 100000, 1, {1, 1}, 200, 200, {}},
      {"huge sar", 100, 100, {2000000000, 1}, 200, 200, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TVideoRect rd = CalcVideoSize(c.w, c.h, c.sar, c.cw, c.ch);
    EXPECT_EQ(rd.x, c.expected.x);
    EXPECT_EQ(rd.y, c.expected.y);
    EXPECT_EQ(rd.w, c.expected.w);
    EXPECT_EQ(rd.h, c.expected.h);
  }
}

TEST(PlaybackClock, ChoosesAudioWhenItRunsElseTheWallClock) {
  const double tb = 1.0 / 25;
  TAudioClock audio{true, 3.0, 1000000, 0.023, false};
  // Audio running: between callbacks it moves on by one callback at most.
  EXPECT_NEAR(PlaybackClock(true, audio, 0, 0, tb, 1010000), 3.010, 1e-9);
  EXPECT_NEAR(PlaybackClock(true, audio, 0, 0, tb, 2000000), 3.023, 1e-9);
  // The sound ran out: the clock goes on like a wall clock.
  audio.Starved = true;
  EXPECT_NEAR(PlaybackClock(true, audio, 0, 0, tb, 2000000), 4.0, 1e-9);
  // No audio stream, or it has not started: the wall clock from the frame
  // it was fixed at (frame 50 = 2 s, shown at 1 s).
  audio.Valid = false;
  EXPECT_NEAR(PlaybackClock(true, audio, 50, 1000000, tb, 1500000), 2.5, 1e-9);
  EXPECT_NEAR(PlaybackClock(false, TAudioClock{true, 9, 0, 1, false}, 50, 1000000, tb, 1500000), 2.5, 1e-9);
}

TEST(ClassifyVideoFrame, DueWaitingAndFarAhead) {
  EXPECT_EQ(ClassifyVideoFrame(1.0, 1.0, 20), TFrameDue::Show);
  EXPECT_EQ(ClassifyVideoFrame(0.5, 1.0, 20), TFrameDue::Show) << "late frames are still due";
  EXPECT_EQ(ClassifyVideoFrame(1.1, 1.0, 20), TFrameDue::Wait);
  EXPECT_EQ(ClassifyVideoFrame(0.0, -0.1, 20), TFrameDue::Wait) << "negative clock";
  EXPECT_EQ(ClassifyVideoFrame(26.0, 1.0, 20), TFrameDue::Drop) << "25 s ahead";
}

class SelectionTest : public ::testing::Test {
 protected:
  std::atomic<bool> playing{true};
  TEXPlayerQueue queue{playing, 15};
  std::vector<int64_t> seen;

  void Queue(std::initializer_list<int64_t> stamps) {
    for (int64_t ts : stamps) {
      AVFramePtr f = NewFrame();
      f->best_effort_timestamp = ts;
      ASSERT_TRUE(queue.Put(f, false));
    }
  }
  TVideoSelection Select(double clock) {
    return SelectVideoFrame(queue, 0.1, 20.0, [&](int64_t ts) {
      seen.push_back(ts);
      return clock;
    });
  }
};

// Stamps in tenths of a second: frames up to the clock are due, only the
// latest of them is shown; frames without a stamp are dropped.
TEST_F(SelectionTest, ShowsOnlyTheLatestDueFrame) {
  Queue({AV_NOPTS_VALUE, 1, 2, 3, 6, 7});
  TVideoSelection sel = Select(0.35);
  ASSERT_TRUE(sel.Chosen);
  EXPECT_EQ(sel.ChosenTs, 3);
  EXPECT_TRUE(sel.Waiting);
  EXPECT_FALSE(sel.QueueEmpty);
  EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3, 6}));
  AVFrame* next = nullptr;
  ASSERT_TRUE(queue.Peek(next));
  EXPECT_EQ(next->best_effort_timestamp, 6) << "the frame not yet due stays queued";
}

TEST_F(SelectionTest, DropsFramesFarAheadAndReportsAnEmptyQueue) {
  Queue({250, 260, 5});  // 25 s and 26 s ahead of a clock at 0.5 s
  TVideoSelection sel = Select(0.5);
  ASSERT_TRUE(sel.Chosen);
  EXPECT_EQ(sel.ChosenTs, 5);
  EXPECT_TRUE(sel.QueueEmpty);
  EXPECT_FALSE(sel.Waiting);
}

TEST_F(SelectionTest, NothingDueLeavesTheQueue) {
  Queue({10, 11});
  TVideoSelection sel = Select(0.5);
  EXPECT_FALSE(sel.Chosen);
  EXPECT_TRUE(sel.Waiting);
  EXPECT_EQ(seen, (std::vector<int64_t>{10}));
}

// Time stamps come from the file: a crafted one must saturate, never overflow.
TEST(StreamTimestamps, ConversionsSaturate) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(TimestampToMs(90000, 1.0 / 90000), 1000);
  EXPECT_EQ(TimestampToMs(kMax, 1.0), kMax);
  EXPECT_EQ(TimestampToMs(kMin, 1.0), kMin);
  EXPECT_EQ(TimestampToMs(1, std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(SaturatingAdd(40, 2), 42);
  EXPECT_EQ(SaturatingAdd(kMax - 1, 1024), kMax);
  EXPECT_EQ(SaturatingAdd(kMin + 1, -1024), kMin);
}

}  // namespace
}  // namespace mevane
