#pragma once
// Connects the worker threads' calls for the main thread to the Qt event
// loop: whenever a call is added, the loop is asked to run CheckSynchronize.

namespace mevane {

// Call once on the main thread after the QCoreApplication exists.
void InstallQtSynchronizeHook();

}  // namespace mevane
