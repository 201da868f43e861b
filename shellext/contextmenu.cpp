#include "shellext/contextmenu.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>

#include "platform/core/registry.h"
#include "platform/core/videofile.h"
#include "shellext/comserver.h"
#include "shellext/launcher.h"
#include "shellext/utf16.h"

#ifndef MEVANE_INSTALLED_PROGRAM_FOLDER
#define MEVANE_INSTALLED_PROGRAM_FOLDER ""
#endif

namespace mevane {

namespace fs = std::filesystem;

namespace {

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

// The folder of a path up to and including its last separator; "" without one.
std::string ExtractFilePath(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The program file in folder, when it is an executable regular file. A
// relative folder would resolve against whatever the current folder is.
std::string ProgramIn(const std::string& folder) {
  if (folder.empty() || folder.front() != '/') return {};
  const fs::path program = (fs::path(folder) / ProgramFileName).lexically_normal();
  std::error_code ec;
  if (!fs::is_regular_file(program, ec) || ::access(program.c_str(), X_OK) != 0) return {};
  return program.string();
}

}  // namespace

std::string GetProgramPath(const std::string& FallbackFolder) {
  std::string folder;
  try {
    TRegistry registry(HKEY_CURRENT_USER);
    if (registry.OpenKeyReadOnly(SettingsKey)) folder = registry.ReadString("Path");
  } catch (const std::exception&) {
    folder.clear();  // a value of another type names no folder
  }
  // The program stores its folder when its window first closes; until then
  // (right after installing) the installed program is the one to start.
  for (const std::string& candidate : {folder, FallbackFolder}) {
    if (std::string program = ProgramIn(candidate); !program.empty()) return program;
  }
  return {};
}

std::string GetProgramPath() {
  const char* folder = std::getenv("MEVANE_INSTALLED_PROGRAM_FOLDER");
  return GetProgramPath(folder ? folder : MEVANE_INSTALLED_PROGRAM_FOLDER);
}

TComPtr<IUnknown> TContextMenu::Create() {
  // A COM object owns itself: its last Release deletes it.
  return TComPtr<IUnknown>(static_cast<IShellExtInit*>(new TContextMenu()));
}

TContextMenu::TContextMenu() { TComServer::ObjectCreated(); }
TContextMenu::~TContextMenu() { TComServer::ObjectDestroyed(); }

HRESULT TContextMenu::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IShellExtInit) {
    *ppvObject = static_cast<IShellExtInit*>(this);
  } else if (riid == IID_IContextMenu) {
    *ppvObject = static_cast<IContextMenu*>(this);
  } else {
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG TContextMenu::AddRef() { return ++FRefCount; }

ULONG TContextMenu::Release() {
  const ULONG count = --FRefCount;
  if (count == 0) delete this;
  return count;
}

HRESULT TContextMenu::Initialize(PCIDLIST_ABSOLUTE, IDataObject* pdtobj, HKEY_HANDLE) {
  if (!pdtobj) return E_INVALIDARG;
  return Guarded([&] {
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium;
    const HRESULT result = pdtobj->GetData(&format, &medium);
    if (FAILED(result)) return result;
    if (medium.tymed != TYMED_HGLOBAL) {
      ReleaseStgMedium(&medium);
      return DV_E_TYMED;
    }
    // Each path whole, however long: a cut path would name another file.
    std::vector<std::u16string> paths;
    try {
      paths = DragQueryFileList(medium.hGlobal);
    } catch (...) {
      ReleaseStgMedium(&medium);
      throw;
    }
    ReleaseStgMedium(&medium);
    FileList = std::move(paths);
    FileCount = static_cast<int>(FileList.size());
    return result;
  });
}

HRESULT TContextMenu::QueryContextMenu(HMENU hmenu, UINT indexMenu, UINT idCmdFirst, UINT idCmdLast, UINT uFlags) {
  FCommandCount = 0;
  const HRESULT hr = Guarded([&] {
    const bool wanted = (uFlags & 0x000F) == CMF_NORMAL || (uFlags & CMF_EXPLORE) != 0;
    if (!wanted || FileList.empty()) return S_OK;
    // Only the first item decides.
    const std::string first = Utf16ToUtf8(FileList.front());
    const auto insert = [&](const char16_t* text) {
      const UINT id = idCmdFirst + FCommandCount;
      if (id < idCmdFirst || id > idCmdLast) return;  // no id left in the host's range
      if (InsertMenuW(hmenu, indexMenu, MF_STRING | MF_BYPOSITION, id, text)) ++FCommandCount;
    };
    if (IsVideoFileName(first)) insert(MenuCaption);
    if (IsFolder(first)) insert(FolderMenuCaption);
    return S_OK;
  });
  if (FAILED(hr)) return hr;
  return MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_NULL, FCommandCount);
}

bool TContextMenu::IsCommand(UINT_PTR offset) const { return offset < std::max<UINT>(FCommandCount, 1); }

HRESULT TContextMenu::InvokeCommand(CMINVOKECOMMANDINFO* pici) {
  if (!pici) return E_INVALIDARG;
  if (!IS_INTRESOURCE(pici->lpVerb)) return E_FAIL;
  if (!IsCommand(LOWORD(pici->lpVerb))) return E_INVALIDARG;
  return Guarded([&] { return StartProgram(pici->hwnd); });
}

HRESULT TContextMenu::StartProgram(HWND hwnd) {
  if (FileList.empty()) return E_FAIL;
  // The program starts in the folder of the first path; without that folder
  // nothing starts.
  const std::string folder = ExtractFilePath(Utf16ToUtf8(FileList.front()));
  if (!IsFolder(folder)) return E_FAIL;
  TStartResult started = TStartResult::srFailed;
  if (const std::string program = GetProgramPath(); !program.empty()) {
    std::vector<std::string> arguments;
    arguments.reserve(FileList.size());
    for (const std::u16string& path : FileList) arguments.push_back(Utf16ToUtf8(path));
    started = StartDetached(program, arguments, folder);
  }
  if (started == TStartResult::srNoWorkingFolder) return E_FAIL;
  if (started == TStartResult::srFailed) MessageBoxW(hwnd, ErrorText, ErrorCaption, MB_OK | MB_ICONERROR);
  return S_OK;
}

HRESULT TContextMenu::GetCommandString(UINT_PTR idCmd, UINT uType, UINT*, char* pszName, UINT cchMax) {
  if (!IsCommand(idCmd)) return E_INVALIDARG;
  switch (uType) {
    case GCS_HELPTEXTW: {
      if (!pszName || cchMax == 0) return E_INVALIDARG;
      const std::u16string_view text = MenuCaption;
      const std::size_t length = std::min<std::size_t>(text.size(), cchMax - 1);
      const char16_t zero = 0;
      std::memcpy(pszName, text.data(), length * sizeof(char16_t));
      std::memcpy(pszName + length * sizeof(char16_t), &zero, sizeof zero);
      return S_OK;
    }
    case GCS_VALIDATEA:
    case GCS_VALIDATEW:
      return S_OK;  // the command exists
    default:
      return E_NOTIMPL;  // nothing is written for the other kinds
  }
}

}  // namespace mevane
