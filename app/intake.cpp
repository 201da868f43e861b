#include "app/intake.h"

#include <QFileInfo>

#include "platform/core/videofile.h"

namespace mevane {

QString OpenDialogFilter() { return QString(VideoFilesFilter) + "|" + VideoTypesFilter + "|" + FlashVideoFilter; }

QString DurationText(qint64 ms) {
  if (ms < 0) ms = 0;
  const qint64 hours = ms / 3600000;
  const qint64 minutes = (ms / 60000) % 60;
  const qint64 seconds = (ms / 1000) % 60;
  return QString::asprintf("%.2lld:%.2lld:%.2lld", static_cast<long long>(hours), static_cast<long long>(minutes),
                           static_cast<long long>(seconds));
}

bool IsMyFile(const QString& fname) { return IsVideoFileName(fname.toStdString()); }

TCommandLineIntake TakeCommandLine(const QStringList& args) {
  TCommandLineIntake intake;
  for (const QString& arg : args) {
    const QFileInfo info(arg);
    // A name that only looks like a video is no file to convert; a folder
    // named like one is scanned (and stays out of the list).
    if (IsMyFile(arg) && info.isFile()) intake.files << arg;
    if (info.isDir()) intake.folders << arg;
  }
  intake.automate = !args.isEmpty() && args.first().toUpper() == "/AUTOMATE";
  return intake;
}

}  // namespace mevane
