// The batch on its own: a list of sources, a fake converter that the test
// finishes, and a host that answers the questions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include "app/batch.h"
#include "engine/cmdline.h"
#include "fakeconverter.h"
#include "testutil.h"

using namespace mevane;
using test::FakeConverter;

namespace {

// The list and the user of a batch: statuses, details and progress as a
// window would show them, and scripted answers.
class FakeHost : public TBatchHost {
 public:
  int ItemCount() const override { return static_cast<int>(paths.size()); }
  QString ItemPath(int i) const override { return paths.value(i); }
  // Answers are used up from the front. Once they run out the reply is no, so a question the test
  // did not expect cannot lead to a replaced file.
  bool ConfirmOverwrite() override {
    ++questions;
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  // Keeps what the batch asked for, so that a test can check it. An empty saveFile plays the part
  // of a cancelled dialog.
  QString AskSaveAs(const QString& folder, const QString& filter, const QString& ext) override {
    saveFolder = folder;
    saveFilter = filter;
    saveExt = ext;
    ++saveCalls;
    return saveFile;
  }

  // The three lists grow together: index i is the same row in each, and the status callback writes
  // by that index.
  void Add(const QString& path) {
    paths << path;
    statuses << "Ready";
    details << QString();
  }

  QStringList paths, statuses, details;
  std::vector<bool> answers;
  int questions = 0;
  QString saveFile, saveFolder, saveFilter, saveExt;
  int saveCalls = 0;
  int progressValue = 0, progressMax = 100;
};

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = dir_.path() + "/out";
    QDir().mkpath(out_);
    settings_ = DefaultConfig(dir_.path() + "/", dir_.path() + "/music");
    settings_.output = out_;
    // The callback is the sole way a status reaches host_ after Add, so the rows show what the
    // batch reported and in which state it left them.
    batch_.OnItemStatus = [this](int i, const QString& status, const QString& detail) {
      ASSERT_GE(i, 0);
      ASSERT_LT(i, host_.ItemCount());
      host_.statuses[i] = status;
      host_.details[i] = detail;
    };
    batch_.OnProgress = [this](int value, int maximum) {
      host_.progressMax = maximum;
      // A maximum of 0 says that the length is unknown. The last value then stays as it was.
      if (maximum > 0) host_.progressValue = value;
    };
  }

  // n listed sources, converting into out_.
  void List(int n) {
    // The sources lie in src, apart from out_, so src/clip0.avi becomes out/clip0.mp3 and no
    // source can be its own output.
    for (int i = 0; i < n; ++i) host_.Add(test::Touch(dir_.path() + QString("/src/clip%1.avi").arg(i)));
  }

  QTemporaryDir dir_;
  QString out_;
  config settings_;
  FakeConverter fake_;
  FakeHost host_;
  // Built before SetUp fills settings_, and tests change settings_ between two starts, so they
  // depend on the batch seeing the fixture's own object and not an early copy. As the last member
  // it is also destroyed first, while the settings, converter and host it was given still exist.
  TBatch batch_{settings_, fake_, host_};
};

}  // namespace

TEST_F(BatchTest, ConvertsEveryItemInListOrder) {
  List(3);
  batch_.Start();
  EXPECT_TRUE(batch_.Running());
  for (int i = 0; i < 3; ++i) {
    // One job at a time: Finish starts the next item before it returns, so after i finished items
    // the list holds i + 1 jobs.
    ASSERT_EQ(fake_.jobs.size(), static_cast<size_t>(i + 1));
    const FakeConverter::Job job = fake_.jobs.back();  // a copy: the next job grows the list
    EXPECT_EQ(QString::fromStdString(job.in), host_.ItemPath(i));
    EXPECT_EQ(QString::fromStdString(job.out), batch_.JobFile()) << "the job holds the file it writes";
    EXPECT_EQ(QString::fromStdString(job.ffmpeg), EncoderPath());
    // The encoder writes a hidden file of its own beside the target.
    const QString target = out_ + QString("/clip%1.mp3").arg(i);
    EXPECT_EQ(batch_.JobTarget(), target);
    // The arguments name the hidden file and not the target. The target is filled once the encoder
    // has succeeded.
    EXPECT_EQ(job.profile, "-acodec libmp3lame -ab 128k -ac 2 -ar 44100 " + QuoteArgument(job.Output().toStdString()));
    const QFileInfo temp(job.Output());
    EXPECT_EQ(temp.absolutePath(), out_);
    EXPECT_TRUE(temp.fileName().startsWith('.'));
    EXPECT_EQ(temp.suffix(), "mp3");
    // The file is already there when the job starts, which reserves its name in the folder.
    EXPECT_TRUE(temp.exists());
    EXPECT_EQ(host_.statuses[i], "Processing...");
    fake_.Finish(cOk);
    EXPECT_EQ(host_.statuses[i], "Done!");
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(job.Output()));
  }
  EXPECT_FALSE(batch_.Running());
  EXPECT_EQ(host_.questions, 0);
  EXPECT_EQ(host_.saveCalls, 0);
}

