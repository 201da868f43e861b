/*
 * Turns raw program arguments into lists of files and folders, and formats text for the open
 * dialog and duration column. ProgramArguments drops and reports undecodable names;
 * TakeCommandLine then sorts the rest by name and by what is on disk. No state is kept between
 * calls.
 */
#include "app/intake.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <cstdio>

#include "platform/core/videofile.h"

namespace mevane {

QString OpenDialogFilter() { return QString(VideoFilesFilter) + "|" + VideoTypesFilter + "|" + FlashVideoFilter; }

QString DurationText(qint64 ms) {
  // Negative lengths show as 00:00:00. Fractions are cut, not rounded: 3725999 gives 01:02:05.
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
  // The emptiness test comes first because first() needs a non-empty list.
  intake.automate = !args.isEmpty() && args.first().toUpper() == "/AUTOMATE";
  return intake;
}

bool IsValidUtf8Name(const QByteArray& name) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // Converting to QString runs the decoding, so hasError() means something only afterwards.
  // Stateless makes a sequence cut off at the end an error too.
  const QString decoded = decoder.decode(name);
  return !decoder.hasError();
}

void ReportSkippedName(const QByteArray& name, const char* why) {
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped as well (\x5C), so a shown \xNN is never literal text from the
    // name.
    if (byte < 0x20 || byte >= 0x7f || byte == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  std::fprintf(stderr, "mevane: skipped %s: %s\n", shown.c_str(), why);
}

QStringList ProgramArguments(int argc, char* const argv[]) {
  QStringList args;
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (IsValidUtf8Name(arg))
      args << QString::fromUtf8(arg);
    else
      ReportSkippedName(arg, "the name is not valid UTF-8");
  }
  return args;
}

}  // namespace mevane
