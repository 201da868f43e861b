#include "graphics/gdiplus/gpbrush.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/graphics/gpfakeowner.h"

namespace mevane {
namespace {

using testing::ColorDistance;
using testing::TFakeOwner;
using testing::TSurface;

TEST(GPBrush, Defaults) {
  TAMGPBrush brush(nullptr);
  EXPECT_EQ(brush.Color(), 0xFFFFFFFFu);
  EXPECT_EQ(brush.BackColor(), 0xFF000000u);
  EXPECT_EQ(brush.Kind(), bkSolid);
  EXPECT_EQ(brush.HatchStyle(), hsHorizontal);
  EXPECT_EQ(brush.WrapMode(), wmTile);
  EXPECT_EQ(brush.Gradient().Color(), 0xFF000000u);
  TAMGPBrush red(nullptr, bkHatchFill, 0xFFFF0000);
  EXPECT_EQ(red.Kind(), bkHatchFill);
  EXPECT_EQ(red.Color(), 0xFFFF0000u);
  GpARGB fore = 0;
  GdipGetHatchForegroundColor(red.NativeBrush(), &fore);
  EXPECT_EQ(fore, 0xFFFF0000u);
}

TEST(GPBrush, SettersPatchOrRebuild) {
  TAMGPBrush brush(nullptr);
  GpBrush* native = brush.NativeBrush();
  int events = 0;
  brush.OnChange = [&](TAMGPGraphicsObject*) { ++events; };
  brush.SetColor(0xFF102030);
  EXPECT_EQ(brush.NativeBrush(), native);
  GpARGB color = 0;
  GdipGetSolidFillColor(native, &color);
  EXPECT_EQ(color, 0xFF102030u);
  EXPECT_EQ(brush.Gradient().Color(), 0xFF102030u);  // stop 0 mirrors Color
  EXPECT_GE(events, 1);
  brush.SetKind(bkGradient);
  EXPECT_EQ(brush.WrapMode(), wmClamp);
  EXPECT_FALSE(brush.HandleAllocated());
  int type = -1;
  GdipGetBrushType(brush.NativeBrush(), &type);
  EXPECT_EQ(type, 4);  // linear gradient
  brush.SetKind(bkNone);
  EXPECT_EQ(brush.Handle(), nullptr);
}

// The gradient is made on first use: colours set before then must reach its
// stops, and copying a brush whose gradient was never made must reset an
// edited one.
TEST(GPBrush, StopColoursBeforeTheGradientIsMade) {
  TAMGPBrush brush(nullptr);
  brush.SetColor(0xFF102030);
  brush.SetBackColor(0xFF405060);
  brush.Prepare({0, 0, 10, 10}, 0.5f);
  EXPECT_EQ(brush.Gradient().Points().Count(), 2);
  EXPECT_EQ(brush.Gradient().Color(), 0x7F102030u);
  EXPECT_EQ(brush.Gradient().Color1(), 0x7F405060u);

  TAMGPBrush plain(nullptr);
  plain.SetColor(0xFF00FF00);
  TAMGPBrush edited(nullptr);
  edited.SetKind(bkGradient);
  edited.Gradient().Points().Add(0xFF0000FF, 0.5f);
  edited.Assign(plain);
  EXPECT_EQ(edited.Kind(), bkSolid);
  EXPECT_EQ(edited.Color(), 0xFF00FF00u);
  EXPECT_EQ(edited.Gradient().Points().Count(), 2);
  EXPECT_EQ(edited.Gradient().Color(), 0xFF00FF00u);
  EXPECT_EQ(edited.Gradient().Color1(), plain.Gradient().Color1());
}

TEST(GPBrush, PrepareScalesEachColourOnce) {
  TAMGPBrush solid(nullptr, bkSolid, 0xFF112233);
  GpBrush* native = solid.NativeBrush();
  solid.Prepare({0, 0, 10, 10}, 1.0f);
  EXPECT_EQ(solid.Color(), 0xFF112233u);
  solid.Prepare({0, 0, 10, 10}, 0.5f);
  EXPECT_EQ(solid.Color(), 0x7F112233u);
  EXPECT_EQ(solid.NativeBrush(), native);  // not a gradient: kept and patched
  GpARGB color = 0;
  GdipGetSolidFillColor(native, &color);
  EXPECT_EQ(color, 0x7F112233u);
  solid.Prepare({0, 0, 10, 10}, -2.0f);
  EXPECT_EQ(solid.Color() >> 24, 0u);  // no wrap-around of the alpha byte

  TAMGPBrush gradient(nullptr);
  gradient.SetKind(bkGradient);
  gradient.Prepare({0, 0, 10, 10}, 0.5f);
  EXPECT_EQ(gradient.Gradient().Color(), 0x7F000000u);  // the black stop stays black
  EXPECT_EQ(gradient.Gradient().Color1(), 0x7FFFFFFFu);
  EXPECT_EQ(gradient.Color(), 0x7FFFFFFFu);
  EXPECT_EQ(gradient.BackColor(), 0x7F000000u);
}

TEST(GPBrush, ZeroSizedRectanglesAndDegenerateLines) {
  TAMGPBrush brush(nullptr);
  brush.SetKind(bkGradient);
  brush.Prepare({5, 5, 5, 25}, 1.0f);
  GpRectF r{};
  ASSERT_EQ(GdipGetLineRect(brush.NativeBrush(), &r), Ok);
  EXPECT_NEAR(r.Width, 0.01f, 1e-4);
  EXPECT_NEAR(r.Height, 20, 1e-4);
  // A line that starts where it ends paints the last stop's colour.
  TAMGPBrush still(nullptr);
  still.SetKind(bkGradient);
  still.Gradient().StopPosition().SetPoint({0, 0});
  EXPECT_NE(still.Handle(), nullptr);
  still.SetWrapMode(wmTile);
  still.Prepare({0, 0, 10, 10}, 1.0f);
  GpARGB color = 0;
  EXPECT_EQ(GdipGetSolidFillColor(still.NativeBrush(), &color), Ok);
  EXPECT_EQ(color, 0xFFFFFFFFu);
}

TGPPresetBlend Blend(std::initializer_list<std::pair<TAMGPColor, float>> stops, TPointF start, TPointF stop) {
  TAMGPGradient g;
  g.Points().Clear();
  for (const auto& [c, o] : stops) g.Points().Add(c, o);
  return BuildPresetBlend(g.Points(), 0xFF00FF00, start, stop);
}

TEST(GPBrush, PresetBlendBuilder) {
  constexpr TAMGPColor red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
  const struct {
    const char* name;
    TGPPresetBlend blend;
    TAMGPColors colors;
    std::vector<float> positions;
  } cases[] = {
      {"inner stops", Blend({{red, 0.2f}, {blue, 0.8f}}, {0, 0}, {0, 1}), {red, red, blue, blue}, {0, 0.2f, 0.8f, 1}},
      {"no stops", Blend({}, {0, 0}, {0, 1}), {green, green}, {0, 1}},
      {"reversed line", Blend({{red, 0}, {blue, 1}}, {0, 1}, {0, 0}), {red, blue}, {0, 1}},
      {"nearest stop before the start",
       Blend({{red, -0.5f}, {green, -0.2f}, {blue, 0.3f}}, {0, 0}, {0, 1}),
       {InterpolateARGB(green, blue, 0.4f), blue, blue},
       {0, 0.3f, 1}},
      {"all stops before the start", Blend({{red, -0.5f}, {blue, -0.2f}}, {0, 0}, {0, 1}), {blue, blue}, {0, 1}},
      {"diagonal keeps the sign",
       Blend({{red, -0.5f}, {blue, 1.5f}}, {0, 0}, {1, 1}),
       {InterpolateARGB(red, blue, 0.25f), InterpolateARGB(red, blue, 0.75f)},
       {0, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.blend.Colors, c.colors) << c.name;
    ASSERT_EQ(c.blend.Positions.size(), c.positions.size()) << c.name;
    for (std::size_t i = 0; i < c.positions.size(); ++i)
      EXPECT_NEAR(c.blend.Positions[i], c.positions[i], 1e-5) << c.name << " " << i;
  }
  // An upward line: the projection turns the positions around and the
  // decreasing order turns them back, so they run along the line again.
  const TGPPresetBlend up = Blend({{red, 0}, {green, 0.25f}, {blue, 1}}, {0, 1}, {0, 0});
  ASSERT_EQ(up.Positions.size(), 3u);
  EXPECT_NEAR(up.Positions[1], 0.25f, 1e-5);
  // Along x from 0.2 to 0.8 of the bounds: stops land at their place there.
  const TGPPresetBlend inset = Blend({{red, 0}, {blue, 1}}, {0.2f, 0.5f}, {0.8f, 0.5f});
  ASSERT_EQ(inset.Positions.size(), 4u);
  EXPECT_NEAR(inset.Positions[1], 0.2f, 1e-5);
  EXPECT_NEAR(inset.Positions[2], 0.8f, 1e-5);
}

TEST(GPBrush, WildStopOffsetsNeverRaise) {
  // Offsets come from documents: infinities and NaN must not stop drawing.
  for (const TPointF& stop : {TPointF{0, 1}, TPointF{1, 0}, TPointF{1, 1}}) {
    TAMGPBrush brush(nullptr);
    brush.SetKind(bkGradient);
    brush.Gradient().StopPosition().SetPoint(stop);
    brush.Gradient().Points().Add(0xFF00FF00, -INFINITY);
    brush.Gradient().Points().Add(0xFF0000FF, INFINITY);
    brush.Gradient().Points().Add(0xFFFF0000, std::nanf(""));
    EXPECT_NO_THROW(brush.Prepare({0, 0, 10, 10}, 0.5f));
    brush.Gradient().SetStyle(gsRadial);
    EXPECT_NO_THROW(brush.Prepare({0, 0, 10, 10}, 1));
  }
}

TEST(GPBrush, BitmapAndClassLibraryBrushes) {
  TAMGPBrush brush(nullptr);
  {
    IAMGPImage image(std::make_unique<TAMGPBitmap>(2, 2));
    brush.SetBitmap(image);
  }  // the brush holds the only reference now
  brush.SetKind(bkBitmap);
  ASSERT_TRUE(brush.Bitmap());
  EXPECT_EQ(brush.Bitmap()->RefCount(), 1);
  int type = -1;
  GdipGetBrushType(brush.NativeBrush(), &type);
  EXPECT_EQ(type, 2);  // texture
  brush.SetBitmap(nullptr);
  EXPECT_EQ(brush.Kind(), bkNone);

  TAMGPBrush fromClassLibrary(nullptr);
  fromClassLibrary.Assign(TBrush{clBlack, bsSolid});
  EXPECT_EQ(fromClassLibrary.Color(), 0xFF000000u);  // opaque black, not transparent
  EXPECT_EQ(fromClassLibrary.Kind(), bkSolid);
  fromClassLibrary.Assign(TBrush{0x0000FF, bsCross});
  EXPECT_EQ(fromClassLibrary.Kind(), bkHatchFill);
  EXPECT_EQ(fromClassLibrary.HatchStyle(), hsCross);
  EXPECT_EQ(fromClassLibrary.Color(), 0xFFFF0000u);
}

TEST(GPBrush, CloneIsIndependent) {
  TFakeOwner owner;
  TAMGPBrush brush(&owner);
  brush.SetKind(bkGradient);
  brush.SetWrapMode(wmTileFlipX);
  brush.Gradient().Points().Add(0xFF00FF00, 0.5f);
  auto copy = brush.CloneAs<TAMGPBrush>();
  EXPECT_EQ(copy->WrapMode(), wmTileFlipX);
  EXPECT_EQ(copy->Kind(), bkGradient);
  EXPECT_TRUE(copy->Gradient().Equal(brush.Gradient()));
  copy->Gradient().Points().GetPoint(2).SetColor(0xFF0000FF);
  EXPECT_EQ(brush.Gradient().Points().GetPoint(2).Color(), 0xFF00FF00u);
  // A radial brush's path is its own, not the owner's to free.
  copy->Gradient().SetStyle(gsRadial);
  copy->Prepare({0, 0, 10, 10}, 1);
  EXPECT_EQ(owner.Registry.Count(), 2u);  // the two brushes only
}

// The canvas copies brushes around every element: a copy of an equal plain
// brush keeps the native brush; any difference still reaches it.
TEST(GPBrush, AssignKeepsOnlyAPlainColoursNativeBrush) {
  TAMGPBrush brush(nullptr, bkSolid, 0xFF102030);
  GpBrush* native = brush.NativeBrush();
  TAMGPBrush same(nullptr, bkSolid, 0xFF102030);
  brush.Assign(same);
  ASSERT_TRUE(brush.HandleAllocated());
  EXPECT_EQ(brush.NativeBrush(), native);
  TAMGPBrush other(nullptr, bkSolid, 0xFF405060);
  brush.Assign(other);
  GpARGB color = 0;
  GdipGetSolidFillColor(brush.NativeBrush(), &color);
  EXPECT_EQ(color, 0xFF405060u);
  EXPECT_EQ(brush.NativeBrush(), native);  // recoloured, not made again
  TAMGPBrush hatch(nullptr, bkHatchFill, 0xFF405060);
  brush.Assign(hatch);
  int type = -1;
  GdipGetBrushType(brush.NativeBrush(), &type);
  EXPECT_EQ(type, 1);  // hatch fill
  // An equal-looking gradient brush is copied all the same: its native
  // brush belongs to the area it was prepared for.
  TAMGPBrush linear(nullptr, bkGradient, 0xFF405060);
  TAMGPBrush prepared(nullptr, bkGradient, 0xFF405060);
  prepared.Prepare({0, 0, 10, 10}, 1);
  GpBrush* preparedNative = prepared.NativeBrush();
  prepared.Assign(linear);
  EXPECT_FALSE(prepared.HandleAllocated() && prepared.NativeBrush() == preparedNative);
}

TEST(GPBrushRender, SolidLinearAndRadial) {
  TSurface surface(200, 100);
  TAMGPBrush solid(nullptr, bkSolid, 0xFF2040C0);
  GdipFillRectangle(surface.Graphics(), solid.NativeBrush(), 0, 0, 20, 20);
  EXPECT_LE(ColorDistance(surface.Pixel(10, 10), 0xFF2040C0), 1);

  // Left to right over a rectangle, clamped: the ends take the stop colours.
  TAMGPBrush linear(nullptr);
  linear.SetKind(bkGradient);
  linear.Gradient().StopPosition().SetPoint({1, 0});
  linear.Prepare({0, 30, 100, 60}, 1);
  GdipFillRectangle(surface.Graphics(), linear.NativeBrush(), 0, 30, 100, 30);
  EXPECT_LE(ColorDistance(surface.Pixel(2, 45), 0xFF000000), 12);
  EXPECT_LE(ColorDistance(surface.Pixel(97, 45), 0xFFFFFFFF), 12);
  EXPECT_LE(ColorDistance(surface.Pixel(50, 45), 0xFF7F7F7F), 12);

  // Tiled: the line is laid over the rectangle's own bounds.
  TAMGPBrush tiled(nullptr);
  tiled.SetKind(bkGradient);
  tiled.SetWrapMode(wmTile);
  tiled.Gradient().StopPosition().SetPoint({1, 0});
  tiled.Prepare({100, 0, 200, 20}, 1);
  GdipFillRectangle(surface.Graphics(), tiled.NativeBrush(), 100, 0, 100, 20);
  EXPECT_LE(ColorDistance(surface.Pixel(103, 10), 0xFF000000), 16);
  EXPECT_LE(ColorDistance(surface.Pixel(150, 10), 0xFF7F7F7F), 16);
  EXPECT_LE(ColorDistance(surface.Pixel(196, 10), 0xFFFFFFFF), 16);

  // Radial: stop 0 at the rim, stop 1 in the middle.
  TAMGPBrush radial(nullptr);
  radial.SetKind(bkGradient);
  radial.Gradient().SetStyle(gsRadial);
  radial.Prepare({120, 30, 180, 90}, 1);
  GdipFillRectangle(surface.Graphics(), radial.NativeBrush(), 120, 30, 60, 60);
  EXPECT_LE(ColorDistance(surface.Pixel(150, 60), 0xFFFFFFFF), 24);
  EXPECT_GE(ColorDistance(surface.Pixel(150, 32), 0xFFFFFFFF), 160);

  // Top to bottom, clamped and tiled: the colour changes down the rectangle
  // and stays the same across it.
  for (const TGPWrapMode wrap : {wmClamp, wmTile}) {
    TSurface column(40, 100);
    TAMGPBrush vertical(nullptr);
    vertical.SetKind(bkGradient);
    vertical.SetWrapMode(wrap);
    vertical.Gradient().StopPosition().SetPoint({0, 1});
    vertical.Prepare({0, 0, 40, 100}, 1);
    GdipFillRectangle(column.Graphics(), vertical.NativeBrush(), 0, 0, 40, 100);
    EXPECT_LE(ColorDistance(column.Pixel(5, 3), 0xFF000000), 16) << wrap;
    EXPECT_LE(ColorDistance(column.Pixel(5, 96), 0xFFFFFFFF), 16) << wrap;
    EXPECT_LE(ColorDistance(column.Pixel(5, 50), column.Pixel(35, 50)), 4) << wrap;
  }

  // Half opacity over white.
  TSurface white(10, 10);
  TAMGPBrush half(nullptr, bkSolid, 0xFF000000);
  half.Prepare({0, 0, 10, 10}, 0.5f);
  GdipFillRectangle(white.Graphics(), half.NativeBrush(), 0, 0, 10, 10);
  EXPECT_LE(ColorDistance(white.Pixel(5, 5), 0xFF808080), 2);
}

}  // namespace
}  // namespace mevane
