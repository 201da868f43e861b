/*
 * Exercises the file-backed registry: typed values under keys, the text format on disk, and saves
 * that must survive kills, competing processes and planted links. The fixture gives a test its own
 * store folder, set statically for the whole process. A writer keeps value changes in memory until
 * CloseKey, Flush or its destruction replaces the file in one step, so the tests use a second,
 * fresh object to see what is really stored. Forked children play the other processes, and the
 * before-rename hook lets a test count replacements or break one.
 */
#include "platform/core/registry.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace mevane;
namespace fs = std::filesystem;

namespace {

// Points the registry at a private folder for one test and undoes it afterwards, because the
// folder and the hook are static and would otherwise carry over into the next test.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart and the test name keeps neighbouring tests apart.
    // An earlier run may have had the same id, so the folder is emptied before use.
    folder_ = fs::temp_directory_path() / ("mevane-reg-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    TRegistry::SetStoreFolder(folder_);
  }
  void TearDown() override {
    // A hook may hold references to locals of the test body, which are gone by now, so it must not
    // stay installed for a later save.
    TRegistry::SetBeforeRenameHook({});
    TRegistry::SetStoreFolder({});
    fs::remove_all(folder_);
  }
  // Writes raw text as the current-user store without going through a registry save, so a test can
  // plant damage. Binary mode keeps the line ends exactly as given.
  void WriteStoreFile(const std::string& text) {
    fs::create_directories(folder_);
    std::ofstream(TRegistry::StoreFile(HKEY_CURRENT_USER), std::ios::binary) << text;
  }
  // What another reader sees in the file now.
  static std::string StoredString(const std::string& name) {
    // A fresh object has no pending writes, so it sees what was saved and nothing more. A missing
    // key gives "<no key>", while a missing value gives an empty string.
    TRegistry reader;
    return reader.OpenKeyReadOnly(kSettingsKey) ? reader.ReadString(name) : "<no key>";
  }
  // Same path as kSettings below, which is not yet declared at this point.
  static constexpr const char* kSettingsKey = "Software\\Pellmoor\\mevane\\Settings";
  fs::path folder_;
};

// Runs body in a child process; the child ends with 0 when body returns,
// 1 when it raised.
pid_t Child(const std::function<void()>& body) {
  // The child inherits the static store folder and so works on the parent's file. It ends in _exit
  // and never returns into the test, where TearDown would delete the folder the parent still uses.
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 0;
    try {
      body();
    } catch (...) {
      code = 1;
    }
    ::_exit(code);
  }
  return pid;
}

int ExitCodeOf(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which no real exit code (0 to 255) can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* kSettings = "Software\\Pellmoor\\mevane\\Settings";

TEST_F(RegistryTest, RoundTripOfEveryTypeAcrossInstances) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettings, true));
    // A raw newline would split the value over two lines, and a bare percent sign would look like
    // an escape such as %0D, so the text comes back whole only if both are encoded.
    reg.WriteString("path", "/opt/m\xC3\xA9vane\nline=2 [x] 100%");
    reg.WriteInteger("width", -42);
    reg.WriteBool("recurse", true);
    reg.WriteBinaryData("blob", {0, 1, 255, '\n'});
  }
  TRegistry reg;
  // The leading backslash starts the path at the root. On a fresh object this names the same key
  // as the plain form used for writing.
  ASSERT_TRUE(reg.OpenKeyReadOnly(std::string("\\") + kSettings));
  EXPECT_EQ(reg.ReadString("path"), "/opt/m\xC3\xA9vane\nline=2 [x] 100%");
  EXPECT_EQ(reg.ReadInteger("width"), -42);
  EXPECT_TRUE(reg.ReadBool("recurse"));
  EXPECT_EQ(reg.ReadBinaryData("blob"), (std::vector<std::uint8_t>{0, 1, 255, '\n'}));
  EXPECT_EQ(reg.GetDataType("width"), TRegDataType::rdInteger);
}

TEST_F(RegistryTest, NamesAndKeysIgnoreCase) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kSettings, true));
  reg.WriteString("Path", "a");
  // This replaces the value written as "Path" and does not add a second one.
  reg.WriteString("PATH", "b");
  EXPECT_EQ(reg.ReadString("path"), "b");
  reg.CloseKey();
  TRegistry other;
  EXPECT_TRUE(other.OpenKey("SOFTWARE\\pellmoor\\MEVANE\\settings", false));
  EXPECT_TRUE(other.ValueExists("pAtH"));
  EXPECT_EQ(other.ReadString("path"), "b");
}

