#include "player/explayerqueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace mevane {
namespace {

using namespace std::chrono_literals;

// A frame that carries its number in the time stamp.
AVFramePtr Numbered(int n) {
  AVFramePtr f = NewFrame();
  f->best_effort_timestamp = n;
  return f;
}

class QueueTest : public ::testing::Test {
 protected:
  std::atomic<bool> playing{true};
  TEXPlayerQueue queue{playing, 3};

  void Fill(int n) {
    for (int i = 0; i < n; ++i) {
      AVFramePtr f = Numbered(i);
      ASSERT_TRUE(queue.Put(f, false));
    }
  }
};

// Non-blocking calls on full and empty rings, playing or not, unblocked or not.
TEST_F(QueueTest, NonBlockingPutAndGet) {
  struct Case {
    const char* name;
    int filled;
    bool playing;
    bool unblockPut, unblockGet;
    bool putOk, getOk;
  };
  const Case cases[] = {
      {"empty", 0, true, false, false, true, true},
      {"partly filled", 2, true, false, false, true, true},
      {"full", 3, true, false, false, false, true},
      {"not playing", 2, false, false, false, false, false},
      {"put unblocked", 2, true, true, false, false, true},
      {"get unblocked", 2, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playing = true;
    queue.Clear();
    queue.SetUnblockPut(false);
    queue.SetUnblockGet(false);
    Fill(c.filled);
    playing = c.playing;
    queue.SetUnblockPut(c.unblockPut);
    queue.SetUnblockGet(c.unblockGet);
    const int putIndex = queue.PutIndex();

    AVFramePtr extra = Numbered(99);
    EXPECT_EQ(queue.Put(extra, false), c.putOk);
    EXPECT_EQ(extra == nullptr, c.putOk) << "a refused frame stays with the caller";
    if (!c.putOk) {
      EXPECT_EQ(queue.PutIndex(), putIndex);
    }

    // Get sees the ring as Put left it.
    AVFramePtr got;
    EXPECT_EQ(queue.Get(got, false), c.getOk);
    if (c.getOk && c.filled == 0) {
      EXPECT_EQ(got->best_effort_timestamp, 99);
      EXPECT_FALSE(queue.Get(got, false)) << "empty again";
      continue;
    }
    if (c.getOk) {
      EXPECT_EQ(got->best_effort_timestamp, 0) << "oldest first";
    }
  }
  AVFramePtr none;
  EXPECT_FALSE(queue.Put(none, false)) << "nil frame";
}

TEST_F(QueueTest, PeekAndDelHandOverTheOldestFrame) {
  Fill(2);
  AVFrame* peeked = nullptr;
  ASSERT_TRUE(queue.Peek(peeked));
  EXPECT_EQ(peeked->best_effort_timestamp, 0);
  AVFramePtr taken = queue.Del();
  EXPECT_EQ(taken.get(), peeked);
  ASSERT_TRUE(queue.Peek(peeked));
  EXPECT_EQ(peeked->best_effort_timestamp, 1);
  queue.Del();
  EXPECT_FALSE(queue.Peek(peeked));
  EXPECT_EQ(peeked, nullptr);
  EXPECT_EQ(queue.Del(), nullptr);
}

// A Put waiting on a full ring is let go by its unblock flag and by the
// player stopping; a Get waiting on an empty ring likewise.
TEST_F(QueueTest, BlockedSidesAreReleased) {
  Fill(3);
  auto blockedPut = [&] {
    return std::async(std::launch::async, [&] {
      AVFramePtr f = Numbered(7);
      const bool ok = queue.Put(f, true);
      return ok || f == nullptr ? -1 : 1;  // 1: refused and kept by the caller
    });
  };

  auto put = blockedPut();
  EXPECT_EQ(put.wait_for(50ms), std::future_status::timeout);
  queue.SetUnblockPut(true);
  queue.WakeUpPut();
  EXPECT_EQ(put.get(), 1);
  queue.SetUnblockPut(false);

  put = blockedPut();
  EXPECT_EQ(put.wait_for(50ms), std::future_status::timeout);
  playing = false;
  queue.WakeUpPut();
  EXPECT_EQ(put.get(), 1);

  playing = true;
  queue.Clear();
  auto get = std::async(std::launch::async, [&] {
    AVFramePtr f;
    return queue.Get(f, true);
  });
  EXPECT_EQ(get.wait_for(50ms), std::future_status::timeout);
  playing = false;
  queue.WakeUpGet();
  EXPECT_FALSE(get.get());
}

// A waiting Put goes on when the consumer takes a frame, or when Grow opens
// a slot; the frames still come out in the order they went in.
TEST_F(QueueTest, GrowReleasesTheProducerAndKeepsOrder) {
  for (int skew = 0; skew < 3; ++skew) {
    SCOPED_TRACE(skew);
    std::atomic<bool> on{true};
    TEXPlayerQueue q(on, 3);
    int next = 0;
    for (int i = 0; i < skew; ++i) {  // move the indexes round the ring first
      AVFramePtr f = Numbered(next++);
      ASSERT_TRUE(q.Put(f, false));
      AVFramePtr g;
      ASSERT_TRUE(q.Get(g, false));
    }
    const int first = next;
    for (int i = 0; i < 3; ++i) {
      AVFramePtr f = Numbered(next++);
      ASSERT_TRUE(q.Put(f, false));
    }
    ASSERT_TRUE(q.full());
    auto put = std::async(std::launch::async, [&, n = next++] {
      AVFramePtr f = Numbered(n);
      return q.Put(f, true);
    });
    EXPECT_EQ(put.wait_for(30ms), std::future_status::timeout);
    EXPECT_TRUE(q.Grow());
    EXPECT_TRUE(put.get());
    EXPECT_EQ(q.Count(), 4);
    EXPECT_TRUE(q.full());
    for (int expected = first; expected < next; ++expected) {
      AVFramePtr g;
      ASSERT_TRUE(q.Get(g, false));
      EXPECT_EQ(g->best_effort_timestamp, expected);
    }
    AVFramePtr none;
    EXPECT_FALSE(q.Get(none, false));
  }
}

TEST_F(QueueTest, GrowOnAPartlyFilledRingKeepsOrder) {
  Fill(2);
  AVFramePtr g;
  ASSERT_TRUE(queue.Get(g, false));
  queue.Grow();
  for (int n : {10, 11, 12}) {
    AVFramePtr f = Numbered(n);
    ASSERT_TRUE(queue.Put(f, false));
  }
  for (int expected : {1, 10, 11, 12}) {
    ASSERT_TRUE(queue.Get(g, false));
    EXPECT_EQ(g->best_effort_timestamp, expected);
  }
}

// AddressSanitizer reports any frame that Clear or the destructor leaves.
TEST_F(QueueTest, ClearFreesEveryFrame) {
  Fill(3);
  queue.Clear();
  AVFrame* f = nullptr;
  EXPECT_FALSE(queue.Peek(f));
  EXPECT_EQ(queue.PutIndex(), 0);
  EXPECT_EQ(queue.GetIndex(), 0);
  Fill(2);  // the destructor frees these
}

// One producer, one consumer, frames in order with nothing lost.
TEST(QueueThreads, ProducerAndConsumerHandOverInOrder) {
  std::atomic<bool> playing{true};
  TEXPlayerQueue queue(playing, 4);
  constexpr int kFrames = 2000;
  std::thread producer([&] {
    for (int i = 0; i < kFrames; ++i) {
      AVFramePtr f = Numbered(i);
      ASSERT_TRUE(queue.Put(f, true));
    }
  });
  int expected = 0;
  while (expected < kFrames) {
    AVFramePtr f;
    // The consumer side grows the ring now and then, as the paint step does.
    if (expected % 500 == 250 && queue.full()) queue.Grow();
    ASSERT_TRUE(queue.Get(f, true));
    ASSERT_EQ(f->best_effort_timestamp, expected);
    ++expected;
  }
  producer.join();
}

}  // namespace
}  // namespace mevane
