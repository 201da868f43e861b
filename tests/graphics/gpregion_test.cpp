// Regions and the canvas clip region.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "graphics/canvas/gpcanvas.h"
#include "tests/graphics/gpcanvastestutil.h"

namespace mevane {
namespace {

using testing::Alpha;
using testing::CanvasTest;

struct CombineCase {
  const char* Name;
  TGPRegionCombineMode Mode;
  TRectF Bounds;
  TPointF Inside;
  TPointF Outside;
};

class RegionTest : public CanvasTest {};

TEST_F(RegionTest, RectangleRegionHasItsBoundsAndContainsItsPoints) {
  TAMGPRegion region(Canvas.get(), TRect{10, 10, 20, 30});
  EXPECT_EQ(region.GetBounds(), (TRectF{10, 10, 20, 30}));
  EXPECT_TRUE(region.IsVisible(TPoint{15, 20}));
  EXPECT_FALSE(region.IsVisible(TPoint{25, 20}));
  EXPECT_TRUE(region.IsVisible(TPointF{19.5f, 29.5f}));
  EXPECT_TRUE(region.IsVisible(TRectF{0, 0, 12, 12}));  // overlaps
  EXPECT_FALSE(region.IsVisible(TRect{30, 30, 40, 40}));
}

TEST_F(RegionTest, CombineModes) {
  const CombineCase cases[] = {
      {"union", cmUnion, {10, 10, 40, 30}, {30, 20}, {45, 20}},
      {"intersect", cmIntersect, {15, 10, 20, 30}, {17, 20}, {12, 20}},
      {"exclude", cmExclude, {10, 10, 15, 30}, {12, 20}, {17, 20}},
      {"xor", cmXor, {10, 10, 40, 30}, {30, 20}, {17, 20}},
      {"replace", cmReplace, {15, 10, 40, 30}, {30, 20}, {12, 20}},
  };
  for (const CombineCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAMGPRegion region(Canvas.get(), TRectF{10, 10, 20, 30});
    int changes = 0;
    region.OnChange = [&](TAMGPGraphicsObject*) { ++changes; };
    region.Combine(TRectF{15, 10, 40, 30}, c.Mode);
    EXPECT_EQ(region.GetBounds(), c.Bounds);
    EXPECT_TRUE(region.IsVisible(c.Inside));
    EXPECT_FALSE(region.IsVisible(c.Outside));
    EXPECT_EQ(changes, 1);
  }
}

TEST_F(RegionTest, InfiniteEmptyAndOwnerless) {
  TAMGPRegion region(Canvas.get());
  EXPECT_TRUE(region.IsInfinite());
  EXPECT_EQ(region.GetHRGN(), nullptr);  // the infinite region has no handle
  region.Clear();
  EXPECT_TRUE(region.IsEmpty());
  try {
    TAMGPRegion orphan(nullptr);
    FAIL() << "no exception";
  } catch (const EGDIPException& e) {
    EXPECT_STREQ(e.what(), "TAMGPRegion has no owner");
  }
}

TEST_F(RegionTest, UnionOfShapesTurnedEitherWayKeepsTheirOverlap) {
  // Convex shapes united into an emptied region (as a clip path's are)
  // become one path; one turned the other way must not cancel the other
  // where they overlap. A dented shape among them is united the plain way.
  TAMGPPath circle(Canvas.get());
  circle.AddEllipse(TRectF{0, 0, 20, 20});
  TAMGPPath square(Canvas.get());
  square.AddPolygon({{10, 10}, {30, 10}, {30, 30}, {10, 30}});  // turned the other way
  TAMGPPath dented(Canvas.get());
  dented.AddPolygon({{40, 0}, {60, 0}, {50, 5}, {60, 10}, {40, 10}});
  TAMGPRegion region(Canvas.get());
  region.Clear();
  int changes = 0;
  region.OnChange = [&](TAMGPGraphicsObject*) { ++changes; };
  region.Combine(circle, cmUnion);
  region.Combine(square, cmUnion);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(region.IsVisible(TPointF{14, 14}));  // in both
  EXPECT_TRUE(region.IsVisible(TPointF{5, 10}));   // circle only
  EXPECT_TRUE(region.IsVisible(TPointF{25, 25}));  // square only
  EXPECT_FALSE(region.IsVisible(TPointF{35, 5}));
  region.Combine(dented, cmUnion);
  region.Combine(TRectF{0, 0, 100, 100}, cmIntersect);
  EXPECT_TRUE(region.IsVisible(TPointF{14, 14}));
  EXPECT_TRUE(region.IsVisible(TPointF{45, 5}));
  EXPECT_FALSE(region.IsVisible(TPointF{57, 5}));  // the dent
  region.Clear();
  EXPECT_TRUE(region.IsEmpty());

  // As the clip, also after an even-odd fill, their overlap stays in.
  region.Combine(circle, cmUnion);
  region.Combine(square, cmUnion);
  TAMGPPath speck(Canvas.get());
  speck.SetFillMode(fmEvenOdd);
  speck.AddPolygon({{70, 70}, {71, 70}, {71, 71}});  // off the surface
  Canvas->FillPath(speck, 1.0f);
  Canvas->ClipRegion().Combine(region, cmReplace);
  Canvas->FillRect(TRectF{0, 0, 64, 64}, 1.0f);
  EXPECT_EQ(Alpha(DC->Pixel(14, 14)), 255);
  EXPECT_EQ(Alpha(DC->Pixel(35, 5)), 0);
}

TEST_F(RegionTest, DataAndHandleRoundTrips) {
  // (The library writes unions of rectangles as a list it reads back only
  // in part, so the data round trip is shown on a rectangle and a path.)
  TAMGPRegion rect(Canvas.get(), TRectF{5, 6, 25, 40});
  TAMGPRegion rectCopy(Canvas.get(), rect.GetData());
  EXPECT_TRUE(rectCopy.Equals(&rect));
  TAMGPPath ellipse(Canvas.get());
  ellipse.AddEllipse(TRectF{0, 0, 30, 20});
  TAMGPRegion shaped(Canvas.get(), ellipse);
  TAMGPRegion shapedCopy(Canvas.get(), shaped.GetData());
  EXPECT_TRUE(shapedCopy.Equals(&shaped));
  EXPECT_FALSE(shapedCopy.Equals(&rect));

  TAMGPRegion region(Canvas.get(), TRectF{5, 6, 25, 40});
  region.Combine(TRectF{20, 0, 50, 10}, cmUnion);
  HRGN handle = region.GetHRGN();
  ASSERT_NE(handle, nullptr);
  TAMGPRegion fromHandle(Canvas.get(), handle);
  DeleteHRGN(handle);
  EXPECT_TRUE(fromHandle.Equals(&region));
  EXPECT_FALSE(fromHandle.Equals(Canvas->Stroke().Clone().get()));
}

TEST_F(RegionTest, ScansAreTheRectangles) {
  TAMGPRegion region(Canvas.get(), TRectF{0, 0, 10, 10});
  region.Combine(TRectF{20, 0, 30, 10}, cmUnion);
  const TGPRegionScans scans = region.GetRegionScans();
  ASSERT_EQ(scans.size(), 2u);
  EXPECT_EQ(scans[0], (TRectF{0, 0, 10, 10}));  // X, Y, width, height
  EXPECT_EQ(scans[1], (TRectF{20, 0, 10, 10}));
}

TEST_F(RegionTest, OperationsAfterTheOwnerWentRaiseInsteadOfCrashing) {
  auto dc = std::make_unique<TDeviceContext>(8, 8);
  auto canvas = std::make_unique<TGPCanvas>(dc.get());
  TAMGPRegion region(canvas.get(), TRectF{0, 0, 4, 4});
  canvas.reset();
  EXPECT_THROW(region.GetBounds(), EGDIPException);
  EXPECT_THROW(region.GetHRGN(), EGDIPException);
  EXPECT_THROW(region.GetRegionScans(), EGDIPException);
}

TEST(RegionSnapshot, ACanvasThatCannotDrawRaisesAndLeaksNoRegion) {
  // No device context: the canvas cannot make its graphics, so a snapshot
  // of its clip fails; the region made for it must not be left behind
  // (the leak check of the sanitizer build sees it).
  TGPCanvas canvas(static_cast<HDC>(nullptr));
  EXPECT_THROW(TAMGPRegion::ClipSnapshot(&canvas), EGDIPException);
  EXPECT_THROW(TAMGPRegion(&canvas, static_cast<GpRegion*>(nullptr)), EGDIPException);
}

TEST_F(RegionTest, ClipRegionSetsAndClearsTheClip) {
  TAMGPRegion& clip = Canvas->ClipRegion();
  EXPECT_FALSE(clip.IsInfinite());
  clip.SetBounds(TRectF{0, 0, 32, 32});
  EXPECT_FALSE(clip.IsVisible(TPointF{40, 40}));
  EXPECT_TRUE(clip.IsVisible(TPoint{10, 10}));
  EXPECT_EQ(Canvas->GetClipRect(), (TRect{0, 0, 32, 32}));
  Canvas->FillRect(TRectF{0, 0, 64, 64}, 1.0f);
  EXPECT_EQ(DC->Pixel(40, 40), 0u);
  EXPECT_NE(DC->Pixel(10, 10), 0u);
  clip.Clear();
  EXPECT_TRUE(clip.IsVisible(TPointF{40, 40}));
}

TEST_F(RegionTest, CloneOfTheClipIsAnIndependentRegion) {
  Canvas->ClipRegion().SetBounds(TRectF{0, 0, 20, 20});
  std::unique_ptr<TAMGPRegion> clone = Canvas->ClipRegion().Clone();
  EXPECT_TRUE(Canvas->ClipRegion().Equals(clone.get()));
  EXPECT_TRUE(clone->Equals(&Canvas->ClipRegion()));  // defined both ways
  clone->Combine(TRectF{0, 0, 40, 40}, cmUnion);
  EXPECT_EQ(Canvas->ClipRegion().GetBounds(), (TRectF{0, 0, 20, 20}));
  EXPECT_FALSE(Canvas->ClipRegion().Equals(clone.get()));
}

TEST_F(RegionTest, ClipOfOneCanvasCopiesToAnother) {
  TDeviceContext otherDC(64, 64);
  TGPCanvas other(&otherDC);
  other.ClipRegion().SetBounds(TRectF{8, 8, 16, 16});
  Canvas->ClipRegion().Assign(other.ClipRegion());
  EXPECT_EQ(Canvas->ClipRegion().GetBounds(), (TRectF{8, 8, 16, 16}));
  TAMGPRegion plain(Canvas.get(), TRectF{0, 0, 64, 64});
  plain.Combine(other.ClipRegion(), cmIntersect);
  EXPECT_EQ(plain.GetBounds(), (TRectF{8, 8, 16, 16}));
}

TEST_F(RegionTest, ClipRegionTransformsTheClip) {
  Canvas->ClipRegion().SetBounds(TRectF{0, 0, 10, 10});
  Canvas->ClipRegion().ApplyMatrix(TranslationMatrix(20, 5));
  EXPECT_EQ(Canvas->ClipRegion().GetBounds(), (TRectF{20, 5, 30, 15}));
  Canvas->ClipRegion().Translate(-20, -5);
  EXPECT_EQ(Canvas->ClipRegion().GetBounds(), (TRectF{0, 0, 10, 10}));
}

// A figure clips where it would fill: the library moves unscaled fills by
// half a pixel, so a fill clipped to a square has the square's own half-
// covered edge pixels, whether the clip is the path or a region made of it.
// Under a scaling transform fills are not moved, nor is the clip.
TEST_F(RegionTest, FiguresClipWhereTheyWouldFill) {
  Canvas->SetSmoothingMode(4);
  Canvas->Brush().SetColor(0xFF000000);
  TAMGPPath square(Canvas.get());
  square.AddPolygon({{4, 4}, {20, 4}, {20, 20}, {4, 20}});
  Canvas->FillPath(square, 1.0f);
  const int left = Alpha(DC->Pixel(4, 10)), right = Alpha(DC->Pixel(20, 10));
  ASSERT_NEAR(left, 128, 2);  // the fill's own edges
  ASSERT_NEAR(right, 128, 2);
  for (const bool asRegion : {false, true}) {
    DC->Clear(0);
    TAMGPRegion region(Canvas.get(), square);
    if (asRegion)
      Canvas->ClipRegion().Combine(region, cmReplace);
    else
      Canvas->ClipRegion().Combine(square, cmReplace);
    Canvas->FillRect(TRectF{0, 0, 64, 64}, 1.0f);
    EXPECT_EQ(Alpha(DC->Pixel(4, 10)), left) << asRegion;
    EXPECT_EQ(Alpha(DC->Pixel(20, 10)), right) << asRegion;
    EXPECT_EQ(Alpha(DC->Pixel(12, 3)), 0) << asRegion;
    Canvas->ClipRegion().Clear();
  }
  DC->Clear(0);
  Canvas->SetMatrix(ScalingMatrix(2, 2));
  Canvas->ClipRegion().Combine(square, cmReplace);
  Canvas->FillRect(TRectF{0, 0, 32, 32}, 1.0f);
  EXPECT_EQ(Alpha(DC->Pixel(8, 20)), 255);  // (4, 10) scaled: no half pixel
  EXPECT_EQ(Alpha(DC->Pixel(7, 20)), 0);
}

// One figure that winds twice (a five-pointed star drawn in one stroke)
// clips by its own fill mode: even-odd leaves its middle out, non-zero keeps
// it, whichever rule the canvas last filled with, as the clip's own path, as
// a region of it and as a region combined from it and a rectangle.
TEST_F(RegionTest, OneSelfOverlappingFigureClipsByItsFillMode) {
  Canvas->SetSmoothingMode(4);
  TGPPoints star;
  for (int i = 0; i < 5; ++i) {
    const double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    star.push_back({static_cast<float>(32 + 28 * std::cos(a)), static_cast<float>(32 + 28 * std::sin(a))});
  }
  enum Road { asPath, asRegion, asCombinedRegion };
  for (const TGPFillMode mode : {fmEvenOdd, fmNonZero})
    for (const Road road : {asPath, asRegion, asCombinedRegion})
      for (const TGPFillMode lastFill : {fmEvenOdd, fmNonZero}) {
        DC->Clear(0);
        TAMGPPath speck(Canvas.get());
        speck.SetFillMode(lastFill);
        speck.AddPolygon({{70, 70}, {71, 70}, {71, 71}});  // off the surface
        Canvas->FillPath(speck, 1.0f);
        TAMGPPath figure(Canvas.get());
        figure.SetFillMode(mode);
        figure.AddPolygon(star);
        if (road == asPath) {
          Canvas->ClipRegion().Combine(figure, cmReplace);
        } else {
          TAMGPRegion region(Canvas.get(), TRectF{0, 0, 64, 64});
          if (road == asRegion) region.Clear();
          region.Combine(figure, road == asRegion ? cmUnion : cmIntersect);
          Canvas->ClipRegion().Combine(region, cmReplace);
        }
        Canvas->FillRect(TRectF{0, 0, 64, 64}, 1.0f);
        const std::string what = std::to_string(mode) + " " + std::to_string(road) + " " + std::to_string(lastFill);
        EXPECT_EQ(Alpha(DC->Pixel(32, 33)), mode == fmEvenOdd ? 0 : 255) << what;  // the middle
        EXPECT_EQ(Alpha(DC->Pixel(32, 9)), 255) << what;                           // a point
        EXPECT_EQ(Alpha(DC->Pixel(5, 60)), 0) << what;                             // outside
        Canvas->ClipRegion().Clear();
      }
}

}  // namespace
}  // namespace mevane
