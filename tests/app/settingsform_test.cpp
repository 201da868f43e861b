// The settings dialog: what each control writes, what opening it writes,
// and the pages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "app/settingsform.h"
#include "platform/qt/shell.h"
#include "ui_settingsform.h"

namespace mevane {
namespace {

// Compares two settings records field by field, so that a test can tell whether opening the dialog
// changed anything. Each test hands Tsettingsform a local config, which the dialog edits in place
// as its controls are used, with no separate saving step. Controls are reached through Form() and
// driven by mouse clicks or signals, after which the record is read back. A field added to config
// has to be added here too, or a change to it goes unnoticed.
bool SameRecord(const config& a, const config& b) {
  return a.samefolder == b.samefolder && a.openfolder == b.openfolder && a.recurse == b.recurse &&
         a.askoverwrite == b.askoverwrite && a.checkupdates == b.checkupdates && a.mp3srate == b.mp3srate &&
         a.mp3mode == b.mp3mode && a.mp3bitrate == b.mp3bitrate && a.wavsrate == b.wavsrate &&
         a.wavmode == b.wavmode && a.codec == b.codec;
}

TEST(SettingsDialog, OpeningWritesOnlyWhatSameFolderImplies) {
  config record;
  record.openfolder = true;
  record.recurse = true;
  record.mp3srate = 3;
  record.mp3bitrate = 9;
  record.wavmode = 1;
  {
    // A copy taken before the dialog exists, since the constructor itself could write to the
    // record.
    const config before = record;
    Tsettingsform dialog(nullptr, record, {}, "1.0.0.0");
    EXPECT_TRUE(SameRecord(record, before));
    EXPECT_EQ(dialog.Form()->mp3srate->currentIndex(), 3);
    EXPECT_EQ(dialog.Form()->mp3bitrate->currentIndex(), 9);
    EXPECT_TRUE(dialog.Form()->openfolder->isChecked());
    EXPECT_EQ(dialog.Form()->Label11->text(), "Version 1.0.0.0");
  }
  // openfolder is still true from the first part, so the second opening has something to clear;
  // recurse and mp3srate show that the other settings survive.
  record.samefolder = true;
  Tsettingsform dialog(nullptr, record, {}, "1.0.0.0");
  EXPECT_FALSE(record.openfolder) << "same folder unchecks open folder";
  EXPECT_FALSE(dialog.Form()->openfolder->isChecked());
  EXPECT_TRUE(record.recurse);
  EXPECT_EQ(record.mp3srate, 3);
}

TEST(SettingsDialog, SameFolderTogglesTheOutputControls) {
  config record;
  record.openfolder = true;
  QLineEdit pathedit;
  QPushButton browse, openFolder;
  // The widgets in braces lie outside the dialog, which enables and disables them along with its
  // own openfolder box.
  Tsettingsform dialog(nullptr, record, {&pathedit, &browse, &openFolder}, "1.0.0.0");
  EXPECT_TRUE(pathedit.isEnabled());
  QTest::mouseClick(dialog.Form()->samefolder, Qt::LeftButton);
  EXPECT_TRUE(record.samefolder);
  EXPECT_FALSE(record.openfolder);
  for (const QWidget* control : {static_cast<QWidget*>(&pathedit), static_cast<QWidget*>(&browse),
                                 static_cast<QWidget*>(&openFolder),
                                 static_cast<QWidget*>(dialog.Form()->openfolder)})
    EXPECT_FALSE(control->isEnabled());
  // Switching back enables the controls again but does not bring back the tick that the first
  // click removed.
  QTest::mouseClick(dialog.Form()->samefolder, Qt::LeftButton);
  EXPECT_FALSE(record.samefolder);
  EXPECT_TRUE(pathedit.isEnabled());
  EXPECT_TRUE(dialog.Form()->openfolder->isEnabled());
  EXPECT_FALSE(dialog.Form()->openfolder->isChecked()) << "stays unchecked";
}

TEST(SettingsDialog, EachControlWritesItsSetting) {
  config record;
  Tsettingsform dialog(nullptr, record, {}, "1.0.0.0");
  dialog.show();
  // Emitting activated stands for a user's choice without opening the list. The index counts from
  // 0, so 6 is the seventh entry.
  dialog.Form()->mp3srate->activated(6);
  EXPECT_EQ(record.mp3srate, 6) << "8000 is the seventh rate";
  dialog.Form()->wavsrate->activated(2);
  EXPECT_EQ(record.wavsrate, 2);
  // A change from code does not emit activated, so the record keeps its initial 0 although the box
  // now shows entry 4.
  dialog.Form()->mp3bitrate->setCurrentIndex(4);
  EXPECT_EQ(record.mp3bitrate, 0) << "only a user's choice writes";
  QTest::mouseClick(dialog.Form()->askoverwrite, Qt::LeftButton);
  QTest::mouseClick(dialog.Form()->CheckUpdates, Qt::LeftButton);
  QTest::mouseClick(dialog.Form()->recurseText, Qt::LeftButton);
  EXPECT_TRUE(record.askoverwrite);
  EXPECT_TRUE(record.checkupdates);
  EXPECT_TRUE(record.recurse) << "the caption clicks the box";
}

TEST(SettingsDialog, PagesAndLinks) {
  config record;
  Tsettingsform dialog(nullptr, record, {}, "1.0.0.0");
  for (int page = 0; page < 4; ++page) {
    dialog.SelectPage(page);
    EXPECT_EQ(dialog.PageIndex(), page);
  }
  // Relies on the loop having ended on page 3.
  EXPECT_EQ(dialog.Form()->Notebook1->currentWidget()->objectName(), "about");
  std::vector<QUrl> opened;
  // The replacement keeps the addresses instead of opening them, and returns true to report
  // success.
  const TShellOpener previous = SetShellOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  dialog.Label15Click();
  dialog.Label17Click();
  // Restored before the assertion below, which leaves the test on failure and would otherwise keep
  // an opener that refers to the destroyed local list.
  SetShellOpener(previous);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].scheme(), "https");
  EXPECT_TRUE(opened[0].query().contains("mevane"));
  EXPECT_EQ(opened[1].scheme(), "mailto");
}

}  // namespace
}  // namespace mevane
