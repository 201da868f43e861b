#pragma once
// The settings record and its persistence in the per-user registry store.
// The record is read once when the main window is created and written back
// once when it closes; in between every window works on it in memory.

#include <QString>
#include <array>
#include <string_view>

namespace mevane {

inline constexpr const char* SettingsKey = "Software\\Pellmoor\\mevane\\Settings";

// Option lists the integer settings index into; the settings dialog shows the
// same entries, so an index means the same entry everywhere.
inline constexpr std::array<std::string_view, 7> SampleRates = {"48000", "44100", "32000", "22050",
                                                                "16000", "11025", "8000"};
inline constexpr std::array<std::string_view, 14> Mp3Bitrates = {"320", "256", "224", "192", "160", "128", "112",
                                                                 "96",  "80",  "64",  "56",  "48",  "40",  "32"};
inline constexpr int CodecCount = 2;  // 0 = MP3, 1 = WAV
inline constexpr int ModeCount = 2;   // 0 = mono, 1 = stereo

inline constexpr int ColumnCount = 5;  // File, Format, Path, Duration, Status

struct config {
  QString path;     // the program's folder, with a trailing separator; the shell extension reads it
  QString user;     // stored and loaded only
  QString bitrate;  // stored and loaded only
  QString output;   // output folder of the batch
  QString recent;   // start folder of the open dialog and the folder picker
  bool samefolder = false;
  int width = -1;  // -1 keeps the designed size
  int height = -1;
  bool openfolder = false;
  std::array<int, 6> col{};  // entries 0 to 4 are used
  int codec = 0;
  int mp3srate = 0;
  int mp3mode = 0;
  int mp3bitrate = 0;
  int wavsrate = 0;
  int wavmode = 0;
  bool recurse = false;
  bool askoverwrite = false;
  bool checkupdates = false;
};

// The record a first start gets: every field at its default. programFolder
// and musicFolder are the defaults of path and output.
config DefaultConfig(const QString& programFolder, const QString& musicFolder);

// Reads every value into Config. A value that is missing, stored with another
// type or outside its option list reads as its default, so the record is
// always usable; a store that cannot be opened gives the defaults throughout.
// Creates the key when it does not exist.
void LoadConfig(config& Config);

// Writes every value of Config in one replacement of the store. Nothing is
// written when the key does not exist. Shows and raises nothing: a failed
// save is one line on standard error.
void SaveConfig(const config& Config);

}  // namespace mevane
