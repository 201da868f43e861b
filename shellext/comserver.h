#pragma once
// The in-process server's own state: how many objects, factory references
// and server locks are alive, so the host knows when the library may go.
// Handler objects may live on several host threads at once: the counts are
// atomic.

#include <string>

namespace mevane {

class TComServer {
 public:
  static void ObjectCreated();
  static void ObjectDestroyed();
  static void Lock(bool lock);
  static bool CanUnloadNow();
  // The absolute path of the library (or module) that holds this code.
  static std::string ServerFileName();
};

}  // namespace mevane
