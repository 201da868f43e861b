// Containers and references: the viewport fit, nested svg, symbols drawn
// through use (also rotated), switch with systemLanguage, definitions, the
// use cycle guards and the fan-out bound, and group bounds.

#include <gtest/gtest.h>

#include <chrono>

#include "svg/shapes/gppathshape.h"
#include "svg/shapes/svgcontrols.h"
#include "tests/svg/elements/generate_testutil.h"
#include "tests/svg/elements/document_testutil.h"

namespace mevane {
namespace {

using testing::LoadSVGText;
using testing::NearColor;
using testing::RenderSVG;

// Colours are 0xAARRGGBB, the layout QImage::pixel returns. kNone has alpha 0 and is what the
// tests expect at a pixel that nothing has painted.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kNone = 0x00000000;

// The third component is 1 so that the translation part of the matrix counts; with 0 only its
// scaling and rotation would act on the point.
TPointF Apply(const TMatrix& M, float X, float Y) { return VectorToPointF(TransformVector(M, MakeVector(X, Y, 1))); }

// Each row carries one user-space point through the fit and compares where it lands in the
// viewport. Row four, for example: a box of 100 x 100 starting at (10, 10) goes into 200 x 200 at
// scale 2, and its own corner (10, 10) must land on (0, 0).
TEST(ViewportFit, Table) {
  struct Case {
    // Both rectangles are written as left, top, right, bottom, not as x, y, width, height. {5, 5,
    // 25, 45} is therefore 20 wide and 40 high: a 10 x 10 box scales by 2 to 20 x 20, YMax pushes
    // it to the bottom edge, and its corner (0, 10) lands on (5, 45).
    TRectF ViewBox;
    TRectF Viewport;
    TSVGAlign Align;
    // False takes the smaller of the two axis scales, so the whole box stays visible; true takes
    // the larger, so the viewport is covered. For 100 x 50 into 100 x 100 the scales are 1 and 2.
    // It has no effect on the saNone row, which scales each axis by itself.
    bool Slice;
    TPointF From, To;
  } cases[] = {
      // viewBox 0 0 24 24 into 32 x 32, centred: scale 4/3.
      {{0, 0, 24, 24}, {0, 0, 32, 32}, saXMidYMid, false, {24, 24}, {32, 32}},
      // 100 x 50 into 100 x 100, meet: scale 1, moved down 25.
      {{0, 0, 100, 50}, {0, 0, 100, 100}, saXMidYMid, false, {0, 0}, {0, 25}},
      // ... slice: scale 2, moved left 50.
      {{0, 0, 100, 50}, {0, 0, 100, 100}, saXMidYMid, true, {0, 0}, {-50, 0}},
      {{10, 10, 110, 110}, {0, 0, 200, 200}, saXMinYMin, false, {10, 10}, {0, 0}},
      // An extent below 1 scales like any other.
      {{0, 0, 1, 1}, {0, 0, 50, 50}, saXMidYMid, false, {1, 1}, {50, 50}},
      // saNone stretches each axis.
      {{0, 0, 10, 20}, {0, 0, 100, 100}, saNone, false, {10, 20}, {100, 100}},
      {{0, 0, 10, 10}, {0, 0, 100, 50}, saXMaxYMax, false, {0, 0}, {50, 0}},
      {{0, 0, 10, 10}, {5, 5, 25, 45}, saXMinYMax, false, {0, 10}, {5, 45}},
  };
  for (const Case& c : cases) {
    TSVGPreserveAspectRatio a;
    a.SetAlign(c.Align);
    a.SetSlice(c.Slice);
    // The viewport comes first here, although the table lists the viewBox first. Both have the
    // same type, so a swap would compile and invert the scale.
    const TPointF p = Apply(TSVGCustomViewBox::ViewportFit(c.Viewport, c.ViewBox, a), c.From.X, c.From.Y);
    EXPECT_NEAR(p.X, c.To.X, 1e-3) << SVGAlignName(c.Align).toStdString();
    EXPECT_NEAR(p.Y, c.To.Y, 1e-3) << SVGAlignName(c.Align).toStdString();
  }
}

// The viewBox starts at (50, 50) and is as large as the target, so the scale is 1 and the whole
// mapping is a shift by -50. If the origin were subtracted twice, (50, 50) would land on (-50,
// -50) instead of (0, 0).
TEST(ViewBox, DocumentViewMatrixHasNoExtraOriginShift) {
  auto doc = LoadSVGText(QStringLiteral(
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="50 50 100 100"/>)svg"));
  const TRectF r{0, 0, 100, 100};
  const TMatrix m = doc->GetViewMatrix(doc->FitToRect(r), r);
  const TPointF origin = Apply(m, 50, 50);
  EXPECT_NEAR(origin.X, 0, 1e-4);
  EXPECT_NEAR(origin.Y, 0, 1e-4);
  const TPointF corner = Apply(m, 150, 150);
  EXPECT_NEAR(corner.X, 100, 1e-3);
  EXPECT_NEAR(corner.Y, 100, 1e-3);
}

// The two invalid extents behave differently: a negative one makes the attribute count as absent
// and the content is still drawn, a zero one suppresses the drawing of the element that carries
// it.
TEST(ViewBox, NegativeExtentVoidsAndZeroDisables) {
  auto negative = LoadSVGText(QStringLiteral(
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 -10 10">
           <rect width="10" height="10" fill="red"/></svg>)svg"));
  EXPECT_FALSE(negative->ViewBoxSpecified());
  // Drawn as if there were no viewBox: the rect covers the top-left half.
  const QImage a = RenderSVG(*negative, 20, 20);
  // Without a viewBox one user unit is one pixel here, so the 10 x 10 rect ends at pixel 9: (5, 5)
  // lies inside it and (15, 15) outside.
  EXPECT_TRUE(NearColor(a.pixel(5, 5), kRed));
  EXPECT_TRUE(NearColor(a.pixel(15, 15), kNone));

  // The zero extent sits on a nested svg, so the root itself stays valid and it is the inner
  // element that must stay empty. Were the viewBox merely ignored, as in the negative case, the
  // rect would cover (2, 2).
  auto zero = LoadSVGText(QStringLiteral(
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">
           <svg width="20" height="20" viewBox="0 0 0 10"><rect width="10" height="10" fill="red"/></svg></svg>)svg"));
  const QImage b = RenderSVG(*zero, 20, 20);
  EXPECT_TRUE(NearColor(b.pixel(2, 2), kNone));
}

TEST(NestedSvg, ViewportInUserSpaceUnderRotation) {
  // A nested svg at (10, 0) of 10 x 10 with viewBox 0 0 1 1, all under a
  // rotation by 90 degrees about (10, 10): it lands at (10..20, 10..20).
  auto doc = LoadSVGText(QStringLiteral(
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">
           <g transform="rotate(90 10 10)">
             <svg x="10" y="0" width="10" height="10" viewBox="0 0 1 1" preserveAspectRatio="none">
               <rect width="1" height="1" fill="red"/></svg></g></svg>)svg"));
  const QImage image = RenderSVG(*doc, 40, 40);
  // The rotation takes (x, y) to (20 - y, x). The nested box spans x 10..20 and y 0..10, so it
  // arrives at x 10..20 and y 10..20, with (15, 15) at its centre.
  EXPECT_TRUE(NearColor(image.pixel(15, 15), kRed));
  // This is the centre of the box before the rotation. Red here would mean that the nested
  // viewport had been placed without the transform of the group around it.
  EXPECT_TRUE(NearColor(image.pixel(15, 5), kNone));
  EXPECT_TRUE(NearColor(image.pixel(5, 15), kNone));
}

TEST(NestedSvg, MissingWidthAndHeightFillTheParentViewport) {
  // 100 % of the 20 x 20 viewport on each missing axis: the viewBox 0 0 2 2
  // scales by 10, so the unit rect covers the top-left quarter.
  for (const char* size : {"", R"svg(width="100%")svg", R"svg(height="20")svg"}) {
    // The three spellings leave out both sizes, the height, or the width. Each has to resolve to
    // the same 20 x 20 box, so one pair of probes serves them all.
    SCOPED_TRACE(size);
    auto doc = LoadSVGText(
        QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">)svg"
                       R"svg(<svg %1 viewBox="0 0 2 2"><rect width="1" height="1" fill="red"/></svg></svg>)svg")
            .arg(QString::fromUtf8(size)));
    const QImage image = RenderSVG(*doc, 20, 20);
    EXPECT_TRUE(NearColor(image.pixel(5, 5), kRed));
    EXPECT_TRUE(NearColor(image.pixel(15, 15), kNone));
  }
}

// The %1 takes the markup under test. The symbol's content is red in its upper half and blue in
// its lower half, so that a probe also shows which way up it was drawn. With preserveAspectRatio
// none the viewBox 10..20 is stretched over the use's box on each axis.
const char* const kSymbolDoc = R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
    width="40" height="40" viewBox="0 0 40 40">
  <defs><symbol id="s" viewBox="10 10 10 10" preserveAspectRatio="none">
    <rect x="10" y="10" width="10" height="5" fill="red"/><rect x="10" y="15" width="10" height="5" fill="blue"/>
  </symbol></defs>
  %1
</svg>)svg";

// One use element, put into kSymbolDoc, with the pixel to look at and the colour it must have.
// Several rows repeat the same markup to probe different places.
struct ProbeCase {
  const char* Use;
  int X, Y;
  QRgb Expected;
};

// With a 20 x 20 box at the origin the symbol scales by 2: its red rect, y 10..15 in symbol space,
// covers y 0..10, and the blue one y 10..20. The rotated rows take (x, y) to (20 - y, x), which
// puts red at x 10..20. The mirrored row takes x to 40 - x, so the picture moves to x 20..40 and
// (30, 5) is red.
TEST(UseSymbol, MappingTable) {
  const ProbeCase cases[] = {
      // The symbol's viewBox (off the origin) maps onto the use's box.
      {R"svg(<use xlink:href="#s" x="0" y="0" width="20" height="20"/>)svg", 10, 5, kRed},
      {R"svg(<use xlink:href="#s" x="0" y="0" width="20" height="20"/>)svg", 10, 15, kBlue},
      {R"svg(<use xlink:href="#s" x="0" y="0" width="20" height="20"/>)svg", 25, 25, kNone},
      {R"svg(<use xlink:href="#s" x="20" y="20" width="20" height="20"/>)svg", 30, 25, kRed},
      {R"svg(<use xlink:href="#s" x="20" y="20" width="20" height="20"/>)svg", 10, 10, kNone},
      // Rotated by 90 degrees about the box's centre: red on the right.
      {R"svg(<use xlink:href="#s" width="20" height="20" transform="rotate(90 10 10)"/>)svg", 15, 10, kRed},
      {R"svg(<use xlink:href="#s" width="20" height="20" transform="rotate(90 10 10)"/>)svg", 5, 10, kBlue},
      // Mirrored horizontally: still drawn, extents never negative.
      {R"svg(<use xlink:href="#s" width="20" height="20" transform="translate(40 0) scale(-1 1)"/>)svg", 30, 5, kRed},
      // The symbol itself is never drawn in place.
      {R"svg(<symbol viewBox="0 0 1 1"><rect width="1" height="1" fill="red"/></symbol>)svg", 1, 1, kNone},
  };
  for (const ProbeCase& c : cases) {
    auto doc = LoadSVGText(QString::fromUtf8(kSymbolDoc).arg(QString::fromUtf8(c.Use)));
    const QImage image = RenderSVG(*doc, 40, 40);
    EXPECT_TRUE(NearColor(image.pixel(c.X, c.Y), c.Expected))
        << c.Use << " at " << c.X << "," << c.Y << ": " << std::hex << image.pixel(c.X, c.Y);
  }
}

// Width and height of a use matter for a symbol but not for a plain target. The rect keeps its 10
// x 10 size and is only moved by (5, 7), so it covers x 5..15 and y 7..17.
TEST(Use, PlainTargetsMoveByXAndY) {
  auto doc = LoadSVGText(
      QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
      width="40" height="40" viewBox="0 0 40 40">
    <defs><rect id="r" width="10" height="10" fill="red"/></defs>
    <use id="u" xlink:href="#r" x="5" y="7" width="1000" height="1000"/>
    <use id="none" xlink:href="#missing"/></svg>)svg"));
  const QImage image = RenderSVG(*doc, 40, 40);
  EXPECT_TRUE(NearColor(image.pixel(10, 12), kRed));
  EXPECT_TRUE(NearColor(image.pixel(3, 3), kNone));
  // This pixel would be red if the use's width and height of 1000 had any effect on the rect.
  EXPECT_TRUE(NearColor(image.pixel(20, 20), kNone));
  auto* use = dynamic_cast<TSVGUse*>(doc->AllItems().Find(QStringLiteral("u")));
  ASSERT_NE(use, nullptr);
  // The bounds follow the same rule as the drawing: the right edge is x = 5 plus the rect's own
  // width of 10, not 5 + 1000.
  const TRectF b = use->BoundsRect();
  EXPECT_FLOAT_EQ(b.Left, 5);
  EXPECT_FLOAT_EQ(b.Top, 7);
  EXPECT_FLOAT_EQ(b.Right, 15);
  auto* none = dynamic_cast<TSVGUse*>(doc->AllItems().Find(QStringLiteral("none")));
  ASSERT_NE(none, nullptr);
  // A reference to an id that does not exist leaves the use in the tree with a null target.
  // Drawing it must then report false instead of following the pointer.
  EXPECT_EQ(none->Target(), nullptr);
  TAMGPBitmap bitmap(4, 4);
  EXPECT_FALSE(none->DrawShape(IdentityMatrix, ImageCanvas(bitmap), TRectF{0, 0, 4, 4}));
}

// The rect sets no fill, and its own parent, the defs, has none either. Blue can only arrive
// through the use, so inheritance has to run along the place of use and not along the place of
// definition.
TEST(Use, InheritsThroughTheUse) {
  auto doc = LoadSVGText(
      QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
      width="20" height="20" viewBox="0 0 20 20">
    <defs><rect id="r" width="10" height="10"/></defs>
    <use xlink:href="#r" fill="blue"/></svg>)svg"));
  const QImage image = RenderSVG(*doc, 20, 20);
  EXPECT_TRUE(NearColor(image.pixel(5, 5), kBlue));
}

TEST(Use, CyclesAndFanOutEndQuickly) {
  // Fan-out: ten levels that each use the previous one ten times.
  QString fan = QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
      width="20" height="20"><defs><rect id="l0" width="1" height="1" fill="red"/>)svg");
  // Each level multiplies the work by ten while adding only ten elements to the text. Drawing #l10
  // without a bound would reach the rect 10^10 times, although no reference here is a cycle; a
  // guard against cycles alone would not stop it.
  for (int level = 1; level <= 10; ++level) {
    fan += QStringLiteral("<g id=\"l%1\">").arg(level);
    for (int i = 0; i < 10; ++i) fan += QStringLiteral("<use xlink:href=\"#l%1\"/>").arg(level - 1);
    fan += QStringLiteral("</g>");
  }
  fan += QStringLiteral(R"svg(</defs><use xlink:href="#l10"/></svg>)svg");
  const QString cycles[] = {
      fan,
      // A use of itself, of its parent, and two groups that use each other.
      QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">
          <use id="self" xlink:href="#self"/><g id="p"><use xlink:href="#p"/></g>
          <g id="a"><use xlink:href="#b"/></g><g id="b"><use xlink:href="#a"/></g>
          <rect id="r" width="5" height="5" fill="red"/></svg>)svg"),
  };
  for (const QString& text : cycles) {
    // Load, render and bounds are timed together, because each of them may follow the references.
    // The pixels are not checked: a bound may cut the picture short, and only the time to finish
    // matters.
    const auto start = std::chrono::steady_clock::now();
    auto doc = LoadSVGText(text);
    const QImage image = RenderSVG(*doc, 20, 20);
    (void)doc->BoundsRect();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  }
}

TEST(Switch, DrawsTheFirstChildThatPasses) {
  auto doc = LoadSVGText(
      QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
    <switch>
      <rect systemLanguage="xx" width="20" height="20" fill="blue"/>
      <rect systemLanguage="de, en" width="20" height="10" fill="red"/>
      <rect width="20" height="20" fill="blue"/>
    </switch></svg>)svg"));
  // New documents have soUseLocaleForLanguage set. It is taken out so that the language set below
  // decides which child is chosen, and not the locale of the machine that runs the test.
  TSVGOptions options = doc->Options();
  options -= TSVGOptions{soUseLocaleForLanguage};
  doc->SetOptions(options);
  doc->SetPreferredLanguage(QStringLiteral("en-US"));
  const QImage image = RenderSVG(*doc, 20, 20);
  // "de, en" passes for en-US because en is a whole leading subtag of it. The chosen rect covers
  // only the upper half, so the empty pixel at (10, 15) proves that the third child, which would
  // also pass, was not drawn as well.
  EXPECT_TRUE(NearColor(image.pixel(10, 5), kRed));
  EXPECT_TRUE(NearColor(image.pixel(10, 15), kNone));
  // No language passes: the third child, which has no test, is chosen.
  doc->SetPreferredLanguage(QStringLiteral("fr"));
  doc->Reset();
  const QImage other = RenderSVG(*doc, 20, 20);
  // The red rect ends at y = 10 and left this pixel empty in the first render, so blue here shows
  // that the choice was made again for the new language.
  EXPECT_TRUE(NearColor(other.pixel(10, 15), kBlue));
}

// Visibility is inherited and hides only what is hidden itself: a child
// marked visible shows inside a hidden group, switch or use; display none
// hides everything below it.
TEST(Visibility, InheritedNotAGateOnTheSubtree) {
  const char* const kRect = R"svg(<rect id="r" width="20" height="20" fill="red" %1/>)svg";
  const struct {
    const char* Name;
    const char* Body;  // %1: the rect
    const char* RectAttributes;
    QRgb Expected;
  } cases[] = {
      {"group, child visible", R"svg(<g visibility="hidden">%1</g>)svg", R"svg(visibility="visible")svg", kRed},
      {"group, child inherits", R"svg(<g visibility="hidden">%1</g>)svg", "", kNone},
      {"display none, child visible", R"svg(<g display="none">%1</g>)svg", R"svg(visibility="visible")svg", kNone},
      {"switch, child visible", R"svg(<switch visibility="hidden">%1</switch>)svg", R"svg(visibility="visible")svg",
       kRed},
      {"switch, child inherits", R"svg(<switch visibility="hidden">%1</switch>)svg", "", kNone},
      {"use, target visible", R"svg(<defs>%1</defs><use xlink:href="#r" visibility="hidden"/>)svg",
       R"svg(visibility="visible")svg", kRed},
      {"use, target inherits", R"svg(<defs>%1</defs><use xlink:href="#r" visibility="hidden"/>)svg", "", kNone},
      {"use, target hidden", R"svg(<defs>%1</defs><use xlink:href="#r"/>)svg", R"svg(visibility="hidden")svg", kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The text is built from the inside out: the attributes go into the rect, the rect into the
    // body, and the body into the svg element. Every row uses the same rect with the same id, so
    // the use rows can refer to it.
    const QString rect = QString::fromUtf8(kRect).arg(QString::fromUtf8(c.RectAttributes));
    auto doc = LoadSVGText(
        QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink")svg"
                       R"svg( width="20" height="20">%1</svg>)svg")
            .arg(QString::fromUtf8(c.Body).arg(rect)));
    // The rect covers the whole picture, so the centre pixel alone decides between drawn and
    // hidden.
    const QRgb pixel = RenderSVG(*doc, 20, 20).pixel(10, 10);
    EXPECT_TRUE(NearColor(pixel, c.Expected)) << std::hex << pixel;
  }
  // A hidden tref draws its target text, which is marked visible.
  auto tref = LoadSVGText(QStringLiteral(
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="40">)svg"
      R"svg(<defs><text id="t" x="0" y="35" font-size="40" fill="red" visibility="visible">MM</text></defs>)svg"
      R"svg(<tref xlink:href="#t" visibility="hidden"/></svg>)svg"));
  const QImage image = RenderSVG(*tref, 40, 40);
  // Where exactly the glyphs fall depends on the font, so the test counts red pixels over the
  // picture instead of probing one. Two wide letters at size 40 leave far more than the 20 asked
  // for, out of 1600.
  int red = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) red += NearColor(image.pixel(x, y), kRed) ? 1 : 0;
  EXPECT_GT(red, 20);
}

TEST(Defs, NeverDrawnInPlace) {
  auto doc = LoadSVGText(QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
      <defs><rect width="10" height="10" fill="red"/></defs></svg>)svg"));
  const QImage image = RenderSVG(*doc, 10, 10);
  // The rect would fill the whole picture if the defs drew its children, so one probe is enough.
  EXPECT_TRUE(NearColor(image.pixel(5, 5), kNone));
}

TEST(GroupBounds, NestedSvgOccupiesItsViewport) {
  auto doc = LoadSVGText(QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg">
      <g id="g"><svg x="10" y="20" width="30" height="40" viewBox="500 500 1 1"/></g></svg>)svg"));
  // The nested svg has no content, and its viewBox lies far away at 500. The group's bounds must
  // come from x, y, width and height alone: 10 + 30 = 40 and 20 + 40 = 60.
  const TRectF b = doc->AllItems().Find(QStringLiteral("g"))->BoundsRect();
  EXPECT_FLOAT_EQ(b.Left, 10);
  EXPECT_FLOAT_EQ(b.Top, 20);
  EXPECT_FLOAT_EQ(b.Right, 40);
  EXPECT_FLOAT_EQ(b.Bottom, 60);
}

TEST(GroupBounds, UnionOfNormalisedChildren) {
  auto doc = LoadSVGText(QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg">
      <g id="g"><rect x="10" y="10" width="5" height="5"/><rect x="30" y="2" width="4" height="4"/></g></svg>)svg"));
  TSVGElement* g = doc->AllItems().Find(QStringLiteral("g"));
  ASSERT_NE(g, nullptr);
  // Each child supplies two sides of the union: the first rect the left and bottom, the second the
  // top (2) and the right (30 + 4). Leaving out either child would change the result.
  const TRectF b = g->BoundsRect();
  EXPECT_FLOAT_EQ(b.Left, 10);
  EXPECT_FLOAT_EQ(b.Top, 2);
  EXPECT_FLOAT_EQ(b.Right, 34);
  EXPECT_FLOAT_EQ(b.Bottom, 15);
}

TEST(UseControls, SymbolAndPlainTargetsGetTheirControls) {
  int paths = 0;
  int layouts = 0;
  const auto generated = testing::GenerateDocument(
      QString::fromUtf8(kSymbolDoc)
          .arg(QStringLiteral(
              R"svg(<use xlink:href="#s" x="0" y="0" width="20" height="20"/><use xlink:href="#nothing"/>)svg")));
  for (QWidget* control : generated.Controls()) {
    if (dynamic_cast<TCSVGPath*>(control)) ++paths;
    if (dynamic_cast<TCSVGLayout*>(control)) ++layouts;
  }
  // The root, both uses (one unresolved); the two rects of the symbol.
  EXPECT_EQ(paths, 2);
  // This is a lower bound, so further layout controls do not fail the test.
  EXPECT_GE(layouts, 3);
  // A use of an ancestor generates no controls below itself, and ends.
  const auto cycle = testing::GenerateDocument(QStringLiteral(
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"><g id="g"><rect width="2" height="2"/><use xlink:href="#g"/></g></svg>)svg"));
  int cyclePaths = 0;
  for (QWidget* control : cycle.Controls())
    if (dynamic_cast<TCSVGPath*>(control)) ++cyclePaths;
  // The one path is the rect in its own place. Had the use expanded its ancestor even once, the
  // rect would have been counted a second time.
  EXPECT_EQ(cyclePaths, 1);
}

}  // namespace
}  // namespace mevane

namespace mevane {
namespace {

// Hostile geometry loads and renders without a crash, undefined
// behaviour or a hang; what it draws does not matter.
TEST(ContainersRobustness, HostileGeometry) {
  // The values sit at the ends of the float range, which stops near 3.4e38: 1e39 is beyond it, and
  // fitting 20 units to an extent of 1e-38 gives a scale of 2e39. scale(0) adds a matrix that has
  // no inverse, and the last body a use that refers to itself inside a switch.
  const char* const bodies[] = {
      R"svg(<svg viewBox="0 0 1e38 1e38"><rect width="1e38" height="1e38"/></svg>)svg",
      R"svg(<svg viewBox="nan nan 1 1"><rect width="1" height="1"/></svg>)svg",
      R"svg(<svg width="-5" height="1e39" viewBox="0 0 1e-38 1e-38"><rect width="1" height="1"/></svg>)svg",
      R"svg(<defs><symbol id="s" viewBox="0 0 1e-30 1e-30"><rect width="1" height="1"/></symbol></defs>
            <use xlink:href="#s" width="1e38" height="1e38"/><use xlink:href="#s" transform="scale(0)"/>)svg",
      R"svg(<image xlink:href="quad.png" width="1e38" height="1e38"/><image xlink:href="quad.png" transform="scale(0)"/>)svg",
      R"svg(<switch><use xlink:href="#self" id="self"/></switch>)svg",
  };
  for (const char* body : bodies) {
    auto doc = LoadSVGText(
        QStringLiteral(
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="20" height="20">)svg") +
        QString::fromUtf8(body) + QStringLiteral("</svg>"));
    EXPECT_NO_THROW(RenderSVG(*doc, 20, 20)) << body;
    EXPECT_NO_THROW((void)doc->BoundsRect()) << body;
    TAMGPBitmap bitmap(20, 20);
    TGPCanvas& canvas = ImageCanvas(bitmap);
    // The loop steps through the enumerators as integers, so it relies on them being contiguous. A
    // mode added after idmCenter would not be covered until the upper end is moved.
    for (int mode = idmOriginal; mode <= idmCenter; ++mode)
      DrawSVGInRect(canvas, doc.get(), TRectF{0, 0, 20, 20}, 1e30f, static_cast<TAMImageDrawMode>(mode));
  }
}

}  // namespace
}  // namespace mevane
