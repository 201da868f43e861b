#include "engine/plainname.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/exceptions.h"

namespace mevane {

TPlainName::TPlainName(const std::string& path, const std::string& linkName) : name_(path) {
  if (!HasLineBreak(path)) return;
  const char* tmp = std::getenv("TMPDIR");
  // TMPDIR counts when it is absolute and has no line break, which the link's name would otherwise
  // inherit.
  std::string base = tmp && *tmp == '/' && !HasLineBreak(tmp) ? tmp : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string folder = base + "/mevane-XXXXXX";
  // mkdtemp makes the folder with mode 0700: nobody else can swap the link.
  if (::mkdtemp(folder.data()) == nullptr)
    throw Exception(FormatMessage("Cannot make a private folder in %s: %s", base.c_str(), std::strerror(errno)));
  folder_ = folder;
  const std::string link = folder + "/" + linkName;
  if (::symlink(path.c_str(), link.c_str()) != 0) {
    // Kept because rmdir may change errno; no destructor runs after this throw.
    const int error = errno;
    ::rmdir(folder_.c_str());
    throw Exception(FormatMessage("Cannot make a link in %s: %s", folder_.c_str(), std::strerror(error)));
  }
  name_ = link;
}

TPlainName::~TPlainName() {
  if (folder_.empty()) return;
  ::unlink(name_.c_str());
  ::rmdir(folder_.c_str());
}

}  // namespace mevane
