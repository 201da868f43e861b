// Drives libmevane-shellext.so the way a file manager does: loaded with
// dlopen, reached only through its exports and interfaces. The host's menu
// and window are fakes; the program is a small script that records its
// working folder and arguments; the registry is a store in a temporary
// folder.

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "recording_program.h"
#include "shellext/contextmenu.h"
#include "shellext/dropfiles.h"
#include "shellext/exports.h"
#include "shellext/utf16.h"

namespace mevane {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::SetProgramFolder;
using testing::WriteProgram;

// One recorded InsertItem call. The position and flags are kept as passed, so a test can check
// what the handler asked for as well as where the item landed.
struct MenuItem {
  UINT position;
  UINT flags;
  UINT_PTR id;
  std::u16string text;
};

// Stands in for the host's menu and keeps the items in the order a user would see them, which lets
// tests compare the visible order directly.
class FakeMenu final : public TMenu {
 public:
  bool InsertItem(UINT position, UINT flags, UINT_PTR id, const WCHAR* text) override {
    // A position past the end appends: position 3 in an empty menu lands at index 0, while the
    // item still records 3. Inserting twice at the same position pushes the earlier item down.
    const auto at = std::min<std::size_t>(position, items.size());
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), MenuItem{position, flags, id, text});
    return true;
  }
  std::vector<MenuItem> items;
};

struct Message {
  std::u16string text;
  std::u16string caption;
  UINT type;
};

class FakeWindow final : public TWindow {
 public:
  // Answers at once with IDOK, so a call that reports an error never blocks the test waiting for a
  // user. The message stays in the list for the checks.
  int MessageBox(const WCHAR* text, const WCHAR* caption, UINT type) override {
    messages.push_back({text, caption, type});
    return IDOK;
  }
  std::vector<Message> messages;
};

// A data object that refuses every format.
class RefusingDataObject final : public IDataObject {
 public:
  // The out pointer is cleared on refusal, as COM requires, so a caller that ignores the result
  // code does not pick up a stale pointer.
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The count is fixed because tests create these objects on the stack: a Release must not delete
  // them. The object therefore has to outlive any use the handler makes of it.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
};

