/*
 * Cuts the extension off a path, lower-cases its ASCII letters and looks it up in VideoExtensions.
 */
#include "platform/core/videofile.h"

#include <algorithm>
#include <string>

namespace mevane {

std::string_view ExtractFileExt(std::string_view path) {
  // Searching for both characters stops at the last slash: "dir.avi/clip" yields nothing,
  // "a.b.mkv" yields ".mkv".
  const auto dot = path.find_last_of("./");
  if (dot == std::string_view::npos || path[dot] != '.') return {};
  return path.substr(dot);
}

bool IsVideoFileName(std::string_view path) {
  std::string ext(ExtractFileExt(path));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c); });
  return std::find(VideoExtensions.begin(), VideoExtensions.end(), ext) != VideoExtensions.end();
}

}  // namespace mevane
