/*
 * Checks how a config record travels to and from the registry store, and what a reader gets when
 * stored values are absent, unusable or of the wrong kind. Each test begins with CleanSettings,
 * and most then load a record, because that load also creates the key without which SaveConfig
 * writes nothing. The store folder and the rename hook are static members of TRegistry, so a test
 * that changes one sets it back itself.
 */
#include "app/config.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/utils.h"
#include "platform/core/registry.h"
#include "testutil.h"

using namespace mevane;

namespace {

// Begins with a default-constructed record, so the fields a test looks at are the work of
// LoadConfig. The save tests also rely on its side effect, the created key.
config Loaded() {
  config c;
  LoadConfig(c);
  return c;
}

// Sample rates and the MP3 bitrate are compared through their tables, which pins the meaning of a
// default whatever its index. The out-of-range test below pins the indexes: 1 for both sample
// rates and 5 for the bitrate.
void ExpectDefaults(const config& c) {
  EXPECT_EQ(c.path, ProgramFolder());
  EXPECT_EQ(c.user, "User");
  EXPECT_EQ(c.bitrate, "1394");
  EXPECT_EQ(c.output, GetMyMusicFolder());
  EXPECT_EQ(c.recent, c.path);
  EXPECT_FALSE(c.samefolder);
  EXPECT_EQ(c.width, -1);
  EXPECT_EQ(c.height, -1);
  EXPECT_FALSE(c.openfolder);
  // The outer parentheses keep the commas between the braces from being taken as separators of
  // macro arguments.
  EXPECT_EQ((std::array<int, 5>{c.col[0], c.col[1], c.col[2], c.col[3], c.col[4]}),
            (std::array<int, 5>{260, 160, 0, 80, 80}));
  EXPECT_EQ(c.codec, 0);
  EXPECT_EQ(SampleRates[c.mp3srate], "44100");
  EXPECT_EQ(c.mp3mode, 1);
  EXPECT_EQ(Mp3Bitrates[c.mp3bitrate], "128");
  EXPECT_EQ(SampleRates[c.wavsrate], "44100");
  EXPECT_EQ(c.wavmode, 1);
  EXPECT_FALSE(c.recurse);
  EXPECT_TRUE(c.askoverwrite);
  EXPECT_TRUE(c.checkupdates);
}

}  // namespace

TEST(LoadConfig, FirstStartGivesTheDefaultsAndCreatesTheKey) {
  test::CleanSettings clean;
  ExpectDefaults(Loaded());
  TRegistry reg;
  // No save has run here; loading alone has to leave the key behind.
  EXPECT_TRUE(reg.KeyExists(SettingsKey));
}

TEST(LoadConfig, UnopenableStoreGivesTheDefaultsNotAnEmptyRecord) {
  test::CleanSettings clean;
  QTemporaryDir dir;
  // A store folder that is a file: the key can be neither read nor created.
  const QString blocked = test::Touch(dir.path() + "/blocked");
  TRegistry::SetStoreFolder((blocked + "/registry").toStdString());
  const config c = Loaded();
  // The folder applies to the whole class, so it is pointed back as soon as the load is over,
  // before the checks.
  TRegistry::SetStoreFolder((QDir::homePath() + "/registry").toStdString());
  ExpectDefaults(c);
}

TEST(SaveConfig, WritesEveryValueWithItsTypeAndLoadReadsThemBack) {
  test::CleanSettings clean;
  config c = Loaded();
  // Every value set here differs from its default. A field that is not written, or not read back,
  // would therefore return as its default and fail below.
  c.path = "/opt/old install/";
  c.user = "Ann";
  c.bitrate = "999";
  c.output = "/tmp/out ü";
  c.recent = "/tmp/recent/";
  c.samefolder = true;
  c.width = 800;
  c.height = 600;
  c.openfolder = true;
  c.col = {100, 90, 30, 70, 60, 0};
  c.codec = 1;
  // Index 6 is the top of the accepted range: the out-of-range test stores 7 and gets the default.
  c.mp3srate = 6;
  c.mp3mode = 0;
  c.mp3bitrate = 13;
  c.wavsrate = 0;
  c.wavmode = 0;
  c.recurse = true;
  c.askoverwrite = false;
  c.checkupdates = false;
  SaveConfig(c);

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(SettingsKey));
  for (const char* name : {"path", "user", "bitrate", "output", "recent"})
    EXPECT_EQ(reg.GetDataType(name), TRegDataType::rdString) << name;
  // The boolean fields are stored as integers too, true as 1.
  for (const char* name :
       {"samefolder", "width", "height", "openfolder", "col0", "col1", "col2", "col3", "col4", "codec", "mp3srate",
        "mp3mode", "mp3bitrate", "wavsrate", "wavmode", "recurse", "askoverwrite", "checkupdates"})
    EXPECT_EQ(reg.GetDataType(name), TRegDataType::rdInteger) << name;
  // The record holds six widths, but just the first five, col0 to col4, are stored.
  EXPECT_FALSE(reg.ValueExists("col5"));
  // The file-manager extension reads the program's folder as "Path".
  EXPECT_EQ(reg.ReadString("Path"), "/opt/old install/");
  EXPECT_EQ(reg.ReadInteger("samefolder"), 1);
  reg.CloseKey();

  const config back = Loaded();
  EXPECT_EQ(back.path, c.path);  // a stored folder wins over the program's own
  EXPECT_EQ(back.user, c.user);
  EXPECT_EQ(back.bitrate, c.bitrate);
  EXPECT_EQ(back.output, c.output);
  EXPECT_EQ(back.recent, c.recent);
  EXPECT_EQ(back.samefolder, c.samefolder);
  EXPECT_EQ(back.width, 800);
  EXPECT_EQ(back.height, 600);
  EXPECT_EQ(back.openfolder, c.openfolder);
  for (int i = 0; i < ColumnCount; ++i) EXPECT_EQ(back.col[i], c.col[i]) << i;
  EXPECT_EQ(back.codec, 1);
  EXPECT_EQ(back.mp3srate, 6);
  EXPECT_EQ(back.mp3mode, 0);
  EXPECT_EQ(back.mp3bitrate, 13);
  EXPECT_EQ(back.wavsrate, 0);
  EXPECT_EQ(back.wavmode, 0);
  EXPECT_EQ(back.recurse, true);
  EXPECT_EQ(back.askoverwrite, false);
  EXPECT_EQ(back.checkupdates, false);
}

