#include "platform/core/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <vector>

using mevane::TThread;
using namespace std::chrono_literals;

namespace {

// A thread whose Execute is a lambda.
class LambdaThread : public TThread {
 public:
  explicit LambdaThread(std::function<void(LambdaThread&)> body) : TThread(true), body_(std::move(body)) {}
  // Stops the worker before body_ goes. A thread that frees itself runs this
  // on its own thread, where waiting for itself must not hang.
  ~LambdaThread() override {
    Terminate();
    WaitFor();
    ++destroyed;
  }
  using TThread::Queue;
  using TThread::Synchronize;
  static inline std::atomic<int> destroyed{0};

 protected:
  void Execute() override { body_(*this); }

 private:
  std::function<void(LambdaThread&)> body_;
};

// Runs pending main-thread calls until done() holds or the deadline passes.
template <typename Done>
bool PumpUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    TThread::CheckSynchronize(10);
  }
  return true;
}

TEST(Thread, SynchronizeRunsOnTheMainThreadAndWaits) {
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> afterSync{false};
  LambdaThread t([&](LambdaThread& self) {
    self.Synchronize([&] { ranOnMain = TThread::IsMainThread(); });
    afterSync = ranOnMain.load();  // the call has finished before Synchronize returns
  });
  t.Start();
  t.WaitFor();
  EXPECT_TRUE(ranOnMain);
  EXPECT_TRUE(afterSync);
}

TEST(Thread, ExceptionInSynchronizedCallTravelsBack) {
  std::string caught;
  LambdaThread t([&](LambdaThread& self) {
    try {
      self.Synchronize([] { throw std::runtime_error("from main"); });
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
  });
  t.Start();
  t.WaitFor();
  EXPECT_EQ(caught, "from main");
}

TEST(Thread, ExceptionInExecuteBecomesFatalException) {
  LambdaThread t([](LambdaThread&) { throw std::logic_error("boom"); });
  t.Start();
  t.WaitFor();
  ASSERT_TRUE(t.FatalException());
  EXPECT_THROW(std::rethrow_exception(t.FatalException()), std::logic_error);
}

TEST(Thread, WaitForOnMainThreadWhileWorkerSynchronizesManyTimes) {
  int count = 0;  // touched only on the main thread
  LambdaThread t([&](LambdaThread& self) {
    for (int i = 0; i < 200; ++i) self.Synchronize([&] { ++count; });
  });
  t.Start();
  t.WaitFor();  // would deadlock if it did not run the pending calls
  EXPECT_EQ(count, 200);
}

TEST(Thread, QueueKeepsOrderAndDoesNotWait) {
  std::vector<int> order;
  std::atomic<bool> workerDone{false};
  LambdaThread t([&](LambdaThread& self) {
    for (int i = 0; i < 50; ++i) self.Queue([&order, i] { order.push_back(i); });
    workerDone = true;  // reached without the main thread running anything
  });
  t.Start();
  ASSERT_TRUE(PumpUntil([&] { return workerDone.load(); }) || workerDone);
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 50; }));
  t.WaitFor();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
}

TEST(Thread, RemoveQueuedEventsDropsPendingCalls) {
  int runs = 0;
  int owner = 0;
  TThread::Queue(&owner, [&] { ++runs; });
  TThread::RemoveQueuedEvents(&owner);
  TThread::CheckSynchronize();
  EXPECT_EQ(runs, 0);
}

// A call may free another owner while the main thread works through its
// pending calls; that owner's calls behind it must not run on a freed object.
TEST(Thread, RemoveQueuedEventsDropsCallsBehindTheRunningOne) {
  int freeing = 0, freed = 0;
  std::vector<int> ran;
  TThread::Queue(&freeing, [&] {
    ran.push_back(1);
    TThread::RemoveQueuedEvents(&freed);
  });
  TThread::Queue(&freed, [&] { ran.push_back(2); });
  TThread::Queue(&freeing, [&] { ran.push_back(3); });
  while (TThread::CheckSynchronize()) {
  }
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST(Thread, OnTerminateRunsOnMainThreadAndFreeOnTerminateFreesOnce) {
  LambdaThread::destroyed = 0;
  std::atomic<bool> terminatedOnMain{false};
  std::atomic<int> terminations{0};
  auto* t = TThread::CreateFreeOnTerminate<LambdaThread>(true, [](LambdaThread&) {});
  t->OnTerminate = [&](TThread*) {
    terminatedOnMain = TThread::IsMainThread();
    ++terminations;
  };
  t->Start();
  ASSERT_TRUE(PumpUntil([&] { return LambdaThread::destroyed.load() == 1; }));
  std::this_thread::sleep_for(50ms);
  TThread::CheckSynchronize();
  EXPECT_EQ(LambdaThread::destroyed.load(), 1);
  EXPECT_EQ(terminations.load(), 1);
  EXPECT_TRUE(terminatedOnMain);
}

TEST(Thread, TerminateIsSeenByTheWorkerAndDestructorWaits) {
  std::atomic<bool> started{false};
  std::atomic<int> loops{0};
  {
    LambdaThread t([&](LambdaThread& self) {
      started = true;
      while (!self.Terminated()) {
        ++loops;
        std::this_thread::sleep_for(1ms);
      }
    });
    t.Start();
    while (!started) std::this_thread::sleep_for(1ms);
  }  // the destructor terminates and waits
  EXPECT_GT(loops.load(), 0);
}

TEST(Thread, SynchronizeOnMainThreadRunsDirectly) {
  bool ran = false;
  TThread::Synchronize(nullptr, [&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(Thread, WaitForFromAnotherThread) {
  std::atomic<int> value{0};
  LambdaThread worker([&](LambdaThread&) {
    std::this_thread::sleep_for(20ms);
    value = 5;
  });
  worker.Start();
  LambdaThread waiter([&](LambdaThread&) { worker.WaitFor(); });
  waiter.Start();
  waiter.WaitFor();
  EXPECT_EQ(value.load(), 5);
}

}  // namespace
