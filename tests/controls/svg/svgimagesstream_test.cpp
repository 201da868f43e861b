// The stored form of the icon store: its exact bytes, round trips, the
// program's packed icons, and damaged inputs that must fail cleanly.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QtEndian>

#include "controls/svg/mainicons.h"
#include "controls/svg/svgimages.h"
#include "controls/svg/svgimagesstream.h"
#include "svgtestutil.h"

namespace mevane {
namespace {

// Counts and lengths are stored as four bytes with the lowest first, whatever the machine's own
// order: 3 becomes 03 00 00 00.
QByteArray Int32(std::int32_t Value) {
  QByteArray bytes(4, '\0');
  qToLittleEndian<std::int32_t>(Value, bytes.data());
  return bytes;
}

QByteArray Compress(const QByteArray& Data) {
  // compressBound gives the largest size the result can have, so the buffer is big enough;
  // compress2 then puts the real length into size, and the rest is cut off.
  uLongf size = compressBound(static_cast<uLong>(Data.size()));
  QByteArray out(static_cast<qsizetype>(size), '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(Data.constData()),
            static_cast<uLong>(Data.size()), Z_DEFAULT_COMPRESSION);
  out.truncate(static_cast<qsizetype>(size));
  return out;
}

// A zlib stream of Data that is flushed but never finished (no end block,
// no checksum).
QByteArray CompressWithoutEnd(const QByteArray& Data) {
  z_stream zs{};
  deflateInit(&zs, Z_DEFAULT_COMPRESSION);
  // deflateBound reckons with a stream finished in one call; a sync flush adds a few bytes of its
  // own, for which the 64 leave room.
  QByteArray out(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(Data.size())) + 64), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.constData()));
  zs.avail_in = static_cast<uInt>(Data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  // The sync flush puts out all the data up to a whole byte, so a reader gets the full payload and
  // can tell only from the absent end that the stream is incomplete.
  deflate(&zs, Z_SYNC_FLUSH);
  out.truncate(static_cast<qsizetype>(zs.total_out));
  deflateEnd(&zs);
  return out;
}

TEST(SVGImagesStream, PayloadBytesAreTheStoredLayout) {
  EXPECT_EQ(EncodeSVGImagesPayload({}), QByteArray(4, '\0'));
  // The name length counts UTF-16 units, the text size counts bytes: the name is 3 but takes 6
  // bytes, the text is 5 and takes 5.
  const QByteArray expected = Int32(1) + Int32(3) + QByteArray("a\0d\0d\0", 6) + Int32(5) + QByteArray("<svg>");
  EXPECT_EQ(EncodeSVGImagesPayload({{"add", "<svg>"}}), expected);
  // A name outside Latin-1 is stored as its UTF-16 code units.
  const QString name = QString::fromUtf8("\xC3\xA9\xF0\x9F\x98\x80");  // e-acute, then a surrogate pair
  const QByteArray payload = EncodeSVGImagesPayload({{name, ""}});
  // The first four bytes are the item count. The letter is one unit and the pair two, so the
  // length is 3 for what is two characters.
  EXPECT_EQ(payload.mid(4, 4), Int32(3));
  // Each unit has its low byte first: 00E9, D83D and DE00 become E9 00, 3D D8 and 00 DE. The
  // explicit 6 is needed because the bytes include zeros.
  EXPECT_EQ(payload.mid(8, 6), QByteArray("\xE9\x00\x3D\xD8\x00\xDE", 6));
}

TEST(SVGImagesStream, StoredValueIsOneDefaultLevelZlibStream) {
  const std::vector<TSVGImagesStreamItem> items{{"add", test::SquareSVG("#ff0000")}, {"remove", "x"}};
  const QByteArray stored = WriteSVGImagesStream(items);
  // The zlib header of the default level.
  ASSERT_GE(stored.size(), 2);
  EXPECT_EQ(static_cast<unsigned char>(stored[0]), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(stored[1]), 0x9C);
  EXPECT_EQ(stored, Compress(EncodeSVGImagesPayload(items)));
  EXPECT_EQ(InflateSVGImagesStream(stored), EncodeSVGImagesPayload(items));
  EXPECT_EQ(ReadSVGImagesStream(stored), items);
}

