/*
 * Drives the main window through its methods and checks the file list, the folder scan, the stored
 * settings and the messages shown. Tests typically make files in a temporary folder, build a form,
 * hand it paths and compare the resulting captions or paths. Files given directly are listed when
 * the call returns, but folders go into a queue scanned while events are processed, so those tests
 * wait for the scan to end. Form and test share AppConfig and the settings store, and a new form
 * applies what the store holds. The last two tests use the list widget alone.
 */
#include "app/mainform.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QHeaderView>
#include <QScrollBar>
#include <map>
#include <QUrl>

#include "app/filelistview.h"
#include "app/utils.h"
#include "testutil.h"
#include "ui_mainform.h"

using namespace mevane;

namespace {

// A main window whose batch flag a test can raise without converting.
class TestForm : public Tmainform {
 public:
  using Tmainform::Tmainform;
  // Changes the flag alone; no conversion starts or ends. While it is raised the form refuses list
  // edits and closing, until the test lowers it again.
  void SetBatchRunning(bool running) { FBatchRunning = running; }
};

class MainFormTest : public ::testing::Test {
 protected:
  void TearDown() override { AppConfig = config(); }

  // The first column holds the name without folder and extension, so a/x.avi and b/x.avi both give
  // "x"; Paths tells them apart.
  QStringList Captions(const Tmainform& form) {
    QStringList captions;
    for (int i = 0; i < form.ItemCount(); ++i) captions << form.Files()->topLevelItem(i)->text(colFile);
    return captions;
  }
  QStringList Paths(const Tmainform& form) {
    QStringList paths;
    for (int i = 0; i < form.ItemCount(); ++i) paths << form.ItemPath(i);
    return paths;
  }
  // Runs action once, from the event processing that follows the first file
  // the list receives (during a scan, that is inside the scan).
  static void AfterFirstFile(Tmainform& form, std::function<void()> action) {
    // The lambda needs its own connection to end it, but connect returns the handle only after the
    // lambda is made. The shared pointer is filled afterwards and kept alive by the lambda's copy.
    auto conn = std::make_shared<QMetaObject::Connection>();
    *conn = QObject::connect(form.Files()->model(), &QAbstractItemModel::rowsInserted, &form, [conn, action, &form] {
      // Disconnected first, so later rows do not run action again. The zero timer matters too: the
      // signal comes in the middle of an insertion, where action could change the list under the
      // code that is still filling it.
      QObject::disconnect(*conn);
      QTimer::singleShot(0, &form, action);
    });
  }
  static bool ScanDone(const Tmainform& form) {
    return test::WaitUntil([&] { return !form.Scanning(); });
  }

