#pragma once
// The pure parts of a batch: where an item's audio file goes, which
// arguments the encoder gets for it, and which encoder runs.

#include <QString>
#include <array>
#include <string>

#include "app/config.h"

namespace mevane {

inline constexpr std::array<const char*, 2> OutputExtensions = {"mp3", "wav"};
inline constexpr std::array<const char*, 2> SaveFilters = {"MP3 files (*.mp3)|*.mp3", "WAV files (*.wav)|*.wav"};

// The format's entry in the tables above: 0 for MP3, 1 for any other codec
// (WAV, as the encoder profile has it).
int FormatIndex(const config& Config);

// FileName with the extension of its last component replaced by Extension
// (".mp3"), or Extension appended when it has none.
QString ChangeFileExt(const QString& FileName, const QString& Extension);

struct TOutputTarget {
  QString path;    // the audio file to write
  QString folder;  // where the save dialog starts
};

// Next to the source with samefolder, else in the output folder; the
// extension is the one of the chosen format.
TOutputTarget OutputPathFor(const config& Config, const QString& source);

// The encoder arguments after the input: format options and the output
// file, quoted so that any name reaches the encoder as one argument.
std::string EncoderProfile(const config& Config, const QString& output);

// ffmpeg beside the program, else the one on PATH; "ffmpeg" when there is
// none (the job then fails with the start error).
QString EncoderPath();

// Whether two paths name the same file (for files that exist, through links
// too).
bool SameFile(const QString& a, const QString& b);

}  // namespace mevane
