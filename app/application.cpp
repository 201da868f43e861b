/*
 * Shows an exception that leaves an event handler in a message box, so that one failing handler
 * does not end the event loop. notify catches it and passes it to ShowException, which sorts it by
 * type and stays silent for EAbort. Terminate stores a flag and a code at file scope, where a
 * static method can reach them, and Run reads both.
 */
#include "app/application.h"

#include <QWidget>

#include "app/dialogs.h"
#include "platform/core/exceptions.h"

namespace mevane {

namespace {
bool terminated = false;
int exitCode = 0;
}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  terminated = false;
  exitCode = 0;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowException(std::current_exception());
    return false;
  }
}

void TApplication::ShowException(std::exception_ptr error) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    MessageDlg(QApplication::activeWindow(), "Unknown exception", QApplication::applicationDisplayName(),
               QMessageBox::Critical);
  }
}

void TApplication::ShowException(const std::exception& error) {
  if (dynamic_cast<const EAbort*>(&error)) return;
  QString text = QString::fromUtf8(error.what());
  if (!text.isEmpty() && !text.endsWith('.')) text += '.';
  MessageDlg(QApplication::activeWindow(), text, QApplication::applicationDisplayName(), QMessageBox::Critical);
}

void TApplication::Terminate(int code) {
  terminated = true;
  exitCode = code;
  QCoreApplication::exit(code);
}

bool TApplication::Terminated() { return terminated; }

int TApplication::Run() {
  // QCoreApplication::exit has no effect while no loop runs, so after an early Terminate this
  // stored flag is what keeps the loop from starting.
  if (terminated) return exitCode;
  const int code = QApplication::exec();
  return terminated ? exitCode : code;
}

}  // namespace mevane
