// libFuzzer target: path-data text.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "graphics/geometry/pathdata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  mevane::TAMPathData p;
  // Latin-1 turns each byte into exactly one character, so no input byte is lost.
  p.SetData(QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  mevane::TFPoints poly;
  p.GetLength();
  p.PointInPath(1, 1);
  p.PointInPathOutline(1, 1, 2);
  p.FlattenToPolygon(poly, 0.25f);
  mevane::TAMPathData copy;
  // The path's own text is parsed again; the two paths are not compared.
  copy.SetData(p.Data());
  return 0;
}
