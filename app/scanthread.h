#pragma once
// The host thread of a folder scan. The scan itself runs on the main thread
// (it adds list items); this thread only waits in Synchronize, so the window
// stays responsive between files. An exception of the scan is shown in the
// exception box and sets the return value to -1.

#include <exception>
#include <functional>

#include "platform/core/thread.h"

namespace mevane {

class CThread : public TThread {
 public:
  // Starts at once and frees itself when it ends, after onTerminate has run
  // on the main thread. The return value starts at 1.
  static CThread* Create(std::function<void()> process, std::function<void(TThread*)> onTerminate);

  explicit CThread(std::function<void()> process);

 protected:
  void Execute() override;
  virtual void HandleException();

 private:
  std::function<void()> proc;
  std::exception_ptr FException;
};

}  // namespace mevane
