// The file properties window: its groups and rows for generated clips, and
// the number texts it shows.
#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cmath>
#include <limits>

#include "app/fileproperties.h"
#include "app/mediainfo.h"
#include "testutil.h"

namespace mevane {
namespace {

// Frame rates keep three significant digits, so 29.97 becomes 30 and 59.94 becomes 59.9. NaN reads
// as 0.
TEST(FilePropertiesTexts, FrameRatesAndBitrates) {
  // A default-constructed QLocale copies the current default, which is put back once the German
  // check is done.
  const QLocale previous;
  QLocale::setDefault(QLocale::c());
  const std::pair<double, const char*> rates[] = {
      {29.97, "30 fps"}, {23.976, "24 fps"}, {59.94, "59.9 fps"}, {10, "10 fps"}, {0, "0 fps"}, {NAN, "0 fps"}};
  for (const auto& [rate, text] : rates) EXPECT_EQ(FrameRateText(rate), text) << rate;
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(FrameRateText(59.94), "59,9 fps") << "the user's decimal separator";
  QLocale::setDefault(previous);

  // The rate is rounded to whole bits first and then cut to whole thousands: 1999.6 becomes 2000
  // and shows 2, while 999 shows 0. NaN, infinity and values too large for an integer also show 0.
  const std::pair<double, const char*> bitrates[] = {{128000, "128 kbps"}, {1999.6, "2 kbps"}, {999, "0 kbps"},
                                                     {0, "0 kbps"},        {NAN, "0 kbps"},     {INFINITY, "0 kbps"},
                                                     {1e300, "0 kbps"}};
  for (const auto& [rate, text] : bitrates) EXPECT_EQ(BitrateText(rate), text) << rate;
}

// Group titles and, per group, the rows as "name=value".
std::vector<std::pair<QString, QStringList>> Groups(const QTreeWidget* list) {
  // The texts are copied out of the items, so a result stays usable after the window rebuilds its
  // tree. A row without a value ends in the equals sign, as in "Genre=".
  std::vector<std::pair<QString, QStringList>> groups;
  for (int g = 0; g < list->topLevelItemCount(); ++g) {
    const QTreeWidgetItem* group = list->topLevelItem(g);
    QStringList rows;
    for (int r = 0; r < group->childCount(); ++r)
      rows << group->child(r)->text(0) + "=" + group->child(r)->text(1);
    groups.emplace_back(group->text(0), rows);
  }
  return groups;
}

TEST(FileProperties, ShowsEveryStreamAndReplacesTheContentForTheNextFile) {
  // Without the library the rows would have no stream data, and the failures below would point at
  // the wrong cause.
  ASSERT_TRUE(TMediaInfoDll::LibraryLoaded());
  QTemporaryDir dir;
  const QString twoTracks = dir.path() + "/two tracks.mkv";
  // The added sine source is input 2, after the video input 0 and the audio input 1. It becomes
  // the second audio track, with the 48000 Hz and two channels expected of groups[2].
  ASSERT_TRUE(test::MakeClip(
      twoTracks, 1,
      {"-f", "lavfi", "-i", "sine=frequency=880:duration=1:sample_rate=48000", "-map", "0:v", "-map", "1:a", "-map",
       "2:a", "-c:v", "mpeg4", "-c:a:0", "mp2", "-c:a:1", "pcm_s16le", "-ac:a:1", "2", "-metadata",
       "title=Test Title"}));
  const QString audioOnly = dir.path() + "/audio only.mka";
  ASSERT_TRUE(test::MakeClip(audioOnly, 1, {"-map", "1:a"}));

  TFileInfo window;
  std::vector<int> asked;
  // Records which images the window asks for and returns an empty icon, so no image files are
  // needed.
  window.SetImages([&](int index) {
    asked.push_back(index);
    return QIcon();
  });
  window.setfilename(twoTracks);
  auto groups = Groups(window.LV());
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].first, "Video Stream");
  EXPECT_EQ(groups[1].first, "Audio Stream 0");
  EXPECT_EQ(groups[2].first, "Audio Stream 1");
  EXPECT_EQ(groups[3].first, "Meta Data");
  EXPECT_TRUE(groups[0].second.contains("Width=160"));
  // Built with the default locale, because FrameRateText follows it.
  EXPECT_TRUE(groups[0].second.contains("Framerate=" + QLocale().toString(10.0, 'g', 3) + " fps"));
  EXPECT_TRUE(groups[2].second.contains("Samplerate=48000 Hz"));
  EXPECT_TRUE(groups[2].second.contains("Channels=2"));
  EXPECT_EQ(groups[3].second,
            (QStringList{"Title=Test Title", "Genre=", "Copyright=", "Comment="}));
  EXPECT_NE(std::find(asked.begin(), asked.end(), TFileInfo::imgAudio), asked.end());
  EXPECT_NE(std::find(asked.begin(), asked.end(), TFileInfo::imgChevron), asked.end());

  window.setfilename(audioOnly);
  groups = Groups(window.LV());
  // Groups left over from the first file would raise this count.
  ASSERT_EQ(groups.size(), 3u);
  // The video group stays, with zeros and an empty codec, even when the file has no video stream.
  EXPECT_EQ(groups[0].second, (QStringList{"Codec=", "Bitrate=0 kbps", "Framerate=0 fps", "Width=0", "Height=0"}));
  EXPECT_EQ(groups[1].first, "Audio Stream 0");
}

}  // namespace
}  // namespace mevane