// A data object that hands over a block of its own making.
class RawDataObject final : public IDataObject {
 public:
  explicit RawDataObject(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  // Every call allocates a fresh block and copies the bytes in. With pUnkForRelease null, the
  // receiver owns the block and has to free it; bytes_ stays with this object.
  HRESULT GetData(FORMATETC*, STGMEDIUM* medium) override {
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = GlobalAlloc(bytes_.size());
    std::copy(bytes_.begin(), bytes_.end(), static_cast<unsigned char*>(GlobalLock(medium->hGlobal)));
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT QueryGetData(FORMATETC*) override { return S_OK; }

 private:
  std::vector<unsigned char> bytes_;
};

// The id range the fake host offers, both ends included. It starts well above zero so that a menu
// id cannot pass for a command offset: offset 1 is id 101.
constexpr UINT kFirstId = 100;
constexpr UINT kLastId = 200;

class ShellExtHost : public ::testing::Test {
 protected:
  // The order matters: the configuration folder is redirected before SetProgramFolder writes the
  // settings, so the test's settings go to the temporary store, and the program script exists
  // before any menu command can start it.
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name together keep tests that run side by side out of each other's
    // folders. Removing the folder first clears what an earlier process with the same id may have
    // left.
    root_ = fs::temp_directory_path() / ("mevane-shellext-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "config");
    fs::create_directories(root_ / "program");
    fs::create_directories(root_ / "media");
    fs::create_directories(root_ / "video folder");
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    output_ = root_ / "run.out";
    ::setenv("MEVANE_TEST_OUT", output_.c_str(), 1);
    WriteProgram(root_ / "program" / "mevane", "program");
    SetProgramFolder((root_ / "program").string());
    // No program installed on this machine may stand in for the test's.
    ::setenv("MEVANE_INSTALLED_PROGRAM_FOLDER", "", 1);

    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test. RTLD_LOCAL
    // keeps the library's symbols out of the global scope, so the test reaches it through dlsym.
    library_ = ::dlopen(MEVANE_SHELLEXT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << ::dlerror();
    getClassObject_ = reinterpret_cast<TDllGetClassObject>(::dlsym(library_, "DllGetClassObject"));
    canUnloadNow_ = reinterpret_cast<TDllCanUnloadNow>(::dlsym(library_, "DllCanUnloadNow"));
    registerServer_ = reinterpret_cast<TDllRegisterServer>(::dlsym(library_, "DllRegisterServer"));
    unregisterServer_ = reinterpret_cast<TDllUnregisterServer>(::dlsym(library_, "DllUnregisterServer"));
    // A fatal failure in SetUp keeps the test body from running, so the tests call these four
    // pointers without checking them again.
    ASSERT_TRUE(getClassObject_ && canUnloadNow_ && registerServer_ && unregisterServer_);
  }

  void TearDown() override {
    if (library_) {
      // The test body's smart pointers are gone by the time this runs, so S_OK here means that
      // neither an object nor a server lock was left over. This makes every test in the fixture a
      // check for leaked references as well.
      EXPECT_EQ(canUnloadNow_(), S_OK) << "an object of the server is still alive";
      ::dlclose(library_);
    }
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, so cleanup cannot turn a
    // passing test into a failing one.
    fs::remove_all(root_, ec);
  }

  fs::path MakeFile(const std::string& name) const {
    const fs::path file = root_ / "media" / name;
    std::ofstream(file) << "x";
    return file;
  }

  // The factory's handler, initialised with the selection.
  TComPtr<IContextMenu> MenuFor(const std::vector<fs::path>& selection) {
    // The checks below are EXPECT and not ASSERT because gtest's fatal assertions can only return
    // from a void function, and this one returns the menu.
    std::vector<std::u16string> paths;
    for (const fs::path& path : selection) paths.push_back(Utf8ToUtf16(path.string()));
    TComPtr<IClassFactory> factory;
    EXPECT_EQ(getClassObject_(CLSID_ContextMenu, IID_IClassFactory, factory.Out()), S_OK);
    TComPtr<IShellExtInit> init;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IShellExtInit, init.Out()), S_OK);
    // This reference to the data object ends when the function returns, while the menu is used
    // afterwards. The handler therefore has to take what it needs during Initialize or hold a
    // reference of its own.
    const TComPtr<IDataObject> data = TDropFilesDataObject::Create(std::move(paths));
    EXPECT_EQ(init->Initialize(nullptr, data.Get(), nullptr), S_OK);
    TComPtr<IContextMenu> menu;
    EXPECT_EQ(init->QueryInterface(IID_IContextMenu, menu.Out()), S_OK);
    return menu;
  }

  // Invokes a command by number. The number is the offset from the first id, not the id itself:
  // the item with id 101 is offset 1. MAKEINTRESOURCEA stores it in the pointer-typed verb field,
  // where a small value is told apart from the address of a verb name.
  static HRESULT Invoke(IContextMenu* menu, UINT offset, FakeWindow* window) {
    CMINVOKECOMMANDINFO info{};
    info.cbSize = sizeof info;
    info.hwnd = window;
    info.lpVerb = MAKEINTRESOURCEA(offset);
    return menu->InvokeCommand(&info);
  }

  ProgramRun WaitForRun(const std::string& marker = "program") const { return testing::WaitForRun(output_, marker); }

  fs::path root_;
  fs::path output_;
  // Stays null when loading fails, which is how TearDown knows there is nothing to ask or close.
  void* library_ = nullptr;
  TDllGetClassObject getClassObject_ = nullptr;
  TDllCanUnloadNow canUnloadNow_ = nullptr;
  TDllRegisterServer registerServer_ = nullptr;
  TDllUnregisterServer unregisterServer_ = nullptr;
};

TEST_F(ShellExtHost, TheFileManagersSequenceStartsTheProgramWithTheSelection) {
  const fs::path video = MakeFile("holiday.mkv");
  // The first entry decides both the command and the folder the program starts in. The folders
  // after it must still arrive as arguments, in this order.
  const std::vector<fs::path> selection = {video, root_ / "video folder", root_ / "program", root_ / "config"};
  const std::string hostFolder = fs::current_path().string();

  TComPtr<IClassFactory> factory;
  ASSERT_EQ(getClassObject_(CLSID_ContextMenu, IID_IClassFactory, factory.Out()), S_OK);
  EXPECT_EQ(canUnloadNow_(), S_FALSE) << "a factory reference keeps the server";
  TComPtr<IShellExtInit> init;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IShellExtInit, init.Out()), S_OK);
  // From here on init is the only reference, so the next check shows that the handler keeps the
  // server loaded by itself, without its factory.
  factory.Reset();
  EXPECT_EQ(canUnloadNow_(), S_FALSE) << "a live handler keeps the server";

  std::vector<std::u16string> paths;
  for (const fs::path& path : selection) paths.push_back(Utf8ToUtf16(path.string()));
  {
    const TComPtr<IDataObject> data = TDropFilesDataObject::Create(paths);
    ASSERT_EQ(init->Initialize(nullptr, data.Get(), nullptr), S_OK);
  }
  TComPtr<IContextMenu> menu;
  ASSERT_EQ(init->QueryInterface(IID_IContextMenu, menu.Out()), S_OK);
  // Both interfaces belong to the same handler, so giving up the first must leave the selection
  // intact behind the second.
  init.Reset();

  FakeMenu hostMenu;
  // A successful result carries the number of ids used in its code part, here one.
  EXPECT_EQ(menu->QueryContextMenu(&hostMenu, 3, kFirstId, kLastId, CMF_NORMAL), MAKE_HRESULT(0, 0, 1));
  ASSERT_EQ(hostMenu.items.size(), 1u);
  EXPECT_EQ(hostMenu.items[0].text, u"Convert Video Files To Audio...");
  EXPECT_EQ(hostMenu.items[0].position, 3u);
  EXPECT_EQ(hostMenu.items[0].flags, MF_STRING | MF_BYPOSITION);
  EXPECT_EQ(hostMenu.items[0].id, kFirstId);

  char16_t help[64] = {};
  EXPECT_EQ(menu->GetCommandString(0, GCS_HELPTEXTW, nullptr, reinterpret_cast<char*>(help), 64), S_OK);
  EXPECT_EQ(std::u16string(help), u"Convert Video Files To Audio...");

  FakeWindow window;
  EXPECT_EQ(Invoke(menu.Get(), 0, &window), S_OK);
  const ProgramRun run = WaitForRun();
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(run.folder, fs::canonical(root_ / "media").string()) << "the program starts in the first item's folder";
  ASSERT_EQ(run.arguments.size(), selection.size());
  for (std::size_t i = 0; i < selection.size(); ++i) EXPECT_EQ(run.arguments[i], selection[i].string());
  EXPECT_EQ(fs::current_path().string(), hostFolder) << "the host's own folder is never changed";

  menu.Reset();
  EXPECT_EQ(canUnloadNow_(), S_OK);

  // A server lock holds the library without any object.
  ASSERT_EQ(getClassObject_(CLSID_ContextMenu, IID_IClassFactory, factory.Out()), S_OK);
  // The lock belongs to the server and not to the factory that set it: it holds after that factory
  // is released, and a second factory lifts it below. Without the matching LockServer(0), TearDown
  // would find the server still in use.
  EXPECT_EQ(factory->LockServer(1), S_OK);
  factory.Reset();
  EXPECT_EQ(canUnloadNow_(), S_FALSE);
  ASSERT_EQ(getClassObject_(CLSID_ContextMenu, IID_IUnknown, factory.Out()), S_OK);
  EXPECT_EQ(factory->LockServer(0), S_OK);
  factory.Reset();
}