TEST_F(RegistryTest, MissingValuesAndKeys) {
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey(kSettings, false));
  EXPECT_FALSE(reg.KeyExists(kSettings));
  ASSERT_TRUE(reg.OpenKey(kSettings, true));
  // Creating the settings key also made the keys above it.
  EXPECT_TRUE(reg.KeyExists("\\Software\\Pellmoor"));
  EXPECT_FALSE(reg.ValueExists("width"));
  // A missing string reads as empty, but a missing integer raises, and so does a value of another
  // type. Code that reads numbers has to ask ValueExists first or catch the exception.
  EXPECT_EQ(reg.ReadString("output"), "");
  EXPECT_THROW(reg.ReadInteger("width"), ERegistryException);
  reg.WriteString("width", "wide");
  EXPECT_THROW(reg.ReadInteger("width"), ERegistryException);
}

TEST_F(RegistryTest, DeleteValueAndKeyWithSubkeys) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\A\\B\\C", true));
  reg.WriteInteger("x", 1);
  reg.WriteInteger("y", 2);
  EXPECT_TRUE(reg.DeleteValue("X"));
  EXPECT_FALSE(reg.ValueExists("x"));
  EXPECT_TRUE(reg.ValueExists("y"));
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKey("\\A2", true));
  reg.CloseKey();
  // Deleting B takes its subkey C along and leaves the separate branch A2 alone.
  EXPECT_TRUE(reg.DeleteKey("\\A\\B"));
  EXPECT_FALSE(reg.KeyExists("\\A\\B\\C"));
  EXPECT_TRUE(reg.KeyExists("\\A2"));
}

TEST_F(RegistryTest, RootsAreSeparate) {
  TRegistry user(HKEY_CURRENT_USER), classes(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(user.OpenKey("\\Shared", true));
  user.WriteInteger("v", 1);
  // Each root has its own store file, so a key made under one root does not appear under the
  // other.
  EXPECT_FALSE(classes.KeyExists("\\Shared"));
}

TEST_F(RegistryTest, TruncatedFileKeepsIntactValues) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettings, true));
    reg.WriteInteger("alpha", 7);
    reg.WriteString("omega", "zzzzzzzzzzzz");
  }
  const fs::path file = TRegistry::StoreFile(HKEY_CURRENT_USER);
  // With the file ending in "#end" as in the hand-written stores below, 5 bytes go to that line
  // and 1 to the newline of omega, so cutting 8 also takes 2 letters of the text.
  fs::resize_file(file, fs::file_size(file) - 8);  // cut inside the last value's text

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kSettings, false));
  EXPECT_EQ(reg.ReadInteger("alpha"), 7);
  // Ten letters left of twelve would still look like a proper string, so the value must be dropped
  // and not returned.
  EXPECT_FALSE(reg.ValueExists("omega"));  // never read back shortened
  reg.WriteInteger("beta", 8);  // a write after the damage keeps what was intact
  EXPECT_EQ(reg.ReadInteger("alpha"), 7);
  EXPECT_EQ(reg.ReadInteger("beta"), 8);
}

TEST_F(RegistryTest, GarbageFileReadsAsMissingAndIsKeptAside) {
  // The length is passed because the text begins with a zero byte, which would end a plain C
  // string at once.
  WriteStoreFile(std::string("\x00\xFF garbage\n[[[\n=\n", 16));
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey(kSettings, false));
  // Creating the key puts a new store in place of the garbage, whose old file is then expected
  // under the ".bad" name.
  ASSERT_TRUE(reg.OpenKey(kSettings, true));
  EXPECT_FALSE(reg.ValueExists("width"));
  reg.WriteInteger("width", 3);
  EXPECT_EQ(reg.ReadInteger("width"), 3);
  EXPECT_TRUE(fs::exists(TRegistry::StoreFile(HKEY_CURRENT_USER).string() + ".bad"));
}

