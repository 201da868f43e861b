/*
 * Fills the settings record from the per-user registry key and writes it back. LoadConfig first
 * puts a full set of defaults in the record, then replaces each field through a small typed loader
 * that checks what is stored before using it. SaveConfig wraps SaveValues and turns its exceptions
 * into a log line. Loading creates the key while saving only opens an existing one, so a save
 * relies on an earlier load having succeeded. A new setting needs a default, a load line and a
 * save line here.
 */
#include "app/config.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/utils.h"
#include "platform/core/registry.h"

namespace mevane {

namespace {

// Declared ahead because SaveConfig calls it before its definition further down.
void SaveValues(const config& Config);

// Widths by column index. Column 2 starts at width 0, which LoadConfig also accepts as a stored
// width.
constexpr std::array<int, ColumnCount> DefaultColumns = {260, 160, 0, 80, 80};

// Typed readers that give nothing for a missing value or one stored with
// another type, so a damaged or foreign store never stops the program.
std::optional<QString> ReadStringValue(TRegistry& reg, const std::string& name) {
  if (reg.GetDataType(name) != TRegDataType::rdString) return std::nullopt;
  return QString::fromStdString(reg.ReadString(name));
}

// Serves numbers, indexes, sizes and also the booleans, which LoadBool reads as integers.
std::optional<int> ReadIntegerValue(TRegistry& reg, const std::string& name) {
  if (reg.GetDataType(name) != TRegDataType::rdInteger) return std::nullopt;
  return reg.ReadInteger(name);
}

void LoadString(TRegistry& reg, const std::string& name, QString& field, const QString& fallback) {
  field = ReadStringValue(reg, name).value_or(fallback);
}

// An index is kept only when it lies inside its option list.
void LoadIndex(TRegistry& reg, const std::string& name, int& field, int fallback, int count) {
  const std::optional<int> value = ReadIntegerValue(reg, name);
  // With a count of 2, a stored 1 is kept, while 2 or -1 gives the fallback. Code that indexes the
  // option arrays with the field relies on this check.
  field = value && *value >= 0 && *value < count ? *value : fallback;
}

void LoadBool(TRegistry& reg, const std::string& name, bool& field, bool fallback) {
  const std::optional<int> value = ReadIntegerValue(reg, name);
  // Any stored number other than 0 counts as true; only a missing or wrongly typed value gives the
  // fallback.
  field = value ? *value != 0 : fallback;
}

// -1 keeps the designed size; anything else below zero is no size at all.
void LoadSize(TRegistry& reg, const std::string& name, int& field) {
  const std::optional<int> value = ReadIntegerValue(reg, name);
  // A stored -5 becomes -1, while 0 and any positive number pass unchanged, as there is no upper
  // limit here.
  field = value && *value >= -1 ? *value : -1;
}

}  // namespace

config DefaultConfig(const QString& programFolder, const QString& musicFolder) {
  config c;
  c.path = programFolder;
  c.user = "User";
  c.bitrate = "1394";
  c.output = musicFolder;
  c.recent = programFolder;
  c.samefolder = false;
  c.width = -1;
  c.height = -1;
  c.openfolder = false;
  // Only the entries below ColumnCount are set; the sixth element of col keeps the zero from its
  // initializer.
  for (int i = 0; i < ColumnCount; ++i) c.col[i] = DefaultColumns[i];
  c.codec = 0;
  // The indexes point into the option lists: rate 1 is 44100, mode 1 is stereo and MP3 bitrate 5
  // is 128. Reordering a list changes what these defaults and every stored index mean.
  c.mp3srate = 1;
  c.mp3mode = 1;
  c.mp3bitrate = 5;
  c.wavsrate = 1;
  c.wavmode = 1;
  c.recurse = false;
  c.askoverwrite = true;
  c.checkupdates = true;
  return c;
}

void LoadConfig(config& Config) {
  const QString music = GetMyMusicFolder();
  const config defaults = DefaultConfig(ProgramFolder(), music);
  // Done before the store is touched, so both early returns below leave a complete record.
  Config = defaults;
  TRegistry reg(HKEY_CURRENT_USER);
  try {
    if (!reg.OpenKey(SettingsKey, true)) return;
  } catch (const Exception&) {
    return;  // an unwritable store: the defaults serve this run
  }
  LoadString(reg, "Path", Config.path, defaults.path);
  LoadString(reg, "user", Config.user, defaults.user);
  LoadString(reg, "bitrate", Config.bitrate, defaults.bitrate);
  LoadString(reg, "output", Config.output, defaults.output);
  // Falls back to the path just loaded, not to the default one, so this line must stay after the
  // one that loads Path.
  LoadString(reg, "recent", Config.recent, Config.path);
  LoadBool(reg, "samefolder", Config.samefolder, defaults.samefolder);
  LoadSize(reg, "width", Config.width);
  LoadSize(reg, "height", Config.height);
  LoadBool(reg, "openfolder", Config.openfolder, defaults.openfolder);
  for (int i = 0; i < ColumnCount; ++i) {
    const std::optional<int> width = ReadIntegerValue(reg, "col" + std::to_string(i));
    // Zero is a valid width here, and only a negative or unreadable one gives the default. Unlike
    // the window size, -1 has no special meaning for a column.
    Config.col[i] = width && *width >= 0 ? *width : defaults.col[i];
  }
  LoadIndex(reg, "codec", Config.codec, defaults.codec, CodecCount);
  LoadIndex(reg, "mp3srate", Config.mp3srate, defaults.mp3srate, static_cast<int>(SampleRates.size()));
  LoadIndex(reg, "mp3mode", Config.mp3mode, defaults.mp3mode, ModeCount);
  LoadIndex(reg, "mp3bitrate", Config.mp3bitrate, defaults.mp3bitrate, static_cast<int>(Mp3Bitrates.size()));
  LoadIndex(reg, "wavsrate", Config.wavsrate, defaults.wavsrate, static_cast<int>(SampleRates.size()));
  LoadIndex(reg, "wavmode", Config.wavmode, defaults.wavmode, ModeCount);
  LoadBool(reg, "recurse", Config.recurse, defaults.recurse);
  LoadBool(reg, "askoverwrite", Config.askoverwrite, defaults.askoverwrite);
  LoadBool(reg, "checkupdates", Config.checkupdates, defaults.checkupdates);
  reg.CloseKey();
}

// Catches everything derived from std::exception, so a caller that is closing its window needs no
// handler of its own.
void SaveConfig(const config& Config) {
  try {
    SaveValues(Config);
  } catch (const std::exception& e) {
    // Closing goes on without the settings; the reason goes to the log, once.
    std::fprintf(stderr, "mevane: the settings were not saved: %s\n", e.what());
  }
}

namespace {

void SaveValues(const config& Config) {
  const config c = Config;
  TRegistry reg(HKEY_CURRENT_USER);
  // The false means the key is not created: without it the function returns quietly, and
  // SaveConfig logs nothing since no exception is raised.
  if (!reg.OpenKey(SettingsKey, false)) return;
  reg.WriteString("path", c.path.toStdString());
  reg.WriteString("user", c.user.toStdString());
  reg.WriteString("bitrate", c.bitrate.toStdString());
  reg.WriteString("output", c.output.toStdString());
  reg.WriteString("recent", c.recent.toStdString());
  reg.WriteBool("samefolder", c.samefolder);
  reg.WriteInteger("width", c.width);
  reg.WriteInteger("height", c.height);
  reg.WriteBool("openfolder", c.openfolder);
  // Writes the names col0 to col4, built the same way as in LoadConfig.
  for (int i = 0; i < ColumnCount; ++i) reg.WriteInteger("col" + std::to_string(i), c.col[i]);
  reg.WriteInteger("codec", c.codec);
  reg.WriteInteger("mp3srate", c.mp3srate);
  reg.WriteInteger("mp3mode", c.mp3mode);
  reg.WriteInteger("mp3bitrate", c.mp3bitrate);
  reg.WriteInteger("wavsrate", c.wavsrate);
  reg.WriteInteger("wavmode", c.wavmode);
  reg.WriteBool("recurse", c.recurse);
  reg.WriteBool("askoverwrite", c.askoverwrite);
  reg.WriteBool("checkupdates", c.checkupdates);
  reg.CloseKey();
}

}  // namespace

}  // namespace mevane
