/*
 * Checks the colour arithmetic and the rounded rectangle paths that the GDI+ controls draw with.
 * The colour cases send TColor values, red in the lowest byte, through darkening, palette lookup
 * and conversion to ARGB, and compare exact results. The path cases read a built figure back
 * through its points, its point types and GDI+ hit tests, so they judge the outline itself and not
 * painted pixels.
 */
#include "controls/gdip/gdiphelpers.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

namespace mevane {
namespace {

// A channel is scaled by (100 - Percent) / 100, so a negative Percent brightens: 0x10 at -50
// becomes 16 * 150 / 100 = 24 = 0x18. Results are clamped: 0x80 at -100 would be 256 and ends at
// 0xFF. For the smallest int, 100 - Percent does not fit in an int, so the value has to be widened
// or limited before the subtraction.
TEST(DarkenColor, ScalesEachChannelAndStaysInRange) {
  struct Case {
    TColor Color;
    int Percent;
    TColor Expected;
  };
  const Case cases[] = {
      {0x123456, 0, 0x123456},
      {0xFFFFFF, 100, 0x000000},
      {0xFFFFFF, 20, 0xCCCCCC},
      // 0x05 * 50 / 100 = 2.5 -> 2, 0x07 -> 3.5 -> 4, 0x01 -> 0.5 -> 0 (halves to even)
      {0x070501, 50, 0x040200},
      {0x808080, 150, 0x000000},
      {0x808080, -100, 0xFFFFFF},
      {0x102030, -50, 0x183048},
      {0x102030, std::numeric_limits<int>::min(), 0xFFFFFF},
      {0x102030, std::numeric_limits<int>::max(), 0x000000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DarkenColor(c.Color, c.Percent), c.Expected) << std::hex << c.Color << " " << std::dec << c.Percent;
}

TEST(ColorToARGB, PutsAlphaOnTopAndSwapsRedAndBlue) {
  EXPECT_EQ(ColorToARGB(255, 0x0000FF), 0xFFFF0000u);
  // The TColor 0x563412 holds red 0x12, green 0x34 and blue 0x56; ARGB wants red in bits 16 to 23,
  // which gives 0x123456 below the alpha 0x80.
  EXPECT_EQ(ColorToARGB(0x80, 0x563412), 0x80123456u);
  EXPECT_EQ(ColorToARGB(0, 0xFFFFFF), 0x00FFFFFFu);
}

TEST(ColorToRGB, ResolvesSystemColoursFromThePalette) {
  const QColor face = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
  // A high byte of 0xFF marks a system colour, whose low byte is an index and not a red value.
  // Taking the channels without resolving it first would yield nearly black.
  const TColor btnFace = static_cast<TColor>(0xFF00000F);
  EXPECT_EQ(ColorToRGB(btnFace), face.red() | (face.green() << 8) | (face.blue() << 16));
  EXPECT_EQ(ColorToARGB(255, btnFace), 0xFF000000u | face.rgb());
  EXPECT_EQ(DarkenColor(btnFace, 0), ColorToRGB(btnFace));
  EXPECT_EQ(ColorToRGB(0x00ABCDEF), 0x00ABCDEF);
}

std::vector<GpPointF> Points(const TGPGraphicsPath& Path) { return Path.GetPathPoints(); }

TEST(RoundRectPath, WithoutCornersIsThePlainRectangle) {
  auto path = RoundRectPath({10, 20, 30, 40}, 8, {});
  ASSERT_TRUE(path->Native());
  EXPECT_EQ(path->GetFillMode(), gdip::FillModeAlternate);
  GpRectF bounds{};
  path->GetBounds(bounds);
  EXPECT_FLOAT_EQ(bounds.X, 10);
  EXPECT_FLOAT_EQ(bounds.Y, 20);
  EXPECT_FLOAT_EQ(bounds.Width, 30);
  EXPECT_FLOAT_EQ(bounds.Height, 40);
  // Only straight lines, every point on the rectangle's outline, one closed figure.
  const auto types = path->GetPathTypes();
  ASSERT_FALSE(types.empty());
  // The loop begins at 1 because a figure's first point has the start type. The mask 0x07 strips
  // flags such as the closing one, which the last point carries.
  for (std::size_t i = 1; i < types.size(); ++i) EXPECT_EQ(types[i] & 0x07, gdip::PathPointTypeLine);
  EXPECT_TRUE(types.back() & gdip::PathPointTypeCloseSubpath);
  for (const GpPointF& p : Points(*path))
    EXPECT_TRUE(p.X == 10 || p.X == 40 || p.Y == 20 || p.Y == 60) << p.X << "," << p.Y;
  // The corners are covered: the fill reaches them.
  GpBOOL inside = 0;
  GdipIsVisiblePathPoint(path->Native(), 10.5f, 20.5f, nullptr, &inside);
  EXPECT_TRUE(inside);
  GdipIsVisiblePathPoint(path->Native(), 39.0f, 59.0f, nullptr, &inside);
  EXPECT_TRUE(inside);
}

TEST(RoundRectPath, AllCornersEqualsRoundRectPathAllOfTwiceTheSize) {
  const GpRect rect{2, 2, 69, 31};
  auto some = RoundRectPath(rect, 14, AllCorners);
  auto all = RoundRectPathAll(rect, 28);
  const auto a = Points(*some);
  const auto b = Points(*all);
  ASSERT_EQ(a.size(), b.size());
  // Equal points and types show that the two functions measure the corner differently: 14 in one
  // gives the same arcs as 28 in the other.
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_FLOAT_EQ(a[i].X, b[i].X);
    EXPECT_FLOAT_EQ(a[i].Y, b[i].Y);
  }
  EXPECT_EQ(some->GetPathTypes(), all->GetPathTypes());
  // A rounded corner leaves its very corner outside.
  GpBOOL inside = 1;
  GdipIsVisiblePathPoint(some->Native(), 2.5f, 2.5f, nullptr, &inside);
  EXPECT_FALSE(inside);
}

TEST(RoundRectPath, RoundsOnlyTheNamedCorners) {
  // Top rounds the top-left corner, right the top-right, bottom the
  // bottom-right, left the bottom-left.
  const GpRect rect{0, 0, 40, 40};
  struct Case {
    TAnchorKind Anchor;
    float X, Y;
  };
  // (libgdiplus's hit test leaves out the last half pixel of a figure.)
  const Case cases[] = {{akTop, 1.5f, 1.5f}, {akRight, 38.5f, 1.5f}, {akBottom, 38.5f, 38.5f}, {akLeft, 1.5f, 38.5f}};
  for (const Case& c : cases) {
    auto path = RoundRectPath(rect, 20, {c.Anchor});
    // The table serves twice, as the corner to round and as the points to probe. A path must miss
    // the probe of its own corner and contain the other three.
    for (const Case& probe : cases) {
      GpBOOL inside = 0;
      GdipIsVisiblePathPoint(path->Native(), probe.X, probe.Y, nullptr, &inside);
      EXPECT_EQ(inside != 0, probe.Anchor != c.Anchor) << int(c.Anchor) << " probe " << int(probe.Anchor);
    }
  }
}

}  // namespace
}  // namespace mevane
