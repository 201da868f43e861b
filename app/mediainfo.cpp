/*
 * Reads the properties of one media file as texts from the shared media probe and turns them into
 * numbers where a caller wants numbers. The constructor opens the file and the destructor gives
 * its handle back. In between, the readers go through Get, which answers from the texts fetched
 * with the opening or else asks the helper process. The numeric readers pass that text to the two
 * parsers, so a failed read shows as 0, except in FileSize, which throws.
 */
#include "app/mediainfo.h"

#include <QLocale>
#include <limits>

#include "app/mediaprobe.h"
#include "platform/core/exceptions.h"

namespace mevane {

namespace {

// The parameters of the readers that a row of the file list shows.
const QString CodecParameter = QStringLiteral("Codec/String");
const QString DurationParameter = QStringLiteral("Duration");

// Saturates instead of wrapping: 3000000000 becomes 2147483647, not a negative number.
int ClampToInt(std::int64_t value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace

// A Delimiter at the very start gives an empty text too, so the result can't tell that case from a
// missing one. The parsers below test contains() first, because a text without the delimiter must
// stay whole.
QString TextBefore(const QString& Delimiter, const QString& Text) {
  const qsizetype at = Text.indexOf(Delimiter);
  return at < 0 ? QString() : Text.left(at);
}

std::int64_t StrToInt64Default(const QString& Text, std::int64_t Default) {
  QString t = Text;
  // The fraction is cut, not rounded: "5040.900" gives 5040, while ".5" leaves nothing and gives
  // Default.
  if (t.contains('.')) t = TextBefore(".", t);
  if (t.contains('/')) t = TextBefore("/", t);
  t = t.trimmed();
  if (t.isEmpty()) return Default;
  bool ok = false;
  const qlonglong value = t.toLongLong(&ok, 10);
  // A number too large for 64 bits fails the conversion as well and gives Default.
  return ok ? value : Default;
}

double StrToFloatDefault(const QString& Text, double Default) {
  QString t = Text;
  if (t.contains('/')) t = TextBefore("/", t);
  t = t.trimmed();
  if (t.isEmpty()) return Default;
  QLocale c = QLocale::c();
  // The C locale would otherwise take "1,234" as 1234; now it counts as malformed.
  c.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double value = c.toDouble(t, &ok);
  return ok ? value : Default;
}

TMediaInfoDll::TMediaInfoDll(const QString& FileName) : fileHandle(TMediaProbe::Shared().Open(FileName)) {}

TMediaInfoDll::TMediaInfoDll(const QString& FileName, const QList<TProbeQuery>& ReadAtOnce) {
  // Assigned here and not in an initializer list: readTexts is declared after fileHandle, so it
  // would not be constructed yet when Open fills it.
  fileHandle = TMediaProbe::Shared().Open(FileName, ReadAtOnce, readTexts);
  // Open may return fewer texts than queries when they don't fit into one batch. Cutting the list
  // keeps both index-aligned, and Get asks for the rest singly.
  readAtOnce = ReadAtOnce.first(readTexts.size());
}

const QList<TProbeQuery>& TMediaInfoDll::CodecsAndLength() {
  static const QList<TProbeQuery> parameters{
      {skVideo, 0, CodecParameter}, {skAudio, 0, CodecParameter}, {skGeneral, 0, DurationParameter}};
  return parameters;
}

TMediaInfoDll::~TMediaInfoDll() { TMediaProbe::Shared().Close(fileHandle); }

bool TMediaInfoDll::LibraryLoaded() { return TMediaProbe::Shared().LibraryLoaded(); }

QString TMediaInfoDll::Get(TStreamKind kind, int stream, const QString& parameter) const {
  // Searched before the handle is checked, so these texts stay readable even if the helper has
  // since been restarted. After CodecsAndLength, audio stream 0's codec is found here, stream 1's
  // is not.
  for (qsizetype i = 0; i < readAtOnce.size(); ++i) {
    const TProbeQuery& read = readAtOnce[i];
    if (read.Kind == kind && read.Stream == stream && read.Parameter == parameter) return readTexts[i];
  }
  if (fileHandle.Handle == 0 || stream < 0) return QString();
  return TMediaProbe::Shared().Get(fileHandle, kind, stream, parameter);
}

int TMediaInfoDll::GetInt(TStreamKind kind, int stream, const QString& parameter) const {
  // 0 can mean a real zero, a missing parameter or an unreadable file.
  return ClampToInt(StrToInt64Default(Get(kind, stream, parameter), 0));
}

int TMediaInfoDll::GetLength() const { return GetInt(skGeneral, 0, DurationParameter); }
QString TMediaInfoDll::VideoCodec() const { return Get(skVideo, 0, CodecParameter); }
QString TMediaInfoDll::GetAudioCodec(int stream) const { return Get(skAudio, stream, CodecParameter); }
int TMediaInfoDll::Width() const { return GetInt(skVideo, 0, "Width"); }
int TMediaInfoDll::Height() const { return GetInt(skVideo, 0, "Height"); }
double TMediaInfoDll::FrameRate() const { return StrToFloatDefault(Get(skVideo, 0, "FrameRate"), 0); }
double TMediaInfoDll::VideoBitrate() const { return StrToFloatDefault(Get(skVideo, 0, "BitRate"), 0); }
int TMediaInfoDll::AudioCount() const { return GetInt(skGeneral, 0, "AudioCount"); }
QString TMediaInfoDll::GetAudioLanguage(int stream) const { return Get(skAudio, stream, "Language/String"); }
int TMediaInfoDll::GetAudioBitrate(int stream) const { return GetInt(skAudio, stream, "BitRate"); }
int TMediaInfoDll::GetAudioChannels(int stream) const { return GetInt(skAudio, stream, "Channels"); }
int TMediaInfoDll::GetAudioSampleRate(int stream) const { return GetInt(skAudio, stream, "SamplingRate"); }
QString TMediaInfoDll::GetAudioBitrateMode(int stream) const { return Get(skAudio, stream, "BitRate_Mode"); }
QString TMediaInfoDll::GetTextLanguage(int stream) const { return Get(skText, stream, "Language/String"); }

QString TMediaInfoDll::Title() const {
  const QString title = Get(skGeneral, 0, "Title");
  return title.isEmpty() ? Get(skVideo, 0, "Title") : title;
}

QString TMediaInfoDll::Genre() const { return Get(skGeneral, 0, "Genre"); }
QString TMediaInfoDll::Copyright() const { return Get(skGeneral, 0, "Copyright"); }
QString TMediaInfoDll::Comments() const { return Get(skGeneral, 0, "Comment"); }
QString TMediaInfoDll::FolderName() const { return Get(skGeneral, 0, "FolderName"); }
QString TMediaInfoDll::CompleteName() const { return Get(skGeneral, 0, "CompleteName"); }
QString TMediaInfoDll::GetFileName() const { return Get(skGeneral, 0, "FileName"); }
QString TMediaInfoDll::GetFileExtension() const { return Get(skGeneral, 0, "FileExtension"); }
int TMediaInfoDll::TextCount() const { return GetInt(skGeneral, 0, "TextCount"); }
int TMediaInfoDll::VideoStreamsCount() const { return GetInt(skGeneral, 0, "VideoCount"); }

std::int64_t TMediaInfoDll::FileSize() const {
  const QString text = Get(skGeneral, 0, "FileSize");
  bool ok = false;
  const qlonglong size = text.toLongLong(&ok, 10);
  // An empty text ends here too, so a file that could not be opened raises instead of reporting
  // size 0.
  if (!ok) throw EConvertError(FormatMessage("'%s' is not a valid integer value", text.toStdString().c_str()));
  return size;
}

}  // namespace mevane