TEST_F(ShellExtHost, TheFirstItemDecidesTheCommands) {
  // The upper-case extension shows that names are matched without regard to case.
  const fs::path video = MakeFile("clip.AVI"), text = MakeFile("notes.txt"), folder = root_ / "video folder";
  // A folder whose name ends like a video qualifies for both commands, which makes it the one
  // selection here that yields two items.
  fs::create_directories(root_ / "media" / "named.mov");
  struct Case {
    const char* what;
    std::vector<fs::path> selection;
    UINT flags;
    std::vector<std::u16string> texts;  // in menu order
  };
  const std::u16string fileCommand = u"Convert Video Files To Audio...";
  const std::u16string folderCommand = u"Convert this folder`s Video Files To...";
  const Case cases[] = {
      {"video first", {video, folder, text}, CMF_NORMAL, {fileCommand}},
      {"folder first", {folder, video}, CMF_NORMAL, {folderCommand}},
      {"text file first", {text, video, folder}, CMF_NORMAL, {}},
      {"a video name that is not there yet", {root_ / "media" / "gone.flv"}, CMF_NORMAL, {fileCommand}},
      {"explore menu", {video}, CMF_EXPLORE | CMF_DEFAULTONLY, {fileCommand}},
      {"default-only menu", {video}, CMF_DEFAULTONLY, {}},
      {"verbs-only menu", {folder}, CMF_VERBSONLY, {}},
      // Both at the same position: the folder command lands above.
      {"folder named like a video", {root_ / "media" / "named.mov"}, CMF_NORMAL, {folderCommand, fileCommand}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TComPtr<IContextMenu> menu = MenuFor(c.selection);
    FakeMenu hostMenu;
    const HRESULT hr = menu->QueryContextMenu(&hostMenu, 0, kFirstId, kLastId, c.flags);
    EXPECT_TRUE(SUCCEEDED(hr));
    EXPECT_EQ(HRESULT_CODE(hr), c.texts.size()) << "the result counts the ids used";
    // Fatal, because the loop below indexes the menu's items by the expected count.
    ASSERT_EQ(hostMenu.items.size(), c.texts.size());
    std::vector<UINT_PTR> ids;
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      EXPECT_EQ(hostMenu.items[i].text, c.texts[i]);
      ids.push_back(hostMenu.items[i].id);
    }
    // Menu order need not follow id order: when two items go in at position 0, the later one comes
    // first, and the ids may read 101, 100. Sorted, they must be 100, 101 with no gap or
    // duplicate.
    std::sort(ids.begin(), ids.end());
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], kFirstId + i) << "each item has its own id";
  }
}

