// The basic shapes: attribute rules (corner radii, percentages, point
// lists), bounds, the circle's radius invariant and what they paint.

#include <gtest/gtest.h>

#include <cmath>

#include "svg/elements/svgbasicshapes.h"
#include "tests/svg/elements/document_testutil.h"

namespace mevane {
namespace {

using testing::LoadSVGText;
using testing::NearColor;
using testing::RenderSVG;

QString Doc(const QString& ViewBox, const QString& Body) {
  // The two-argument arg() fills both places in one pass, so a percent sign followed by a digit
  // inside Body is not taken for a placeholder.
  return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="%1">%2</svg>)").arg(ViewBox, Body);
}

template <typename T>
T* Find(TSVGDocument& D, const char* Id) {
  // Null when the id is unknown or names an element of another type, so the callers assert on the
  // result before using it.
  return dynamic_cast<T*>(D.AllItems().Find(QString::fromLatin1(Id)));
}

struct RadiusCase {
  const char* ViewBox;
  const char* Attributes;
  // The radii expected after defaults, percentages and clamping. In a 200 x 100 viewport a lone rx
  // of 10% gives 20 on both axes and a lone ry of 10% gives 10 on both; when both are given, each
  // uses its own axis.
  float RX, RY;
};

TEST(RectCorners, RadiusRules) {
  const RadiusCase cases[] = {
      {"0 0 100 100", R"(width="10" height="4" rx="3")", 3, 2},          // ry copies rx, then is cut to h/2
      {"0 0 100 100", R"(width="10" height="10" ry="-2")", 0, 0},        // negative: 0 for both
      {"0 0 100 100", R"(width="10" height="10" rx="4" ry="1")", 4, 1},  // both given
      {"0 0 100 100", R"(width="10" height="10")", 0, 0},
      // A lone percentage is a length of the viewport's width (or height)
      // that serves both axes, not the bare fraction.
      {"0 0 200 100", R"(width="100" height="100" rx="10%")", 20, 20},
      {"0 0 200 100", R"(width="100" height="100" ry="10%")", 10, 10},
      {"0 0 200 100", R"(width="100" height="100" rx="10%" ry="10%")", 20, 10},
  };
  for (const RadiusCase& c : cases) {
    // Adds the attributes to every failure message of this round, which the bare numbers would not
    // identify.
    SCOPED_TRACE(c.Attributes);
    auto doc = LoadSVGText(Doc(QString::fromLatin1(c.ViewBox),
                               QStringLiteral(R"(<rect id="r" %1/>)").arg(QString::fromLatin1(c.Attributes))));
    auto* rect = Find<TSVGRectangle>(*doc, "r");
    ASSERT_NE(rect, nullptr);
    EXPECT_FLOAT_EQ(rect->GetRX(), c.RX);
    EXPECT_FLOAT_EQ(rect->GetRY(), c.RY);
  }
}

TEST(CircleRadius, PercentOfTheNormalisedDiagonal) {
  auto doc = LoadSVGText(Doc(QStringLiteral("0 0 200 100"), QStringLiteral(R"(<circle id="c" cx="3" r="10%"/>)")));
  auto* circle = Find<TSVGCircle>(*doc, "c");
  ASSERT_NE(circle, nullptr);
  // The diagonal sqrt(200² + 100²) is about 223.61; divided by sqrt(2) it is 158.11, and 10% of
  // that gives a radius near 15.81. The left bound is then 3 - 15.81 = -12.81.
  const float expected = 0.1f * std::sqrt(200.0f * 200 + 100 * 100) / std::sqrt(2.0f);
  EXPECT_NEAR(circle->Radius(), expected, 1e-3);
  const TRectF b = circle->BoundsRect();
  EXPECT_NEAR(b.Left, 3 - expected, 1e-3);
  EXPECT_NEAR(b.Top, -expected, 1e-3);  // no cy: the centre's y is 0
  EXPECT_NEAR(b.Bottom, expected, 1e-3);
}

TEST(CircleRadius, WidthAndHeightStayOneClampedValue) {
  TSVGCircle circle(nullptr);
  // Either setter writes both sizes, because a circle has one radius: after SetWidth(7) the height
  // is 7 as well.
  circle.SetWidth(7);
  EXPECT_EQ(circle.Width(), 7);
  EXPECT_EQ(circle.Height(), 7);
  // A negative size becomes 0 on both axes, so bounds can never turn inside out.
  circle.SetWidth(-5);
  EXPECT_EQ(circle.Width(), 0);
  EXPECT_EQ(circle.Height(), 0);
  // The same rule from the other side: setting the height changes the width.
  circle.SetHeight(4);
  EXPECT_EQ(circle.Width(), 4);
}

struct BoundsCase {
  const char* Element;
  // Left, top, right, bottom. A line without extent on one axis is given 1 there, so the vertical
  // line at x = 5 reaches to 6 and the horizontal one at y = 0 to 1. Percentages follow the 200 x
  // 100 viewBox: x from 10% to 50% is 20 to 100, and y at 50% is 50.
  TRectF Bounds;
};

TEST(ShapeBounds, Table) {
  const BoundsCase cases[] = {
      {R"(<line id="s" x1="5" y1="5" x2="5" y2="20"/>)", {5, 5, 6, 20}},
      // Right to left: normalised, so that the line counts in group bounds.
      {R"(<line id="s" x1="10" y1="0" x2="0" y2="0"/>)", {0, 0, 10, 1}},
      {R"(<line id="s" x1="10%" y1="0" x2="50%" y2="50%"/>)", {20, 0, 100, 50}},
      {R"(<circle id="s" cx="10" cy="20" r="5"/>)", {5, 15, 15, 25}},
      {R"(<ellipse id="s" cx="10" cy="20" rx="5" ry="2"/>)", {5, 18, 15, 22}},
      {R"(<rect id="s" x="1" y="2" width="3" height="4"/>)", {1, 2, 4, 6}},
      {R"(<polyline id="s"/>)", {0, 0, 0, 0}},
      {R"(<polygon id="s" points="0,0 10,0 10,10 -5,3"/>)", {-5, 0, 10, 10}},
      {R"(<path id="s" d="M0 0 L10 5 L-2 3"/>)", {-2, 0, 10, 5}},
  };
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(c.Element);
    auto doc = LoadSVGText(Doc(QStringLiteral("0 0 200 100"), QString::fromLatin1(c.Element)));
    // Looking up the common base class lets one loop check every kind of shape.
    auto* shape = Find<TSVGGraphicElement>(*doc, "s");
    ASSERT_NE(shape, nullptr);
    const TRectF b = shape->BoundsRect();
    EXPECT_FLOAT_EQ(b.Left, c.Bounds.Left);
    EXPECT_FLOAT_EQ(b.Top, c.Bounds.Top);
    EXPECT_FLOAT_EQ(b.Right, c.Bounds.Right);
    EXPECT_FLOAT_EQ(b.Bottom, c.Bounds.Bottom);
  }
}

