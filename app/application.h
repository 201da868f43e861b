#pragma once
// The application object: the event loop, the exception box for exceptions
// that leave an event handler, and an exit code that also holds when it is
// set before the event loop runs.

#include <QApplication>
#include <exception>

namespace mevane {

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);

  // Delivers the event; an exception that leaves its handler is shown in the
  // exception box and the loop goes on.
  bool notify(QObject* receiver, QEvent* event) override;

  // Shows an exception in the standard error box (silent for EAbort).
  static void ShowException(std::exception_ptr error);
  static void ShowException(const std::exception& error);

  // Ends the program with code: at once when the event loop runs, otherwise
  // before it starts (Run returns the code without running the loop).
  static void Terminate(int code);
  static bool Terminated();

  // Runs the event loop unless Terminate came first; returns the exit code.
  int Run();
};

}  // namespace mevane
