// The window's side of the batch, against a converter that the test
// finishes: the whole road from Convert to the list and the progress bar,
// the checks before a batch, and the batch started by an unattended run.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/application.h"
#include "app/batch.h"
#include "app/filelistview.h"
#include "app/mainform.h"
#include "engine/cmdline.h"
#include "fakeconverter.h"
#include "platform/qt/shell.h"
#include "testutil.h"
#include "ui_mainform.h"

using namespace mevane;
using test::FakeConverter;

namespace {

class BatchWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = Tmainform::SetConverterFactory([this] {
      auto fake = std::make_unique<FakeConverter>();
      fake_ = fake.get();
      return fake;
    });
    out_ = dir_.path() + "/out";
    QDir().mkpath(out_);
  }
  void TearDown() override {
    Tmainform::SetConverterFactory(std::move(previous_));
    AppConfig = config();
  }

  // A window with n listed sources, converting into out_.
  std::unique_ptr<Tmainform> Form(int n) {
    auto form = std::make_unique<Tmainform>(QStringList{});
    AppConfig.output = out_;
    for (int i = 0; i < n; ++i) form->addfile(test::Touch(dir_.path() + QString("/src/clip%1.avi").arg(i)));
    return form;
  }
  QStringList Statuses(const Tmainform& form) {
    QStringList s;
    for (int i = 0; i < form.ItemCount(); ++i) s << form.ItemStatus(i);
    return s;
  }

  test::CleanSettings clean_;
  test::ScriptedDialogs dialogs_;
  QTemporaryDir dir_;
  QString out_;
  FakeConverter* fake_ = nullptr;
  Tmainform::TConverterFactory previous_;
};

}  // namespace

// The whole road through the window: the statuses in the list, the failure
// reason as the status cell's tip, the progress bar, the overwrite question
// as a message box with the save dialog behind it, the busy window, and a
// batch ended by a job that could not start.
TEST_F(BatchWindowTest, ConvertRunsTheListThroughTheWindow) {
  auto form = Form(3);
  AppConfig.askoverwrite = true;
  test::Touch(out_ + "/clip1.mp3");
  dialogs_.answers = {QMessageBox::No};
  dialogs_.saveFile = dir_.path() + "/elsewhere/picked.mp3";
  QDir().mkpath(dir_.path() + "/elsewhere");
  form->Convert();
  EXPECT_TRUE(form->BatchRunning());
  EXPECT_FALSE(form->close());
  ASSERT_EQ(fake_->jobs.size(), 1u);
  EXPECT_EQ(form->ItemStatus(0), "Processing...");
  fake_->Progress(0, 100, 40);
  EXPECT_EQ(form->Form()->ProgressBar->value(), 40);
  fake_->Progress(0, 0, 0);
  EXPECT_EQ(form->Form()->ProgressBar->maximum(), 0);
  fake_->Finish(cOk);
  EXPECT_EQ(form->Form()->ProgressBar->maximum(), 100);
  EXPECT_EQ(form->Form()->ProgressBar->value(), 0);

  // Item 1's output exists: the question, then the save dialog's name.
  ASSERT_EQ(dialogs_.messages.size(), 2u);  // the refused close, the question
  EXPECT_EQ(dialogs_.messages[1].text, "This file already exists. Overwrite?");
  EXPECT_EQ(dialogs_.messages[1].caption, "Confirmation");
  EXPECT_EQ(dialogs_.messages[1].icon, QMessageBox::Question);
  EXPECT_EQ(dialogs_.saveFolder, out_);
  EXPECT_EQ(dialogs_.saveFilter, "MP3 files (*.mp3)|*.mp3");
  EXPECT_EQ(dialogs_.saveExt, "mp3");
  ASSERT_EQ(fake_->jobs.size(), 2u);
  EXPECT_EQ(form->Batch().JobTarget(), dir_.path() + "/elsewhere/picked.mp3");

  fake_->Finish(cError, false, "Invalid data found when processing input\n");
  EXPECT_EQ(Statuses(*form), (QStringList{"Done!", "Failed", "Ready"}));
  EXPECT_EQ(form->Files()->topLevelItem(1)->toolTip(colStatus), "Invalid data found when processing input");
  EXPECT_FALSE(form->BatchRunning());

  // Convert again: the failed item's tip goes with its new status.
  AppConfig.askoverwrite = false;
  form->Convert();
  fake_->Finish(cOk);
  EXPECT_EQ(form->Files()->topLevelItem(1)->toolTip(colStatus), "");
  form->Cancel();
  EXPECT_TRUE(fake_->cancelRequested);
  fake_->Finish(cError, true);
  EXPECT_EQ(Statuses(*form), (QStringList{"Done!", "Ready", "Ready"}));
  EXPECT_FALSE(form->BatchRunning());

  fake_->failToStart = true;
  EXPECT_THROW(form->Convert(), Exception);
  EXPECT_EQ(form->ItemStatus(0), "Failed");
  EXPECT_FALSE(form->BatchRunning());
  EXPECT_TRUE(form->close());
}