  test::CleanSettings clean_;
  test::ScriptedDialogs dialogs_;
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(MainFormTest, AddfileFillsTheColumnsOnceAndSelectsTheItem) {
  const QString clip = dir_.path() + "/my clip.v2.avi";
  // A real clip of three seconds with picture and sound, so that both halves of the format column
  // and the duration have something to show.
  ASSERT_TRUE(test::MakeClip(clip, 3, {"-c:v", "mpeg4", "-c:a", "mp3"}));
  TestForm form(QStringList{});
  form.addfile(clip);
  form.addfile(clip);
  ASSERT_EQ(form.ItemCount(), 1);
  const QTreeWidgetItem* item = form.Files()->topLevelItem(0);
  // Only the last extension is cut off: "my clip.v2.avi" keeps its ".v2".
  EXPECT_EQ(item->text(colFile), "my clip.v2");
  EXPECT_TRUE(item->text(colFormat).contains('/'));
  EXPECT_FALSE(item->text(colFormat).startsWith('/'));
  EXPECT_FALSE(item->text(colFormat).endsWith('/'));
  EXPECT_EQ(item->text(colPath), clip);
  EXPECT_EQ(item->text(colDuration), "00:00:03");
  EXPECT_EQ(item->text(colStatus), "Ready");
  EXPECT_TRUE(item->isSelected());
  // Another spelling of the same file is another entry.
  form.addfile(dir_.path() + "/./my clip.v2.avi");
  EXPECT_EQ(form.ItemCount(), 2);
}

// The duplicate test follows the list through deletes, clears and moves.
TEST_F(MainFormTest, APathLeavesTheDuplicateTestWithItsRow) {
  TestForm form(QStringList{});
  QStringList files;
  for (const char* name : {"1", "2", "3"}) files << test::Touch(dir_.path() + "/" + name + ".avi");
  for (const QString& file : files) form.addfile(file);
  form.Files()->setCurrentItem(form.Files()->topLevelItem(0));
  // The row that moves is the current one, row 0. Its path must stay known after the move: adding
  // all three files again changes nothing.
  form.filesDragDrop(2);  // 2, 3, 1
  for (const QString& file : files) form.addfile(file);
  EXPECT_EQ(Captions(form), (QStringList{"2", "3", "1"}));
  // Row 1 is now "3". Deleting it frees its path, so the file can be added again and lands at the
  // end.
  form.Files()->setCurrentItem(form.Files()->topLevelItem(1));
  form.Delete();
  form.addfile(files[2]);
  EXPECT_EQ(Captions(form), (QStringList{"2", "1", "3"}));
  form.Clear();
  form.addfile(files[0]);
  EXPECT_EQ(Captions(form), QStringList{"1"});
}

// Many files at once: the newest row is selected as they arrive, and once
// the intake is over the last one is selected and in view, however few
// frames were painted meanwhile.
TEST_F(MainFormTest, ABurstOfFilesEndsWithTheLastRowSelectedAndInView) {
  TestForm form(QStringList{});
  form.show();
  QStringList files;
  for (int i = 0; i < 400; ++i) files << test::Touch(dir_.path() + QString("/burst/%1.avi").arg(i, 3, 10, QChar('0')));
  form.WMDropFiles(files);
  ASSERT_EQ(form.ItemCount(), 400);
  QTreeWidgetItem* last = form.Files()->topLevelItem(399);
  EXPECT_EQ(form.Files()->currentItem(), last);
  EXPECT_TRUE(last->isSelected());
  EXPECT_EQ(form.Files()->selectedItems().size(), 1);
  // Scrolling is left to a later frame, so the row may come into view some time after the drop
  // returns.
  ASSERT_TRUE(test::WaitUntil([&] {
    return form.Files()->viewport()->rect().intersects(form.Files()->visualItemRect(last));
  }, 2000)) << form.Files()->visualItemRect(last).y() << " in " << form.Files()->viewport()->rect().height();
  // The same for files added one by one and a folder scan.
  for (int i = 0; i < 50; ++i) form.addfile(test::Touch(dir_.path() + QString("/more/%1.avi").arg(i)));
  // 400 dropped files and 50 added make 450 rows, the last at index 449; the 50 scanned ones below
  // take it to 499.
  ASSERT_TRUE(test::WaitUntil([&] { return form.Files()->currentItem() == form.Files()->topLevelItem(449); }, 2000));
  for (int i = 0; i < 50; ++i) test::Touch(dir_.path() + QString("/scan/%1.avi").arg(i));
  form.WMDropFiles({dir_.path() + "/scan"});
  ASSERT_TRUE(ScanDone(form));
  EXPECT_EQ(form.ItemCount(), 500);
  EXPECT_EQ(form.Files()->currentItem(), form.Files()->topLevelItem(499));
  EXPECT_TRUE(form.Files()->topLevelItem(499)->isSelected());
  // A row deleted before its frame is no row to show.
  form.Files()->setCurrentItem(form.Files()->topLevelItem(0));
  // This becomes row 500. It is deleted before the test lets events run, so a frame still waiting
  // to show it must cope with the row being gone.
  form.addfile(test::Touch(dir_.path() + "/gone.avi"));
  form.Files()->setCurrentItem(form.Files()->topLevelItem(500));
  form.Delete();
  // A condition that is never true turns WaitUntil into a plain 100 ms of event processing; its
  // false result is expected.
  test::WaitUntil([] { return false; }, 100);  // the frame passes without it
  EXPECT_EQ(form.ItemCount(), 500);
}

TEST_F(MainFormTest, FolderScanHonoursRecursionAndSurvivesASymlinkLoop) {
  test::Touch(dir_.path() + "/tree/a.avi");
  test::Touch(dir_.path() + "/tree/notes.txt");
  test::Touch(dir_.path() + "/tree/sub/b.MKV");
  test::Touch(dir_.path() + "/tree/sub/deeper/c.flv");
  ASSERT_TRUE(QFile::link(dir_.path() + "/tree", dir_.path() + "/tree/sub/loop"));
  // A pipe named like a video is no file to probe (reading it would block).
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir_.path() + "/tree/pipe.avi").constData(), 0600), 0);

  for (const bool recurse : {false, true}) {
    TestForm form(QStringList{});
    // Set after building the form, which loads the stored settings, and before the drop that
    // starts the scan.
    AppConfig.recurse = recurse;
    form.WMDropFiles({dir_.path() + "/tree"});
    EXPECT_TRUE(form.Busy());
    ASSERT_TRUE(ScanDone(form));
    EXPECT_FALSE(form.Busy());
    EXPECT_TRUE(form.folders.isEmpty());
    QStringList names = Captions(form);
    names.sort();
    // The link back to the tree is not followed again.
    const QStringList expected = recurse ? QStringList{"a", "b", "c"} : QStringList{"a"};
    EXPECT_EQ(names, expected) << "recurse " << recurse;
  }
}

