#include "app/mediainfo.h"

#include <langinfo.h>

#include <QLocale>
#include <clocale>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform/core/exceptions.h"

// The loader header defines its function pointers as statics: it belongs to
// this one file. Without UNICODE it binds the UTF-8 entry points.
#include <MediaInfoDLL/MediaInfoDLL.h>

namespace mevane {

namespace {

// The library turns the UTF-8 names it is given into the C library's
// multibyte form to open them: without a UTF-8 character type (no LANG at
// all, the "C" locale) every non-ASCII name fails to open. Qt treats file
// names as UTF-8 whatever the locale, so the character type follows it.
void EnsureUtf8CharacterType() {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset && std::strcmp(codeset, "UTF-8") == 0) return;
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Loads the library once for the whole program and sets the options every
// file needs. "Legacy" brings back the "Codec/String" parameters that the
// list and the properties dialog read.
bool EnsureLibrary() {
  static std::once_flag once;
  static bool loaded = false;
  std::call_once(once, [] {
    EnsureUtf8CharacterType();
    loaded = MediaInfoDLL_Load() != static_cast<size_t>(-1) && MediaInfo_New && MediaInfo_Get;
    if (loaded) MediaInfo_Option(nullptr, "Legacy", "1");
  });
  return loaded;
}

int ClampToInt(std::int64_t value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace

QString TextBefore(const QString& Delimiter, const QString& Text) {
  const qsizetype at = Text.indexOf(Delimiter);
  return at < 0 ? QString() : Text.left(at);
}

std::int64_t StrToInt64Default(const QString& Text, std::int64_t Default) {
  QString t = Text;
  if (t.contains('.')) t = TextBefore(".", t);
  if (t.contains('/')) t = TextBefore("/", t);
  t = t.trimmed();
  if (t.isEmpty()) return Default;
  bool ok = false;
  const qlonglong value = t.toLongLong(&ok, 10);
  return ok ? value : Default;
}

double StrToFloatDefault(const QString& Text, double Default) {
  QString t = Text;
  if (t.contains('/')) t = TextBefore("/", t);
  t = t.trimmed();
  if (t.isEmpty()) return Default;
  QLocale c = QLocale::c();
  c.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double value = c.toDouble(t, &ok);
  return ok ? value : Default;
}

TMediaInfoDll::TMediaInfoDll(const QString& FileName) {
  if (!EnsureLibrary()) return;
  fileHandle = MediaInfo_New();
  if (!fileHandle) return;
  // Names and texts cross the 8-bit interface as UTF-8, whatever the locale.
  MediaInfo_Option(fileHandle, "CharSet", "UTF-8");
  // A file that cannot be opened simply yields empty values.
  MediaInfo_Open(fileHandle, FileName.toUtf8().constData());
  MediaInfo_Option(nullptr, "Complete", "");
}

TMediaInfoDll::~TMediaInfoDll() {
  if (!fileHandle) return;
  MediaInfo_Close(fileHandle);
  MediaInfo_Delete(fileHandle);
}

bool TMediaInfoDll::LibraryLoaded() { return EnsureLibrary(); }

QString TMediaInfoDll::Get(TStreamKind kind, int stream, const QString& parameter) const {
  if (!fileHandle || stream < 0) return QString();
  const char* text = MediaInfo_Get(fileHandle, static_cast<MediaInfo_stream_C>(kind), static_cast<size_t>(stream),
                                   parameter.toUtf8().constData(), MediaInfo_Info_Text, MediaInfo_Info_Name);
  return text ? QString::fromUtf8(text) : QString();
}

int TMediaInfoDll::GetInt(TStreamKind kind, int stream, const QString& parameter) const {
  return ClampToInt(StrToInt64Default(Get(kind, stream, parameter), 0));
}

int TMediaInfoDll::GetLength() const { return GetInt(skGeneral, 0, "Duration"); }
QString TMediaInfoDll::VideoCodec() const { return Get(skVideo, 0, "Codec/String"); }
QString TMediaInfoDll::GetAudioCodec(int stream) const { return Get(skAudio, stream, "Codec/String"); }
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
  if (!ok) throw Exception(FormatMessage("'%s' is not a valid integer value", text.toStdString().c_str()));
  return size;
}

}  // namespace mevane