TEST(SVGImagesStream, DamagedInputsFailCleanly) {
  // One item as it stands after the count: name length 1, the name in two bytes, text size 1 and
  // the text, 11 bytes in all.
  const QByteArray item = Int32(1) + QByteArray("a\0", 2) + Int32(1) + QByteArray("x");
  // One byte over the cap and all zeros, so a small stored value inflates to too much.
  QByteArray bomb(MaxSVGImagesStreamSize + 1, '\0');
  const QByteArray stored = Compress(item);
  struct TCase {
    const char* Name;
    QByteArray Stored;
  };
  // The lengths of 0x7FFFFFFF test the arithmetic as well: that many UTF-16 units need twice as
  // many bytes, more than a signed 32-bit integer holds, so a check done in that type could
  // overflow.
  const TCase cases[] = {
      {"no bytes", QByteArray()},
      {"not zlib", QByteArray("this is not compressed")},
      {"cut inside the zlib stream", stored.left(stored.size() - 3)},
      {"no zlib end", CompressWithoutEnd(Int32(1) + item)},
      {"bytes after the zlib end", stored + QByteArray("!")},
      {"bad checksum", stored.left(stored.size() - 1) + char(stored.back() ^ 1)},
      {"inflates past the cap", Compress(bomb)},
      {"empty payload", Compress(QByteArray())},
      {"count cut short", Compress(QByteArray("\1\0", 2))},
      {"negative count", Compress(Int32(-1))},
      {"count beyond the data", Compress(Int32(0x7FFFFFFF))},
      {"count one too many", Compress(Int32(2) + item)},
      {"negative name length", Compress(Int32(1) + Int32(-2))},
      {"name length beyond the data", Compress(Int32(1) + Int32(0x7FFFFFFF) + Int32(0))},
      {"name cut short", Compress(Int32(1) + Int32(2) + QByteArray("a\0", 2))},
      {"negative text size", Compress(Int32(1) + Int32(0) + Int32(-1))},
      {"text size beyond the data", Compress(Int32(1) + Int32(0) + Int32(0x7FFFFFFF) + QByteArray("x"))},
      {"bytes after the last item", Compress(Int32(1) + item + QByteArray("z"))},
  };
  bomb.clear();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THROW(ReadSVGImagesStream(c.Stored), EReadError);
  }
}

// Every item becomes a document: a small stream of many empty items must not
// make the store hold hundreds of thousands of them.
TEST(SVGImagesStream, TheItemCountIsBounded) {
  const QByteArray emptyItem = Int32(0) + Int32(0);
  // The count matches the items that follow, 8 bytes each, so the limit is the one thing that can
  // be refused.
  const auto stream = [&](qsizetype count) {
    QByteArray payload = Int32(static_cast<std::int32_t>(count));
    for (qsizetype i = 0; i < count; ++i) payload += emptyItem;
    return Compress(payload);
  };
  EXPECT_EQ(ReadSVGImagesStream(stream(MaxSVGImagesStreamItems)).size(),
            static_cast<std::size_t>(MaxSVGImagesStreamItems));
  int read = 0;
  // Decoding with a callback shows when the refusal comes: a count checked only along the way
  // would already have handed out items.
  EXPECT_THROW(DecodeSVGImagesPayload(InflateSVGImagesStream(stream(MaxSVGImagesStreamItems + 1)),
                                      [&read](TSVGImagesStreamItem&&) { ++read; }),
               EReadError);
  EXPECT_EQ(read, 0) << "refused before any item is read";
}

TEST(SVGImagesStream, ProgramIconsArePackedInTheirOrder) {
  const QStringList expected{"add",        "addfolder",  "remove", "clear", "convert",  "stop",   "settings",
                             "help",       "properties", "audio",  "video", "tag",      "chevron", "track",
                             "mp3-format", "wav-format", "about",  "facebook", "twitter"};
  const std::vector<TSVGImagesStreamItem> items = ReadSVGImagesStream(MainWindowIconsStream());
  ASSERT_EQ(items.size(), static_cast<std::size_t>(expected.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].Name, expected[static_cast<qsizetype>(i)]);
    EXPECT_TRUE(items[i].Source.contains("<svg")) << items[i].Name.toStdString();
  }
  // Every icon loads as a document of the store.
  TSVGImages store;
  // ReadSVGImagesStream only splits the stream; ReadImages also parses each text, so a broken icon
  // fails here.
  store.ReadImages(MainWindowIconsStream());
  EXPECT_EQ(store.Count(), 19);
}

}  // namespace
}  // namespace mevane