TEST_F(BatchTest, FirstFailureEndsTheBatchAndRemovesItsPartialFile) {
  List(3);
  batch_.Start();
  fake_.Finish(cOk);
  // The second number is the maximum and the third the position, so the bar stands at 40 of 100
  // before the failure resets it.
  fake_.Progress(0, 100, 40);
  EXPECT_EQ(host_.progressValue, 40);
  test::Touch(fake_.jobs.back().Output());  // what the encoder wrote before it failed
  // The flag says whether the job was stopped; false makes this a real failure. The text is the
  // encoder's log, from which the row's detail is taken.
  fake_.Finish(cError, false, "Invalid data found when processing input\n");
  EXPECT_EQ(host_.statuses, (QStringList{"Done!", "Failed", "Ready"}));
  EXPECT_EQ(host_.details[1], "Invalid data found when processing input");
  EXPECT_FALSE(QFile::exists(fake_.jobs.back().Output()));
  EXPECT_EQ(host_.progressValue, 0);
  EXPECT_FALSE(batch_.Running());
  EXPECT_EQ(fake_.jobs.size(), 2u);
}

TEST_F(BatchTest, AFailureAfterAnEarlierRunLeavesNoRowWithTheOldResult) {
  List(3);
  batch_.Start();
  for (int i = 0; i < 3; ++i) fake_.Finish(cOk);
  ASSERT_EQ(host_.statuses, (QStringList{"Done!", "Done!", "Done!"}));
  // The first run left three outputs behind. With the question on, the host would answer no and
  // the items would be skipped instead of converted.
  settings_.askoverwrite = false;
  batch_.Start();
  // Start resets all rows before the first job. Otherwise the failure below would leave items two
  // and three showing "Done!" from the earlier run.
  EXPECT_EQ(host_.statuses, (QStringList{"Processing...", "Ready", "Ready"})) << "the rows start afresh";
  const QString job = fake_.jobs.back().Output();
  fake_.Finish(cError, false,
               "ffmpeg version 5.1.6\n  libavutil      57. 28.100 / 57. 28.100\n" + job.toStdString() +
                   ": Permission denied\nConversion failed!\n");
  EXPECT_EQ(host_.statuses, (QStringList{"Failed", "Ready", "Ready"}));
  // The log names the hidden file and ends with "Conversion failed!"; the row shows the line
  // before that, with the target's name put in.
  EXPECT_EQ(host_.details, (QStringList{out_ + "/clip0.mp3: Permission denied", "", ""}));
}

TEST_F(BatchTest, FailureKeepsAnExistingFileTheEncoderNeverTouched) {
  List(1);
  settings_.askoverwrite = false;
  const QString existing = test::Touch(out_ + "/clip0.mp3");
  {
    // The inner block closes the file, and so writes its seven bytes out, before the batch starts.
    // The size checked at the end is the length of "keep me".
    QFile f(existing);
    f.open(QIODevice::WriteOnly);
    f.write("keep me");
  }
  batch_.Start();
  fake_.Finish(cError, false, "could not start");
  EXPECT_TRUE(QFile::exists(existing));
  EXPECT_EQ(QFileInfo(existing).size(), 7);
}

TEST_F(BatchTest, AJobThatCannotStartEndsTheBatch) {
  List(2);
  int ended = 0;
  batch_.OnEnded = [&] { ++ended; };
  fake_.failToStart = true;
  // The exception reaches the caller, but by then the batch has marked the row, stopped running
  // and called OnEnded once. A window may rely on that call even when Start throws.
  EXPECT_THROW(batch_.Start(), Exception);
  EXPECT_EQ(host_.statuses, (QStringList{"Failed", "Ready"}));
  EXPECT_FALSE(batch_.Running());
  EXPECT_EQ(ended, 1);
  // The next start begins afresh.
  fake_.failToStart = false;
  batch_.Start();
  EXPECT_TRUE(batch_.Running());
  fake_.Finish(cOk);
  fake_.Finish(cOk);
  EXPECT_EQ(host_.statuses, (QStringList{"Done!", "Done!"}));
  // One more than before: OnEnded comes once for a run, not once for an item.
  EXPECT_EQ(ended, 2);
}

