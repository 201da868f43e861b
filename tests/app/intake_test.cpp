/*
 * Checks how files reach the conversion list: which names count as video, how command line
 * arguments are sorted, and how durations and dialog filters are worded. Tables of cases drive
 * most of the helper tests. The last test sends real clips through the Tmainform constructor, the
 * path an actual start takes, and resets the global AppConfig afterwards.
 */
#include "app/intake.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/dialogs.h"
#include "app/filelistview.h"
#include "app/mainform.h"
#include "app/mediaprobe.h"
#include "testutil.h"

using namespace mevane;

// The name alone decides and the disk is not consulted, so a missing .mkv passes. A dot in a
// folder name does not count, and a trailing space makes the extension a different one.
TEST(IsMyFile, LooksAtTheLastExtensionOfTheNameOnly) {
  const struct {
    const char* name;
    bool video;
  } cases[] = {
      {"clip.avi", true},   {"CLIP.AVI", true},
      {"a.DivX", true},     {"b.mpeg", true},
      {"/x/y/c.flv", true}, {"d.dat", true},
      {"e.m4v", true},      {"clip.avi.txt", false},
      {"clip", false},      {"/videos.avi/readme", false},
      {"clip.mp4", false},  {"clip.avi ", false},
      {".avi", true},       {"/no/such/file.mkv", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsMyFile(QString::fromUtf8(c.name)), c.video) << c.name;
}

// Milliseconds are cut off, not rounded: 65400 gives 65 whole seconds, hence 00:01:05. Hours run
// past 24 and may take three digits, and a negative length shows as zero.
TEST(DurationText, ShowsHoursMinutesAndSeconds) {
  const struct {
    qint64 ms;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},       {999, "00:00:00"},     {1000, "00:00:01"},       {65400, "00:01:05"},
      {3599999, "00:59:59"}, {3600000, "01:00:00"}, {360000000, "100:00:00"}, {-5, "00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(DurationText(c.ms), c.text) << c.ms;
}

TEST(OpenDialogFilter, OffersNineChoicesTheFirstWithEveryPattern) {
  const QStringList filters = QtNameFilters(OpenDialogFilter());
  ASSERT_EQ(filters.size(), 9);
  EXPECT_EQ(filters[0], "Video Files (*.avi *.div *.divx *.mpg *.mpeg *.m4v *.wmv *.asf *.mkv *.dat *.mov *.flv)");
  // Each filter shows its patterns once, in the form Qt reads.
  EXPECT_EQ(filters[2], "DivX Files (*.div *.divx)");
  EXPECT_EQ(filters[5], "Matroska Files (*.mkv)");
  EXPECT_EQ(filters[8], "Flash Video (*.flv)");
}

// The flag counts only as the first argument, in any letter case; later on it is dropped like a
// text file or a missing path.
TEST(TakeCommandLine, SortsArgumentsIntoFilesFoldersAndTheUnattendedFlag) {
  QTemporaryDir dir;
  const QString clip = test::Touch(dir.path() + "/a clip.avi");
  const QString text = test::Touch(dir.path() + "/notes.txt");
  const QString folder = dir.path() + "/plain";
  const QString videoNamedFolder = dir.path() + "/holiday.mkv";
  QDir().mkpath(folder);
  // This name would pass IsMyFile, so the intake has to notice that it is a folder.
  QDir().mkpath(videoNamedFolder);
  const QString missing = dir.path() + "/gone.avi";

  const struct {
    QStringList args;
    QStringList files;
    QStringList folders;
    bool automate;
  } cases[] = {
      {{}, {}, {}, false},
      {{clip, text, missing}, {clip}, {}, false},
      {{"/AUTOMATE", clip, folder}, {clip}, {folder}, true},
      {{"/automate"}, {}, {}, true},
      {{clip, "/AUTOMATE"}, {clip}, {}, false},
      {{videoNamedFolder}, {}, {videoNamedFolder}, false},
  };
  for (const auto& c : cases) {
    const TCommandLineIntake intake = TakeCommandLine(c.args);
    EXPECT_EQ(intake.files, c.files) << c.args.join(' ').toStdString();
    EXPECT_EQ(intake.folders, c.folders) << c.args.join(' ').toStdString();
    EXPECT_EQ(intake.automate, c.automate) << c.args.join(' ').toStdString();
  }
}

// A damaged clip on the command line costs the intake seconds, not a minute,
// and is listed in its place, with the texts of a file the library cannot
// read.
TEST(Intake, ADamagedClipIsListedInItsPlaceWithEmptyTexts) {
  const test::CleanSettings clean;
  const test::ScriptedDialogs dialogs;
  QTemporaryDir dir;
  const QString first = dir.path() + "/a.avi";
  const QString damaged = dir.path() + "/b.mov";
  const QString last = dir.path() + "/c.avi";
  ASSERT_TRUE(test::MakeClip(first, 1, {"-c:v", "mpeg4"}));
  ASSERT_TRUE(test::MakeDamagedClip(damaged));
  ASSERT_TRUE(test::MakeClip(last, 1, {"-c:v", "mpeg4"}));
  // If the library were missing, every clip would have empty texts and the damaged row would prove
  // nothing.
  ASSERT_TRUE(TMediaProbe::Shared().LibraryLoaded());

  QElapsedTimer timer;
  timer.start();
  {
    const Tmainform form(QStringList{first, damaged, last});
    // The constructor takes in all three files before it returns, so the timer covers them
    // together. The damaged clip may use up the probe's time limit; the extra 5000 ms is for
    // everything else.
    EXPECT_LT(timer.elapsed(), TMediaProbe::TimeLimitMs + 5000);
    ASSERT_EQ(form.ItemCount(), 3);
    EXPECT_EQ((QStringList{form.ItemPath(0), form.ItemPath(1), form.ItemPath(2)}), (QStringList{first, damaged, last}));
    const QTreeWidgetItem* row = form.Files()->topLevelItem(1);
    EXPECT_EQ(row->text(colFormat), "/");
    EXPECT_EQ(row->text(colDuration), "00:00:00");
    EXPECT_EQ(row->text(colStatus), "Ready");
    // The clip after the damaged one must still be read normally.
    EXPECT_NE(form.Files()->topLevelItem(2)->text(colFormat), "/");
  }
  // The window is already gone here, so the reset cannot change settings it still uses.
  AppConfig = config();
}