TEST_F(RegistryTest, DamagedLinesAreSkipped) {
  // A bad number, a broken escape and an unknown type letter cost only their own lines. The good
  // values before and after them still read.
  WriteStoreFile(
      "MEVANE-REGISTRY 1\n[Software\\Pellmoor\\mevane\\Settings]\nI width=12\nI height=notanumber\nS name=%ZZ\nQ what\n"
      "S output=/music\n#end\n");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kSettings, false));
  EXPECT_EQ(reg.ReadInteger("width"), 12);
  EXPECT_FALSE(reg.ValueExists("height"));
  EXPECT_FALSE(reg.ValueExists("name"));
  EXPECT_EQ(reg.ReadString("output"), "/music");
}

TEST_F(RegistryTest, UnreadableLinesAreKeptWhenTheStoreIsWritten) {
  // These fail for different reasons: a number too large for 32 bits, an unknown type letter with
  // a value, a broken escape, and a line without an equals sign.
  const std::vector<std::string> unreadable = {"I big=99999999999", "Z future=1", "S name=%ZZ", "Q what"};
  std::string text = "MEVANE-REGISTRY 1\nstray line\n[Software\\Pellmoor\\mevane\\Settings]\nI width=12\n";
  for (const std::string& line : unreadable) text += line + "\n";
  // "[Other" lacks its bracket and opens no key, but the proper header after it does, so n must be
  // found under Other2.
  text += "[Other\n[Other2]\nI n=5\n#end\n";
  WriteStoreFile(text);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettings, false));
    EXPECT_FALSE(reg.ValueExists("big"));
    reg.WriteInteger("width", 13);
    // The file then holds two lines for big, the kept unreadable one and this one. The next read
    // must take 1 from the readable line.
    reg.WriteInteger("big", 1);  // a readable value beside the unreadable line
  }
  std::ifstream in(TRegistry::StoreFile(HKEY_CURRENT_USER));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  for (const std::string& line : unreadable) EXPECT_TRUE(has(line)) << line;
  EXPECT_TRUE(has("stray line"));
  EXPECT_TRUE(has("[Other"));
  EXPECT_TRUE(has("I width=13"));
  // Written back, the file reads the same way again, and stays stable.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kSettings, false));
  EXPECT_EQ(reg.ReadInteger("big"), 1);
  EXPECT_EQ(reg.ReadInteger("width"), 13);
  // Going from 13 to 14 changes a line without adding one, so an equal line count shows that
  // saving again does not duplicate the kept lines.
  reg.WriteInteger("width", 14);
  reg.CloseKey();
  std::ifstream again(TRegistry::StoreFile(HKEY_CURRENT_USER));
  std::vector<std::string> second;
  for (std::string line; std::getline(again, line);) second.push_back(line);
  EXPECT_EQ(second.size(), lines.size());
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Other2"));
  EXPECT_EQ(reg.ReadInteger("n"), 5);
}

TEST_F(RegistryTest, WriteInterruptedBeforeRenameKeepsOldContent) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kSettings, true));
  reg.WriteString("output", "old");
  reg.Flush();
  // Throwing from the hook stops the save just before the store is replaced. Flush has to raise,
  // remove its temporary file and hold on to the change.
  TRegistry::SetBeforeRenameHook([] { throw std::runtime_error("power cut"); });
  reg.WriteString("output", "new");
  EXPECT_THROW(reg.Flush(), ERegistryException);
  TRegistry::SetBeforeRenameHook({});
  EXPECT_EQ(StoredString("output"), "old");
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().string().find(".tmp."), std::string::npos) << entry.path();
  // The change stays kept for another try.
  reg.Flush();
  EXPECT_EQ(StoredString("output"), "new");
}

TEST_F(RegistryTest, WritesReachTheFileInOneReplacementWhenTheKeyCloses) {
  int replacements = 0;
  TRegistry::SetBeforeRenameHook([&] { ++replacements; });
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kSettings, true));  // a new key is made at once
  EXPECT_EQ(replacements, 1);
  // The 24 writes and the delete stay in the object, so the count holds at 1 until CloseKey saves
  // them together and makes it 2.
  for (int i = 0; i < 24; ++i) reg.WriteInteger("v" + std::to_string(i), i);
  reg.DeleteValue("v3");
  EXPECT_EQ(reg.ReadInteger("v23"), 23);  // the writer reads its own writes
  EXPECT_FALSE(reg.ValueExists("v3"));
  EXPECT_EQ(StoredString("v0"), "");  // another reader sees none before the close
  EXPECT_EQ(replacements, 1);
  reg.CloseKey();
  EXPECT_EQ(replacements, 2);
  TRegistry reader;
  ASSERT_TRUE(reader.OpenKeyReadOnly(kSettings));
  EXPECT_EQ(reader.ReadInteger("v23"), 23);
  EXPECT_FALSE(reader.ValueExists("v3"));
  // The end of the object writes what an open key still keeps.
  {
    TRegistry last;
    ASSERT_TRUE(last.OpenKey(kSettings, false));
    last.WriteInteger("late", 1);
  }
  EXPECT_EQ(replacements, 3);
  reader.CloseKey();
  ASSERT_TRUE(reader.OpenKeyReadOnly(kSettings));
  EXPECT_EQ(reader.ReadInteger("late"), 1);
}