// Numbers compare by value: as plain text the order would be clip1, clip10, clip100, clip5, clip9.
// The folder clip5 falls between clip1 and clip9, and inside it deep comes before first and inner,
// so last, first, inner appear at that place.
TEST_F(MainFormTest, FolderScanTakesEachFolderInNameOrderWithNumbersAsNumbers) {
  // Made out of order: the file system's own order is not the names'.
  for (const char* name : {"clip10.avi", "clip1.avi", "alpha.avi", "clip100.avi", "clip5/inner.avi", "clip9.avi",
                           "clip5/deep/last.avi", "clip5/first.avi"})
    test::Touch(dir_.path() + "/tree/" + name);
  TestForm form(QStringList{});
  AppConfig.recurse = true;
  form.WMDropFiles({dir_.path() + "/tree"});
  ASSERT_TRUE(ScanDone(form));
  // A subfolder is scanned where its name comes.
  EXPECT_EQ(Captions(form), (QStringList{"alpha", "clip1", "last", "first", "inner", "clip9", "clip10", "clip100"}));
}

// Names the program cannot carry (bytes that are not UTF-8, a path longer
// than the system allows) are left out of the list, and the scan says so.
TEST_F(MainFormTest, FolderScanReportsTheNamesItCannotTake) {
  const QByteArray tree = QFile::encodeName(dir_.path() + "/odd");
  test::Touch(dir_.path() + "/odd/good.avi");
  const auto make = [](const QByteArray& path) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0) << path.constData();
    ::close(fd);
  };
  // The bytes 0xFF and 0xFE occur in no valid UTF-8 text. The dot ends the hex escape; a hex digit
  // in its place would be taken into it.
  make(tree + "/bad\xff.avi");
  make(tree + "/bad\xfe.txt");  // no video: not worth a word
  // A chain of folders deeper than PATH_MAX, made from inside.
  const std::string segment(200, 'd');
  int at = ::open(tree.constData(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(at, 0);
  // 22 names of 200 characters, each with its slash, make 4422, more than the 4096 of PATH_MAX on
  // Linux. No single path could name the bottom, so each level is made and opened relative to the
  // one above, and its parent is closed once it is open.
  for (int depth = 0; depth < 22; ++depth) {
    ASSERT_EQ(::mkdirat(at, segment.c_str(), 0700), 0);
    const int next = ::openat(at, segment.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(at);
    ASSERT_GE(next, 0);
    at = next;
  }
  const int deep = ::openat(at, "deep.avi", O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(deep, 0);
  ::close(deep);
  ::close(at);

  TestForm form(QStringList{});
  AppConfig.recurse = true;
  testing::internal::CaptureStderr();
  form.WMDropFiles({dir_.path() + "/odd"});
  // Kept in a variable rather than asserted at once: the capture must be ended and the deep tree
  // removed even if the scan does not finish.
  const bool done = ScanDone(form);
  const std::string log = testing::internal::GetCapturedStderr();
  // The deep tree goes with the test; QDir cannot reach its bottom.
  QProcess::execute("rm", {"-rf", QString::fromUtf8(tree + "/" + QByteArray::fromStdString(segment))});
  ASSERT_TRUE(done);
  EXPECT_EQ(Captions(form), QStringList{"good"});
  EXPECT_NE(log.find("odd/bad\\xFF.avi: the name is not valid UTF-8"), std::string::npos) << log;
  EXPECT_EQ(log.find("bad\\xFE.txt"), std::string::npos) << log;
  EXPECT_NE(log.find("the path is longer than the system allows"), std::string::npos) << log;
}

TEST_F(MainFormTest, DropDuringAScanJoinsTheRunningScan) {
  for (int i = 0; i < 30; ++i) test::Touch(dir_.path() + QString("/one/%1.avi").arg(i));
  test::Touch(dir_.path() + "/two/x.avi");
  TestForm form(QStringList{});
  int scansEnded = 0;
  // Called when a scan ends. One call in all shows that the second drop was queued into the
  // running scan and started none of its own.
  form.fready = [&](QObject*, bool) { ++scansEnded; };
  // The scan lets the window process events after each file: the second
  // drop arrives while the first folder is being scanned.
  bool droppedDuringScan = false;
  AfterFirstFile(form, [&] {
    droppedDuringScan = form.Scanning() && form.ItemCount() > 0;
    // The folder one is dropped a second time: its 30 files must not be listed twice, so the total
    // is 30 + 1 = 31.
    form.WMDropFiles({dir_.path() + "/two", dir_.path() + "/one"});
  });
  form.WMDropFiles({dir_.path() + "/one"});
  ASSERT_TRUE(ScanDone(form));
  EXPECT_TRUE(droppedDuringScan);
  EXPECT_EQ(form.ItemCount(), 31);
  EXPECT_EQ(Paths(form).filter("/two/").size(), 1);
  EXPECT_EQ(scansEnded, 1);
}

TEST_F(MainFormTest, StopEndsAScan) {
  for (int i = 0; i < 50; ++i) test::Touch(dir_.path() + QString("/many/%1.avi").arg(i));
  TestForm form(QStringList{});
  AfterFirstFile(form, [&] { form.Cancel(); });
  form.WMDropFiles({dir_.path() + "/many"});
  ASSERT_TRUE(ScanDone(form));
  EXPECT_GT(form.ItemCount(), 0);
  EXPECT_LT(form.ItemCount(), 50);
  EXPECT_TRUE(form.folders.isEmpty());
}

TEST_F(MainFormTest, DroppedFilesNeedTheTestAndToExist) {
  const QString clip = test::Touch(dir_.path() + "/c.mov");
  const QString text = test::Touch(dir_.path() + "/c.txt");
  // A path longer than 255 characters arrives whole.
  const QString longPath =
      test::Touch(dir_.path() + "/" + QString(120, 'd') + "/" + QString(120, 'e') + "/" + QString(60, 'f') + ".avi");
  // 120 + 1 + 120 + 1 + 60 + 4 gives 306 characters even before the temporary folder is counted,
  // while each single name stays below the usual limit of 255 bytes.
  ASSERT_GT(longPath.size(), 300);
  TestForm form(QStringList{});
  // Of the five, the text file fails the extension test, gone.avi does not exist and the second
  // clip is a duplicate; the other two keep their order.
  form.WMDropFiles({clip, text, dir_.path() + "/gone.avi", clip, longPath});
  EXPECT_EQ(Paths(form), (QStringList{clip, longPath}));
  EXPECT_FALSE(form.Scanning());
}

TEST_F(MainFormTest, OpenDialogListsFilesAndScansChosenFolders) {
  const QString clip = test::Touch(dir_.path() + "/pick/clip.wmv");
  const QString other = test::Touch(dir_.path() + "/pick/other.bin");
  // A folder with a video's extension: being a folder must count for more than its name.
  const QString folder = dir_.path() + "/pick/inner.avi";
  const QString inside = test::Touch(folder + "/inside.asf");
  TestForm form(QStringList{});
  AppConfig.recent = "/start/";
  dialogs_.openFiles = {clip, other, folder};
  form.AddFiles();
  EXPECT_EQ(dialogs_.openFolder, "/start/");
  EXPECT_EQ(QtNameFilters(dialogs_.openFilter).size(), 9);
  EXPECT_EQ(AppConfig.recent, dir_.path() + "/pick/");
  ASSERT_TRUE(ScanDone(form));
  // The dialog's choice is taken as it is (no extension test); the folder
  // is scanned, not listed.
  EXPECT_EQ(Paths(form), (QStringList{clip, other, inside}));
}

TEST_F(MainFormTest, AddFolderScansTheChosenFolderAndRemembersIt) {
  const QString clip = test::Touch(dir_.path() + "/chosen/v.mpg");
  TestForm form(QStringList{});
  dialogs_.directory = dir_.path() + "/chosen";
  form.AddFolder1Click();
  EXPECT_EQ(dialogs_.directoryCaption, "Select Directory");
  EXPECT_EQ(AppConfig.recent, dir_.path() + "/chosen");
  ASSERT_TRUE(ScanDone(form));
  EXPECT_EQ(Paths(form), QStringList{clip});
}

TEST_F(MainFormTest, DraggingARowMovesItToTheTargetRow) {
  // A row ends up at the target's index in both directions: in 1 2 3, row 0 dropped on 2 gives 2 3
  // 1, and row 2 dropped on 0 gives 3 1 2. A row dropped on itself stays.
  const struct {
    int source;
    int target;
    QStringList order;
  } cases[] = {
      {0, 2, {"2", "3", "1"}}, {2, 0, {"3", "1", "2"}}, {1, 1, {"1", "2", "3"}},
      {0, 1, {"2", "1", "3"}}, {2, 1, {"1", "3", "2"}},
  };
  for (const auto& c : cases) {
    TestForm form(QStringList{});
    for (const char* name : {"1", "2", "3"}) form.addfile(test::Touch(dir_.path() + "/" + name + ".avi"));
    form.Files()->setCurrentItem(form.Files()->topLevelItem(c.source));
    EXPECT_TRUE(form.filesDragOver(c.target));
    form.filesDragDrop(c.target);
    EXPECT_EQ(Captions(form), c.order) << c.source << " onto " << c.target;
  }
  TestForm form(QStringList{});
  EXPECT_FALSE(form.filesDragOver(-1));
}

TEST_F(MainFormTest, ListEditsAreRefusedWhileABatchRuns) {
  TestForm form(QStringList{});
  for (const char* name : {"1", "2", "3"}) form.addfile(test::Touch(dir_.path() + "/" + name + ".avi"));
  form.SetBatchRunning(true);
  form.Files()->setCurrentItem(form.Files()->topLevelItem(0));
  // Refused without a message; the three calls after it each show one, which makes the count of 3.
  EXPECT_FALSE(form.filesDragOver(2));
  form.filesDragDrop(2);
  form.Delete();
  form.Clear();
  EXPECT_EQ(Captions(form), (QStringList{"1", "2", "3"}));
  ASSERT_EQ(dialogs_.messages.size(), 3u);
  EXPECT_EQ(dialogs_.messages[0].text, "Operation in progress. Please wait...");
  form.SetBatchRunning(false);
  form.Delete();
  EXPECT_EQ(Captions(form), (QStringList{"2", "3"}));
  form.Clear();
  EXPECT_EQ(form.ItemCount(), 0);
}

TEST_F(MainFormTest, CloseIsRefusedWhileBusy) {
  for (int i = 0; i < 20; ++i) test::Touch(dir_.path() + QString("/busy/%1.avi").arg(i));
  TestForm form(QStringList{});
  form.show();
  form.SetBatchRunning(true);
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, "Operation in progress. Please wait...");
  EXPECT_EQ(dialogs_.messages[0].caption, "Operation in progress");
  EXPECT_EQ(dialogs_.messages[0].icon, QMessageBox::Warning);
  form.SetBatchRunning(false);

  form.WMDropFiles({dir_.path() + "/busy"});
  // A precondition for the next step: had the scan already ended, close() would succeed and the
  // refusal could not be tested.
  ASSERT_TRUE(form.Scanning());
  EXPECT_FALSE(form.close());
  EXPECT_EQ(dialogs_.messages.size(), 2u);
  ASSERT_TRUE(ScanDone(form));
  // Nothing was saved by the refused closes.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(SettingsKey));
  EXPECT_FALSE(reg.ValueExists("width"));
}

TEST_F(MainFormTest, ClosingStoresTheSizeAndColumnWidths) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKey, true));
    reg.WriteInteger("width", 760);
    reg.WriteInteger("height", 650);
    reg.WriteInteger("col0", 200);
    // A width of 0 hides the column; closing has to write the 0 back, not some width for a column
    // nobody sees.
    reg.WriteInteger("col2", 0);
    reg.WriteInteger("codec", 1);
    reg.WriteString("output", "/some/out");
  }
  TestForm form(QStringList{});
  EXPECT_EQ(form.size(), QSize(760, 650));
  EXPECT_EQ(form.Files()->columnWidth(0), 200);
  EXPECT_TRUE(form.Files()->isColumnHidden(2));
  EXPECT_EQ(form.Form()->formatbox->currentIndex(), 1);
  EXPECT_EQ(form.Form()->pathedit->text(), "/some/out");
  // Applying the settings is no change of the format by the user.
  EXPECT_EQ(AppConfig.codec, 1);

  form.show();
  form.resize(700, 560);
  form.Files()->setColumnWidth(1, 123);
  EXPECT_TRUE(form.close());
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(SettingsKey));
  EXPECT_EQ(reg.ReadInteger("width"), 700);
  EXPECT_EQ(reg.ReadInteger("height"), 560);
  EXPECT_EQ(reg.ReadInteger("col0"), 200);
  EXPECT_EQ(reg.ReadInteger("col1"), 123);
  EXPECT_EQ(reg.ReadInteger("col2"), 0);
  EXPECT_EQ(reg.ReadInteger("col3"), 80);
  EXPECT_EQ(reg.ReadInteger("codec"), 1);
}

