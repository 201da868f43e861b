/*
 * Converts named SVG texts to one compressed byte array and back. Writing builds the whole payload
 * in memory and compresses it in one call; reading inflates in chunks under a size cap, then walks
 * the result and hands each item to a callback. In TPayloadReader, Length has to come before
 * Bytes, because it checks the size against the bytes left. Faults in the data leave through Fail,
 * which throws, so the code after a check can rely on it.
 */
#include "controls/svg/svgimagesstream.h"

#include <zlib.h>

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace mevane {

namespace {

void Fail(const char* What) { throw EReadError(FormatMessage("The stored images are damaged: %s", What)); }

// Value is wider than the stored field so that an oversized length is seen here instead of being
// cut to 32 bits; 300 is written as the bytes 2C 01 00 00.
void PutInt32(QByteArray& Out, qsizetype Value) {
  if (Value > std::numeric_limits<std::int32_t>::max()) throw EReadError("The images are too large to store");
  std::array<char, 4> bytes{};
  qToLittleEndian<std::int32_t>(static_cast<std::int32_t>(Value), bytes.data());
  Out.append(bytes.data(), 4);
}

// Reads the payload front to back; every read is checked against what is left.
class TPayloadReader {
 public:
  explicit TPayloadReader(const QByteArray& Data) : FData(Data) {}

  qsizetype Left() const { return FData.size() - FPos; }

  // A count or length: not negative, and its items (Unit bytes each) fit
  // into the bytes left.
  qsizetype Length(qsizetype Unit, const char* What) {
    if (Left() < 4) Fail("it ends early");
    const std::int32_t value = qFromLittleEndian<std::int32_t>(FData.constData() + FPos);
    FPos += 4;
    // Dividing the bytes left avoids the overflow that value * Unit could have where qsizetype is
    // 32 bits; with 11 bytes left and a Unit of 2, a length of 5 passes and 6 fails.
    if (value < 0 || static_cast<qsizetype>(value) > Left() / Unit) Fail(What);
    return value;
  }

  // Checks nothing itself: mid would quietly return fewer bytes while FPos moved on by the full
  // Count, so Count must come from Length.
  QByteArray Bytes(qsizetype Count) {
    const QByteArray result = FData.mid(FPos, Count);
    FPos += Count;
    return result;
  }

 private:
  const QByteArray& FData;
  qsizetype FPos = 0;
};

// The smallest item: a name length and a source size.
constexpr qsizetype MinItemSize = 8;

}  // namespace

// Name lengths count UTF-16 units, not bytes: one item named "ab" with 5 bytes of text gives 4 + 4
// + 4 + 4 + 5 = 21 bytes.
QByteArray EncodeSVGImagesPayload(const std::vector<TSVGImagesStreamItem>& Items) {
  QByteArray payload;
  PutInt32(payload, static_cast<qsizetype>(Items.size()));
  for (const TSVGImagesStreamItem& item : Items) {
    PutInt32(payload, item.Name.size());
    for (const QChar c : item.Name) {
      std::array<char, 2> unit{};
      qToLittleEndian<std::uint16_t>(c.unicode(), unit.data());
      payload.append(unit.data(), 2);
    }
    PutInt32(payload, item.Source.size());
    payload.append(item.Source);
  }
  return payload;
}

QByteArray WriteSVGImagesStream(const std::vector<TSVGImagesStreamItem>& Items) {
  const QByteArray payload = EncodeSVGImagesPayload(Items);
  // compressBound gives the worst case, so a single compress2 call has room; size goes in as the
  // capacity and comes back as the length used, which truncate needs.
  uLongf size = compressBound(static_cast<uLong>(payload.size()));
  QByteArray stored(static_cast<qsizetype>(size), Qt::Uninitialized);
  const int status = compress2(reinterpret_cast<Bytef*>(stored.data()), &size,
                               reinterpret_cast<const Bytef*>(payload.constData()),
                               static_cast<uLong>(payload.size()), Z_DEFAULT_COMPRESSION);
  if (status != Z_OK) throw EReadError("The images cannot be compressed");
  stored.truncate(static_cast<qsizetype>(size));
  return stored;
}

QByteArray InflateSVGImagesStream(const QByteArray& Stored) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) Fail("the decompressor does not start");
  // Fail leaves by exception from several places below, so a destructor releases zlib's state.
  struct TEnd {
    z_stream* Stream;
    ~TEnd() { inflateEnd(Stream); }
  } end{&zs};

  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Stored.constData()));
  zs.avail_in = static_cast<uInt>(Stored.size());
  if (static_cast<qsizetype>(zs.avail_in) != Stored.size()) Fail("it is too large");

  QByteArray result;
  std::array<char, 16384> chunk{};
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk.data());
    zs.avail_out = static_cast<uInt>(chunk.size());
    status = inflate(&zs, Z_NO_FLUSH);
    if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR)
      Fail("the compressed data is invalid");
    const qsizetype produced = static_cast<qsizetype>(chunk.size() - zs.avail_out);
    // Tested before appending, so a small input that expands enormously is stopped at most one
    // 16384-byte chunk past the cap.
    if (result.size() + produced > MaxSVGImagesStreamSize) Fail("it is too large");
    result.append(chunk.data(), produced);
    // No progress with all input used: the compressed data ends early.
    if (status == Z_BUF_ERROR || (status == Z_OK && zs.avail_in == 0 && produced == 0)) Fail("it ends early");
  }
  if (zs.avail_in != 0) Fail("bytes follow the compressed data");
  return result;
}

void DecodeSVGImagesPayload(const QByteArray& Payload, const std::function<void(TSVGImagesStreamItem&&)>& OnItem) {
  TPayloadReader reader(Payload);
  const qsizetype count = reader.Length(MinItemSize, "the item count is too large");
  if (count > MaxSVGImagesStreamItems) Fail("it declares too many items");
  for (qsizetype i = 0; i < count; ++i) {
    TSVGImagesStreamItem item;
    const qsizetype nameLength = reader.Length(2, "a name is longer than the data");
    const QByteArray name = reader.Bytes(nameLength * 2);
    item.Name.resize(nameLength);
    for (qsizetype c = 0; c < nameLength; ++c)
      item.Name[c] = QChar(qFromLittleEndian<std::uint16_t>(name.constData() + 2 * c));
    const qsizetype size = reader.Length(1, "a text is longer than the data");
    item.Source = reader.Bytes(size);
    OnItem(std::move(item));
  }
  // Checked last, so the items have already gone to OnItem when this throws.
  if (reader.Left() != 0) Fail("bytes follow the last item");
}

std::vector<TSVGImagesStreamItem> ReadSVGImagesStream(const QByteArray& Stored) {
  std::vector<TSVGImagesStreamItem> items;
  // Items gather in a local vector, so a fault part-way gives the caller none of them, unlike
  // TSVGImages::ReadImages.
  DecodeSVGImagesPayload(InflateSVGImagesStream(Stored),
                         [&items](TSVGImagesStreamItem&& Item) { items.push_back(std::move(Item)); });
  return items;
}

}  // namespace mevane
