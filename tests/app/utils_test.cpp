/*
 * Checks the file-name, help-page and music-folder helpers. The help tests swap the shell opener
 * for a lambda, so no page is really opened, and judge by the URLs it receives or the exception
 * raised. The opener stays set beyond a test, so both put the previous one back.
 */
#include "app/utils.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>

#include "platform/qt/shell.h"
#include "testutil.h"

using namespace mevane;

TEST(FileNameWithoutExt, RemovesOnlyTheLastExtensionOfTheName) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"clip.avi", "clip"},
      {"my.holiday.clip.mkv", "my.holiday.clip"},
      {"noext", "noext"},
      {"/media/v1.0/noext", "/media/v1.0/noext"},  // a dot in a folder is no extension
      {"/media/clip.AVI", "/media/clip"},
      {"trailingdot.", "trailingdot"},
      {"", ""},
      {"Überraschung.mov", "Überraschung"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileNameWithoutExt(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(OpenHelp, OpensAnExistingPageAtItsTopic) {
  QTemporaryDir dir;
  // The space in the name checks that the path survives the way into a URL and back through
  // toLocalFile().
  const QString page = test::Touch(dir.path() + "/help page.html");
  std::vector<QUrl> opened;
  const TShellOpener previous = SetShellOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  OpenHelp(page);
  OpenHelp(page, "converting");
  // Restored before the first ASSERT, which returns from the test on failure and would leave an
  // opener holding a reference to the destroyed vector.
  SetShellOpener(previous);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].toLocalFile(), page);
  EXPECT_TRUE(opened[0].fragment().isEmpty());
  EXPECT_EQ(opened[1].toLocalFile(), page);
  EXPECT_EQ(opened[1].fragment(), "converting");
}

TEST(OpenHelp, MissingOrUnopenablePageRaisesWithItsPath) {
  QTemporaryDir dir;
  const QString missing = dir.path() + "/mevane.html";
  const TShellOpener previous = SetShellOpener([](const QUrl&) { return false; });
  for (const QString& file : {missing, test::Touch(dir.path() + "/refused.html")}) {
    try {
      OpenHelp(file);
      ADD_FAILURE() << "no exception for " << file.toStdString();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Unable to open help file " + file.toStdString());
    }
  }
  SetShellOpener(previous);
}

TEST(GetMyMusicFolder, IsTheDesktopsMusicFolderWithoutCreatingIt) {
  const QString music = GetMyMusicFolder();
  EXPECT_FALSE(music.isEmpty());
  EXPECT_EQ(music, music.trimmed());
  // main() points HOME at the run's temporary folder, so the result does not depend on the
  // account's own folders.
  EXPECT_EQ(music, QDir::homePath() + "/Music");
}
