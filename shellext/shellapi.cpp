/*
 * Reads the paths out of a dropped-file block and passes menu and message calls on to the host's
 * objects. The reader copies the header, then walks from pFiles in 16-bit or 8-bit units as fWide
 * says.
 */
#include "shellext/shellapi.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shellext/utf16.h"

namespace mevane {

// The paths are read within the block's bounds. A path that is not
// terminated before the block ends is not part of the list.
std::vector<std::u16string> DragQueryFileList(HDROP hDrop) {
  std::vector<std::u16string> paths;
  const std::size_t size = GlobalSize(hDrop);
  const auto* bytes = static_cast<const unsigned char*>(GlobalLock(hDrop));
  if (!bytes || size < sizeof(DROPFILES)) return paths;
  DROPFILES header;
  std::memcpy(&header, bytes, sizeof header);
  std::size_t at = header.pFiles;
  if (header.fWide) {
    std::u16string path;
    // The whole unit must fit, so a last odd byte is never read.
    for (; at + sizeof(char16_t) <= size; at += sizeof(char16_t)) {
      char16_t unit;
      // Copied bytewise because pFiles may be an odd offset.
      std::memcpy(&unit, bytes + at, sizeof unit);
      if (unit != 0) {
        path += unit;
      } else if (path.empty()) {
        // An empty path is the closing zero: "a", 0, "b", 0, 0 yields a and b.
        break;
      } else {
        paths.push_back(std::move(path));
        // A moved-from string has unspecified contents, so it is emptied before the next path.
        path.clear();
      }
    }
  } else {
    std::string path;
    for (; at < size; ++at) {
      const char c = static_cast<char>(bytes[at]);
      if (c != 0) {
        path += c;
      } else if (path.empty()) {
        break;
      } else {
        paths.push_back(Utf8ToUtf16(path));
        path.clear();
      }
    }
  }
  GlobalUnlock(hDrop);
  return paths;
}

BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, const WCHAR* lpNewItem) {
  // A null menu or text gives 0, as does a refused insertion.
  return hMenu && lpNewItem && hMenu->InsertItem(uPosition, uFlags, uIDNewItem, lpNewItem) ? 1 : 0;
}

int MessageBoxW(HWND hWnd, const WCHAR* lpText, const WCHAR* lpCaption, UINT uType) {
  if (hWnd) return hWnd->MessageBox(lpText ? lpText : u"", lpCaption ? lpCaption : u"", uType);
  std::fprintf(stderr, "%s: %s\n", Utf16ToUtf8(lpCaption ? lpCaption : u"").c_str(),
               Utf16ToUtf8(lpText ? lpText : u"").c_str());
  return IDOK;
}

}  // namespace mevane