TEST_F(ShellExtHost, EachOfTwoItemsIsItsOwnCommandAndTheIdRangeIsKept) {
  fs::create_directories(root_ / "media" / "named.mov");
  const TComPtr<IContextMenu> menu = MenuFor({root_ / "media" / "named.mov"});
  FakeMenu onlyOne;
  // First and last id are both 100, so there is room for exactly one item although the selection
  // qualifies for two.
  EXPECT_EQ(menu->QueryContextMenu(&onlyOne, 0, kFirstId, kFirstId, CMF_NORMAL), MAKE_HRESULT(0, 0, 1));
  EXPECT_EQ(onlyOne.items.size(), 1u) << "no id beyond the host's last";
  FakeMenu none;
  // A last id of 99 below a first id of 100 is an empty range: nothing is inserted, and the call
  // still succeeds with a count of zero.
  EXPECT_EQ(menu->QueryContextMenu(&none, 0, kFirstId, kFirstId - 1, CMF_NORMAL), MAKE_HRESULT(0, 0, 0));
  EXPECT_TRUE(none.items.empty());

  FakeMenu both;
  EXPECT_EQ(menu->QueryContextMenu(&both, 0, kFirstId, kLastId, CMF_NORMAL), MAKE_HRESULT(0, 0, 2));
  char16_t help[64] = {};
  // Two commands make offsets 0 and 1 valid, and 2 the first one out of range. InvokeCommand is
  // held to the same limit at the end of the test.
  EXPECT_EQ(menu->GetCommandString(1, GCS_HELPTEXTW, nullptr, reinterpret_cast<char*>(help), 64), S_OK);
  EXPECT_EQ(menu->GetCommandString(2, GCS_HELPTEXTW, nullptr, reinterpret_cast<char*>(help), 64), E_INVALIDARG);
  FakeWindow window;
  EXPECT_EQ(Invoke(menu.Get(), 1, &window), S_OK);
  EXPECT_EQ(WaitForRun().arguments, std::vector<std::string>{(root_ / "media" / "named.mov").string()});
  EXPECT_EQ(Invoke(menu.Get(), 2, &window), E_INVALIDARG);
}

TEST_F(ShellExtHost, EveryPathArrivesWholeAsOneArgument) {
  // At 304 characters the name is longer than the 255 bytes that common Linux file systems allow,
  // so this file is never created. Its path can still be part of the selection because only the
  // first item decides the command and the folder.
  const std::string longName = std::string(300, 'l') + ".avi";
  fs::create_directories(root_ / "media" / std::string(200, 'd'));
  const std::vector<fs::path> selection = {
      MakeFile("with blanks and \"quotes\" and 'apostrophes'.mpg"),
      MakeFile("Vidéo – ünïcødé 日本.mkv"),
      MakeFile("$(touch planted); `id` & | > ; *.avi"),
      MakeFile("-starts-with-a-dash.avi"),
      root_ / "media" / std::string(200, 'd') / longName,  // longer than 260 characters in all
      MakeFile(std::string("not \xff\xfe utf-8.avi")),
  };
  // Guards the index as well as the length: entry 4 has to remain the long path if the list is
  // ever rearranged.
  ASSERT_GT(selection[4].string().size(), 260u);
  const TComPtr<IContextMenu> menu = MenuFor(selection);
  FakeMenu hostMenu;
  ASSERT_EQ(menu->QueryContextMenu(&hostMenu, 0, kFirstId, kLastId, CMF_NORMAL), MAKE_HRESULT(0, 0, 1));
  FakeWindow window;
  ASSERT_EQ(Invoke(menu.Get(), 0, &window), S_OK);
  const ProgramRun run = WaitForRun();
  ASSERT_EQ(run.arguments.size(), selection.size());
  // The comparison is on raw bytes, so the name that is not valid UTF-8 has to survive the way
  // through UTF-16 and back unchanged.
  for (std::size_t i = 0; i < selection.size(); ++i) EXPECT_EQ(run.arguments[i], selection[i].string());
  EXPECT_FALSE(fs::exists(fs::path(run.folder) / "planted")) << "no shell ever read an argument";
}

