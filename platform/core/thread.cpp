#include "platform/core/thread.h"

#include <chrono>
#include <deque>
#include <utility>

namespace mevane {

namespace {

struct SyncRequest {
  const void* owner = nullptr;
  TThread::TThreadMethod method;
  bool queued = false;  // Queue: nobody waits for it
  bool done = false;
  std::exception_ptr error;
};

// One lock guards the pending calls and the end flags of all threads, so the
// main thread can wait on one condition for "a call arrived" and "a thread
// ended" at once.
struct SyncState {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::shared_ptr<SyncRequest>> pending;
  std::function<void()> wake;
};

SyncState& State() {
  // Never destroyed: a thread that frees itself may still be leaving its
  // thread function while the program runs its exit handlers.
  static SyncState& state = *new SyncState;
  return state;
}

// Captured during static initialisation, which runs on the main thread.
const std::thread::id mainThreadId = std::this_thread::get_id();

void AddRequest(const std::shared_ptr<SyncRequest>& request) {
  SyncState& s = State();
  std::function<void()> wake;
  {
    std::lock_guard lock(s.mutex);
    s.pending.push_back(request);
    wake = s.wake;
  }
  s.changed.notify_all();
  if (wake) wake();
}

}  // namespace

TThread::TThread(bool CreateSuspended) {
  // A thread created running starts at once in the class library; here the
  // derived object is not built yet, so such threads start from Start().
  (void)CreateSuspended;
}

TThread::~TThread() {
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();  // freeing itself from its own thread function
    } else {
      Terminate();
      WaitFor();
    }
  }
  RemoveQueuedEvents(this);
}

void TThread::Start() {
  if (started_) return;
  std::lock_guard lock(startMutex_);
  thread_ = std::thread([this] { ThreadProc(); });  // raises when no thread can be made
  started_ = true;
}

void TThread::Terminate() { terminated_ = true; }

void TThread::ThreadProc() {
  { std::lock_guard lock(startMutex_); }  // thread_ is assigned now
  try {
    if (!Terminated()) Execute();
  } catch (...) {
    fatalException_ = std::current_exception();
  }
  const bool freeThread = freeOnTerminate_;
  finished_ = true;
  if (OnTerminate) {
    try {
      Synchronize([this] { OnTerminate(this); });
    } catch (...) {
      if (!fatalException_) fatalException_ = std::current_exception();
    }
  }
  if (freeThread) {
    delete this;
    return;
  }
  SyncState& s = State();
  {
    std::lock_guard lock(s.mutex);
    ended_ = true;
  }
  s.changed.notify_all();
}

int TThread::WaitFor() {
  // The thread itself cannot wait for its end: a thread that frees itself
  // runs its destructors, and so any WaitFor in them, on its own thread.
  if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return returnValue_;
  SyncState& s = State();
  if (IsMainThread()) {
    for (;;) {
      {
        std::lock_guard lock(s.mutex);
        if (ended_) break;
      }
      CheckSynchronize();
      std::unique_lock lock(s.mutex);
      s.changed.wait_for(lock, std::chrono::milliseconds(50),
                         [&] { return ended_ || !s.pending.empty(); });
    }
  } else {
    std::unique_lock lock(s.mutex);
    s.changed.wait(lock, [&] { return ended_; });
  }
  thread_.join();
  return returnValue_;
}

void TThread::Synchronize(const void* owner, const TThreadMethod& method) {
  if (IsMainThread()) {
    method();
    return;
  }
  auto request = std::make_shared<SyncRequest>();
  request->owner = owner;
  request->method = method;
  AddRequest(request);
  SyncState& s = State();
  {
    std::unique_lock lock(s.mutex);
    s.changed.wait(lock, [&] { return request->done; });
  }
  if (request->error) std::rethrow_exception(request->error);
}

void TThread::Queue(const void* owner, const TThreadMethod& method) {
  auto request = std::make_shared<SyncRequest>();
  request->owner = owner;
  request->method = method;
  request->queued = true;
  AddRequest(request);
}

void TThread::RemoveQueuedEvents(const void* owner) {
  SyncState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.pending, [&](const auto& r) { return r->queued && r->owner == owner; });
}

bool TThread::CheckSynchronize(int timeoutMs) {
  if (!IsMainThread()) return false;
  SyncState& s = State();
  // The calls stay in the pending list until each one's turn, so a call that
  // drops another owner's calls (RemoveQueuedEvents) reaches those behind it,
  // and a nested check keeps the order. Only the calls pending now run here:
  // a call that queues another cannot keep this loop going.
  std::size_t count;
  {
    std::unique_lock lock(s.mutex);
    if (s.pending.empty() && timeoutMs > 0)
      s.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !s.pending.empty(); });
    count = s.pending.size();
  }
  bool ran = false;
  for (; count > 0; --count) {
    std::shared_ptr<SyncRequest> request;
    {
      std::lock_guard lock(s.mutex);
      if (s.pending.empty()) break;
      request = std::move(s.pending.front());
      s.pending.pop_front();
    }
    ran = true;
    if (request->queued) {
      // A queued call has nobody to report to: its exception leaves here, as
      // it would leave an event handler; the calls behind it stay pending.
      request->method();
      continue;
    }
    try {
      request->method();
    } catch (...) {
      request->error = std::current_exception();
    }
    {
      std::lock_guard lock(s.mutex);
      request->done = true;
      // Drop our share while holding the lock the waiting worker takes: the
      // worker then always frees the request and the exception it carries.
      request.reset();
    }
    s.changed.notify_all();
  }
  return ran;
}

bool TThread::IsMainThread() { return std::this_thread::get_id() == mainThreadId; }

void TThread::SetWakeMainThread(std::function<void()> wake) {
  SyncState& s = State();
  std::lock_guard lock(s.mutex);
  s.wake = std::move(wake);
}

}  // namespace mevane
