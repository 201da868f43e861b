/*
 * Keeps the process-wide counts that decide whether the library can be unloaded, and finds the
 * library's own file.
 */
#include "shellext/comserver.h"

#include <dlfcn.h>

#include <atomic>
#include <filesystem>

namespace mevane {

namespace {

std::atomic<long> objectCount{0};
std::atomic<long> lockCount{0};

}  // namespace

void TComServer::ObjectCreated() { ++objectCount; }
void TComServer::ObjectDestroyed() { --objectCount; }

void TComServer::Lock(bool lock) {
  if (lock) {
    ++lockCount;
    return;
  }
  // An unlock without a lock never makes the count negative.
  long count = lockCount.load();
  // A failed exchange reloads count, so the loop retries with the current value and stops at zero.
  while (count > 0 && !lockCount.compare_exchange_weak(count, count - 1)) {
  }
}

bool TComServer::CanUnloadNow() { return objectCount.load() == 0 && lockCount.load() == 0; }

std::string TComServer::ServerFileName() {
  Dl_info info{};
  // The address of this very function makes the loader name the module holding it, not the host's
  // executable.
  if (::dladdr(reinterpret_cast<const void*>(&TComServer::ServerFileName), &info) == 0 || !info.dli_fname) return {};
  std::error_code ec;
  const auto path = std::filesystem::weakly_canonical(std::filesystem::absolute(info.dli_fname, ec), ec);
  return ec ? std::string(info.dli_fname) : path.string();
}

}  // namespace mevane