TEST_F(ShellExtHost, TheProgramInheritsNoDescriptorOfTheHost) {
  // This program records its open descriptors in place of its arguments.
  std::ofstream(root_ / "program" / "mevane")
      << "#!/bin/sh\n"
      << "{ printf '%s\\0' program \"$(pwd -P)\"; for f in /proc/$$/fd/*; do printf '%s\\0' \"${f##*/}\"; done; }"
      << " > \"$MEVANE_TEST_OUT.tmp\" && mv \"$MEVANE_TEST_OUT.tmp\" \"$MEVANE_TEST_OUT\"\n";
  // Inheritable, as a host's may be; numbered high, clear of the descriptors
  // the shell opens for itself (the listing's own folder takes the lowest).
  const int opened = ::open(root_.c_str(), O_RDONLY);
  // A value below 3 would mean that a standard stream was closed, and the listing could then no
  // longer tell the host's descriptor from the program's own.
  ASSERT_GE(opened, 3);
  // F_DUPFD takes the lowest free descriptor from 100 up and leaves close-on-exec off, so the copy
  // would pass to a child process unless the launch prevents it.
  const int leaked = ::fcntl(opened, F_DUPFD, 100);
  ::close(opened);
  ASSERT_GE(leaked, 100);
  // No QueryContextMenu call comes before Invoke here: the commands follow from the selection, so
  // offset 0 is valid without a menu ever having been shown.
  const TComPtr<IContextMenu> menu = MenuFor({MakeFile("f.avi")});
  FakeWindow window;
  EXPECT_EQ(Invoke(menu.Get(), 0, &window), S_OK);
  const std::vector<std::string> open = WaitForRun().arguments;
  ::close(leaked);
  // This proves that the listing worked. An empty list would satisfy the next check without
  // showing anything.
  EXPECT_NE(std::find(open.begin(), open.end(), "0"), open.end());
  EXPECT_EQ(std::find(open.begin(), open.end(), std::to_string(leaked)), open.end());
}

// Standard output and error of the host replaced by one descriptor for the
// scope, as a file manager started by a test runner or through a pipe has them.
class HostOutput {
 public:
  // The originals are duplicated before the body runs. The flushes then send text already buffered
  // to the old target, which would otherwise end up in the test's pipe or log.
  explicit HostOutput(int fd) : saved_{::dup(1), ::dup(2)} {
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
  }
  ~HostOutput() {
    for (int i = 0; i < 2; ++i) {
      ::dup2(saved_[i], i + 1);
      ::close(saved_[i]);
    }
  }

 private:
  // Owned copies of the original descriptors 1 and 2, in that order; the destructor puts them back
  // and closes the copies.
  int saved_[2];
};