TEST_F(MainFormTest, DesignedSizeStaysWithMinusOne) {
  TestForm designed(QStringList{});
  const QSize size = designed.size();
  EXPECT_GE(size.width(), 600);
  EXPECT_GE(size.height(), 530);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKey, true));
    // -1 keeps the designed value for that side alone; the height beside it is still applied.
    reg.WriteInteger("width", -1);
    reg.WriteInteger("height", 640);
  }
  TestForm form(QStringList{});
  EXPECT_EQ(form.size(), QSize(size.width(), 640));
}

TEST_F(MainFormTest, StoredSizeIsClampedToTheScreenAndTheMinimum) {
  const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
  // Width and height are limited separately: 100000 x 640 becomes the screen's width by 640.
  // 2147483647 is the largest 32-bit int, where adding anything before comparing would overflow. 0
  // rises to the minimum of 600 x 530.
  const struct {
    int width, height;
    QSize expected;
  } cases[] = {
      {2147483647, 2147483647, room},
      {100000, 640, QSize(room.width(), 640)},
      {0, 0, QSize(600, 530)},
  };
  for (const auto& c : cases) {
    {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey(SettingsKey, true));
      reg.WriteInteger("width", c.width);
      reg.WriteInteger("height", c.height);
    }
    TestForm form(QStringList{});
    EXPECT_EQ(form.size(), c.expected) << c.width << " x " << c.height;
  }
}

