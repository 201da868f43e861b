// The program as a whole, started as its own process.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ProgramRun {
  bool finished = false;
  int exitCode = -1;
};

ProgramRun RunProgram(const QStringList& args, const QString& home) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home);
  env.insert("XDG_CONFIG_HOME", home + "/config");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(env);
  program.start(MEVANE_PROGRAM, args);
  ProgramRun run;
  run.finished = program.waitForFinished(30000);
  if (!run.finished) program.kill(), program.waitForFinished();
  run.exitCode = program.exitCode();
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
