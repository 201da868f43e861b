#pragma once
// One media file opened with the MediaInfo library, read one parameter at a
// time. The library runs in the media probe's helper process (mediaprobe.h),
// so a damaged file costs a few seconds at most: a file the helper takes too
// long over, or fails on, reads like one the library cannot read. When the
// library is missing, every reader gives an empty text or 0.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "app/mediaprobe.h"

namespace mevane {

// The text before the first Delimiter, or "" when there is none.
QString TextBefore(const QString& Delimiter, const QString& Text);

// MediaInfo's integer texts: "5040.000" and "128000 / 64000" read as their
// leading whole number; an empty or malformed text gives Default.
std::int64_t StrToInt64Default(const QString& Text, std::int64_t Default);

// MediaInfo's decimal texts, always with a point whatever the locale; the
// part before a "/" counts. An empty or malformed text gives Default.
double StrToFloatDefault(const QString& Text, double Default);

class TMediaInfoDll {
 public:
  enum TStreamKind { skGeneral = 0, skVideo = 1, skAudio = 2, skText = 3 };

  explicit TMediaInfoDll(const QString& FileName);
  // Opens FileName and reads ReadAtOnce with the opening, in one exchange
  // with the media probe's helper: a caller that reads several parameters
  // of many files names them here. Get answers them from what was read.
  TMediaInfoDll(const QString& FileName, const QList<TProbeQuery>& ReadAtOnce);
  // What a row of the file list shows: the parameters VideoCodec(),
  // GetAudioCodec(0) and GetLength() read.
  static const QList<TProbeQuery>& CodecsAndLength();
  ~TMediaInfoDll();
  TMediaInfoDll(const TMediaInfoDll&) = delete;
  TMediaInfoDll& operator=(const TMediaInfoDll&) = delete;

  // True when the MediaInfo library could be loaded on this machine.
  static bool LibraryLoaded();

  QString Get(TStreamKind kind, int stream, const QString& parameter) const;

  int GetLength() const;  // milliseconds
  QString VideoCodec() const;
  QString GetAudioCodec(int stream) const;
  int Width() const;
  int Height() const;
  double FrameRate() const;
  double VideoBitrate() const;
  int AudioCount() const;
  QString GetAudioLanguage(int stream) const;
  int GetAudioBitrate(int stream) const;
  int GetAudioChannels(int stream) const;
  int GetAudioSampleRate(int stream) const;
  QString GetAudioBitrateMode(int stream) const;
  QString GetTextLanguage(int stream) const;
  QString Title() const;
  QString Genre() const;
  QString Copyright() const;
  QString Comments() const;
  QString FolderName() const;
  QString CompleteName() const;
  QString GetFileName() const;
  QString GetFileExtension() const;
  int TextCount() const;
  int VideoStreamsCount() const;
  // Strict: a size text that is no number raises EConvertError.
  std::int64_t FileSize() const;

 private:
  int GetInt(TStreamKind kind, int stream, const QString& parameter) const;

  TProbeFile fileHandle;
  // Parameters read with the opening, and their texts.
  QList<TProbeQuery> readAtOnce;
  QStringList readTexts;
};

}  // namespace mevane
