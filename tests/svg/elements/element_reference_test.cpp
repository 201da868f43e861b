// Whole documents through the real element kinds against pictures made
// once with a reference renderer: the cascade, inheritance and group
// opacity; clip paths (also an empty one) and a rotated stroke.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/svg/elements/testutil_s4.h"

namespace mevane {
namespace {

int ChannelDistance(QRgb A, QRgb B) {
  return std::max({std::abs(qRed(A) - qRed(B)), std::abs(qGreen(A) - qGreen(B)), std::abs(qBlue(A) - qBlue(B)),
                   std::abs(qAlpha(A) - qAlpha(B))});
}

// Pixels inside uniform areas of Expected (away from every edge, which the
// two renderers anti-alias and place a little differently) that Actual
// paints otherwise.
int InteriorMismatches(const QImage& Actual, const QImage& Expected) {
  const QImage a = Actual.convertToFormat(QImage::Format_ARGB32);
  const QImage e = Expected.convertToFormat(QImage::Format_ARGB32);
  int mismatches = 0;
  for (int y = 2; y < e.height() - 2; ++y) {
    for (int x = 2; x < e.width() - 2; ++x) {
      bool uniform = true;
      for (int dy = -2; dy <= 2 && uniform; ++dy)
        for (int dx = -2; dx <= 2 && uniform; ++dx)
          uniform = ChannelDistance(e.pixel(x + dx, y + dy), e.pixel(x, y)) <= 8;
      if (uniform && ChannelDistance(a.pixel(x, y), e.pixel(x, y)) > 24) ++mismatches;
    }
  }
  return mismatches;
}

TEST(ElementReferenceImages, CascadeOpacityAndClipping) {
  for (const char* name : {"element_cascade", "element_clip"}) {
    const QString base = testing::DataPath(QString::fromUtf8(name));
    const QImage expected(base + QStringLiteral(".png"));
    ASSERT_FALSE(expected.isNull()) << name;
    auto doc = testing::LoadSVGFile(base + QStringLiteral(".svg"));
    const QImage actual = testing::RenderSVG(*doc, expected.width(), expected.height());
    EXPECT_EQ(InteriorMismatches(actual, expected), 0) << name;
    EXPECT_LT(testing::DifferingPixels(actual, expected, 48), 0.1) << name;
  }
}

}  // namespace
}  // namespace mevane
