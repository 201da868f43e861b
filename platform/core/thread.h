#pragma once
// A worker thread with the class library's semantics.
//
// Execute runs on the worker. Synchronize runs a call on the main thread and
// waits for it (an exception thrown there is re-raised in the caller); Queue
// runs a call later on the main thread without waiting. The main thread runs
// pending calls in CheckSynchronize, which the GUI event loop calls whenever
// the wake-up hook fires. WaitFor on the main thread keeps running pending
// calls, so a worker that synchronises while the main thread waits for it
// cannot deadlock. With FreeOnTerminate the thread object deletes itself
// after OnTerminate has run; create such threads with CreateFreeOnTerminate.
//
// Nothing here depends on Qt: the GUI installs its wake-up with
// SetWakeMainThread.

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/core/classes.h"

namespace mevane {

class TThread : public TObject {
 public:
  using TThreadMethod = std::function<void()>;

  explicit TThread(bool CreateSuspended);
  // Terminates the thread and waits for it. A derived class whose Execute or
  // synchronised calls use its own members must do so in its own destructor:
  // by the time this one runs, those members are gone.
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Creates a thread that frees itself when it ends, and starts it unless
  // created suspended. The thread deletes itself as soon as Execute and
  // OnTerminate have returned (at once when there is no OnTerminate), so a
  // started thread's pointer is only safe inside its own calls; the caller
  // must not delete it.
  template <typename T, typename... Args>
  static T* CreateFreeOnTerminate(bool CreateSuspended, Args&&... args) {
    auto thread = std::make_unique<T>(std::forward<Args>(args)...);
    thread->SetFreeOnTerminate(true);
    if (!CreateSuspended) thread->Start();  // a thread that cannot start is freed here
    return thread.release();
  }

  void Start();
  void Terminate();
  bool Terminated() const { return terminated_.load(); }
  bool Finished() const { return finished_.load(); }
  bool Started() const { return started_; }
  // Waits until the thread function has ended and returns ReturnValue.
  // Called on the thread itself, it returns at once.
  int WaitFor();

  bool FreeOnTerminate() const { return freeOnTerminate_; }
  void SetFreeOnTerminate(bool value) { freeOnTerminate_ = value; }

  // Runs on the main thread after Execute has returned.
  std::function<void(TThread* Sender)> OnTerminate;

  // The exception that ended Execute, if any.
  std::exception_ptr FatalException() const { return fatalException_; }
  int ReturnValue() const { return returnValue_; }

  // Runs method on the main thread and waits for it. Called on the main
  // thread, it runs the method directly.
  void Synchronize(const TThreadMethod& method) { Synchronize(this, method); }
  static void Synchronize(const void* owner, const TThreadMethod& method);
  // Runs method later on the main thread; the caller does not wait.
  void Queue(const TThreadMethod& method) { Queue(this, method); }
  static void Queue(const void* owner, const TThreadMethod& method);
  // Drops queued calls of owner that have not run yet.
  static void RemoveQueuedEvents(const void* owner);

  // Main thread: runs every pending call. Returns true if any ran. With a
  // timeout, waits up to that long for a call when none is pending.
  static bool CheckSynchronize(int timeoutMs = 0);
  static bool IsMainThread();
  // Called (from any thread) whenever a call is added for the main thread.
  static void SetWakeMainThread(std::function<void()> wake);

 protected:
  virtual void Execute() = 0;
  void SetReturnValue(int value) { returnValue_ = value; }

 private:
  void ThreadProc();

  std::thread thread_;
  std::mutex startMutex_;  // held by Start until thread_ is assigned
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};  // Execute has returned
  bool ended_ = false;                 // the thread function has returned; guarded by the sync mutex
  bool started_ = false;
  bool joined_ = false;
  bool freeOnTerminate_ = false;
  int returnValue_ = 0;
  std::exception_ptr fatalException_;
};

}  // namespace mevane
