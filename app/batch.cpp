#include "app/batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/utils.h"
#include "platform/core/exceptions.h"
#include "engine/cmdline.h"
#include "engine/jobfile.h"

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

QString CreateJobFile(const QString& target) {
  const QFileInfo info(target);
  // What jobs of a killed run left in this folder goes first.
  SweepJobFiles(QFile::encodeName(info.absolutePath()).toStdString());
  const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
  // Nothing of the target's own name: the encoder prints this name, and it
  // must hold no line break or other text of the user's.
  QByteArray name = QFile::encodeName(info.absolutePath() + "/" + kJobFilePrefix + "XXXXXX" + suffix);
  const int fd = ::mkostemps(name.data(), static_cast<int>(QFile::encodeName(suffix).size()), O_CLOEXEC);
  if (fd < 0)
    throw Exception(FormatMessage("Cannot create a file in %s: %s", QFile::encodeName(info.absolutePath()).constData(),
                                  std::strerror(errno)));
  struct stat st {};
  mode_t mode = 0;
  if (::stat(QFile::encodeName(target).constData(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode = ::umask(0);
    ::umask(mode);
    mode = 0666 & ~mode;
  }
  ::fchmod(fd, mode);
  ::close(fd);
  return QFile::decodeName(name);
}

void ReplaceWithJobFile(const QString& temp, const QString& target) {
  if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
    throw Exception(FormatMessage("Cannot replace %s: %s", QFile::encodeName(target).constData(), std::strerror(errno)));
}

QString EncoderFailureLine(const QString& Log, const QStringList& JobPaths, const QString& Target) {
  const auto ownMessage = [](const QString& line) {
    if (line.trimmed().isEmpty() || line.front().isSpace()) return false;
    static const char* const notMessages[] = {"Conversion failed!", "Input #",   "Output #",
                                              "Stream mapping:",    "Press [q]", "ffmpeg version "};
    for (const char* start : notMessages)
      if (line.startsWith(QLatin1String(start))) return false;
    // "video:0kB audio:17kB subtitle:0kB ..."
    return !(line.startsWith(QLatin1String("video:")) && line.contains(QLatin1String(" audio:")));
  };
  QStringList lines = QString(Log).replace('\r', '\n').split('\n');
  lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
  const auto message = std::find_if(lines.crbegin(), lines.crend(), ownMessage);
  QString chosen = (message != lines.crend() ? *message : lines.isEmpty() ? QString() : lines.last()).trimmed();
  for (const QString& path : JobPaths)
    if (!path.isEmpty()) chosen.replace(path, Target);
  for (const QString& path : JobPaths) {
    const QString name = QFileInfo(path).fileName();
    if (!name.isEmpty()) chosen.replace(name, QFileInfo(Target).fileName());
  }
  return chosen;
}

// ---- TBatch ---------------------------------------------------------------

TBatch::TBatch(const config& Settings, TConverter& Converter, TBatchHost& Host)
    : settings_(Settings), converter_(Converter), host_(Host) {}

TBatch::~TBatch() {
  // The converter outlives the batch: it must not call back into it.
  converter_.OnError = nullptr;
  converter_.OnFinished = nullptr;
  converter_.OnStatus = nullptr;
}

void TBatch::Start() {
  running_ = true;
  stopRequested_ = false;
  outputs_.clear();
  converter_.OnError = [this](TObject* Sender) { DoOnConvertError(Sender); };
  converter_.OnFinished = [this](TObject* Sender, TConvertResult AResult) { DoOnConvertFinished(Sender, AResult); };
  converter_.OnStatus = [this](TObject* Sender, TPortalStatus status, int AMin, int AMax, int ACur) {
    DoOnConvertStatus(Sender, status, AMin, AMax, ACur);
  };
  // A row that this run does not reach must not show the result of the
  // last one: a failure at the first file would leave the others "Done!".
  for (int i = 0; i < host_.ItemCount(); ++i) SetStatus(i, "Ready");
  ConvertItem(0);
}

void TBatch::Stop() {
  converter_.Cancel();
  stopRequested_ = true;
}

void TBatch::SetStatus(int i, const QString& status, const QString& detail) {
  if (OnItemStatus) OnItemStatus(i, status, detail);
}

void TBatch::Progress(int value, int maximum) {
  if (OnProgress) OnProgress(value, maximum);
}

bool TBatch::IsListedSource(const QString& path) const {
  for (int i = 0; i < host_.ItemCount(); ++i)
    if (SameFile(host_.ItemPath(i), path)) return true;
  return false;
}

QString TBatch::ChooseOutput(int i) {
  const QString source = host_.ItemPath(i);
  const TOutputTarget target = OutputPathFor(settings_, source);
  const int codec = FormatIndex(settings_);
  const auto saveAs = [&]() -> QString {
    const QString chosen = host_.AskSaveAs(target.folder, SaveFilters[codec], OutputExtensions[codec]);
    // A source file is never overwritten, whatever name was picked.
    return chosen.isEmpty() || IsListedSource(chosen) ? QString() : chosen;
  };
  // The output would replace a file of the list (an audio source converted
  // in its own folder): only another name will do.
  if (IsListedSource(target.path)) return saveAs();
  if (!QFileInfo::exists(target.path)) return target.path;
  // An earlier item of this batch wrote the file: ask even when the
  // settings say not to, or one output would silently replace the other.
  bool writtenByBatch = false;
  for (const QString& written : outputs_) writtenByBatch = writtenByBatch || SameFile(written, target.path);
  if (!settings_.askoverwrite && !writtenByBatch) return target.path;
  if (host_.ConfirmOverwrite()) return target.path;
  return saveAs();
}

void TBatch::ConvertItem(int i) {
  for (; i < host_.ItemCount() && !stopRequested_; ++i) {
    converter_.item = i;
    const QString output = ChooseOutput(i);
    // A skipped item keeps its status and no file is touched.
    if (output.isEmpty()) continue;
    SetStatus(i, "Processing...");
    // Absolute names: a relative "-name" or "proto:name" would reach the
    // encoder as an option or an address instead of a file.
    const QString source = QFileInfo(host_.ItemPath(i)).absoluteFilePath();
    job_ = TJobOutput{QFileInfo(output).absoluteFilePath(), {}, {}};
    QString encoderOutput;
    try {
      job_.temp = CreateJobFile(job_.target);
      const QFileInfo temp(job_.temp);
      outputFolder_ = std::make_unique<TPlainName>(QFile::encodeName(temp.absolutePath()).toStdString(), "out");
      encoderOutput = QFile::decodeName(QByteArray::fromStdString(outputFolder_->Path())) + "/" + temp.fileName();
      job_.printed = encoderOutput;
    } catch (const Exception& e) {
      Fail(i, QString::fromStdString(e.Message()));
      return;
    }
    try {
      // The job holds its file while it runs and flushes it before it reports success.
      converter_.DoConvert(source.toStdString(), QFile::encodeName(job_.temp).toStdString(),
                           EncoderPath().toStdString(), EncoderProfile(settings_, encoderOutput));
    } catch (...) {
      // No job started, so none will report its end: end the batch here, or
      // the window would stay busy and never close.
      RemovePartialOutput();
      SetStatus(i, "Failed");
      End();
      throw;
    }
    return;
  }
  End();
}

void TBatch::DoOnConvertStatus(TObject*, TPortalStatus, int, int AMax, int ACur) {
  // An input of unknown length gives no percentage: show that work goes on.
  if (AMax == 0) {
    Progress(0, 0);
    return;
  }
  Progress(std::clamp(ACur, 0, 100), 100);
}

void TBatch::DoOnConvertFinished(TObject* Sender, TConvertResult AResult) {
  if (AResult == cError) {
    DoOnConvertError(Sender);
    return;
  }
  Progress(0, 100);
  const int i = converter_.item;
  try {
    ReplaceWithJobFile(job_.temp, job_.target);
  } catch (const Exception& e) {
    Fail(i, QString::fromStdString(e.Message()));
    return;
  }
  job_.temp.clear();
  outputFolder_.reset();
  SetStatus(i, "Done!");
  outputs_ << job_.target;
  if (!stopRequested_ && i + 1 < host_.ItemCount()) {
    ConvertItem(i + 1);
    return;
  }
  End();
}

void TBatch::DoOnConvertError(TObject*) {
  Progress(0, 100);
  // Read before the job's names go.
  const QString why =
      EncoderFailureLine(QString::fromStdString(converter_.LastErrorText()), {job_.printed, job_.temp}, job_.target);
  RemovePartialOutput();
  const int i = converter_.item;
  if (converter_.LastJobCancelled()) {
    // Stopped by the user: nothing was converted, the item can go again.
    SetStatus(i, "Ready");
  } else {
    SetStatus(i, "Failed", why);
  }
  End();
}

void TBatch::Fail(int i, const QString& why) {
  RemovePartialOutput();
  SetStatus(i, "Failed", why);
  End();
}

void TBatch::RemovePartialOutput() {
  // Only the job's own file goes: the target was never written.
  if (!job_.temp.isEmpty()) QFile::remove(job_.temp);
  job_.temp.clear();
}

void TBatch::End() {
  running_ = false;
  job_ = TJobOutput{};
  outputFolder_.reset();
  if (OnEnded) OnEnded();
}

}  // namespace mevane
