#pragma once
// The hand-over of decoded frames between the player's read thread (the one
// producer) and one consumer: the audio callback or the paint step.
//
// A ring of slots behind one mutex. A Put that finds the ring full and a Get
// that finds it empty may wait; they wake when the other side moves, when the
// player stops playing, or when their unblock flag is set and the matching
// WakeUp is called. The playing flag belongs to the player; whoever clears it
// calls WakeUpGet/WakeUpPut afterwards, which take the mutex, so a waiter
// cannot miss the change.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "player/avhandles.h"

namespace mevane {

struct TEXPlayerQueueRec {
  bool FValid = false;
  AVFramePtr FFrame;
};

class TEXPlayerQueue {
 public:
  TEXPlayerQueue(const std::atomic<bool>& playing, int maxframes);
  ~TEXPlayerQueue();
  TEXPlayerQueue(const TEXPlayerQueue&) = delete;
  TEXPlayerQueue& operator=(const TEXPlayerQueue&) = delete;

  // Takes fr on success; on false the frame stays with the caller.
  bool Put(AVFramePtr& fr, bool wait);
  // On success fr holds the oldest frame, which the caller owns now.
  bool Get(AVFramePtr& fr, bool wait);
  // The oldest frame, still owned by the queue (nullptr when empty).
  // Returns whether the slot at the get index is valid.
  bool Peek(AVFrame*& fr);
  // Removes the oldest frame and hands it to the caller (empty when none).
  AVFramePtr Del();
  // Opens one more slot at the get index so a producer waiting for room can
  // go on; the oldest frame stays first. Always true.
  bool Grow();
  bool full();
  void WakeUpPut();
  void WakeUpGet();
  // Frees every queued frame; both indexes go back to 0.
  void Clear();

  bool UnblockPut() const { return FUnblockPut.load(); }
  void SetUnblockPut(bool value);
  bool UnblockGet() const { return FUnblockGet.load(); }
  void SetUnblockGet(bool value);
  int Count();
  int PutIndex();
  int GetIndex();

 private:
  void NextIndex(int& Index) const;

  const std::atomic<bool>& FPlaying;
  std::mutex FLock;
  std::condition_variable FPutEvent;  // a frame was put
  std::condition_variable FGetEvent;  // room was made
  int FPutIndex = 0;
  int FGetIndex = 0;
  std::vector<TEXPlayerQueueRec> FQueue;
  std::atomic<bool> FUnblockGet{false};
  std::atomic<bool> FUnblockPut{false};
  int FLen = 0;
};

}  // namespace mevane
