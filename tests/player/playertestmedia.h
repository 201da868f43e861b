#pragma once
// What the player tests share: clips generated with ffmpeg into the build
// tree, and an event loop pumped while waiting for the player.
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
#include <thread>
#include <vector>

namespace mevane::playertest {

inline const QString kMediaDir = QStringLiteral(MEVANE_TEST_MEDIA_DIR);

inline QString Media(const QString& name) { return QDir(kMediaDir).filePath(name); }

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
