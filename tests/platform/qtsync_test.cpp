#include "platform/qt/qtsync.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "platform/core/thread.h"

namespace {

class SyncingThread : public mevane::TThread {
 public:
  SyncingThread() : TThread(true) {}
  int result = 0;

 protected:
  void Execute() override {
    Synchronize([this] { result = mevane::TThread::IsMainThread() ? 1 : -1; });
  }
};

// The Qt event loop runs a worker's Synchronize call without anyone waiting
// in WaitFor: the hook wakes the loop.
TEST(QtSync, EventLoopRunsSynchronizedCalls) {
  int argc = 1;
  char name[] = "qtsync_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  mevane::InstallQtSynchronizeHook();
  SyncingThread t;
  t.OnTerminate = [&](mevane::TThread*) { QCoreApplication::quit(); };
  QTimer::singleShot(0, [&] { t.Start(); });
  QTimer::singleShot(10000, [] { QCoreApplication::exit(2); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  t.WaitFor();
  EXPECT_EQ(t.result, 1);
  mevane::TThread::SetWakeMainThread({});
}

}  // namespace
