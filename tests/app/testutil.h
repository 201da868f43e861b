#pragma once
// Helpers of the application tests: temporary trees, generated clips,
// answered dialogs and waiting for the event loop.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "app/dialogs.h"
#include "platform/core/registry.h"
#include "platform/core/thread.h"

namespace mevane::test {

// Writes an empty file (creating its folders) and returns its path.
inline QString Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  return path;
}

// Runs the event loop and the threads' main-thread calls until done() or
// the timeout; returns done().
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    TThread::CheckSynchronize(5);
  }
  return done();
}

// Generates a clip with ffmpeg's test sources; extra are further arguments
// before the output name. Returns false when ffmpeg failed.
inline bool MakeClip(const QString& path, double seconds, const QStringList& extra = {}) {
  QStringList args{"-y",
                   "-v",
                   "error",
                   "-f",
                   "lavfi",
                   "-i",
                   QString("testsrc=size=160x120:rate=10:duration=%1").arg(seconds),
                   "-f",
                   "lavfi",
                   "-i",
                   QString("sine=frequency=440:duration=%1").arg(seconds)};
  args << extra << path;
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", args);
  return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

// A 15 KB damaged MP4 clip: its time-to-sample table claims 2^31 - 1
// entries, which keeps the media information library busy for tens of
// seconds (it needs only a few megabytes meanwhile). Returns false when the
// clip could not be made.
inline bool MakeDamagedClip(const QString& path) {
  const QString whole = path + ".whole.mp4";
  if (!MakeClip(whole, 2, {"-c:v", "mpeg4", "-c:a", "mp2", "-movflags", "+faststart", "-f", "mp4"})) return false;
  QFile source(whole);
  if (!source.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = source.read(15000);
  source.close();
  QFile::remove(whole);
  // The box "stts": type, then version and flags, then the entry count.
  const qsizetype type = bytes.indexOf("stts");
  if (type < 0 || type + 12 > bytes.size()) return false;
  bytes.replace(type + 8, 4, QByteArray("\x7f\xff\xff\xff", 4));
  QFile damaged(path);
  return damaged.open(QIODevice::WriteOnly) && damaged.write(bytes) == bytes.size();
}

struct Message {
  QString text;
  QString caption;
  QMessageBox::Icon icon;
};

// Answers every dialog for the lifetime of the object and records the
// message boxes.
class ScriptedDialogs {
 public:
  ScriptedDialogs() {
    TDialogs d;
    d.Message = [this](QWidget*, const QString& text, const QString& caption, QMessageBox::Icon icon,
                       QMessageBox::StandardButtons) {
      messages.push_back({text, caption, icon});
      if (answers.empty()) return QMessageBox::Ok;
      const QMessageBox::StandardButton answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    };
    d.OpenFiles = [this](QWidget*, const QString& folder, const QString& filter) {
      openFolder = folder;
      openFilter = filter;
      return openFiles;
    };
    d.SelectDirectory = [this](QWidget*, const QString& caption, const QString& folder) {
      directoryCaption = caption;
      directoryStart = folder;
      return directory;
    };
    d.SaveFile = [this](QWidget*, const QString& folder, const QString& filter, const QString& ext) {
      saveFolder = folder;
      saveFilter = filter;
      saveExt = ext;
      ++saveCalls;
      return saveFile;
    };
    previous_ = SetDialogs(std::move(d));
  }
  ~ScriptedDialogs() { SetDialogs(std::move(previous_)); }

  std::vector<Message> messages;
  std::vector<QMessageBox::StandardButton> answers;
  QStringList openFiles;
  QString openFolder, openFilter;
  QString directory, directoryCaption, directoryStart;
  QString saveFile, saveFolder, saveFilter, saveExt;
  int saveCalls = 0;

 private:
  TDialogs previous_;
};

// Empties the settings store before and after a test.
class CleanSettings {
 public:
  CleanSettings() { Wipe(); }
  ~CleanSettings() { Wipe(); }
  static void Wipe() {
    TRegistry reg(HKEY_CURRENT_USER);
    reg.DeleteKey("Software\\Pellmoor");
  }
};

}  // namespace mevane::test
