/*
 * Runs a given function on the main thread from a worker, by way of Synchronize, and reports what
 * it throws.
 */
#include "app/scanthread.h"

#include <QApplication>
#include <QWidget>

#include "app/application.h"
#include "platform/core/exceptions.h"

namespace mevane {

CThread* CThread::Create(std::function<void()> process, std::function<void(TThread*)> onTerminate) {
  CThread* thread = TThread::CreateFreeOnTerminate<CThread>(true, std::move(process));
  // Created suspended, so that OnTerminate is in place before the thread can run and end.
  thread->OnTerminate = std::move(onTerminate);
  thread->Start();
  return thread;
}

CThread::CThread(std::function<void()> process) : TThread(true), proc(std::move(process)) { SetReturnValue(1); }

void CThread::Execute() {
  FException = nullptr;
  try {
    Synchronize(proc);
  } catch (...) {
    FException = std::current_exception();
    HandleException();
  }
}

void CThread::HandleException() {
  try {
    std::rethrow_exception(FException);
  } catch (const EAbort&) {
    // EAbort cancels quietly: no box, and the return value is left as it was.
    return;
  } catch (...) {
  }
  SetReturnValue(-1);
  Synchronize([this] {
    // A drag or a mouse capture in progress would swallow the box's clicks.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    TApplication::ShowException(FException);
  });
}

}  // namespace mevane
