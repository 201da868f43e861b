#pragma once
// The threads of a benchmark's own process, as the system counts them.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace mevane::bench {

// From the system's status record of this process; 0 when it cannot be read.
inline int ThreadCount() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
    if (line.startsWith("Threads:")) return line.mid(8).trimmed().toInt();
  return 0;
}

// The ids of this process's threads, as the system lists them.
inline QStringList TaskIds() {
  return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

}  // namespace mevane::bench