TEST(ShapeBounds, MirroredMatrixKeepsPositiveExtents) {
  auto doc = LoadSVGText(
      Doc(QStringLiteral("0 0 100 100"), QStringLiteral(R"(<rect id="r" x="10" y="0" width="10" height="5"/>)")));
  auto* rect = Find<TSVGRectangle>(*doc, "r");
  ASSERT_NE(rect, nullptr);
  // Mirroring sends x = 10 to -10 and x = 20 to -20, so the corners change places. Without sorting
  // them again, Left would be greater than Right.
  const TRectF b = rect->GetBoundsRect(ScalingMatrix(-1, 1));
  EXPECT_FLOAT_EQ(b.Left, -20);
  EXPECT_FLOAT_EQ(b.Right, -10);
  EXPECT_GT(b.Bottom, b.Top);
}

TEST(PointLists, Table) {
  struct Case {
    const char* Points;
    // Points expected, not numbers. "5,-10 3 4" reads as (5, -10) and (3, 4), and "1e1,0 0 1e-1"
    // as (10, 0) and (0, 0.1). An invalid list gives no points at all; its readable beginning is
    // not kept.
    std::size_t Count;
  } cases[] = {
      {"0,0 10,10 20", 0},  // odd count: no points
      {"5,-10 3 4", 2},     // signs split numbers
      {"0,0 a,b", 0},       // unreadable: no points, the document still loads
      {"1e1,0 0 1e-1", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Points);
    auto doc = LoadSVGText(Doc(QStringLiteral("0 0 100 100"),
                               QStringLiteral(R"(<polyline id="p" points="%1"/>)").arg(QString::fromLatin1(c.Points))));
    auto* poly = Find<TSVGPolyline>(*doc, "p");
    // A bad list must not remove the element, which is why it is looked up before its points are
    // counted.
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->Points().size(), c.Count);
  }
}

