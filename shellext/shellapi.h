#pragma once
// The file manager's side of a context-menu handler, on top of the COM layer:
// the dropped-file format, the menu and window objects the host lends the
// handler, and the two interfaces the handler implements.
//
// A menu (HMENU) and a window (HWND) are objects of the host: the handler
// only inserts items into the one and shows messages on the other. A null
// window shows messages on standard error.

#include <cstdint>
#include <string>
#include <vector>

#include "shellext/com.h"

namespace mevane {

// The dropped-file format: a DROPFILES record followed, at pFiles, by the
// paths as zero-terminated strings and one more zero.
inline constexpr CLIPFORMAT CF_HDROP = 15;

struct POINT {
  LONG x;
  LONG y;
};

struct DROPFILES {
  DWORD pFiles;  // offset of the first path from the record's start
  POINT pt;
  BOOL fNC;
  BOOL fWide;  // paths are UTF-16 when set, 8-bit (UTF-8) otherwise
};

using HDROP = HGLOBAL;

// Every path of the block in one pass, whole, however long.
std::vector<std::u16string> DragQueryFileList(HDROP hDrop);

// Menus.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;

class TMenu {
 public:
  // Inserts a text item before the item at position (at the end when the
  // position is past it). False when the item was not inserted.
  virtual bool InsertItem(UINT position, UINT flags, UINT_PTR id, const WCHAR* text) = 0;

 protected:
  ~TMenu() = default;
};
using HMENU = TMenu*;

BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, const WCHAR* lpNewItem);

// Windows and message boxes.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_ICONERROR = 0x0010;
inline constexpr int IDOK = 1;

class TWindow {
 public:
  virtual int MessageBox(const WCHAR* text, const WCHAR* caption, UINT type) = 0;

 protected:
  ~TWindow() = default;
};
using HWND = TWindow*;

int MessageBoxW(HWND hWnd, const WCHAR* lpText, const WCHAR* lpCaption, UINT uType);

// An item list of a folder; the handlers here never read it.
using PCIDLIST_ABSOLUTE = const void*;
// A registry key handed over by the host; the handlers here never read it.
using HKEY_HANDLE = void*;

inline constexpr IID IID_IShellExtInit = {0x000214E8, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IContextMenu = {0x000214E4, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IShellExtInit : public IUnknown {
 public:
  virtual HRESULT Initialize(PCIDLIST_ABSOLUTE pidlFolder, IDataObject* pdtobj, HKEY_HANDLE hkeyProgID) = 0;

 protected:
  ~IShellExtInit() = default;
};

// QueryContextMenu flags.
inline constexpr UINT CMF_NORMAL = 0x0000;
inline constexpr UINT CMF_DEFAULTONLY = 0x0001;
inline constexpr UINT CMF_VERBSONLY = 0x0002;
inline constexpr UINT CMF_EXPLORE = 0x0004;
inline constexpr UINT CMF_NOVERBS = 0x0008;

// GetCommandString kinds.
inline constexpr UINT GCS_VERBA = 0;
inline constexpr UINT GCS_HELPTEXTA = 1;
inline constexpr UINT GCS_VALIDATEA = 2;
inline constexpr UINT GCS_VERBW = 4;
inline constexpr UINT GCS_HELPTEXTW = 5;
inline constexpr UINT GCS_VALIDATEW = 6;

struct CMINVOKECOMMANDINFO {
  DWORD cbSize;
  DWORD fMask;
  HWND hwnd;
  // A verb string, or a command offset in the low word of the pointer value.
  const char* lpVerb;
  const char* lpParameters;
  const char* lpDirectory;
  int nShow;
  DWORD dwHotKey;
  void* hIcon;
};

// True when a verb is a command offset rather than a string.
inline bool IS_INTRESOURCE(const char* verb) { return (reinterpret_cast<std::uintptr_t>(verb) >> 16) == 0; }
inline const char* MAKEINTRESOURCEA(UINT offset) {
  return reinterpret_cast<const char*>(std::uintptr_t{offset & 0xFFFF});
}
inline UINT LOWORD(const char* verb) { return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(verb) & 0xFFFF); }

class IContextMenu : public IUnknown {
 public:
  virtual HRESULT QueryContextMenu(HMENU hmenu, UINT indexMenu, UINT idCmdFirst, UINT idCmdLast, UINT uFlags) = 0;
  virtual HRESULT InvokeCommand(CMINVOKECOMMANDINFO* pici) = 0;
  // pszName is a WCHAR buffer for the wide kinds; cchMax counts characters.
  virtual HRESULT GetCommandString(UINT_PTR idCmd, UINT uType, UINT* pReserved, char* pszName, UINT cchMax) = 0;

 protected:
  ~IContextMenu() = default;
};

}  // namespace mevane
