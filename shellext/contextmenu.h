#pragma once
// The context-menu handler: the file manager hands it the selection, asks
// it for menu items and tells it when its command was chosen. The first
// selected item decides the command: a video file gets the convert command,
// a folder the folder command (a folder named like a video file gets both,
// each with its own command id). The command starts the program with every
// selected path as one argument each, in the folder of the first path.

#include <atomic>
#include <string>
#include <vector>

#include "shellext/com.h"
#include "shellext/shellapi.h"

namespace mevane {

inline constexpr CLSID CLSID_ContextMenu = {
    0xE70D2DE4, 0xDC44, 0x4CDE, {0xA4, 0xAC, 0xE6, 0x49, 0x01, 0xA1, 0xE9, 0x1F}};

// The video command's text; also the factory's description, the approval
// entry and the help text of the command.
inline constexpr char16_t MenuCaption[] = u"Convert Video Files To Audio...";
inline constexpr char16_t FolderMenuCaption[] = u"Convert this folder`s Video Files To...";
inline constexpr char16_t ErrorText[] = u"Error executing Lumaro.";
inline constexpr char16_t ErrorCaption[] = u"Error";

// Where the program keeps its settings; "Path" holds the program's folder.
inline constexpr char SettingsKey[] = "\\SOFTWARE\\Pellmoor\\mevane\\Settings";
inline constexpr char ProgramFileName[] = "mevane";

// The program named by the settings: the stored folder with the program's
// file name. When the store names none (the value is missing or empty, the
// folder is not absolute, or the file there is not an executable regular
// file), the program in FallbackFolder, with the same checks; empty when
// neither holds a program to start.
std::string GetProgramPath(const std::string& FallbackFolder);
// The same, falling back on the folder the program is installed into. The
// environment variable MEVANE_INSTALLED_PROGRAM_FOLDER, when set, names that
// folder instead (empty: there is no installed program), so that a test run
// never starts a program installed on its machine.
std::string GetProgramPath();

class TContextMenu final : public IShellExtInit, public IContextMenu {
 public:
  // A new handler with one reference, counted by the server while it lives.
  static TComPtr<IUnknown> Create();

  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT Initialize(PCIDLIST_ABSOLUTE pidlFolder, IDataObject* pdtobj, HKEY_HANDLE hkeyProgID) override;

  HRESULT QueryContextMenu(HMENU hmenu, UINT indexMenu, UINT idCmdFirst, UINT idCmdLast, UINT uFlags) override;
  HRESULT InvokeCommand(CMINVOKECOMMANDINFO* pici) override;
  HRESULT GetCommandString(UINT_PTR idCmd, UINT uType, UINT* pReserved, char* pszName, UINT cchMax) override;

 private:
  TContextMenu();
  ~TContextMenu();
  HRESULT StartProgram(HWND hwnd);
  // Offsets 0 .. count - 1 are this handler's commands; offset 0 always is.
  bool IsCommand(UINT_PTR offset) const;

  std::atomic<ULONG> FRefCount{1};
  int FileCount = 0;
  std::vector<std::u16string> FileList;
  // The number of command ids the last QueryContextMenu used.
  UINT FCommandCount = 0;
};

}  // namespace mevane
