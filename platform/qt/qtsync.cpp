/*
 * Registers a wake callback that queues CheckSynchronize on the application object; once that
 * object is gone, a wake does nothing.
 */
#include "platform/qt/qtsync.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "platform/core/thread.h"

namespace mevane {

void InstallQtSynchronizeHook() {
  QPointer<QCoreApplication> app = QCoreApplication::instance();
  TThread::SetWakeMainThread([app] {
    if (app) QMetaObject::invokeMethod(app, [] { TThread::CheckSynchronize(); }, Qt::QueuedConnection);
  });
}

}  // namespace mevane
