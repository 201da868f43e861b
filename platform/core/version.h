#pragma once
// The program's own version information, built in at configure time.

#include <string>

namespace mevane {

struct TVersionInfo {
  std::string FileVersion = "0.0.0.0";
  std::string ProductName = "Unknown";
  std::string FileDescription = "Unknown";
};

// Fills info from the built-in version resource; false (and info unchanged)
// when there is none.
bool ReadVersionInfo(TVersionInfo& info);

}  // namespace mevane