TEST_F(BatchTest, StopDuringItemTwoOfFiveThenStartBeginsAgainAtTheTop) {
  List(5);
  batch_.Start();
  fake_.Finish(cOk);
  ASSERT_EQ(fake_.jobs.size(), 2u);
  test::Touch(fake_.jobs.back().Output());
  // Stop merely asks the converter to cancel. The item is over when the converter reports its end,
  // here with the stopped flag set.
  batch_.Stop();
  EXPECT_TRUE(fake_.cancelRequested);
  fake_.Finish(cError, true);
  // A stopped item shows no success and leaves no truncated file.
  EXPECT_EQ(host_.statuses, (QStringList{"Done!", "Ready", "Ready", "Ready", "Ready"}));
  EXPECT_FALSE(QFile::exists(fake_.jobs.back().Output()));
  EXPECT_FALSE(batch_.Running());
  EXPECT_EQ(fake_.jobs.size(), 2u);

  settings_.askoverwrite = false;
  batch_.Start();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(QString::fromStdString(fake_.jobs.back().in), host_.ItemPath(i));
    fake_.Finish(cOk);
  }
  // Two jobs from the stopped run and five from the new one, so the second start did not resume at
  // the stopped item.
  EXPECT_EQ(fake_.jobs.size(), 7u);
  EXPECT_EQ(host_.statuses, (QStringList{"Done!", "Done!", "Done!", "Done!", "Done!"}));
}

// A success that arrives after Stop still counts: the finished file is kept and the row says
// "Done!". The stop then takes effect by not starting item two.
TEST_F(BatchTest, StopAfterTheEncoderFinishedEndsTheBatchAfterThatItem) {
  List(3);
  batch_.Start();
  batch_.Stop();
  fake_.Finish(cOk);  // the encoder was done before the stop reached it
  EXPECT_EQ(host_.statuses, (QStringList{"Done!", "Ready", "Ready"}));
  EXPECT_FALSE(batch_.Running());
}

TEST_F(BatchTest, OverwriteQuestionWithItsThreeAnswers) {
  List(3);
  settings_.askoverwrite = true;
  for (int i = 0; i < 3; ++i) test::Touch(out_ + QString("/clip%1.mp3").arg(i));
  const QString other = dir_.path() + "/elsewhere/picked.mp3";
  QDir().mkpath(dir_.path() + "/elsewhere");
  // One answer for each existing output, in list order. All three outputs exist before the batch
  // starts.
  host_.answers = {true, false, false};
  batch_.Start();
  // Yes: the existing file is converted over.
  ASSERT_EQ(fake_.jobs.size(), 1u);
  EXPECT_EQ(batch_.JobTarget(), out_ + "/clip0.mp3");
  // No, then a name in the save dialog: that name is used.
  host_.saveFile = other;
  // Finishing item one asks about item two within this call, so saveFile has to be set before it.
  // The same holds for the cleared name further down.
  fake_.Finish(cOk);
  ASSERT_EQ(fake_.jobs.size(), 2u);
  EXPECT_EQ(batch_.JobTarget(), other);
  EXPECT_EQ(host_.saveFolder, out_);
  EXPECT_EQ(host_.saveFilter, "MP3 files (*.mp3)|*.mp3");
  EXPECT_EQ(host_.saveExt, "mp3");
  // No, then the save dialog cancelled: the item is skipped, nothing touched.
  host_.saveFile.clear();
  fake_.Finish(cOk);
  EXPECT_EQ(fake_.jobs.size(), 2u);
  EXPECT_EQ(host_.statuses, (QStringList{"Done!", "Done!", "Ready"}));
  EXPECT_TRUE(QFile::exists(out_ + "/clip2.mp3"));
  EXPECT_FALSE(batch_.Running());
  // One question for each item. The name picked in the save dialog led to no further question, as
  // no such file existed.
  EXPECT_EQ(host_.questions, 3);
}

// Compare the next test: with asking off, files from before the run are replaced silently, but a
// result of the same run is not.
TEST_F(BatchTest, ExistingOutputIsOverwrittenWithoutAQuestionWhenAskingIsOff) {
  List(1);
  settings_.askoverwrite = false;
  test::Touch(out_ + "/clip0.mp3");
  batch_.Start();
  ASSERT_EQ(fake_.jobs.size(), 1u);
  EXPECT_EQ(host_.questions, 0);
}

