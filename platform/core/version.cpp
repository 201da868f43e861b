/*
 * Fills the caller's struct from three macros of version_info.h, so it returns true
 * unconditionally.
 */
#include "platform/core/version.h"

#include "version_info.h"

namespace mevane {

bool ReadVersionInfo(TVersionInfo& info) {
  info.FileVersion = MEVANE_FILE_VERSION;
  info.ProductName = MEVANE_PRODUCT_NAME;
  info.FileDescription = MEVANE_FILE_DESCRIPTION;
  return true;
}

}  // namespace mevane