// A save killed at any moment leaves the previous record or the new one:
// every value of the record comes from the same save.
TEST_F(RegistryTest, AKilledSaveLeavesTheOldOrTheNewRecordNeverAMix) {
  constexpr int kValues = 24;
  const auto save = [](int generation) {
    TRegistry reg;
    if (!reg.OpenKey(kSettings, true)) throw std::runtime_error("cannot open");
    // All values of one save carry the same number, so a single value that differs is enough to
    // reveal a mix.
    for (int i = 0; i < kValues; ++i) reg.WriteInteger("v" + std::to_string(i), generation);
    reg.CloseKey();
  };
  // Gives the reader a complete record even when the first child is killed before it has saved
  // anything.
  save(0);
  for (int round = 0; round < 12; ++round) {
    const pid_t pid = Child([&] {
      // This loop has no end of its own; the child runs until the parent kills it.
      for (int generation = 1;; ++generation) save(generation);
    });
    ASSERT_GT(pid, 0);
    // The delay grows from 500 microseconds in round 0 to 25800 in round 11, so the kills fall at
    // different moments of a save.
    std::this_thread::sleep_for(std::chrono::microseconds(500 + 2300 * round));
    ::kill(pid, SIGKILL);
    // Waiting for the child makes sure it is gone and can write no more before the store is read.
    ExitCodeOf(pid);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kSettings));
    const std::int32_t first = reg.ReadInteger("v0");
    for (int i = 1; i < kValues; ++i) ASSERT_EQ(reg.ReadInteger("v" + std::to_string(i)), first) << "round " << round;
  }
}

TEST_F(RegistryTest, TwoProcessesWritingDifferentValuesBothKeepTheirs) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettings, true));
  }
  // A key opened before another process wrote does not undo that write.
  TRegistry early;
  ASSERT_TRUE(early.OpenKey(kSettings, false));
  const pid_t writer = Child([] {
    TRegistry reg;
    if (!reg.OpenKey(kSettings, false)) throw std::runtime_error("no key");
    // Nothing is flushed by hand: reg is destroyed when the body returns, and that saves the value
    // before Child reaches _exit.
    reg.WriteString("other", "theirs");
  });
  ASSERT_EQ(ExitCodeOf(writer), 0);
  // early opened its key before "other" existed, so its save must merge this one change into the
  // current file and not write back the state it first saw.
  early.WriteString("mine", "ours");
  early.CloseKey();
  EXPECT_EQ(StoredString("other"), "theirs");
  EXPECT_EQ(StoredString("mine"), "ours");

  // Two processes saving at the same time, many times over.
  const auto writeMany = [](const std::string& name) {
    // The inner lambda keeps its own copy of the name, since the parameter is gone by the time
    // Child calls it.
    return [name] {
      for (int i = 1; i <= 40; ++i) {
        // A new object per round saves on its destruction, so each process replaces the file 40
        // times while the other does the same.
        TRegistry reg;
        if (!reg.OpenKey(kSettings, false)) throw std::runtime_error("no key");
        reg.WriteString(name, std::to_string(i));
        reg.WriteString(name + "-again", std::to_string(i));
      }
    };
  };
  // Both children start before either is waited for; otherwise their saves could not overlap.
  const pid_t a = Child(writeMany("a")), b = Child(writeMany("b"));
  EXPECT_EQ(ExitCodeOf(a), 0);
  EXPECT_EQ(ExitCodeOf(b), 0);
  for (const char* name : {"a", "a-again", "b", "b-again"}) EXPECT_EQ(StoredString(name), "40") << name;
  EXPECT_EQ(StoredString("other"), "theirs");
}

