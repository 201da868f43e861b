#pragma once
// What the player tests share: the process readied for a player under a
// real X display, clips generated with ffmpeg into the build tree, and an
// event loop pumped while waiting for the player.
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/thread.h"
#include "platform/qt/qtsync.h"

namespace mevane::playertest {

inline const QString kMediaDir = QStringLiteral(MEVANE_TEST_MEDIA_DIR);

inline QString Media(const QString& name) { return QDir(kMediaDir).filePath(name); }

// Readies the process for playing under the X display, with SDL's sound going
// to audioDriver, and makes the media folder; false without a display.
inline bool PrepareDisplay(const char* audioDriver) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("SDL_AUDIODRIVER", audioDriver);
  // SDL loads the GL driver at every start and unloads it at the end,
  // leaving what the driver still points at from its globals as "leaks" in
  // an unknown module. Kept resident, those stay reachable.
  for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
    if (dlopen(driver, RTLD_NOW | RTLD_NODELETE)) break;
  QDir().mkpath(kMediaDir);
  return true;
}

// The test program's one application object, with the hook the player's
// threads wake the main thread by. Made once per program.
inline std::unique_ptr<QApplication> StartApplication(const char* programName) {
  static std::string name = programName;
  static int argc = 1;
  static char* argv[] = {name.data(), nullptr};  // QApplication keeps both
  auto app = std::make_unique<QApplication>(argc, argv);
  InstallQtSynchronizeHook();
  return app;
}

inline void StopApplication(std::unique_ptr<QApplication>& app) {
  TThread::SetWakeMainThread({});
  app.reset();
}

// Runs ffmpeg with an argument vector. Called before any thread exists, so
// the sanitizers' fork rules hold.
inline bool Ffmpeg(const QStringList& args) {
  std::vector<QByteArray> storage{"ffmpeg", "-hide_banner", "-loglevel", "error", "-y"};
  for (const QString& a : args) storage.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Makes a clip once; test processes that run side by side each write their
// own temporary file and rename it into place.
inline bool Generate(const QString& name, QStringList args) {
  const QString path = Media(name);
  if (QFile::exists(path)) return true;
  const QString tmp = QDir(kMediaDir).filePath(QString("tmp%1-%2").arg(getpid()).arg(name));
  args << tmp;
  if (!Ffmpeg(args)) return false;
  return std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) == 0;
}

inline bool WriteFile(const QString& name, const QByteArray& data) {
  const QString tmp = QDir(kMediaDir).filePath(QString("tmp%1-%2").arg(getpid()).arg(name));
  QFile f(tmp);
  if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) return false;
  f.close();
  return std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(Media(name)).constData()) == 0;
}

inline QByteArray ReadFile(const QString& name) {
  QFile f(Media(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pumps the event loop until pred holds or timeoutMs passes.
inline bool WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline void Pump(int ms) {
  WaitUntil([] { return false; }, ms);
}

}  // namespace mevane::playertest