TEST_F(ShellExtHost, TheProgramHoldsNoPipeOrSocketOfTheHostButKeepsItsLog) {
  // This program records what its standard descriptors are and its process
  // id, then stays, holding them, until it is killed.
  std::ofstream(root_ / "program" / "mevane")
      << "#!/bin/sh\n"
      << "in=$(readlink /proc/$$/fd/0) out=$(readlink /proc/$$/fd/1) err=$(readlink /proc/$$/fd/2)\n"
      << "{ printf '%s\\0' program \"$(pwd -P)\" \"$in\" \"$out\" \"$err\" $$; }"
      << " > \"$MEVANE_TEST_OUT.tmp\" && mv \"$MEVANE_TEST_OUT.tmp\" \"$MEVANE_TEST_OUT\"\n"
      << "exec sleep 60\n";
  // One handler serves all four cases, so this also covers invoking the same menu repeatedly.
  const TComPtr<IContextMenu> menu = MenuFor({MakeFile("f.avi")});

  enum class Kind { Pipe, Socket, File, Journal };
  struct Case {
    const char* what;
    Kind kind;
  };
  const Case cases[] = {
      {"a pipe", Kind::Pipe}, {"a socket", Kind::Socket}, {"a log file", Kind::File}, {"the journal", Kind::Journal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int ends[2] = {-1, -1};
    std::string kept;  // what the program must see as its output; empty: the null device
    if (c.kind == Kind::Pipe) {
      ASSERT_EQ(::pipe(ends), 0);
    } else if (c.kind == Kind::File) {
      // A file has no reading end, so ends[0] stays -1 and the end-of-output check below is
      // skipped.
      ends[1] = ::open((root_ / "host.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      kept = fs::canonical(root_ / "host.log").string();
    } else {
      // The plain socket and the journal use the same kind of descriptor. They differ only in
      // JOURNAL_STREAM, which is set for the journal case alone.
      ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    }
    ASSERT_GE(ends[1], 0);
    if (c.kind == Kind::Journal) {
      // systemd describes the journal's stream as device:inode in JOURNAL_STREAM. The values are
      // taken from this very socket, so the variable matches the descriptor the host is about to
      // have as its output.
      struct stat st {};
      ASSERT_EQ(::fstat(ends[1], &st), 0);
      ::setenv("JOURNAL_STREAM", (std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino)).c_str(), 1);
      kept = "socket:[" + std::to_string(st.st_ino) + "]";
    }
    FakeWindow window;
    {
      // The scope ends before the checks: the destructor takes descriptors 1 and 2 off the test's
      // pipe or socket. Once ends[1] is closed too, only the started program could still be
      // holding the writing end.
      const HostOutput output(ends[1]);
      EXPECT_EQ(Invoke(menu.Get(), 0, &window), S_OK);
    }
    ::close(ends[1]);
    ::unsetenv("JOURNAL_STREAM");
    const std::vector<std::string> seen = WaitForRun().arguments;
    // The entries are standard input, output and error, then the process id. The script ends in
    // exec, so sleep keeps that id and the kill at the end of the case reaches it.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1], kept.empty() ? "/dev/null" : kept) << "standard output";
    EXPECT_EQ(seen[2], kept.empty() ? "/dev/null" : kept) << "standard error";
    // Searching backwards from position 0 can only match at the start, so npos means that the link
    // target does not begin with this prefix.
    EXPECT_EQ(seen[0].rfind("pipe:", 0), std::string::npos) << "standard input " << seen[0];
    EXPECT_EQ(seen[0].rfind("socket:", 0), std::string::npos) << "standard input " << seen[0];
    // The journal case is left out through kept: there the program rightly holds on to the socket,
    // so the reader would see no end.
    if (ends[0] >= 0 && kept.empty()) {
      // Whoever reads the host's output sees its end while the program runs.
      pollfd readable{ends[0], POLLIN, 0};
      // A hang-up makes poll return 1 as well. If the program still held the writing end, poll
      // would return 0 after ten seconds, where a plain read would hang.
      ASSERT_EQ(::poll(&readable, 1, 10000), 1);
      char byte;
      EXPECT_EQ(::read(ends[0], &byte, 1), 0) << "the reader still waits for the program";
    }
    if (ends[0] >= 0) ::close(ends[0]);
    ::kill(std::stoi(seen[3]), SIGKILL);
  }
}

TEST_F(ShellExtHost, WithoutAValidProgramTheErrorShowsAndNothingStarts) {
  const fs::path video = MakeFile("film.avi");
  // A program planted beside the selection must never run in place of the real one.
  WriteProgram(root_ / "media" / "mevane", "planted");
  fs::create_directories(root_ / "folder without program");
  fs::create_directories(root_ / "folder with a folder" / "mevane");
  fs::create_directories(root_ / "not executable");
  std::ofstream(root_ / "not executable" / "mevane") << "#!/bin/sh\n";
  // The file exists but has no execute bit, so finding a file of the right name is not enough to
  // count as a program.
  fs::permissions(root_ / "not executable" / "mevane", fs::perms::owner_read | fs::perms::owner_write);

  struct Case {
    const char* what;
    std::optional<std::string> folder;  // nullopt: the settings key is gone
  };
  const Case cases[] = {
      {"no settings key", std::nullopt},
      {"empty value", ""},
      {"relative folder", "."},
      {"relative folder that resolves to the selection's", "../media"},
      {"no program in the folder", (root_ / "folder without program").string()},
      {"a folder where the program should be", (root_ / "folder with a folder").string()},
      {"a program that may not run", (root_ / "not executable").string()},
  };
  // The current folder belongs to the whole process. It moves to the selection's folder so that
  // the relative cases, such as "." and "../media", would resolve to the planted program if they
  // were accepted.
  const fs::path hostFolder = fs::current_path();
  // The host happens to stand in the selection's folder.
  fs::current_path(root_ / "media");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRegistry registry(HKEY_CURRENT_USER);
    // Every case starts without the key, so no folder stored by the case before can carry over.
    registry.DeleteKey("Software\\Pellmoor\\mevane\\Settings");
    if (c.folder) SetProgramFolder(*c.folder);
    const TComPtr<IContextMenu> menu = MenuFor({video});
    FakeWindow window;
    EXPECT_EQ(Invoke(menu.Get(), 0, &window), S_OK) << "the failure is told, not returned";
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, u"Error executing Lumaro.");
    EXPECT_EQ(window.messages[0].caption, u"Error");
    EXPECT_EQ(window.messages[0].type, MB_OK | MB_ICONERROR);
  }
  // Goes back before the fixture removes the temporary folder, which is otherwise still the
  // process's current one.
  fs::current_path(hostFolder);
  // A valid start afterwards is the only run that shows up.
  SetProgramFolder((root_ / "program").string() + "/");
  // The folder was stored with a trailing slash this time, and the program is still found.
  const TComPtr<IContextMenu> menu = MenuFor({video});
  FakeWindow window;
  EXPECT_EQ(Invoke(menu.Get(), 0, &window), S_OK);
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(WaitForRun("program").arguments, std::vector<std::string>{video.string()});
}

