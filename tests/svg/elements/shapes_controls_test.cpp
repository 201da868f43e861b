// What the shapes and the text hand to their generated controls: the
// outline in user coordinates, the text, its font and alignment; markers
// and patterns outside defs make only a hidden layout each.

#include <gtest/gtest.h>

#include "svg/shapes/gppathshape.h"
#include "svg/shapes/gptextshape.h"
#include "svg/shapes/svgcontrols.h"
#include "tests/svg/elements/generate_testutil.h"

namespace mevane {
namespace {

using testing::GenerateDocument;

TEST(ShapeControls, OutlinesTextAndAlignment) {
  const auto doc = GenerateDocument(
      QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                     "<circle cx='20' cy='20' r='5'/><ellipse cx='50' cy='20' rx='8' ry='4'/>"
                     "<line x1='60' y1='80' x2='10' y2='70' stroke='black'/><polygon points='70,70 90,70 80,90'/>"
                     "<path d='M5 50 L25 60'/><rect x='40' y='40' width='10' height='6' rx='2'/>"
                     "<text x='10' y='95' font-size='12' text-anchor='middle'>Hi</text>"
                     "<marker id='m'><rect width='3' height='3'/></marker>"
                     "<pattern id='p' width='1' height='1'><rect width='3' height='3'/></pattern></svg>"));
  const std::vector<QWidget*> controls = doc.Controls();
  ASSERT_EQ(controls.size(), 10u);  // the root, seven kinds, a hidden layout for the marker and the pattern
  for (std::size_t i : {8u, 9u}) {
    EXPECT_NE(dynamic_cast<TCSVGLayout*>(controls[i]), nullptr) << i;
    EXPECT_TRUE(controls[i]->isHidden()) << i;
  }
  const TRectF expected[] = {{15, 15, 25, 25}, {42, 16, 58, 24}, {10, 70, 60, 80},
                             {70, 70, 90, 90}, {5, 50, 25, 60},  {40, 40, 50, 46}};
  for (int i = 0; i < 6; ++i) {
    auto* path = dynamic_cast<TCSVGPath*>(controls[static_cast<std::size_t>(i + 1)]);
    ASSERT_NE(path, nullptr) << i;
    const TRectF b = path->Data().GetBounds();
    EXPECT_NEAR(b.Left, expected[i].Left, 1e-3) << i;
    EXPECT_NEAR(b.Top, expected[i].Top, 1e-3) << i;
    EXPECT_NEAR(b.Right, expected[i].Right, 1e-3) << i;
    EXPECT_NEAR(b.Bottom, expected[i].Bottom, 1e-3) << i;
  }
  auto* text = dynamic_cast<TCSVGText*>(controls[7]);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text(), QStringLiteral("Hi"));
  EXPECT_EQ(text->Font().Size(), 12);
  EXPECT_EQ(text->Format().Align(), saCenter);
  // Centred on x: the control starts left of it.
  EXPECT_LT(text->geometry().left(), 10);
}

}  // namespace
}  // namespace mevane
