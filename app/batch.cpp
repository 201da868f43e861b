#include "app/batch.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "app/utils.h"
#include "engine/cmdline.h"

namespace mevane {

namespace {

// An index outside its list (never from LoadConfig, but the record is
// public) falls back to the default entry rather than reading past it.
int Index(int value, std::size_t count, int fallback) {
  return value >= 0 && static_cast<std::size_t>(value) < count ? value : fallback;
}

std::string Text(std::string_view s) { return std::string(s); }

}  // namespace

int FormatIndex(const config& Config) { return Config.codec == 0 ? 0 : 1; }

QString ChangeFileExt(const QString& FileName, const QString& Extension) {
  return FileNameWithoutExt(FileName) + Extension;
}

TOutputTarget OutputPathFor(const config& Config, const QString& source) {
  const QString extension = QString(".") + OutputExtensions[FormatIndex(Config)];
  TOutputTarget target;
  if (Config.samefolder) {
    target.path = ChangeFileExt(source, extension);
    target.folder = QFileInfo(source).absolutePath();
  } else {
    QString folder = Config.output;
    while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
    target.path = ChangeFileExt(folder + "/" + ExtractFileName(source), extension);
    target.folder = Config.output;
  }
  return target;
}

std::string EncoderProfile(const config& Config, const QString& output) {
  std::string profile;
  if (Config.codec == 0) {
    profile = "-acodec libmp3lame -ab " + Text(Mp3Bitrates[Index(Config.mp3bitrate, Mp3Bitrates.size(), 5)]) +
              "k -ac " + std::to_string(Index(Config.mp3mode, ModeCount, 1) + 1) + " -ar " +
              Text(SampleRates[Index(Config.mp3srate, SampleRates.size(), 1)]);
  } else {
    profile = "-vn -ac " + std::to_string(Index(Config.wavmode, ModeCount, 1) + 1) + " -ar " +
              Text(SampleRates[Index(Config.wavsrate, SampleRates.size(), 1)]);
  }
  return profile + " " + QuoteArgument(output.toStdString());
}

QString EncoderPath() {
  const QFileInfo beside(ProgramFolder() + "ffmpeg");
  if (beside.isFile() && beside.isExecutable()) return beside.absoluteFilePath();
  const QString onPath = QStandardPaths::findExecutable("ffmpeg");
  return onPath.isEmpty() ? QString("ffmpeg") : onPath;
}

bool SameFile(const QString& a, const QString& b) {
  const QFileInfo fa(a), fb(b);
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

}  // namespace mevane