// Both clip.avi and clip.mkv become out/clip.mp3. Turning the question off does not cover a file
// this run has just produced, or the first result would be lost without a word. The answer no and
// an empty save name then skip the second item.
TEST_F(BatchTest, SameBaseNameInTwoFoldersAsksBeforeTheSecondReplacesTheFirst) {
  settings_.askoverwrite = false;
  host_.Add(test::Touch(dir_.path() + "/a/clip.avi"));
  host_.Add(test::Touch(dir_.path() + "/b/clip.mkv"));
  batch_.Start();
  test::Touch(fake_.jobs[0].Output());
  host_.answers = {false};
  host_.saveFile.clear();
  fake_.Finish(cOk);
  EXPECT_EQ(host_.questions, 1);
  EXPECT_EQ(fake_.jobs.size(), 1u);
  EXPECT_EQ(host_.statuses[1], "Ready");
}

// In same folder mode song.mp3 maps to itself, and encoding it would overwrite the file being
// read. The batch goes straight to the save dialog, and as the source is picked there again, it
// skips the item after that single call and moves on to film.avi.
TEST_F(BatchTest, AnAudioSourceIsNeverItsOwnOutput) {
  settings_.samefolder = true;
  const QString song = test::Touch(dir_.path() + "/music/song.mp3");
  host_.Add(song);
  host_.Add(test::Touch(dir_.path() + "/music/film.avi"));
  // The save dialog is offered straight away (no "overwrite" question);
  // picking the source again is refused as well.
  host_.saveFile = song;
  batch_.Start();
  EXPECT_EQ(host_.questions, 0);
  EXPECT_EQ(host_.saveCalls, 1);
  ASSERT_EQ(fake_.jobs.size(), 1u);
  EXPECT_EQ(QString::fromStdString(fake_.jobs[0].in), dir_.path() + "/music/film.avi");
  EXPECT_EQ(batch_.JobTarget(), dir_.path() + "/music/film.mp3");
  EXPECT_EQ(host_.statuses[0], "Ready");
}

TEST_F(BatchTest, SameFolderModeWritesBesideTheSource) {
  List(1);
  settings_.samefolder = true;
  // The folder does not exist and is not needed: in this mode the target's folder comes from the
  // source.
  settings_.output = dir_.path() + "/no such folder";
  batch_.Start();
  ASSERT_EQ(fake_.jobs.size(), 1u);
  EXPECT_EQ(batch_.JobTarget(), dir_.path() + "/src/clip0.mp3");
}

// Positions are held within the range, so 150 of 100 shows as 100 and -3 as 0. A maximum of 0 is
// passed on to the bar, and the last row checks that the bar comes back from it with a range of
// 100.
TEST_F(BatchTest, ProgressFollowsThePercentageWithinItsRange) {
  List(1);
  batch_.Start();
  const struct {
    int max, cur, value, barMax;
  } cases[] = {{100, 20, 20, 100}, {100, 150, 100, 100}, {100, -3, 0, 100}, {0, 0, 0, 0}, {100, 60, 60, 100}};
  for (const auto& c : cases) {
    fake_.Progress(0, c.max, c.cur);
    EXPECT_EQ(host_.progressMax, c.barMax) << c.cur;
    // For an unknown length the host keeps its old value, so there is nothing to compare.
    if (c.barMax) {
      EXPECT_EQ(host_.progressValue, c.value) << c.cur;
    }
  }
  fake_.Finish(cOk);
  EXPECT_EQ(host_.progressValue, 0);
  EXPECT_EQ(host_.progressMax, 100);
}

TEST_F(BatchTest, RelativeNamesReachTheEncoderAsAbsoluteFiles) {
  // The member initializer notes the old folder before the constructor body changes it. The
  // destructor goes back even when an ASSERT leaves the test early, so later tests do not run
  // inside a deleted temporary folder.
  struct CurrentFolder {
    const QString previous = QDir::currentPath();
    explicit CurrentFolder(const QString& folder) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(previous); }
  } inside(dir_.path());
  // Passed on as typed, the first name would look like an option to the encoder and the second
  // like an address. A full path starts with a slash and can be neither.
  for (const char* name : {"-y.avi", "http:clip.avi"}) {
    test::Touch(dir_.path() + "/" + name);
    host_.Add(name);
  }
  settings_.samefolder = true;
  batch_.Start();
  for (const char* name : {"-y", "http:clip"}) {
    ASSERT_FALSE(fake_.jobs.empty());
    EXPECT_EQ(QString::fromStdString(fake_.jobs.back().in), dir_.path() + "/" + name + ".avi");
    EXPECT_EQ(batch_.JobTarget(), dir_.path() + "/" + name + ".mp3");
    fake_.Finish(cOk);
  }
}