TEST_F(RegistryTest, PlantedLinksAreNotWrittenThrough) {
  fs::create_directories(folder_);
  const fs::path victim = folder_ / "victim";
  std::ofstream(victim) << "precious";
  const std::string store = TRegistry::StoreFile(HKEY_CURRENT_USER).string();
  // The names a writer could be expected to use next to the store.
  for (const std::string& name : {store + ".tmp." + std::to_string(::getpid()), store + ".tmp", store + ".lock"})
    fs::create_symlink(victim, name);
  TRegistry reg;
  // The lock file is never opened through the link, and without the lock
  // nothing is written.
  EXPECT_FALSE(reg.OpenKey(kSettings, true));
  EXPECT_FALSE(fs::exists(store));
  // Only the linked lock file blocks the save. The two ".tmp" links stay in place, and the next
  // save must leave their target untouched.
  fs::remove(store + ".lock");
  ASSERT_TRUE(reg.OpenKey(kSettings, true));
  reg.WriteString("output", "/music");
  reg.CloseKey();
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  EXPECT_EQ(StoredString("output"), "/music");
}

// A store that is a link (settings kept elsewhere) is updated where it
// points; the link stays.
TEST_F(RegistryTest, ALinkedStoreIsWrittenWhereItPoints) {
  const fs::path elsewhere = folder_ / "elsewhere";
  fs::create_directories(elsewhere);
  const fs::path real = elsewhere / "settings.reg";
  WriteStoreFile("MEVANE-REGISTRY 1\n[Software\\Pellmoor\\mevane\\Settings]\nS output=/old\n#end\n");
  const fs::path store = TRegistry::StoreFile(HKEY_CURRENT_USER);
  // Moving the finished file away and linking to it makes the registry meet a link at its usual
  // path.
  fs::rename(store, real);
  // The save puts a new file in place of the old one, so this mode (640) survives only if it is
  // carried over.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(real, store);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettings, false));
    EXPECT_EQ(reg.ReadString("output"), "/old");
    reg.WriteString("output", "/new");
  }
  EXPECT_TRUE(fs::is_symlink(store));
  EXPECT_EQ(StoredString("output"), "/new");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Neither a temporary file nor a lock file may remain beside the real store.
  for (const auto& entry : fs::directory_iterator(elsewhere)) EXPECT_EQ(entry.path(), real);
}

// A lock file that is a link gives no lock: the save fails and its changes
// stay kept, and the link and what it points to stay as they are.
TEST_F(RegistryTest, ALockFileThatIsALinkRefusesTheSave) {
  WriteStoreFile("MEVANE-REGISTRY 1\n[Software\\Pellmoor\\mevane\\Settings]\nS output=/old\n#end\n");
  const fs::path lockTarget = folder_ / "elsewhere.lock";
  std::ofstream(lockTarget) << "theirs";
  const fs::path lock = TRegistry::StoreFile(HKEY_CURRENT_USER).string() + ".lock";
  fs::create_symlink(lockTarget, lock);
  TRegistry reg;
  // Opening an existing key works in spite of the linked lock, because nothing has to be written
  // yet.
  ASSERT_TRUE(reg.OpenKey(kSettings, false));
  reg.WriteString("output", "/new");
  EXPECT_THROW(reg.Flush(), ERegistryException);
  EXPECT_EQ(StoredString("output"), "/old");
  EXPECT_TRUE(fs::is_symlink(lock));
  std::ifstream in(lockTarget);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "theirs");
  // With the link gone the lock can be taken, and the second Flush saves the change kept from the
  // failed one.
  fs::remove(lock);
  reg.Flush();
  EXPECT_EQ(StoredString("output"), "/new");
}

// Lines ending in CRLF (the store copied through a tool that writes them)
// read as the same store; the next save writes LF again.
TEST_F(RegistryTest, CrlfLineEndsReadAsTheSameStore) {
  // The %0D is part of the value, while the raw carriage return after it belongs to the line end.
  // Only the raw one is dropped.
  WriteStoreFile(
      "MEVANE-REGISTRY 1\r\n[Software\\Pellmoor\\mevane\\Settings]\r\nS output=/music%0D\r\nI width=640\r\n"
      "B blob=00FF\r\n#end\r\n");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettings, false));
    EXPECT_EQ(reg.ReadString("output"), "/music\r") << "an escaped CR stays in the value";
    EXPECT_EQ(reg.ReadInteger("width"), 640);
    EXPECT_EQ(reg.ReadBinaryData("blob"), (std::vector<std::uint8_t>{0, 255}));
    reg.WriteInteger("height", 480);
  }
  // No ".bad" file means the CRLF store was not taken for a damaged one.
  EXPECT_FALSE(fs::exists(TRegistry::StoreFile(HKEY_CURRENT_USER).string() + ".bad"));
  std::ifstream in(TRegistry::StoreFile(HKEY_CURRENT_USER), std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(text.find("\r\n"), std::string::npos);
  EXPECT_NE(text.find("I width=640\n"), std::string::npos);
  EXPECT_NE(text.find("I height=480\n"), std::string::npos);
}