TEST_F(BatchWindowTest, ConvertChecksInOrder) {
  auto form = Form(0);
  AppConfig.output = dir_.path() + "/no such folder";
  form->Convert();
  AppConfig.output = out_;
  form->Convert();
  form->addfile(test::Touch(dir_.path() + "/x.avi"));
  form->Convert();
  form->Convert();
  ASSERT_EQ(dialogs_.messages.size(), 3u);
  EXPECT_EQ(dialogs_.messages[0].text, "Output folder does not exists! Please select another folder.");
  EXPECT_EQ(dialogs_.messages[0].caption, "Error!");
  EXPECT_EQ(dialogs_.messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(dialogs_.messages[1].text, "Conversion list is empty. Please add files before start conversion.");
  EXPECT_EQ(dialogs_.messages[1].caption, "Warning!");
  EXPECT_EQ(dialogs_.messages[2].text, "Conversion already started");
  EXPECT_EQ(dialogs_.messages[2].caption, "Operation in progress");
  EXPECT_EQ(fake_->jobs.size(), 1u);
  fake_->Finish(cOk);
}

TEST_F(BatchWindowTest, SameFolderModeNeedsNoOutputFolder) {
  auto form = Form(1);
  AppConfig.samefolder = true;
  AppConfig.output = dir_.path() + "/no such folder";
  form->Convert();
  ASSERT_EQ(fake_->jobs.size(), 1u);
  EXPECT_EQ(form->Batch().JobTarget(), dir_.path() + "/src/clip0.mp3");
}

TEST_F(BatchWindowTest, AScanAloneIsNoRunningConversion) {
  for (int i = 0; i < 20; ++i) test::Touch(dir_.path() + QString("/scan/%1.avi").arg(i));
  auto form = Form(1);
  form->WMDropFiles({dir_.path() + "/scan"});
  ASSERT_TRUE(form->Scanning());
  form->Convert();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, "Operation in progress. Please wait...");
  ASSERT_TRUE(test::WaitUntil([&] { return !form->Scanning(); }));
  form->Convert();
  EXPECT_EQ(fake_->jobs.size(), 1u);
  // A scan ending during the batch leaves the batch's state alone.
  form->WMDropFiles({dir_.path() + "/scan"});
  ASSERT_TRUE(test::WaitUntil([&] { return !form->Scanning(); }));
  EXPECT_TRUE(form->BatchRunning());
  EXPECT_TRUE(form->Busy());
  EXPECT_FALSE(form->close());
  form->Cancel();
  fake_->Finish(cError, true);
}

TEST_F(BatchWindowTest, UnattendedRunStartsTheBatchWithoutConvert) {
  const QString a = test::Touch(dir_.path() + "/cmd/a.avi");
  test::Touch(dir_.path() + "/cmd/inner/b.avi");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKey, true));
    reg.WriteString("output", out_.toStdString());
  }
  Tmainform form({"/AUTOMATE", a, dir_.path() + "/cmd/inner"});
  EXPECT_TRUE(form.automate);
  // The scan of the folder runs first; its end starts the batch.
  ASSERT_TRUE(test::WaitUntil([&] { return !fake_->jobs.empty(); }));
  EXPECT_EQ(form.ItemCount(), 2);
  fake_->Finish(cOk);
  fake_->Finish(cOk);
  EXPECT_EQ(Statuses(form), (QStringList{"Done!", "Done!"}));
  EXPECT_FALSE(form.BatchRunning());
}

TEST_F(BatchWindowTest, AfterTheUnattendedIntakeTheUsersIntakesStartNothing) {
  const QString a = test::Touch(dir_.path() + "/cmd/a.avi");
  AppConfig.output = out_;
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKey, true));
    reg.WriteString("output", out_.toStdString());
  }
  Tmainform form({"/AUTOMATE", a});
  ASSERT_EQ(fake_->jobs.size(), 1u);
  fake_->Finish(cOk);
  ASSERT_FALSE(form.BatchRunning());

  // A file dropped later is listed; no batch starts without Convert.
  form.WMDropFiles({test::Touch(dir_.path() + "/later/b.avi")});
  EXPECT_EQ(form.ItemCount(), 2);
  EXPECT_EQ(fake_->jobs.size(), 1u);
  EXPECT_FALSE(form.BatchRunning());
  // An intake that leaves the list empty does not end the program.
  form.Clear();
  form.WMDropFiles({test::Touch(dir_.path() + "/later/notes.txt")});
  EXPECT_FALSE(TApplication::Terminated());
  EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(BatchWindowTest, CommandsReachTheBatch) {
  auto form = Form(0);
  form->Form()->mnuConvert->trigger();  // F5
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, "Conversion list is empty. Please add files before start conversion.");

  dialogs_.directory = dir_.path() + "/picked";
  form->Form()->selectpath->click();  // Browse
  EXPECT_EQ(dialogs_.directoryCaption, "Select Directory");
  EXPECT_EQ(dialogs_.directoryStart, out_);
  EXPECT_EQ(AppConfig.output, dir_.path() + "/picked");
  EXPECT_EQ(form->Form()->pathedit->text(), dir_.path() + "/picked");
  dialogs_.directory.clear();
  form->Form()->selectpath->click();  // cancelled: nothing changes
  EXPECT_EQ(AppConfig.output, dir_.path() + "/picked");

  std::vector<QUrl> opened;
  const TShellOpener previous = SetShellOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  form->Form()->pathedit->setText(out_);
  form->Form()->openfolder->click();  // Open Folder
  SetShellOpener(previous);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toLocalFile(), out_);
}
