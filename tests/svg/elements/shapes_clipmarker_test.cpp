// Clip paths (even-odd holes, the union of children, children without an
// outline), markers (angles, placement under a rotation, stroke-width
// units, vertices of path data, cycles, nothing in place), metadata and
// script.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "svg/elements/svgclipmarkers.h"
#include "tests/svg/elements/document_testutil.h"

namespace mevane {
namespace {

using testing::LoadSVGText;
using testing::NearColor;
using testing::RenderSVG;

// Each test builds a small SVG document as text, loads it, and checks either single pixels of the
// rendered image or values asked of an element found by its id. Svg wraps the body in a root whose
// viewBox equals its size, so when a test renders at that same size, user coordinates are pixel
// coordinates and probes can be read straight off the markup. The angle table needs no document
// and calls the marker methods directly. Two of the marker tests also limit the time a render may
// take.
QString Svg(int Size, const QString& Body) {
  return QStringLiteral(
             R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="%1" height="%1" viewBox="0 0 %1 %1">%2</svg>)svg")
      .arg(Size)
      .arg(Body);
}

template <typename T>
T* Find(TSVGDocument& D, const char* Id) {
  // The cast gives null when the item has another type than T, so a caller either asserts on the
  // result or relies on its own markup before dereferencing it.
  return dynamic_cast<T*>(D.AllItems().Find(QString::fromLatin1(Id)));
}

// Looks at coverage only, not colour: a pixel counts once its alpha is above half, so probes are
// best kept away from antialiased edges. X and Y have to lie inside the image.
bool Painted(const QImage& Image, int X, int Y) { return qAlpha(Image.pixel(X, Y)) > 128; }

// Both subpaths of the hole run in the same direction, so the nonzero rule would give the inner
// square a winding of 2 and fill it. Only clip-rule="evenodd" leaves (15, 15) open.
TEST(ClipPaths, EvenOddHoleUnionAndOutlinelessChildren) {
  auto doc = LoadSVGText(Svg(64, QStringLiteral(R"svg(
    <defs>
      <clipPath id="hole"><path clip-rule="evenodd" d="M0 0 H30 V30 H0 Z M10 10 H20 V20 H10 Z"/></clipPath>
      <clipPath id="two"><rect x="34" y="0" width="10" height="10"/><rect x="54" y="0" width="10" height="10"/>
        <text x="44" y="8">clip</text></clipPath>
    </defs>
    <rect width="30" height="30" fill="red" clip-path="url(#hole)"/>
    <rect x="34" width="30" height="30" fill="red" clip-path="url(#two)"/>)svg")));
  const QImage image = RenderSVG(*doc, 64, 64);
  EXPECT_TRUE(Painted(image, 5, 5));
  EXPECT_FALSE(Painted(image, 15, 15));  // the even-odd hole
  EXPECT_TRUE(Painted(image, 25, 25));
  EXPECT_TRUE(Painted(image, 38, 5));
  EXPECT_FALSE(Painted(image, 49, 5));  // between the rects, where the text is
  EXPECT_TRUE(Painted(image, 58, 5));
  // Inside the red rect but below the clip children, which end at y = 10.
  EXPECT_FALSE(Painted(image, 38, 20));
}

TEST(ClipPaths, BoxUnitsMapOntoTheClippedElementsBox) {
  // The left half of each rect's own box, the second one transformed.
  auto doc = LoadSVGText(Svg(64, QStringLiteral(R"svg(
    <defs><clipPath id="half" clipPathUnits="objectBoundingBox"><rect width="0.5" height="1"/></clipPath></defs>
    <rect x="10" y="10" width="20" height="20" fill="red" clip-path="url(#half)"/>
    <rect x="0" y="0" width="20" height="20" fill="red" clip-path="url(#half)" transform="translate(34 34)"/>)svg")));
  const QImage image = RenderSVG(*doc, 64, 64);
  // The first box spans x 10 to 30, so its left half ends at 20: 15 is kept and 25 is cut.
  EXPECT_TRUE(Painted(image, 15, 20));
  EXPECT_FALSE(Painted(image, 25, 20));
  // Where the second rect would show if its translation were lost. Moved, it spans 34 to 54 and
  // its half ends at 44, which separates 38 from 50.
  EXPECT_FALSE(Painted(image, 2, 2));
  EXPECT_TRUE(Painted(image, 38, 44));
  EXPECT_FALSE(Painted(image, 50, 44));
}

TEST(MarkerAngles, Table) {
  TSVGMarker automatic(nullptr);
  automatic.SetAutomaticOrientation(true);
  TSVGMarker fixed(nullptr);
  fixed.SetOrientation(std::numbers::pi_v<float> / 4);
  const TPointF a{0, 0}, b{10, 0}, c{10, 10};
  const float pi = std::numbers::pi_v<float>;
  // Starts at a value no check expects, so a method that returned true without writing the angle
  // would fail.
  float angle = -1;
  ASSERT_TRUE(automatic.StartAngle(a, b, angle));
  EXPECT_NEAR(angle, 0, 1e-6);
  // The segments point at 0 and pi / 2; the middle vertex takes the bisector, pi / 4.
  EXPECT_NEAR(automatic.MidAngle(a, b, c), pi / 4, 1e-6);
  ASSERT_TRUE(automatic.EndAngle(b, c, angle));
  EXPECT_NEAR(angle, pi / 2, 1e-6);
  // A neighbouring segment of no length: the other one's direction, not NaN.
  EXPECT_NEAR(automatic.MidAngle(b, b, c), pi / 2, 1e-6);
  EXPECT_NEAR(automatic.MidAngle(a, b, b), 0, 1e-6);
  EXPECT_EQ(automatic.MidAngle(b, b, b), 0);
  EXPECT_FALSE(automatic.StartAngle(a, a, angle));  // no direction: not drawn
  // A fixed orientation needs no direction from the points, so the same zero-length segment
  // succeeds here.
  ASSERT_TRUE(fixed.StartAngle(a, a, angle));
  EXPECT_NEAR(angle, pi / 4, 1e-6);
  EXPECT_NEAR(fixed.MidAngle(a, b, c), pi / 4, 1e-6);
}

TEST(MarkerPlacement, StrokeWidthUnitsScaleTheContent) {
  auto doc = LoadSVGText(Svg(10, QStringLiteral(R"svg(<defs>
    <marker id="plain"><rect width="1" height="1"/></marker>
    <marker id="user" markerUnits="userSpaceOnUse" markerWidth="10" markerHeight="10" viewBox="0 0 10 10" refX="5" refY="5"/>
    </defs>)svg")));
  TMatrix m;
  // Without markerUnits the content scales with the stroke width, here 2. The reference point
  // defaults to the origin, so the translation is the vertex itself.
  ASSERT_TRUE(Find<TSVGMarker>(*doc, "plain")->VertexMatrix({3, 4}, IdentityMatrix, 2, 0, m));
  EXPECT_FLOAT_EQ(m.m11, 2);
  EXPECT_FLOAT_EQ(m.m31, 3);
  // The reference point (5, 5) lands on the vertex.
  ASSERT_TRUE(Find<TSVGMarker>(*doc, "user")->VertexMatrix({20, 30}, IdentityMatrix, 2, 0, m));
  // Points are row vectors: x' = x * m11 + y * m21 + m31. With a 10 x 10 viewBox on a 10 x 10
  // marker the scale is 1, giving 5 + 15 = 20.
  EXPECT_FLOAT_EQ(5 * m.m11 + 5 * m.m21 + m.m31, 20);
  EXPECT_FLOAT_EQ(5 * m.m12 + 5 * m.m22 + m.m32, 30);
}

// refX = 0 and refY = 2, half the height, make the bar begin at the vertex and lie centred on the
// line, 12 units along its direction.
const char* const kBarMarker =
    R"svg(<marker id="bar" markerUnits="userSpaceOnUse" markerWidth="12" markerHeight="4" viewBox="0 0 12 4" refX="0" refY="2" orient="auto">)svg"
    R"svg(<rect width="12" height="4" fill="blue"/></marker>)svg";

TEST(MarkerPlacement, FollowsTheVertexDirectionAndARotatedMatrix) {
  auto doc = LoadSVGText(Svg(64, QStringLiteral(R"svg(<defs>%1</defs>
    <line x1="4" y1="8" x2="40" y2="8" stroke="none" marker-start="url(#bar)"/>
    <g transform="rotate(90 32 32)"><line x1="32" y1="32" x2="60" y2="32" marker-start="url(#bar)"/></g>
    <marker id="bar2"><rect width="20" height="20" fill="red"/></marker>)svg")
                                     .arg(QString::fromLatin1(kBarMarker))));
  const QImage image = RenderSVG(*doc, 64, 64);
  // The bar covers x 4 to 16 and y 6 to 10. Turned by 90 degrees it would reach (4, 14), which the
  // next probe excludes.
  EXPECT_TRUE(NearColor(image.pixel(10, 8), qRgb(0, 0, 255)));
  EXPECT_FALSE(Painted(image, 4, 14));
  // Under the rotation the bar points down from (32, 32).
  EXPECT_TRUE(NearColor(image.pixel(32, 40), qRgb(0, 0, 255)));
  // A bar that ignored the group's rotation would cover x 32 to 44 and y 30 to 34, and so this
  // pixel.
  EXPECT_FALSE(Painted(image, 40, 33));
  // A marker outside defs draws nothing in place.
  EXPECT_FALSE(Painted(image, 5, 30));
}

TEST(MarkerPlacement, MidMarkersSitOnPathVerticesNotControlPoints) {
  auto doc = LoadSVGText(Svg(64, QStringLiteral(R"svg(<defs>
    <marker id="dot" markerUnits="userSpaceOnUse" markerWidth="4" markerHeight="4" viewBox="0 0 4 4" refX="2" refY="2">
      <rect width="4" height="4" fill="blue"/></marker></defs>
    <path d="M4 10 L20 10 C30 10 40 10 50 10 L60 10" fill="none" marker-mid="url(#dot)"/>)svg")));
  const QImage image = RenderSVG(*doc, 64, 64);
  // The inner vertices are x = 20 and x = 50, where the curve begins and ends. Each dot reaches 2
  // units to either side, so dots on the control points at 30 and 40 would be seen separately.
  EXPECT_TRUE(Painted(image, 20, 10));
  EXPECT_TRUE(Painted(image, 50, 10));
  EXPECT_FALSE(Painted(image, 30, 10));  // control points
  EXPECT_FALSE(Painted(image, 40, 10));
  EXPECT_FALSE(Painted(image, 4, 10));  // no start marker
}

TEST(MarkerCycles, ContentCarryingItsOwnMarkerEnds) {
  auto doc = LoadSVGText(Svg(32, QStringLiteral(R"svg(<defs>
    <marker id="m" markerUnits="userSpaceOnUse" markerWidth="8" markerHeight="8">
      <path d="M0 0 L8 0 L8 8" stroke="blue" marker-start="url(#m)" marker-mid="url(#m)" marker-end="url(#m)"/></marker></defs>
    <polyline points="4,4 20,4 20,20 4,20" fill="none" marker-start="url(#m)" marker-mid="url(#m)" marker-end="url(#m)"/>)svg")));
  const auto start = std::chrono::steady_clock::now();
  const QImage image = RenderSVG(*doc, 32, 32);
  // The content refers to its own marker at three places, so following the references without an
  // end would multiply the work at each level.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // The start marker at (4, 4) still draws its own path: this pixel is 4 units along the path's
  // top edge. Ending the cycle must not drop the outermost marker.
  EXPECT_TRUE(Painted(image, 8, 4));
}

TEST(MarkerCycles, ManyVerticesStopAtTheRenderBudget) {
  // 12 000 vertices in one spot, then three more: each mid marker draws two
  // elements through a reference, so the budget is spent before the end.
  QString points;
  for (int i = 0; i < 12000; ++i) points += QStringLiteral("5,10 ");
  // The last point gets no mid marker, so (50, 10) is followed by two more points and would be
  // painted if the budget lasted.
  points += QStringLiteral("50,10 50,11 50,12");
  auto doc = LoadSVGText(Svg(64, QStringLiteral(R"svg(<defs>
    <marker id="dot" markerUnits="userSpaceOnUse" markerWidth="4" markerHeight="4" viewBox="0 0 4 4" refX="2" refY="2">
      <rect width="4" height="4" fill="blue"/></marker></defs>
    <polyline points="%1" fill="none" marker-mid="url(#dot)"/>)svg")
                                     .arg(points)));
  const auto start = std::chrono::steady_clock::now();
  const QImage image = RenderSVG(*doc, 64, 64);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  // What was drawn before the budget ran out stays in the image. The first point has no mid
  // marker, so this spot asks for 11 999 markers, or 23 998 elements; a budget raised above that
  // needs more points here.
  EXPECT_TRUE(Painted(image, 5, 10));
  EXPECT_FALSE(Painted(image, 50, 10));
}

TEST(MetadataAndScript, KeepTheirXMLAndDrawNothing) {
  auto doc = LoadSVGText(Svg(16, QStringLiteral(R"svg(<metadata id="m"><info a="1">text</info></metadata>)svg"
                                                R"svg(<script id="s">draw();</script>)svg")));
  auto* meta = Find<TSVGMetadata>(*doc, "m");
  auto* script = Find<TSVGScript>(*doc, "s");
  ASSERT_NE(meta, nullptr);
  ASSERT_NE(script, nullptr);
  EXPECT_TRUE(meta->XML().contains(QStringLiteral(R"svg(<info a="1">text</info>)svg")));
  EXPECT_TRUE(meta->XML().startsWith(QStringLiteral("<metadata")));
  EXPECT_TRUE(script->XML().contains(QStringLiteral("draw();")));
  // The info child is kept as text in the XML and does not become an item of the document tree.
  EXPECT_EQ(meta->Items().Count(), 0);
  const QImage image = RenderSVG(*doc, 16, 16);
  EXPECT_FALSE(Painted(image, 8, 8));
}

}  // namespace
}  // namespace mevane
