/*
 * Checks how ShellOpen turns text into a local file, web or mail URL, or refuses it. The fixture
 * swaps in an opener that records the URLs and reports success, so no desktop program starts.
 */
#include "platform/qt/shell.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <vector>

using namespace mevane;

namespace {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetShellOpener([this](const QUrl& url) {
      opened.push_back(url);
      return true;
    });
  }
  // The opener captures the fixture, so it must be removed before the fixture is destroyed.
  void TearDown() override { SetShellOpener({}); }
  std::vector<QUrl> opened;
};

TEST_F(ShellTest, OpensLocalFilesFoldersAndWebAddresses) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_TRUE(ShellOpen(dir.path()));
  EXPECT_TRUE(ShellOpen("https://example.org/mevane/"));
  EXPECT_TRUE(ShellOpen("http://example.org"));
  EXPECT_TRUE(ShellOpen("mailto:support@example.org"));
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_TRUE(opened[0].isLocalFile());
  EXPECT_EQ(opened[0].toLocalFile(), dir.path());
  EXPECT_EQ(opened[1].scheme(), "https");
  EXPECT_EQ(opened[3].scheme(), "mailto");
}

TEST_F(ShellTest, RefusesOtherSchemesAndMissingFiles) {
  // The last entry has an accepted scheme but no host, and is refused all the same.
  for (const char* target : {"javascript:alert(1)", "ftp://example.org/x", "smb://host/share", "/no/such/file/anywhere",
                             "", "http://"}) {
    EXPECT_THROW(ShellOpen(target), EShellError) << target;
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(ShellTest, RelativePathsResolveAgainstTheCurrentFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString old = QDir::currentPath();
  QDir::setCurrent(dir.path());
  QDir(dir.path()).mkdir("sub folder");
  const bool ok = ShellOpen("sub folder");
  // The old folder is restored before the assertions, which could leave the test early.
  QDir::setCurrent(old);
  ASSERT_TRUE(ok);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toLocalFile(), dir.path() + "/sub folder");
}

}  // namespace
