// The main window's bindings driven through its real widgets, as a user
// drives them: mouse and key events on the tool bar's buttons, the pop-up
// menu, the list, the bottom panel, the link buttons and the preview panel,
// whose player plays a generated clip on the X display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include "app/filelistview.h"
#include "app/fileproperties.h"
#include "app/mainform.h"
#include "app/settingsform.h"
#include "controls/gdip/gpbutton.h"
#include "controls/gdip/gpslider.h"
#include "controls/svg/svgbutton.h"
#include "fakeconverter.h"
#include "platform/qt/shell.h"
#include "player/explayer.h"
#include "testutil.h"
#include "ui_mainform.h"
#include "ui_settingsform.h"

namespace mevane {
namespace {

using test::FakeConverter;

class WindowBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "runs on a display with a window manager";
    previousConverter_ = Tmainform::SetConverterFactory([this] {
      auto fake = std::make_unique<FakeConverter>();
      fake_ = fake.get();
      return fake;
    });
    previousOpener_ = SetShellOpener([this](const QUrl& url) {
      opened_.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    SetShellOpener(std::move(previousOpener_));
    Tmainform::SetConverterFactory(std::move(previousConverter_));
    AppConfig = config();
  }

  // The window, shown and active (its shortcuts work only then), with the
  // properties window the program makes beside it.
  std::unique_ptr<Tmainform> ShownForm() {
    auto form = std::make_unique<Tmainform>(QStringList{});
    properties_ = new TFileInfo(form.get());
    form->SetFileInfo(properties_);
    form->show();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return form;
  }
  static void ClickTool(Tmainform& form, QAction* action) {
    QWidget* button = form.Form()->ToolBar1->widgetForAction(action);
    ASSERT_NE(button, nullptr) << action->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  static QStringList Paths(const Tmainform& form) {
    QStringList paths;
    for (int i = 0; i < form.ItemCount(); ++i) paths << form.ItemPath(i);
    return paths;
  }
  static void Select(Tmainform& form, int row) { form.Files()->setCurrentItem(form.Files()->topLevelItem(row)); }
  TFileInfo* Properties(const Tmainform&) const { return properties_; }
  QString Opened() { return opened_.empty() ? QString() : opened_.back().toString(); }

  test::CleanSettings clean_;
  test::ScriptedDialogs dialogs_;
  QTemporaryDir dir_;
  FakeConverter* fake_ = nullptr;
  TFileInfo* properties_ = nullptr;  // owned by the window
  std::vector<QUrl> opened_;

 private:
  Tmainform::TConverterFactory previousConverter_;
  TShellOpener previousOpener_;
};

TEST_F(WindowBindingsTest, ToolBarButtonsRunTheirCommands) {
  const QString a = test::Touch(dir_.path() + "/in/a.avi");
  const QString b = test::Touch(dir_.path() + "/folder/b.avi");
  auto form = ShownForm();
  Ui::mainform& ui = *form->Form();

  dialogs_.openFiles = {a};
  ClickTool(*form, ui.actAddFile);
  EXPECT_EQ(Paths(*form), QStringList{a}) << "Add file";
  dialogs_.directory = dir_.path() + "/folder";
  ClickTool(*form, ui.actAddFolder);
  ASSERT_TRUE(test::WaitUntil([&] { return !form->Scanning(); }));
  EXPECT_EQ(dialogs_.directoryCaption, "Select Directory");
  EXPECT_EQ(Paths(*form), (QStringList{a, b})) << "Add folder";

  ClickTool(*form, ui.actSettings);
  EXPECT_TRUE(form->settingsform->isVisible()) << "Settings";
  Select(*form, 0);
  ClickTool(*form, ui.actProperties);
  ASSERT_TRUE(Properties(*form)->isVisible()) << "Properties";
  EXPECT_EQ(Properties(*form)->LV()->topLevelItem(0)->text(0), "Video Stream");
  ClickTool(*form, ui.actHelp);
  ASSERT_FALSE(dialogs_.messages.empty()) << "Help";
  EXPECT_TRUE(dialogs_.messages.back().text.startsWith("Unable to open help file"));

  AppConfig.output = dir_.path();
  ClickTool(*form, ui.actConvert);
  ASSERT_TRUE(form->BatchRunning()) << "Convert";
  ASSERT_EQ(fake_->jobs.size(), 1u);
  ClickTool(*form, ui.actStop);
  EXPECT_TRUE(fake_->cancelRequested) << "Stop";
  fake_->Finish(cError, true);
  EXPECT_FALSE(form->BatchRunning());

  Select(*form, 1);
  ClickTool(*form, ui.actDelete);
  EXPECT_EQ(Paths(*form), QStringList{a}) << "Delete";
  ClickTool(*form, ui.actClear);
  EXPECT_EQ(form->ItemCount(), 0) << "Clear";
}

TEST_F(WindowBindingsTest, MenuShortcutsPopupMenuAndDoubleClickRunTheirCommands) {
  const QString clip = dir_.path() + "/clip.mkv";
  ASSERT_TRUE(test::MakeClip(clip, 1));
  const QString other = test::Touch(dir_.path() + "/other.avi");
  auto form = ShownForm();
  Ui::mainform& ui = *form->Form();

  dialogs_.openFiles = {clip, other};
  QTest::keyClick(form.get(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Paths(*form), (QStringList{clip, other})) << "Ctrl+A";
  Select(*form, 0);
  QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(Properties(*form)->isVisible()) << "Ctrl+P";
  Properties(*form)->hide();
  QTest::keyClick(form.get(), Qt::Key_F1);
  ASSERT_EQ(dialogs_.messages.size(), 1u) << "F1";
  AppConfig.output = dir_.path();
  QTest::keyClick(form.get(), Qt::Key_F5);
  ASSERT_TRUE(form->BatchRunning()) << "F5";
  fake_->Finish(cOk);
  fake_->Finish(cOk);
  EXPECT_FALSE(form->BatchRunning());

  // A double click on a row shows that row's file.
  QTreeWidgetItem* row = form->Files()->topLevelItem(0);
  const QPoint at = form->Files()->visualItemRect(row).center();
  // As the system sends it: a click, then the second press as the double
  // click, then its release.
  QWidget* viewport = form->Files()->viewport();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
  ASSERT_TRUE(Properties(*form)->isVisible()) << "double click";
  EXPECT_EQ(Properties(*form)->LV()->topLevelItem(0)->text(0), "Video Stream");

  Select(*form, 1);
  form->Files()->setFocus();
  QTest::keyClick(form.get(), Qt::Key_Delete);
  EXPECT_EQ(Paths(*form), QStringList{clip}) << "Del";

  // The pop-up menu's entries by a click on each.
  QMenu* menu = form->PopupMenu1();
  menu->popup(form->mapToGlobal(QPoint(100, 150)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(ui.mnuClear).center());
  EXPECT_EQ(form->ItemCount(), 0) << "Clear All";
}

TEST_F(WindowBindingsTest, BottomPanelAndLinkButtonsRunTheirCommands) {
  auto form = ShownForm();
  Ui::mainform& ui = *form->Form();

  ui.formatbox->setFocus();
  QTest::keyClick(ui.formatbox, Qt::Key_Down);
  EXPECT_EQ(AppConfig.codec, 1) << "the format box";
  QTest::mouseClick(ui.EncoderOptionsButton, Qt::LeftButton);
  ASSERT_TRUE(form->settingsform->isVisible()) << "Encoder options";
  EXPECT_EQ(form->settingsform->Form()->Notebook1->currentWidget()->objectName(), "wav");

  dialogs_.directory = dir_.path();
  QTest::mouseClick(ui.selectpath, Qt::LeftButton);
  EXPECT_EQ(ui.pathedit->text(), dir_.path()) << "Browse";
  QTest::mouseClick(ui.openfolder, Qt::LeftButton);
  ASSERT_EQ(opened_.size(), 1u) << "Open Folder";
  EXPECT_EQ(opened_.back().toLocalFile(), dir_.path());

  QTest::mouseClick(ui.twitterButton, Qt::LeftButton);
  EXPECT_TRUE(Opened().endsWith("/social/twitter")) << Opened().toStdString();
  QTest::mouseClick(ui.facebookButton, Qt::LeftButton);
  EXPECT_TRUE(Opened().endsWith("/social/facebook")) << Opened().toStdString();
}

// The slider's pixel for a position: the thumb's middle lies at half the
// thumb from the left, and the track takes the width less one and a half
// thumbs.
int SliderX(const TGPSlider& slider, double percent) {
  const int thumb = slider.height() - 1;
  const double track = slider.width() - 1 - thumb;
  return static_cast<int>(std::lround(thumb / 2.0 + track * percent / 100.0));
}

TEST_F(WindowBindingsTest, PreviewPanelPlaysPausesSeeksAndStopsFromItsWidgets) {
  const QString clip = dir_.path() + "/clip.mkv";
  ASSERT_TRUE(test::MakeClip(clip, 6));
  auto form = ShownForm();
  Ui::mainform& ui = *form->Form();
  TEXPlayerControl& player = *form->FPlayer;
  TGPSlider& slider = *ui.GPSlider1;

  QTest::mouseClick(ui.PlayButton, Qt::LeftButton);
  EXPECT_FALSE(player.Playing()) << "nothing selected: Play does nothing";
  form->addfile(clip);
  QTest::mouseClick(ui.PlayButton, Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntil([&] { return player.Playing(); })) << player.LastErrorString().toStdString();
  // The timer moves the slider with the playback.
  ASSERT_TRUE(test::WaitUntil([&] { return slider.Position() > 3.0; }));

  QTest::mouseClick(ui.PauseButton, Qt::LeftButton);
  EXPECT_TRUE(player.Pausing()) << "Pause";
  QTest::mouseClick(ui.PauseButton, Qt::LeftButton);
  EXPECT_FALSE(player.Pausing()) << "Pause again resumes";
  EXPECT_TRUE(player.Playing());

  // A press holds the slider still while the playback goes on; the release
  // seeks to where it was let go and the slider follows again.
  // On the thumb: a press beside it would step the slider.
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(SliderX(slider, slider.Position()), slider.height() / 2));
  const double held = slider.Position();
  const std::int64_t pressedAt = player.Position();
  ASSERT_TRUE(test::WaitUntil([&] { return player.Position() > pressedAt + 300; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(slider.Position(), held) << "the timer waits while the slider is held";
  QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(SliderX(slider, 50), slider.height() / 2));
  EXPECT_NEAR(slider.Position(), 50.0, 1.0);
  ASSERT_TRUE(test::WaitUntil([&] { return player.Position() >= 2800; })) << "sought to the middle";
  ASSERT_TRUE(test::WaitUntil([&] { return slider.Position() > 51.0; })) << "the timer follows again";

  QTest::mouseClick(ui.StopButton, Qt::LeftButton);
  EXPECT_FALSE(player.Playing()) << "Stop";
  EXPECT_EQ(slider.Position(), 0.0);

  // Played to its end, the slider goes back to 0 and the player is idle.
  QTest::mouseClick(ui.PlayButton, Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntil([&] { return player.Playing(); }));
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(SliderX(slider, slider.Position()), slider.height() / 2));
  QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(SliderX(slider, 95), slider.height() / 2));
  ASSERT_TRUE(test::WaitUntil([&] { return !player.Playing(); }, 30000)) << "the end of the file";
  EXPECT_EQ(slider.Position(), 0.0);
}

}  // namespace
}  // namespace mevane