TEST_F(ShellExtHost, WithoutAStoredFolderTheInstalledProgramStarts) {
  fs::create_directories(root_ / "installed");
  WriteProgram(root_ / "installed" / "mevane", "installed");
  const std::string installed = (root_ / "installed" / "mevane").string();
  const std::string stored = (root_ / "program" / "mevane").string();
  struct Case {
    const char* what;
    std::optional<std::string> folder;  // nullopt: the settings key is gone
    std::string fallback;
    std::string expected;
  };
  const Case cases[] = {
      {"a stored program wins", (root_ / "program").string(), (root_ / "installed").string(), stored},
      {"no settings key", std::nullopt, (root_ / "installed").string(), installed},
      {"empty value", "", (root_ / "installed").string(), installed},
      {"no program in the stored folder", (root_ / "media").string(), (root_ / "installed").string(), installed},
      {"a relative fallback", std::nullopt, "installed", ""},
      {"no program in either", std::nullopt, (root_ / "media").string(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRegistry registry(HKEY_CURRENT_USER);
    registry.DeleteKey("Software\\Pellmoor\\mevane\\Settings");
    if (c.folder) SetProgramFolder(*c.folder);
    // The same choice is checked twice: here with the fallback passed in, and below with it read
    // from the environment. An empty result means that no program was found, as when the fallback
    // is relative.
    EXPECT_EQ(GetProgramPath(c.fallback), c.expected);
    // The environment names the installed folder in place of the built-in one.
    ::setenv("MEVANE_INSTALLED_PROGRAM_FOLDER", c.fallback.c_str(), 1);
    EXPECT_EQ(GetProgramPath(), c.expected);
  }
}

TEST_F(ShellExtHost, BadCallsGetResultCodesAndStartNothing) {
  // The file name alone is enough for the video command, so offset 0 is valid and offset 1 is not.
  // The failure comes later, when the missing folder is needed as the starting folder.
  const TComPtr<IContextMenu> menu = MenuFor({root_ / "no such folder" / "film.avi"});
  FakeWindow window;
  EXPECT_EQ(Invoke(menu.Get(), 0, &window), E_FAIL) << "the first item's folder is missing";
  EXPECT_EQ(Invoke(menu.Get(), 1, &window), E_INVALIDARG);
  CMINVOKECOMMANDINFO info{};
  info.lpVerb = "open";
  EXPECT_EQ(menu->InvokeCommand(&info), E_FAIL) << "verbs by name are not ours";
  EXPECT_EQ(Invoke(MenuFor({fs::path("film.avi")}).Get(), 0, &window), E_FAIL) << "a relative path has no folder";
  // These failures are returned to the host without a message box, unlike a missing program, which
  // shows a message and returns S_OK.
  EXPECT_TRUE(window.messages.empty());

  // Only the help text is ever written; every other kind says so.
  char16_t buffer[8];
  // The filler makes any write visible: after each refused kind, the first unit must still be '#'.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  for (const UINT kind : {GCS_VERBA, GCS_HELPTEXTA, GCS_VERBW}) {
    EXPECT_EQ(menu->GetCommandString(0, kind, nullptr, reinterpret_cast<char*>(buffer), 8), E_NOTIMPL);
    EXPECT_EQ(buffer[0], u'#');
  }
  // Validation writes nothing, so a null buffer of size zero is accepted and only the offset
  // decides the result.
  EXPECT_EQ(menu->GetCommandString(0, GCS_VALIDATEW, nullptr, nullptr, 0), S_OK);
  EXPECT_EQ(menu->GetCommandString(1, GCS_VALIDATEW, nullptr, nullptr, 0), E_INVALIDARG);
  EXPECT_EQ(menu->GetCommandString(0, GCS_HELPTEXTW, nullptr, reinterpret_cast<char*>(buffer), 8), S_OK);
  EXPECT_EQ(std::u16string(buffer), u"Convert") << "cut to the buffer, zero included";
  // With a size of zero there is no room even for the closing zero, so the call is refused instead
  // of cut short.
  EXPECT_EQ(menu->GetCommandString(0, GCS_HELPTEXTW, nullptr, reinterpret_cast<char*>(buffer), 0), E_INVALIDARG);
}

TEST_F(ShellExtHost, InitializeTakesOnlyADroppedFileList) {
  TComPtr<IClassFactory> factory;
  ASSERT_EQ(getClassObject_(CLSID_ContextMenu, IID_IClassFactory, factory.Out()), S_OK);
  TComPtr<IShellExtInit> init;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IShellExtInit, init.Out()), S_OK);
  EXPECT_EQ(init->Initialize(nullptr, nullptr, nullptr), E_INVALIDARG);
  RefusingDataObject refusing;
  EXPECT_EQ(init->Initialize(nullptr, &refusing, nullptr), DV_E_FORMATETC);

  // A block whose last path runs off its end: the complete ones are read.
  const fs::path video = MakeFile("complete.avi");
  // The first path has its closing zero. The second runs to the last unit of the block without
  // one, so it has to be dropped, and reading must stop at the block's size.
  std::u16string units = Utf8ToUtf16(video.string()) + u'\0' + u"/unterminated.avi";
  // Each UTF-16 unit takes two bytes, and the block ends exactly after the last one, with no
  // padding to hide a read past the end.
  std::vector<unsigned char> bytes(sizeof(DROPFILES) + units.size() * 2);
  // The first field is the offset of the path list, right behind the header, and the last marks
  // the paths as wide characters.
  const DROPFILES header{sizeof(DROPFILES), {0, 0}, 0, 1};
  std::memcpy(bytes.data(), &header, sizeof header);
  std::memcpy(bytes.data() + sizeof header, units.data(), units.size() * 2);
  RawDataObject raw(bytes);
  // The handler has already refused two calls by now, and a failed Initialize must not keep it
  // from accepting a good list.
  ASSERT_EQ(init->Initialize(nullptr, &raw, nullptr), S_OK);
  TComPtr<IContextMenu> menu;
  ASSERT_EQ(init->QueryInterface(IID_IContextMenu, menu.Out()), S_OK);
  FakeMenu hostMenu;
  EXPECT_EQ(menu->QueryContextMenu(&hostMenu, 0, kFirstId, kLastId, CMF_NORMAL), MAKE_HRESULT(0, 0, 1));
  FakeWindow window;
  EXPECT_EQ(Invoke(menu.Get(), 0, &window), S_OK);
  EXPECT_EQ(WaitForRun().arguments, std::vector<std::string>{video.string()});

  TComPtr<IUnknown> none;
  // A non-null outer object asks for aggregation, which the factory refuses whatever interface is
  // requested.
  EXPECT_EQ(factory->CreateInstance(init.Get(), IID_IUnknown, none.Out()), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDataObject, none.Out()), E_NOINTERFACE);
  EXPECT_EQ(getClassObject_(IID_IContextMenu, IID_IClassFactory, none.Out()), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(getClassObject_(CLSID_ContextMenu, IID_IContextMenu, none.Out()), E_NOINTERFACE);
}