// Mixes two kinds of unusable value, integers outside a field's range and data of another type,
// with one valid value. Each bad entry must fall back by itself: codec 2 becomes 0 and the integer
// 5 stored as user becomes "User", not "5", while recent keeps its stored text.
TEST(LoadConfig, OutOfRangeAndWrongTypeValuesReadAsTheirDefaults) {
  test::CleanSettings clean;
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKey, true));
    reg.WriteInteger("codec", 2);
    reg.WriteInteger("mp3srate", 7);
    reg.WriteInteger("wavsrate", -1);
    reg.WriteInteger("mp3bitrate", 99);
    reg.WriteInteger("mp3mode", 2);
    reg.WriteString("wavmode", "1");
    reg.WriteString("width", "wide");
    reg.WriteInteger("height", -5);
    reg.WriteInteger("col1", -3);
    reg.WriteBinaryData("col3", {1, 2});
    reg.WriteInteger("user", 5);
    reg.WriteString("askoverwrite", "no");
    reg.WriteString("recent", "/kept/");
  }
  const config c = Loaded();
  EXPECT_EQ(c.codec, 0);
  EXPECT_EQ(c.mp3srate, 1);
  EXPECT_EQ(c.wavsrate, 1);
  EXPECT_EQ(c.mp3bitrate, 5);
  EXPECT_EQ(c.mp3mode, 1);
  EXPECT_EQ(c.wavmode, 1);
  EXPECT_EQ(c.width, -1);
  EXPECT_EQ(c.height, -1);
  EXPECT_EQ(c.col[1], 160);
  EXPECT_EQ(c.col[3], 80);
  EXPECT_EQ(c.user, "User");
  EXPECT_TRUE(c.askoverwrite);
  EXPECT_EQ(c.recent, "/kept/");  // the valid values around them are kept
}

TEST(SaveConfig, WritesNothingWhenTheKeyIsMissing) {
  test::CleanSettings clean;
  // Built without LoadConfig, so nothing has created the key. SaveConfig must not create it
  // either.
  config c = DefaultConfig("/p/", "/m/");
  SaveConfig(c);
  TRegistry reg;
  EXPECT_FALSE(reg.KeyExists(SettingsKey));
}

TEST(SaveConfig, IsOneReplacementOfTheStoreFile) {
  test::CleanSettings clean;
  const config c = Loaded();
  int replacements = 0;
  // Installed after the load, because creating the key may replace the file as well and would be
  // counted. The 23 values of a save must then cause one rename, not one each.
  TRegistry::SetBeforeRenameHook([&] { ++replacements; });
  SaveConfig(c);
  TRegistry::SetBeforeRenameHook({});
  EXPECT_EQ(replacements, 1);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(SettingsKey));
  // Reading a value back shows that the single replacement carried the data.
  EXPECT_EQ(reg.ReadInteger("checkupdates"), 1);
}

TEST(SaveConfig, AFailedSaveRaisesNothingAndIsLoggedOnce) {
  test::CleanSettings clean;
  const config c = Loaded();
  // Throws just before the rename, as a folder that cannot be written would. The load has to come
  // first, since it needs a working store to create the key.
  TRegistry::SetBeforeRenameHook([] { throw std::runtime_error("read-only folder"); });
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(SaveConfig(c));
  const std::string log = testing::internal::GetCapturedStderr();
  TRegistry::SetBeforeRenameHook({});
  // One newline means one log line for the whole save, not one for each value that could not be
  // stored.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("Failed to set data for 'path'"), std::string::npos) << log;
}
