/*
 * Checks, on real files in a fresh temporary folder, which names count as job files, which of
 * those files a sweep deletes, and how a held lock protects one. The fixture makes files an hour
 * old by default, so a test that expects a file to stay must supply the reason: a lock, another
 * kind of name or file, or a young age. The tests compare the count that SweepJobFiles returns
 * with what is left in the folder.
 */
#include "engine/jobfile.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace mevane;
namespace fs = std::filesystem;

namespace {

class JobFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable array,
    // not a pointer to a literal.
    char pattern[] = "/tmp/mevane-jobfiles-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path File(const std::string& name, bool aged = true) {
    const fs::path path = dir_ / name;
    std::ofstream(path) << "partial";
    if (aged) Age(path);
    return path;
  }
  static void Age(const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  // symlink_status looks at the link itself, so a link counts as present even if its target is
  // gone.
  bool Exists(const std::string& name) const { return fs::exists(fs::symlink_status(dir_ / name)); }

  fs::path dir_;
};

// The cases pin down the rule: the prefix, exactly six ASCII letters or digits, then nothing or a
// dot and a non-empty extension without another dot. Ab12C has five characters and Ab12Cd7 has
// seven; the three accented letters fill six bytes but are not ASCII letters.
TEST_F(JobFiles, NamesOfJobFiles) {
  const struct {
    const char* name;
    bool ours;
  } cases[] = {
      {".mevane-Ab12Cd.mp3", true},
      {".mevane-Ab12Cd.wav", true},
      {".mevane-zzzzzz", true},
      {".mevane-Ab12Cd.some ext", true},
      {".mevane-Ab12C.mp3", false},
      {".mevane-Ab12Cd7.mp3", false},
      {".mevane-Ab-2Cd.mp3", false},
      {".mevane-Ab12Cd.", false},
      {".mevane-Ab12Cd.mp3.part", false},
      {"mevane-Ab12Cd.mp3", false},
      {".mevane-\xC3\xA9\xC3\xA9\xC3\xA9.mp3", false},
      {"clip.mp3", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsJobFileName(c.name), c.ours) << c.name;
}

// Only old, unlocked regular files of ours go; a file a job holds, a young
// one, and anything that is not a plain file stay, and what a link points
// to is never touched.
TEST_F(JobFiles, SweepRemovesOnlyLeftoversNoJobHolds) {
  File(".mevane-Ab12Cd.mp3");
  File(".mevane-noextn");
  File(".mevane-Young1.mp3", false);
  File("clip.mp3");
  File(".mevane-Ab12C.mp3");
  const fs::path held = File(".mevane-Held12.wav");
  const TJobFileLock lock(held.string());
  ASSERT_TRUE(lock.Holds());
  // Aged again after locking, so that the lock alone can be what keeps this file.
  Age(held);
  const fs::path outside = dir_ / "outside.mp3";
  std::ofstream(outside) << "keep";
  fs::create_symlink(outside, dir_ / ".mevane-Link12.mp3");
  fs::create_directory(dir_ / ".mevane-Folder.mp3");
  ASSERT_EQ(::mkfifo((dir_ / ".mevane-Fifo12.mp3").c_str(), 0600), 0);
  Age(dir_ / ".mevane-Fifo12.mp3");

  EXPECT_EQ(SweepJobFiles(dir_.string()), 2);
  EXPECT_FALSE(Exists(".mevane-Ab12Cd.mp3"));
  EXPECT_FALSE(Exists(".mevane-noextn"));
  for (const char* kept : {".mevane-Young1.mp3", "clip.mp3", ".mevane-Ab12C.mp3", ".mevane-Held12.wav",
                           ".mevane-Link12.mp3", ".mevane-Folder.mp3", ".mevane-Fifo12.mp3", "outside.mp3"})
    EXPECT_TRUE(Exists(kept)) << kept;

  EXPECT_EQ(SweepJobFiles((dir_ / "missing").string()), 0);
}

TEST_F(JobFiles, LockHoldsOnlyRegularFilesAndReleasesAtItsEnd) {
  const fs::path file = File(".mevane-Ab12Cd.mp3");
  {
    const TJobFileLock lock(file.string());
    EXPECT_TRUE(lock.Holds());
    EXPECT_EQ(lock.Flush(), 0);
    EXPECT_EQ(SweepJobFiles(dir_.string()), 0);
  }
  EXPECT_EQ(SweepJobFiles(dir_.string()), 1);

  for (const fs::path& other : {dir_ / "missing.mp3", dir_, fs::path("out")}) {
    const TJobFileLock none(other.string());
    EXPECT_FALSE(none.Holds()) << other;
    EXPECT_EQ(none.Flush(), 0);
  }
}

}  // namespace
