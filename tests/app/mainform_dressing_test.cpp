// The main window's periphery: the skin, the dialogs it opens, the update
// check at start, and what closing stores.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include "app/checkpad.h"
#include "app/fileproperties.h"
#include "app/mainform.h"
#include "app/settingsform.h"
#include "app/utils.h"
#include "controls/gdip/gpslider.h"
#include "controls/skin/formskin.h"
#include "controls/svg/svgbutton.h"
#include "controls/svg/svgimagelist.h"
#include "controls/svg/svgimages.h"
#include "platform/qt/shell.h"
#include "player/explayer.h"
#include "testutil.h"
#include "ui_mainform.h"
#include "ui_settingsform.h"

namespace mevane {
namespace {

// GoogleTest builds a fresh fixture for each test, so files put in dir_ do not carry over. Members
// are built in the order written and destroyed in reverse, after TearDown has run.
class MainFormDressing : public ::testing::Test {
 protected:
  // AppConfig is global and outlives the test. Several tests below write to it directly, so a
  // value such as checkupdates = true would otherwise reach the next one.
  void TearDown() override { AppConfig = config(); }
  test::CleanSettings clean_;
  test::ScriptedDialogs dialogs_;
  QTemporaryDir dir_;
};

TEST_F(MainFormDressing, TitleSkinAndPreviewControls) {
  Tmainform form(QStringList{});
  EXPECT_EQ(form.windowTitle(), form.upd->ProductName() + " " + form.upd->FileVersion());
  EXPECT_EQ(form.vnumber, form.upd->FileVersion());
  ASSERT_NE(form.Skin(), nullptr);
  EXPECT_FALSE(form.Skin()->Toolbar()->Visible());
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  ASSERT_NE(form.FPlayer, nullptr);
  EXPECT_EQ(form.FPlayer->height(), 200);
  const TGPSlider* slider = form.Form()->GPSlider1;
  EXPECT_EQ(slider->Direction(), dHorizontal);
  EXPECT_EQ(slider->size(), QSize(236, 17));
  EXPECT_EQ(slider->Maximum(), 100.0);
  EXPECT_EQ(slider->Step(), 1.0);
}

TEST_F(MainFormDressing, EachCaptionCarriesTheButtonsItsWindowAllows) {
  Tmainform form(QStringList{});
  TFileInfo properties(&form);
  const std::pair<const TskForm*, TBorderIcons> skins[] = {
      {form.Skin(), {true, true}},
      {properties.Skin(), {false, false}},
      {form.settingsform->Skin(), {false, false}},
  };
  for (const auto& [skin, icons] : skins) {
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->BorderIcons().Minimize, icons.Minimize) << skin->Form()->windowTitle().toStdString();
    EXPECT_EQ(skin->BorderIcons().Maximize, icons.Maximize) << skin->Form()->windowTitle().toStdString();
  }
}

// The leftmost column of a widget's picture that holds text (dark pixels).
int FirstTextColumn(QWidget* widget) {
  // The rendered picture includes the label's margin and the font's own blank. Its columns match
  // widget coordinates while the device pixel ratio is 1.
  const QImage image = widget->grab().toImage();
  // x is the outer loop, so the first dark pixel met lies in the leftmost column that has one; 128
  // is the middle of the grey range.
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 128) return x;
  return -1;
}

TEST_F(MainFormDressing, LinkButtonsFollowTheSidePanelsBottomEdgeAndLabelsSitAtTheirPlace) {
  Tmainform form(QStringList{});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QWidget* panel = form.Form()->PanelSidebar;
  TSVGButton* twitter = form.Form()->twitterButton;
  TSVGButton* facebook = form.Form()->facebookButton;
  ASSERT_EQ(form.size(), QSize(735 + 9, 500 + 34)) << "the designed size";
  EXPECT_EQ(twitter->geometry(), QRect(106, 291, 28, 28));
  EXPECT_EQ(facebook->geometry(), QRect(144, 291, 28, 28));
  // Below them the panel keeps the room the design gives them (the tool
  // bar's buttons are 52 pixels high).
  EXPECT_EQ(form.Form()->ToolBar1->height(), 52);
  // Distance from the buttons' top to the panel's bottom. It must stay the same at each height: if
  // the panel grows by 100, the buttons move from 291 to 391.
  const int gap = panel->height() - 291;
  EXPECT_GE(gap, 28 + 8);
  // Smaller, larger, then back to the designed size, so that an offset gathered over several
  // resizes shows as well.
  for (const QSize size : {QSize(600, 530), QSize(1100, 900), QSize(744, 534)}) {
    form.resize(size);
    ASSERT_TRUE(test::WaitUntil([&] { return form.size() == size; }));
    QCoreApplication::processEvents();
    for (const TSVGButton* button : {twitter, facebook})
      EXPECT_EQ(button->y(), panel->height() - gap) << size.width() << " x " << size.height();
    EXPECT_EQ(twitter->x(), 106);
    EXPECT_EQ(facebook->x(), 144);
  }

  // The labels' text begins at 17 in the bottom panel, the fields at 117.
  for (QLabel* label : {form.Form()->Label1, form.Form()->Label2}) {
    // What counts is where the first dark pixel lands, not the label's own x: a label at 15 with
    // text from column 2 gives 17. The range up to 19 allows for the blank left of a letter.
    const int text = label->x() + FirstTextColumn(label);
    EXPECT_GE(text, 17) << label->text().toStdString();
    EXPECT_LE(text, 19) << label->text().toStdString();
  }
  EXPECT_EQ(form.Form()->formatbox->x(), 117);
  EXPECT_EQ(form.Form()->pathedit->x(), 117);
}