TEST_F(ShellExtHost, RegistrationWritesAndRemovesTheEntries) {
  const std::string clsid = "{E70D2DE4-DC44-4CDE-A4AC-E64901A1E91F}";
  const std::string caption = "Convert Video Files To Audio...";
  // A missing key and a missing value both give nullopt, which differs from a value that is
  // present but empty. The key is opened read-only, so looking cannot create what the test is
  // checking for.
  const auto read = [](HKEY root, const std::string& key, const std::string& name) -> std::optional<std::string> {
    TRegistry registry(root);
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(name)) return std::nullopt;
    return registry.ReadString(name);
  };
  const std::string approved = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";

  ASSERT_EQ(registerServer_(), S_OK);
  EXPECT_EQ(read(HKEY_CLASSES_ROOT, "CLSID\\" + clsid, ""), caption);
  EXPECT_EQ(read(HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\InprocServer32", ""),
            fs::canonical(MEVANE_SHELLEXT_LIBRARY).string());
  EXPECT_EQ(read(HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
  // The same handler is registered twice, under "*" for files and under "folder" for folders; both
  // entries hold only the class id, which leads to the library's path under CLSID.
  EXPECT_EQ(read(HKEY_CLASSES_ROOT, "*\\shellex\\ContextMenuHandlers\\Quenzel", ""), clsid);
  EXPECT_EQ(read(HKEY_CLASSES_ROOT, "folder\\shellex\\ContextMenuHandlers\\Quenzel", ""), clsid);
  EXPECT_EQ(read(HKEY_LOCAL_MACHINE, approved, clsid), caption);

  ASSERT_EQ(unregisterServer_(), S_OK);
  TRegistry classes(HKEY_CLASSES_ROOT);
  EXPECT_FALSE(classes.KeyExists("*\\shellex\\ContextMenuHandlers\\Quenzel"));
  EXPECT_FALSE(classes.KeyExists("folder\\shellex\\ContextMenuHandlers\\Quenzel"));
  EXPECT_FALSE(classes.KeyExists("CLSID\\" + clsid));
  EXPECT_EQ(read(HKEY_LOCAL_MACHINE, approved, clsid), caption) << "the approval entry stays";
}

}  // namespace
}  // namespace mevane