TEST_F(MainFormTest, AFailedSaveAtCloseShowsNoMessage) {
  TestForm form(QStringList{});
  form.show();
  // Makes the save fail just before the rename. The hook is static and would break the saves of
  // later tests, so it is removed below; EXPECT, unlike ASSERT, lets the test get there.
  TRegistry::SetBeforeRenameHook([] { throw std::runtime_error("read-only folder"); });
  testing::internal::CaptureStderr();
  EXPECT_TRUE(form.close());
  const std::string log = testing::internal::GetCapturedStderr();
  TRegistry::SetBeforeRenameHook({});
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_NE(log.find("the settings were not saved"), std::string::npos) << log;
}

TEST_F(MainFormTest, CommandLineFillsTheListAndTheFolderQueue) {
  const QString clip = test::Touch(dir_.path() + "/cl/a.avi");
  const QString inFolder = test::Touch(dir_.path() + "/cl/folder.mkv/b.avi");
  TestForm form({clip, dir_.path() + "/cl/folder.mkv", dir_.path() + "/cl/missing.avi"});
  EXPECT_FALSE(form.automate);
  ASSERT_TRUE(ScanDone(form));
  EXPECT_EQ(Paths(form), (QStringList{clip, inFolder}));
}

TEST_F(MainFormTest, FormatBoxFollowsTheUsersChoiceAndShortcutsExist) {
  TestForm form(QStringList{});
  form.Form()->formatbox->setCurrentIndex(1);  // a change by the program
  EXPECT_EQ(AppConfig.codec, 0);
  // QComboBox emits activated for a choice made by the user, not for setCurrentIndex, so the test
  // emits it itself.
  emit form.Form()->formatbox->activated(1);  // the user's choice
  EXPECT_EQ(AppConfig.codec, 1);

  QStringList menu;
  // Text and shortcut are joined by a space, so an entry without a shortcut ends in one, as "Clear
  // All " does.
  for (const QAction* action : form.PopupMenu1()->actions())
    menu << (action->isSeparator() ? "-" : action->text() + " " + action->shortcut().toString());
  EXPECT_EQ(menu, (QStringList{"Add File... Ctrl+A", "Delete File... Del", "Clear All ", "File Properties Ctrl+P", "-",
                               "Convert F5", "Help F1"}));
}

