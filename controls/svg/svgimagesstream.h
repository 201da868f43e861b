#pragma once
// The stored form of an SVG icon store ("Images"): one zlib stream (zlib's
// default level) around
//   int32 N, then N times: int32 L, L UTF-16LE code units of the name,
//   int32 S, S bytes of the document's source text,
// every integer 32-bit little-endian and signed.
//
// Reading treats the data as untrusted: the inflated size is capped, the
// zlib stream must end properly and be all of the data, every count and
// length is checked against the bytes that are left before anything is
// allocated, and bytes after the last item are refused. Every fault raises
// EReadError and nothing is read past it.
//
// Plain QtCore and zlib, so the build-time icon packer can use it.

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "graphics/geometry/pathdata.h"

namespace mevane {

struct TSVGImagesStreamItem {
  QString Name;
  QByteArray Source;
  friend bool operator==(const TSVGImagesStreamItem&, const TSVGImagesStreamItem&) = default;
};

// The inflated form may hold at most this many bytes.
inline constexpr qsizetype MaxSVGImagesStreamSize = 16 * 1024 * 1024;
// A stored form may declare at most this many items (the program's own
// store holds 19): every item becomes a document of its own.
inline constexpr qsizetype MaxSVGImagesStreamItems = 10000;

// The uncompressed payload of Items.
QByteArray EncodeSVGImagesPayload(const std::vector<TSVGImagesStreamItem>& Items);
// The whole stored value: the payload of Items, compressed.
QByteArray WriteSVGImagesStream(const std::vector<TSVGImagesStreamItem>& Items);

// Inflates a stored value (capped at MaxSVGImagesStreamSize); raises
// EReadError for damaged, truncated or oversized data and for bytes after
// the end of the zlib stream.
QByteArray InflateSVGImagesStream(const QByteArray& Stored);
// Walks an inflated payload and hands each item to OnItem as soon as it is
// read, so that what OnItem did for earlier items stays when a later one is
// damaged. Raises EReadError for a count or length that is negative or
// larger than the bytes left, for more than MaxSVGImagesStreamItems items,
// and for trailing bytes.
void DecodeSVGImagesPayload(const QByteArray& Payload, const std::function<void(TSVGImagesStreamItem&&)>& OnItem);
// Both steps; answers all items.
std::vector<TSVGImagesStreamItem> ReadSVGImagesStream(const QByteArray& Stored);

}  // namespace mevane