TEST_F(MainFormDressing, TabReachesEverySidePanelControlAndEachShowsTheFocus) {
  Tmainform form(QStringList{});
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  Ui::mainform& ui = *form.Form();
  const std::pair<QWidget*, const char*> controls[] = {
      {ui.GPSlider1, "slider"},           {ui.PlayButton, "Play"},
      {ui.PauseButton, "Pause"},          {ui.StopButton, "Stop"},
      {ui.twitterButton, "Twitter link"}, {ui.facebookButton, "Facebook link"}};
  for (const auto& [control, name] : controls) {
    // Each walk starts from the file list, so the picture taken next shows the control without the
    // focus.
    ui.files->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == ui.files; }));
    const QImage unfocused = control->grab().toImage();
    // Each Tab goes to whatever has the focus by now. The limit of 40 ends the walk when the
    // control is not in the tab chain, and the ASSERT then names it.
    for (int presses = 0; presses < 40 && QApplication::focusWidget() != control; ++presses)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), control) << name << " is reached by Tab";
    EXPECT_NE(control->grab().toImage(), unfocused) << name << " shows the focus";
  }
}

TEST_F(MainFormDressing, CommandsListAndLinkButtonsGetTheirIcons) {
  Tmainform form(QStringList{});
  ASSERT_EQ(form.SVGImages1->Count(), 19);
  EXPECT_FALSE(form.windowIcon().pixmap(32, 32).toImage().pixelColor(16, 16).alpha() == 0) << "the logo";
  EXPECT_EQ(form.SVGImageList21->Width(), 32);
  EXPECT_EQ(form.SVGImageList22->Width(), 16);
  EXPECT_EQ(form.SVGImageList23->Width(), 21);
  for (QAction* action : {form.Form()->actAddFile, form.Form()->actHelp, form.Form()->mnuProperties})
    EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
  EXPECT_EQ(form.Form()->ToolBar1->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  EXPECT_EQ(form.Form()->twitterButton->ImageIndexNormal(), 18);
  EXPECT_EQ(form.Form()->facebookButton->ImageIndexHover(), 17);
  EXPECT_EQ(form.Form()->twitterButton->toolTip(), "Follow us on Twitter");
  std::vector<QUrl> opened;
  // The replacement records each address and reports success, so no browser starts. SetShellOpener
  // returns the opener it replaced, which is needed to put it back.
  const TShellOpener previous = SetShellOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  form.twitterButtonClick();
  form.facebookButtonClick();
  // Restored before the next ASSERT, which may leave the test: the lambda refers to the local
  // vector opened and must not stay installed past it.
  SetShellOpener(previous);
  ASSERT_EQ(opened.size(), 2u);
  for (const QUrl& url : opened) EXPECT_EQ(url.scheme(), "https");
  const QString clip = test::Touch(dir_.path() + "/a.avi");
  form.addfile(clip);
  EXPECT_FALSE(form.Files()->topLevelItem(0)->icon(colFile).isNull());
}

TEST_F(MainFormDressing, EncoderOptionsOpenThePageOfTheFormat) {
  Tmainform form(QStringList{});
  form.Form()->formatbox->setCurrentIndex(1);
  form.EncoderOptionsButtonClick();
  ASSERT_TRUE(form.settingsform->isVisible());
  EXPECT_EQ(form.settingsform->Form()->Notebook1->currentWidget()->objectName(), "wav");
  // Closing only hides the dialog: the object and its controls stay in use, and a click on
  // samefolder takes effect at once, with no confirmation.
  form.settingsform->close();
  // "same folder" in the dialog disables the window's output controls.
  QTest::mouseClick(form.settingsform->Form()->samefolder, Qt::LeftButton);
  EXPECT_FALSE(form.Form()->pathedit->isEnabled());
  EXPECT_FALSE(form.Form()->selectpath->isEnabled());
  EXPECT_FALSE(form.Form()->openfolder->isEnabled());
  EXPECT_TRUE(AppConfig.samefolder);
}

TEST_F(MainFormDressing, PropertiesShowTheSelectedFile) {
  const QString clip = dir_.path() + "/clip.mkv";
  ASSERT_TRUE(test::MakeClip(clip, 1));
  Tmainform form(QStringList{});
  auto* properties = new TFileInfo(&form);
  form.SetFileInfo(properties);
  form.FileProperties1Click();
  EXPECT_FALSE(properties->isVisible()) << "nothing selected";
  // addfile also selects the new row, so the second click has a file to show without a selection
  // made here.
  form.addfile(clip);
  form.FileProperties1Click();
  EXPECT_TRUE(properties->isVisible());
  EXPECT_EQ(properties->LV()->topLevelItem(0)->text(0), "Video Stream");
}

TEST_F(MainFormDressing, TheUpdateCheckRunsOnlyForAStartWithoutArguments) {
  // The setting goes into both AppConfig and the store, so it is on whichever of them the form
  // consults. The inner block ends the registry object before a form is built.
  AppConfig.checkupdates = true;
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKey, true));
    reg.WriteBool("checkupdates", true);
  }
  const QString clip = test::Touch(dir_.path() + "/a.avi");
  for (const bool withArguments : {true, false}) {
    Tmainform form(withArguments ? QStringList{clip} : QStringList{});
    // Nobody's server is asked: an address on this machine that answers nothing.
    form.upd->SetURLCurrVerFile("http://127.0.0.1:1/mevane/mevane.xml");
    form.show();
    EXPECT_EQ(form.upd->Thread() != nullptr, !withArguments);
    // Showing again (a restore) starts no second check.
    TVInfoDownload* first = form.upd->Thread();
    form.hide();
    form.show();
    EXPECT_EQ(form.upd->Thread(), first);
    EXPECT_TRUE(form.close());
    EXPECT_EQ(form.upd, nullptr) << "closing frees the checker";
  }
  EXPECT_TRUE(dialogs_.messages.empty()) << "a failed download is silent";
}

