/*
 * Moves frames from producer to consumer by ownership: Put fills the slot at the put index, Get
 * and Del empty the one at the get index, and each then signals the other side. The indexes are
 * equal both when the ring is full and when it is empty, so the slots' valid flags tell the two
 * apart. A waiting call retests its conditions under the mutex after waking, so an unblock flag
 * takes effect on a waiter only once the matching WakeUp follows.
 */
#include "player/explayerqueue.h"

#include <algorithm>
#include <utility>

namespace mevane {

// At least one slot exists even for a zero or negative maxframes, so indexing is valid from the
// start. The playing flag is kept by reference and must outlive the queue.
TEXPlayerQueue::TEXPlayerQueue(const std::atomic<bool>& playing, int maxframes)
    : FPlaying(playing), FQueue(static_cast<size_t>(std::max(maxframes, 1))), FLen(static_cast<int>(FQueue.size())) {}

TEXPlayerQueue::~TEXPlayerQueue() { Clear(); }

void TEXPlayerQueue::NextIndex(int& Index) const {
  ++Index;
  if (Index >= static_cast<int>(FQueue.size())) Index = 0;
}

bool TEXPlayerQueue::Put(AVFramePtr& fr, bool wait) {
  if (!fr) return false;
  std::unique_lock lock(FLock);
  for (;;) {
    // Tested before the slot, so a stopped or unblocked queue refuses frames even when it has
    // room.
    if (!FPlaying.load() || FUnblockPut.load()) return false;
    if (!FQueue[FPutIndex].FValid) break;
    if (!wait) return false;
    FGetEvent.wait(lock);
  }
  // Looked up only after the wait: Grow may have reallocated the vector and moved the indexes
  // meanwhile.
  TEXPlayerQueueRec& slot = FQueue[FPutIndex];
  slot.FFrame = std::move(fr);
  slot.FValid = true;
  NextIndex(FPutIndex);
  lock.unlock();
  FPutEvent.notify_all();
  return true;
}

bool TEXPlayerQueue::Get(AVFramePtr& fr, bool wait) {
  std::unique_lock lock(FLock);
  for (;;) {
    if (!FPlaying.load() || FUnblockGet.load()) return false;
    if (FQueue[FGetIndex].FValid) break;
    if (!wait) return false;
    FPutEvent.wait(lock);
  }
  TEXPlayerQueueRec& slot = FQueue[FGetIndex];
  fr = std::move(slot.FFrame);
  slot.FValid = false;
  NextIndex(FGetIndex);
  lock.unlock();
  FGetEvent.notify_all();
  return true;
}

bool TEXPlayerQueue::Peek(AVFrame*& fr) {
  std::lock_guard lock(FLock);
  const TEXPlayerQueueRec& slot = FQueue[FGetIndex];
  // The pointer stays good until the frame is taken out or cleared, so only the consumer should
  // rely on it.
  fr = slot.FFrame.get();
  return slot.FValid;
}

// Unlike Get, ignores the playing and unblock flags and never waits.
AVFramePtr TEXPlayerQueue::Del() {
  AVFramePtr taken;
  {
    std::lock_guard lock(FLock);
    TEXPlayerQueueRec& slot = FQueue[FGetIndex];
    if (!slot.FValid) return taken;
    taken = std::move(slot.FFrame);
    slot.FValid = false;
    NextIndex(FGetIndex);
  }
  FGetEvent.notify_all();
  return taken;
}

bool TEXPlayerQueue::Grow() {
  {
    std::lock_guard lock(FLock);
    const bool wasFull = FQueue[FPutIndex].FValid;
    if (wasFull) {
      // A new slot at the end; the slots from the get index up move one
      // place higher, so the hole opens at the get index, which is the put
      // index of a full ring. The get index follows the oldest frame.
      FQueue.emplace_back();
      // With slots [c, a, b] and both indexes at 1, this gives [c, _, a, b]; the get index becomes
      // 2 and the put index stays at 1.
      std::move_backward(FQueue.begin() + FGetIndex, FQueue.end() - 1, FQueue.end());
      FQueue[FGetIndex] = TEXPlayerQueueRec{};
      NextIndex(FGetIndex);
    } else {
      // There is room already: lay the frames out from slot 0 in order and
      // add the slot behind them.
      std::vector<TEXPlayerQueueRec> ring(FQueue.size() + 1);
      int n = 0;
      // NextIndex still wraps at the old size here, because FQueue is replaced only after the
      // loop.
      for (int i = FGetIndex; FQueue[i].FValid && n < static_cast<int>(FQueue.size()); NextIndex(i))
        ring[n++] = std::move(FQueue[i]);
      FQueue = std::move(ring);
      FGetIndex = 0;
      FPutIndex = n;
    }
    FLen = static_cast<int>(FQueue.size());
  }
  FGetEvent.notify_all();
  return true;
}

bool TEXPlayerQueue::full() {
  std::lock_guard lock(FLock);
  return std::all_of(FQueue.begin(), FQueue.begin() + FLen, [](const TEXPlayerQueueRec& r) { return r.FValid; });
}

void TEXPlayerQueue::WakeUpPut() {
  { std::lock_guard lock(FLock); }
  FGetEvent.notify_all();
}

void TEXPlayerQueue::WakeUpGet() {
  { std::lock_guard lock(FLock); }
  FPutEvent.notify_all();
}

void TEXPlayerQueue::Clear() {
  std::lock_guard lock(FLock);
  for (TEXPlayerQueueRec& slot : FQueue) {
    slot.FFrame.reset();
    slot.FValid = false;
  }
  FPutIndex = 0;
  FGetIndex = 0;
}

void TEXPlayerQueue::SetUnblockPut(bool value) {
  std::lock_guard lock(FLock);
  FUnblockPut = value;
}

void TEXPlayerQueue::SetUnblockGet(bool value) {
  std::lock_guard lock(FLock);
  FUnblockGet = value;
}

// The number of slots, not of queued frames.
int TEXPlayerQueue::Count() {
  std::lock_guard lock(FLock);
  return FLen;
}

int TEXPlayerQueue::PutIndex() {
  std::lock_guard lock(FLock);
  return FPutIndex;
}

int TEXPlayerQueue::GetIndex() {
  std::lock_guard lock(FLock);
  return FGetIndex;
}

}  // namespace mevane