TEST(ShapeRendering, EachKindPaintsWhereItIs) {
  auto doc =
      LoadSVGText(QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
    <rect x="4" y="4" width="16" height="16" rx="2" fill="#ff0000"/>
    <circle cx="44" cy="12" r="8" fill="#0000ff"/>
    <ellipse cx="12" cy="44" rx="8" ry="5" fill="#00ff00"/>
    <polygon points="36,36 60,36 48,60" fill="#ff00ff"/>
    <polyline points="2,62 30,62" fill="none" stroke="#000000" stroke-width="2"/>
    <path d="M30 28 L34 28 L34 32 Z" fill="#00ffff"/>
    <rect x="24" y="4" width="0" height="10" fill="#ff0000"/>
  </svg>)"));
  // Canvas and viewBox are both 64 x 64, so the coordinates in the markup are pixel positions.
  const QImage image = RenderSVG(*doc, 64, 64);
  EXPECT_TRUE(NearColor(image.pixel(12, 12), qRgb(255, 0, 0)));
  EXPECT_TRUE(NearColor(image.pixel(44, 12), qRgb(0, 0, 255)));
  EXPECT_TRUE(NearColor(image.pixel(12, 44), qRgb(0, 255, 0)));
  EXPECT_TRUE(NearColor(image.pixel(48, 44), qRgb(255, 0, 255)));
  // The stroke of width 2 around y = 62 covers rows 61 and 62.
  EXPECT_TRUE(NearColor(image.pixel(16, 62), qRgb(0, 0, 0)));
  EXPECT_TRUE(NearColor(image.pixel(33, 29), qRgb(0, 255, 255)));
  // Outside every shape, and the zero-width rect: nothing.
  EXPECT_EQ(qAlpha(image.pixel(24, 24)), 0);
  // Column 24 is where the zero-width rect stands, and row 8 is within its height, so any trace of
  // it would show here.
  EXPECT_EQ(qAlpha(image.pixel(24, 8)), 0);
  // The circle ends at 12 + 8 = 20, two rows above this probe.
  EXPECT_EQ(qAlpha(image.pixel(44, 22)), 0);  // below the circle
}

// A value that cannot be drawn leaves out its element (or its stroke), and
// the rest of the picture is drawn: here the green square.
TEST(ShapeRendering, AValueThatCannotBeDrawnSkipsOnlyItsElement) {
  // Each body pushes one value past what can be computed or painted. A dash of 1e-38 against a
  // width of 1e38 has a ratio of 1e-76, which a float cannot hold, and tiles of 1e-6 would need 40
  // million columns to cross the rect.
  const char* const bodies[] = {
      R"svg(<text x="5" y="30" font-size="3e9">Hi</text>)svg",
      R"svg(<text x="5" y="30" font-size="1e20" text-decoration="overline">Hi</text>)svg",
      R"svg(<text x="5" y="30" transform="scale(1e30)">Hi</text>)svg",
      // The dashes vanish against the width.
      R"svg(<rect width="40" height="40" fill="none" stroke="red" stroke-width="1e38" stroke-dasharray="1e-38 1e38"/>)svg",
      // Pattern tiles below a pixel on the canvas.
      R"svg(<defs><pattern id="p" patternUnits="userSpaceOnUse" width="1e-6" height="1e-6"><rect width="1" height="1"/></pattern></defs>
            <rect width="40" height="40" fill="url(#p)"/>)svg",
      R"svg(<defs><pattern id="p" patternUnits="userSpaceOnUse" width="10" height="10" patternTransform="scale(1e-30)"><rect width="5" height="5"/></pattern></defs>
            <rect width="40" height="40" stroke="url(#p)" fill="url(#p)"/>)svg",
  };
  for (const char* body : bodies) {
    // The green square comes first in the markup and the body under test follows it.
    auto doc =
        LoadSVGText(Doc(QStringLiteral("0 0 40 40"),
                        QStringLiteral(R"(<rect width="10" height="10" fill="#00ff00"/>)") + QString::fromUtf8(body)));
    // Declared outside the macro so that the probes below can still read it.
    QImage image;
    EXPECT_NO_THROW(image = RenderSVG(*doc, 40, 40)) << body;
    // After an exception the image is still null. Probing it would be pointless, so the loop goes
    // on to the next body.
    if (image.isNull()) continue;
    EXPECT_TRUE(NearColor(image.pixel(5, 5), qRgb(0, 255, 0))) << body;
    // This point is outside the green square but inside the 40 x 40 rects, so it would show paint
    // if a skipped fill had been applied after all.
    EXPECT_EQ(qAlpha(image.pixel(30, 25)), 0) << body;
  }
}

}  // namespace
}  // namespace mevane
