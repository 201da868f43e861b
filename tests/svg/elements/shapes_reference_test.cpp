// The shapes, paint servers, clip paths and markers against reference
// pictures (data/shapes_*.png, made with the reference renderer and checked
// by eye).

#include <gtest/gtest.h>

#include <QPainter>

#include "tests/svg/elements/document_testutil.h"

namespace mevane {
namespace {

TEST(ShapesReferenceImages, MatchTheExpectedPictures) {
  const char* const fixtures[] = {"shapes_basic", "shapes_gradients", "shapes_patterns", "shapes_clip_markers"};
  for (const char* name : fixtures) {
    const QString base = testing::DataPath(QString::fromUtf8(name));
    const QImage expected(base + QStringLiteral(".png"));
    ASSERT_FALSE(expected.isNull()) << name;
    auto doc = testing::LoadSVGFile(base + QStringLiteral(".svg"));
    const QImage actual = testing::RenderSVG(*doc, expected.width(), expected.height());
    if (qEnvironmentVariableIsSet("S3_DUMP")) {
      QImage both(expected.width() * 8 + 8, expected.height() * 4, QImage::Format_ARGB32);
      both.fill(Qt::white);
      QPainter p(&both);
      p.drawImage(QRect(0, 0, expected.width() * 4, expected.height() * 4), actual);
      p.drawImage(QRect(expected.width() * 4 + 8, 0, expected.width() * 4, expected.height() * 4), expected);
      p.end();
      both.save(QStringLiteral("/tmp/s3ref/%1.png").arg(QString::fromUtf8(name)));
    }
    // Edges may land a pixel apart and be anti-aliased differently (thin
    // strokes most of all); shapes, colours and placement must agree.
    EXPECT_LT(testing::DifferingPixels(actual, expected, 48), 0.05) << name;
    EXPECT_LT(testing::DifferingPixels(expected, actual, 48), 0.05) << name;
  }
}

}  // namespace
}  // namespace mevane