// A job that fails part-way (a full disk) or is stopped leaves an existing
// file as it was, even when it was allowed to replace it.
TEST_F(BatchTest, AFailedOrStoppedJobLeavesTheFileItWouldReplace) {
  List(1);
  settings_.askoverwrite = false;
  const QString existing = out_ + "/clip0.mp3";
  // The file closes when the lambda returns, so the bytes are on disk before the next step. An
  // ASSERT inside it leaves the lambda, not the test.
  const auto write = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  write(existing, "the old song");
  // Both endings without success run against the same old file. They differ in the status: "Ready"
  // after a stop, "Failed" after an error, even though the log text is the same.
  for (const bool stopped : {false, true}) {
    batch_.Start();
    write(fake_.jobs.back().Output(), "half a new so");  // what the encoder wrote
    if (stopped) batch_.Stop();
    fake_.Finish(cError, stopped, "No space left on device");
    EXPECT_EQ(host_.statuses[0], stopped ? "Ready" : "Failed");
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "the old song");
    // QDir leaves dot files out unless Hidden is given, and a hidden file left by the job is just
    // what this looks for.
    EXPECT_EQ(QDir(out_).entryList(QDir::Files | QDir::Hidden), QStringList{"clip0.mp3"});
  }
  // Success replaces it, with the permissions it had.
  QFile::setPermissions(existing, QFile::ReadOwner | QFile::WriteOwner);
  batch_.Start();
  write(fake_.jobs.back().Output(), "the new song");
  fake_.Finish(cOk);
  QFile f(existing);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "the new song");
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(existing).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(QDir(out_).entryList(QDir::Files | QDir::Hidden), QStringList{"clip0.mp3"});
}

// A run killed mid-job left its hidden file; the next job into that folder
// removes it, and only it.
TEST_F(BatchTest, AJobRemovesWhatAKilledRunLeftInItsFolder) {
  List(1);
  const QString leftover = test::Touch(out_ + "/.mevane-Ab12Cd.mp3");
  const QString young = test::Touch(out_ + "/.mevane-Young1.mp3");
  {
    QFile f(leftover);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // An hour old by its modification time, while the other file is fresh. Age is what separates a
    // dead run's file from one still in use, as their names have the same form.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  }
  batch_.Start();
  EXPECT_FALSE(QFile::exists(leftover));
  EXPECT_TRUE(QFile::exists(young)) << "it may be a running job's of another window";
  fake_.Finish(cOk);
}

// Here the failure is found before any job exists. Unlike a converter that cannot start, it does
// not make Start throw: the row gets the reason and the batch ends, leaving the second item
// "Ready".
TEST_F(BatchTest, AnOutputFolderThatTakesNoFileFailsTheItem) {
  List(2);
  settings_.output = dir_.path() + "/src/clip0.avi";  // a file, not a folder
  batch_.Start();
  EXPECT_TRUE(fake_.jobs.empty());
  EXPECT_EQ(host_.statuses, (QStringList{"Failed", "Ready"}));
  EXPECT_TRUE(host_.details[0].startsWith("Cannot create a file in")) << host_.details[0].toStdString();
  EXPECT_FALSE(batch_.Running());
}

// The encoder prints the output's name: a line break in the output folder's
// name never reaches it; the file still lands in that folder.
TEST_F(BatchTest, TheEncoderGetsAnOutputNameWithoutLineBreaks) {
  // The text after the line break resembles the encoder's own progress output. Printed as part of
  // a file name, it could be read as a real time of 99 hours.
  const QString folder = dir_.path() + "/out\nsize= time=99:00:00.00 bitrate=";
  ASSERT_TRUE(QDir().mkpath(folder));
  settings_.output = folder;
  // The same trap in the source's name, shaped like a duration line.
  host_.Add(test::Touch(dir_.path() + "/src/clip\n  Duration: 00:00:01.00,.avi"));
  batch_.Start();
  ASSERT_EQ(fake_.jobs.size(), 1u);
  const QString written = fake_.jobs[0].Output();
  EXPECT_FALSE(written.contains('\n')) << written.toStdString();
  // The encoder gets a path through a symbolic link whose name has no line break. The link points
  // to the real folder, so both paths resolve to one file.
  EXPECT_EQ(QFileInfo(QFileInfo(written).absolutePath()).symLinkTarget(), folder);
  EXPECT_EQ(QFileInfo(written).canonicalFilePath(), QFileInfo(batch_.JobFile()).canonicalFilePath());
  fake_.Finish(cOk);
  EXPECT_TRUE(QFile::exists(folder + "/clip\n  Duration: 00:00:01.00,.mp3"));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(written).absolutePath()));  // the private link is gone
}