TEST_F(MainFormDressing, ClosingMaximisedStoresTheNormalSizeAndTheColumnsOwnWidths) {
  Tmainform form(QStringList{});
  form.show();
  form.resize(700, 580);
  // Lets the resize take effect before maximising, so that 700 x 580 is the normal size to return
  // to.
  QTest::qWait(20);
  const int lastColumn = ColumnCount - 1;
  const int ownWidth = form.Files()->columnWidth(lastColumn);
  form.showMaximized();
  QTest::qWait(50);
  form.Files()->setColumnWidth(0, 150);
  ASSERT_TRUE(form.close());
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(SettingsKey));
  EXPECT_EQ(reg.ReadInteger("width"), 700);
  EXPECT_EQ(reg.ReadInteger("height"), 580);
  EXPECT_EQ(reg.ReadInteger("col0"), 150);
  // If the maximised window stretches the last column from, say, 80 to 600, the stored value must
  // not be 600. The limit is the larger of the width before maximising and the configured one.
  EXPECT_LE(reg.ReadInteger("col" + std::to_string(lastColumn)), std::max(ownWidth, AppConfig.col[lastColumn]));
}

TEST_F(MainFormDressing, AMissingMusicFolderIsMadeButNoOtherFolder) {
  const QString music = GetMyMusicFolder();
  // An empty path would make QDir stand for the working directory, and the removal below deletes a
  // folder with all its contents. The folder itself has to be expendable where the test runs.
  ASSERT_FALSE(music.isEmpty());
  QDir(music).removeRecursively();
  Tmainform form(QStringList{});
  // Set after the form is built, since building a form applies the stored settings.
  AppConfig.output = music;
  form.Convert();  // the list is empty: only the folder question is asked first
  EXPECT_TRUE(QFileInfo(music).isDir());
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith("Conversion list is empty"));

  // The list is still empty, yet this time the folder message comes: the folder is checked before
  // the list. Both texts stay in messages, hence the count of 2.
  AppConfig.output = dir_.path() + "/not there";
  form.Convert();
  EXPECT_FALSE(QFileInfo(AppConfig.output).exists());
  ASSERT_EQ(dialogs_.messages.size(), 2u);
  EXPECT_TRUE(dialogs_.messages[1].text.startsWith("Output folder does not exists!"));
}

TEST_F(MainFormDressing, AScanEntersNoLinkedFolderButTakesLinkedFiles) {
  QDir().mkpath(dir_.path() + "/outside");
  QDir().mkpath(dir_.path() + "/chosen/sub");
  test::Touch(dir_.path() + "/outside/far.avi");
  test::Touch(dir_.path() + "/chosen/sub/near.avi");
  // The folder outside is reachable through the link up, so far.avi in the list would show that a
  // linked folder was entered. linked.avi points at the same file but is listed under its own
  // name.
  ASSERT_TRUE(QFile::link(dir_.path() + "/outside", dir_.path() + "/chosen/up"));
  ASSERT_TRUE(QFile::link(dir_.path() + "/outside/far.avi", dir_.path() + "/chosen/linked.avi"));
  AppConfig.recurse = true;
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKey, true));
    reg.WriteBool("recurse", true);
  }
  Tmainform form(QStringList{});
  form.WMDropFiles({dir_.path() + "/chosen"});
  ASSERT_TRUE(test::WaitUntil([&] { return !form.Scanning(); }));
  QStringList names;
  for (int i = 0; i < form.ItemCount(); ++i) names << QFileInfo(form.ItemPath(i)).fileName();
  names.sort();
  EXPECT_EQ(names, (QStringList{"linked.avi", "near.avi"}));
}

}  // namespace
}  // namespace mevane