TEST_F(MainFormTest, HelpWithoutItsPageShowsTheErrorInTheExceptionBox) {
  TestForm form(QStringList{});
  form.Form()->mnuHelp->trigger();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, "Unable to open help file " + ProgramFolder() + "mevane.html.");
  EXPECT_EQ(dialogs_.messages[0].icon, QMessageBox::Critical);
}
// Web and smb addresses are not local files and are skipped, while the rest keep their order. Mime
// data with text alone gives an empty list, even if the text looks like a path.
TEST(TFileListView, DropsFromAFileManagerGiveTheirLocalPathsInOrder) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/v/a b.avi"), QUrl("https://example.org/x.avi"), QUrl::fromLocalFile("/v/ü/c.mkv"),
                QUrl("smb://host/share/d.avi")});
  EXPECT_EQ(TFileListView::DroppedPaths(&data), (QStringList{"/v/a b.avi", "/v/ü/c.mkv"}));
  QMimeData text;
  text.setText("/v/a.avi");
  EXPECT_TRUE(TFileListView::DroppedPaths(&text).isEmpty());
}

// Rows arriving lay the list out anew at every frame. The horizontal bar is
// repainted only when it changes, the vertical one whenever rows add to its
// range; both stay where they were.
TEST(TFileListView, RowsArrivingRepaintTheScrollBarsOnlyWhereTheyChange) {
  // Counts paint events per watched widget and lets them through by returning false. Declared
  // before the list, so it outlives the scroll bars it filters.
  struct PaintCount : QObject {
    std::map<QObject*, int> count;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++count[watched];
      return false;
    }
  } paints;
  TFileListView list;
  list.setColumnCount(3);
  list.resize(300, 200);
  for (int column = 0; column < 3; ++column) list.setColumnWidth(column, 200);
  const auto addRows = [&](int rows) {
    for (int i = 0; i < rows; ++i) list.addTopLevelItem(new QTreeWidgetItem(QStringList{"a", "b", "c"}));
    list.setCurrentItem(list.topLevelItem(list.topLevelItemCount() - 1));
    list.scrollToItem(list.currentItem());
    QCoreApplication::processEvents();
  };
  addRows(50);
  list.show();
  QCoreApplication::processEvents();
  QScrollBar* const horizontal = list.horizontalScrollBar();
  QScrollBar* const vertical = list.verticalScrollBar();
  ASSERT_TRUE(horizontal->isVisible() && vertical->isVisible());
  const QRect horizontalPlace = horizontal->parentWidget()->geometry();
  const QRect verticalPlace = vertical->parentWidget()->geometry();
  // Installed after the first display, so the paints of that display are not counted.
  horizontal->installEventFilter(&paints);
  vertical->installEventFilter(&paints);
  // 150 more rows in five rounds: the vertical range grows each time, while the columns stay 3 x
  // 200 = 600 wide and leave the horizontal bar as it is.
  for (int frame = 0; frame < 5; ++frame) addRows(30);
  test::WaitUntil([] { return false; }, 100);  // whatever the frames left pending
  EXPECT_EQ(paints.count[horizontal], 0);
  EXPECT_GE(paints.count[vertical], 5);
  EXPECT_EQ(horizontal->parentWidget()->geometry(), horizontalPlace);
  EXPECT_EQ(vertical->parentWidget()->geometry(), verticalPlace);
  // A wider column and a scroll change the horizontal bar: it shows both.
  list.setColumnWidth(0, 400);
  // 800 of content instead of 600 changes the bar's range once, hence exactly one repaint.
  EXPECT_TRUE(test::WaitUntil([&] { return paints.count[horizontal] == 1; }, 2000));
  ASSERT_EQ(horizontal->value(), 0);
  horizontal->setValue(horizontal->maximum());
  EXPECT_TRUE(test::WaitUntil([&] { return paints.count[horizontal] == 2; }, 2000));
  // The header scrolls with the bar, so both must end at the same offset.
  EXPECT_EQ(list.header()->offset(), horizontal->maximum());
}