// A save killed before its rename leaves its temporary file; a later save
// of the same store removes such files once they are older than any running
// save, and nothing else.
TEST_F(RegistryTest, ASaveRemovesOldTemporaryFilesOfKilledSaves) {
  fs::create_directories(folder_);
  // A temporary name is a dot, the store's file name, ".tmp." and six letters or digits. The cases
  // below break one rule at a time; "linked" and "folder" do have six letters, so they differ in
  // kind and not in name.
  const std::string tempOf = "." + TRegistry::StoreFile(HKEY_CURRENT_USER).filename().string() + ".tmp.";
  const fs::path outside = folder_ / "outside";
  std::ofstream(outside) << "keep";
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  const struct {
    std::string name;
    bool aged;
    bool removed;
  } cases[] = {
      {tempOf + "Ab12Cd", true, true},
      {tempOf + "zz99ZZ", true, true},
      {tempOf + "Ab12Ce", false, false},  // young: it may be a running save's
      {tempOf + "Ab12C", true, false},    // not a name the save makes
      {tempOf + "Ab12Cde", true, false},
      {tempOf + "Ab-2Cd", true, false},
      {"x" + tempOf.substr(1) + "Ab12Cd", true, false},
      {".HKEY_CLASSES_ROOT.reg.tmp.Ab12Cd", true, false},  // another store's
      {tempOf + "linked", true, false},                    // a link, not a file
      {tempOf + "folder", true, false},
  };
  for (const auto& c : cases) {
    const fs::path path = folder_ / c.name;
    if (c.name.ends_with("linked")) {
      fs::create_symlink(outside, path);
      continue;
    }
    if (c.name.ends_with("folder")) {
      fs::create_directory(path);
    } else {
      std::ofstream(path) << "partial";
    }
    if (c.aged) fs::last_write_time(path, old);
  }
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettings, true));
  }
  // symlink_status looks at the entry itself, so the link counts as present whatever it points to.
  for (const auto& c : cases) EXPECT_EQ(!fs::exists(fs::symlink_status(folder_ / c.name)), c.removed) << c.name;
  std::ifstream in(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

TEST_F(RegistryTest, AFailedRenameLeavesNoTemporaryFile) {
  fs::create_directories(TRegistry::StoreFile(HKEY_CURRENT_USER));  // nothing can replace a folder
  TRegistry reg;
  // A save that fails while a key is being made shows as false from OpenKey, whereas Flush raises.
  EXPECT_FALSE(reg.OpenKey(kSettings, true));
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().string().find(".tmp."), std::string::npos) << entry.path();
}

TEST_F(RegistryTest, ReadOnlyKeyRefusesWrites) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kSettings, true));
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKeyReadOnly(kSettings));
  EXPECT_THROW(reg.WriteInteger("x", 1), ERegistryException);
}

TEST_F(RegistryTest, XdgConfigHomeLocatesTheStore) {
  // Drops the folder chosen in SetUp, so that the default lookup is used.
  TRegistry::SetStoreFolder({});
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // The text is copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  EXPECT_EQ(TRegistry::StoreFolder(), folder_ / "mevane" / "registry");
  // A variable that was not set before is removed again, not left behind as an empty one.
  if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
}

// Without HOME the store stays in the user's own home folder, never in a
// shared folder where another user could plant one.
TEST_F(RegistryTest, WithoutHomeTheStoreStaysInTheUsersHomeFolder) {
  TRegistry::SetStoreFolder({});
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("HOME");
  // With both variables gone, the home folder comes from the user's entry in the password
  // database.
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(TRegistry::StoreFolder(), fs::path(entry->pw_dir) / ".config" / "mevane" / "registry");
  if (xdg) ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
