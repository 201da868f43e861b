// libFuzzer target: the "Path" blob codec.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "graphics/geometry/pathdata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mevane::TAMPathData p;
  try {
    p.ReadPath(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  } catch (const mevane::EReadError&) {
    // A blob the reader rejects with this exception is a normal outcome; any other exception type
    // leaves the function uncaught and stops the fuzzer.
    return 0;
  }
  mevane::TFPoints poly;
  p.GetLength();
  p.PointInPath(1, 1);
  p.PointInPathOutline(1, 1, 2);
  p.FlattenToPolygon(poly, 0.25f);
  p.Flatten(0.25f);
  return 0;
}
