// Whole documents through the real element kinds against pictures made
// once with a reference renderer: the cascade, inheritance and group
// opacity; clip paths (also an empty one) and a rotated stroke.

#include <gtest/gtest.h>

#include "tests/svg/elements/element_testutil.h"
#include "tests/svg/elements/document_testutil.h"

namespace mevane {
namespace {

TEST(ElementReferenceImages, CascadeOpacityAndClipping) {
  for (const char* name : {"element_cascade", "element_clip"}) {
    const QString base = testing::DataPath(QString::fromUtf8(name));
    const QImage expected(base + QStringLiteral(".png"));
    ASSERT_FALSE(expected.isNull()) << name;
    auto doc = testing::LoadSVGFile(base + QStringLiteral(".svg"));
    const QImage actual = testing::RenderSVG(*doc, expected.width(), expected.height());
    EXPECT_EQ(testing::InteriorMismatches(actual, expected), 0) << name;
    EXPECT_LT(testing::DifferingPixels(actual, expected, 48), 0.1) << name;
  }
}

}  // namespace
}  // namespace mevane

namespace mevane {
namespace {

TEST(ElementDocument, RulesPaintServersAndClipsReachTheRootDocument) {
  auto doc = testing::LoadSVGText(
      QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32' clip-path='url(#c)'>"
                     "<style>svg { fill: #00ff00 }</style>"
                     "<clipPath id='c'><rect width='16' height='32'/></clipPath>"
                     "<rect width='32' height='32'/></svg>"));
  const QImage image = testing::RenderSVG(*doc, 32, 32);
  EXPECT_TRUE(testing::NearColor(image.pixel(6, 16), 0xFF00FF00)) << "the rule on the root is inherited";
  EXPECT_EQ(qAlpha(image.pixel(26, 16)), 0) << "the root's clip path applies";
}

// The declarations Style shows are the ones the cascade applies: an edited
// one ranks as the style attribute does (above the rules); one left as the
// presentation attribute wrote it stays below them.
TEST(ElementDocument, EditedOwnDeclarationsAreApplied) {
  auto doc = testing::LoadSVGText(
      QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>"
                     "<style>rect { fill: #00ff00; stroke: #00ff00 }</style>"
                     "<rect id='a' width='10' height='20' fill='red'/>"
                     "<rect id='b' x='10' width='10' height='20' fill='red' stroke='red' stroke-width='4'/></svg>"));
  auto* a = dynamic_cast<TSVGGraphicElement*>(doc->AllItems().Find(QStringLiteral("a")));
  auto* b = dynamic_cast<TSVGGraphicElement*>(doc->AllItems().Find(QStringLiteral("b")));
  ASSERT_TRUE(a && b);
  a->Style().Setfill(QStringLiteral("blue"));
  b->Style().Setfill(QStringLiteral("blue"));
  doc->ApplyStyles();
  const QImage image = testing::RenderSVG(*doc, 20, 20);
  EXPECT_TRUE(testing::NearColor(image.pixel(5, 10), 0xFF0000FF));
  EXPECT_TRUE(testing::NearColor(image.pixel(15, 10), 0xFF0000FF));
  EXPECT_TRUE(testing::NearColor(image.pixel(19, 10), 0xFF00FF00)) << "the stroke attribute is still below the rule";
}

}  // namespace
}  // namespace mevane
