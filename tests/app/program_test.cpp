// The program as a whole, started as its own process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ProgramRun {
  bool finished = false;
  int exitCode = -1;
};

ProgramRun RunProgram(const QStringList& args, const QString& home, QString* errors = nullptr) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home);
  env.insert("XDG_CONFIG_HOME", home + "/config");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(env);
  const bool viaShell = !args.isEmpty() && args.first() == "-c";
  program.start(viaShell ? QString("/bin/sh") : QString(MEVANE_PROGRAM), args);
  ProgramRun run;
  run.finished = program.waitForFinished(30000);
  if (!run.finished) program.kill(), program.waitForFinished();
  run.exitCode = program.exitCode();
  if (errors) *errors = QString::fromUtf8(program.readAllStandardError());
  return run;
}

}  // namespace

TEST(Program, UnattendedRunWithNothingToConvertEndsWithCodeOne) {
  QTemporaryDir home;
  const QString empty = home.path() + "/empty folder";
  QDir().mkpath(empty);
  for (const QStringList& args : {QStringList{"/AUTOMATE"}, QStringList{"/automate", empty},
                                  QStringList{"/AUTOMATE", home.path() + "/missing.avi"}}) {
    const ProgramRun run = RunProgram(args, home.path());
    EXPECT_TRUE(run.finished) << args.join(' ').toStdString();
    EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
  }
  // No output anywhere: not beside the inputs, not in the music folder.
  EXPECT_TRUE(QDir(empty).isEmpty());
  EXPECT_TRUE(QDir(home.path() + "/Music").isEmpty());
}

// A name that is not UTF-8 cannot be listed; the unattended run says it
// skipped it rather than ending as if nothing was given.
TEST(Program, UnattendedRunReportsANameThatIsNotUtf8) {
  QTemporaryDir home;
  const QByteArray bad = QFile::encodeName(home.path()) + "/clip\xff.avi";
  {
    const int fd = ::open(bad.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  // The shell hands the program the raw bytes, which QProcess cannot.
  QString errors;
  const ProgramRun run = RunProgram(
      {"-c", "exec \"$0\" /AUTOMATE \"$1\"/\"$(printf 'clip\\377.avi')\"", MEVANE_PROGRAM, home.path()},
      home.path(), &errors);
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(errors.contains("clip\\xFF.avi: the name is not valid UTF-8")) << errors.toStdString();
}
