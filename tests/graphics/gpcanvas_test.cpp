// The canvas on 64 x 64 premultiplied device contexts: lazy native object
// and modes, the opacity protocol, the radial pre-pass, save states, copying
// settings, text placement and the registry.

#include "graphics/canvas/gpcanvas.h"

#include <gtest/gtest.h>

#include "graphics/geometry/pathdata.h"
#include "tests/graphics/gpcanvastestutil.h"

namespace mevane {
namespace {

using testing::Alpha;
using testing::Blue;
using testing::CanvasTest;
using testing::Green;
using testing::Red;

// ---- native object and modes ------------------------------------------------------

TEST_F(CanvasTest, NativeObjectIsMadeOnFirstUseWithTheRecordedModes) {
  EXPECT_FALSE(Canvas->HandleAllocated());
  Canvas->SetSmoothingMode(0);  // equal to the record: nothing happens
  EXPECT_FALSE(Canvas->HandleAllocated());
  Canvas->FillRect(TRectF{0, 0, 4, 4}, 1.0f);
  ASSERT_TRUE(Canvas->HandleAllocated());
  unsigned contrast = 99;
  GdipGetTextContrast(Canvas->Handle(), &contrast);
  EXPECT_EQ(contrast, 0u);  // pushed, not left at the library's default
}

TEST_F(CanvasTest, SmoothingModeEightByEightIsDrawnAntialiased) {
  Canvas->SetSmoothingMode(5);
  EXPECT_EQ(Canvas->SmoothingMode(), 5);
  int native = -1;
  GdipGetSmoothingMode(Canvas->Handle(), &native);
  EXPECT_EQ(native, 4);
  Canvas->Brush().SetColor(0xFF000000);
  Canvas->FillEllipse(TRectF{4, 4, 60, 60}, 1.0f);
  // Somewhere on the rim a pixel is partly covered.
  int partial = 0;
  for (int x = 0; x < 64; ++x) {
    const int a = Alpha(DC->Pixel(x, 20));
    if (a > 0 && a < 255) ++partial;
  }
  EXPECT_GT(partial, 0);
}

TEST(Canvas, NilDeviceContextFailsInsteadOfAskingAgainForever) {
  TGPCanvas canvas(static_cast<HDC>(nullptr));
  EXPECT_THROW(canvas.SetSmoothingMode(2), EGDIPException);
  EXPECT_THROW(canvas.Clear(0xFF000000), EGDIPException);
  EXPECT_FALSE(canvas.HandleAllocated());
}

TEST_F(CanvasTest, UnsupportedCanvasOperationsRaiseOrDoNothing) {
  EXPECT_THROW(Canvas->GetPixel(1, 1), EInvalidOperation);
  EXPECT_THROW(Canvas->FloodFill(1, 1, clBlack, 0), EInvalidOperation);
  EXPECT_THROW(Canvas->ClipRegion().MakeInfinite(), EInvalidOperation);
  Canvas->Arc(0, 0, 10, 10, 0, 0, 10, 10);
  Canvas->Pie(0, 0, 10, 10, 0, 0, 10, 10);
  Canvas->RoundRect(0, 0, 10, 10, 2, 2);
  EXPECT_EQ(DC->Pixel(5, 5), 0u);
}

TEST_F(CanvasTest, DpiIsTheSurfaceResolution) {
  EXPECT_FLOAT_EQ(Canvas->PixelsPerInchx(), DC->DpiX());
  EXPECT_FLOAT_EQ(Canvas->PixelsPerInchy(), DC->DpiY());
}

TEST(Canvas, ClassLibraryCanvasGivesItsBrushPenAndFont) {
  TDeviceContext dc(8, 8);
  TCanvas vcl(&dc);
  vcl.Brush.Style = bsClear;
  vcl.Pen.Width = 3;
  vcl.Font.Name = QStringLiteral("DejaVu Sans");
  TGPCanvas canvas(vcl);
  EXPECT_EQ(canvas.Brush().Kind(), bkNone);
  EXPECT_FLOAT_EQ(canvas.Stroke().Thickness(), 3);
  EXPECT_EQ(canvas.Font().Name(), QStringLiteral("DejaVu Sans"));
}

// ---- opacity protocol -------------------------------------------------------------------

TEST_F(CanvasTest, NothingIsDrawnWithANoneObjectOrAtOpacityZero) {
  Canvas->Brush().SetKind(bkNone);
  Canvas->FillRect(TRectF{0, 0, 64, 64}, 1.0f);
  Canvas->Brush().SetKind(bkSolid);
  Canvas->FillRect(TRectF{0, 0, 64, 64}, 0.0f);
  Canvas->Stroke().SetKind(bkNone);
  Canvas->DrawLine(TPointF{0, 10}, TPointF{64, 10}, 1.0f);
  EXPECT_EQ(DC->Pixel(10, 10), 0u);
}

TEST_F(CanvasTest, HalfOpacityHalvesAlphaAndLeavesTheCallersPen) {
  TAMGPPen pen(Canvas.get());
  pen.SetColor(0xFFFF0000);
  pen.SetThickness(4);
  Canvas->DrawLine(TPointF{0, 10}, TPointF{64, 10}, 0.5f, pen);
  EXPECT_NEAR(Alpha(DC->Pixel(30, 10)), 127, 2);
  EXPECT_EQ(pen.Color(), 0xFFFF0000u);
  // At opacity 1 the caller's pen is prepared but keeps its colour.
  Canvas->DrawLine(TPointF{0, 30}, TPointF{64, 30}, 1.0f, pen);
  EXPECT_EQ(Alpha(DC->Pixel(30, 30)), 255);
  EXPECT_EQ(pen.Color(), 0xFFFF0000u);
}

TEST_F(CanvasTest, GradientLineDrawnRightToLeftStillShows) {
  TAMGPPen pen(Canvas.get());
  pen.SetKind(bkGradient);
  pen.Brush().Gradient().Points().Clear();
  pen.Brush().Gradient().Points().Add(0xFFFF0000, 0);
  pen.Brush().Gradient().Points().Add(0xFF0000FF, 1);
  pen.SetThickness(6);
  Canvas->DrawLine(TPointF{60, 20}, TPointF{4, 20}, 1.0f, pen);
  EXPECT_EQ(Alpha(DC->Pixel(32, 20)), 255);
}

TEST_F(CanvasTest, SmallPathsAreJudgedOnTheDevice) {
  TAMPathData path;
  path.MoveTo({1, 1});
  path.LineTo({1.5f, 1.5f});
  Canvas->Stroke().SetThickness(0.2f);
  Canvas->DrawPath(path, 1.0f);
  EXPECT_EQ(DC->Pixel(1, 1), 0u);  // half a pixel: nothing
  // The same path under a scale of 20 covers ten pixels.
  Canvas->SetMatrix(ScalingMatrix(20, 20));
  Canvas->DrawPath(path, 1.0f);
  EXPECT_GT(Alpha(DC->Pixel(25, 25)), 0);
}

TEST_F(CanvasTest, AShortPathWithAWidePenIsDrawn) {
  // Half a pixel long, but ten pixels wide: the stroke covers pixels.
  TAMPathData path;
  path.MoveTo({30, 30});
  path.LineTo({30.5f, 30});
  Canvas->Stroke().SetThickness(10);
  Canvas->Stroke().SetStartCap(2);  // round caps: a dot
  Canvas->Stroke().SetEndCap(2);
  Canvas->DrawPath(path, 1.0f);
  EXPECT_GT(Alpha(DC->Pixel(30, 30)), 0);
  EXPECT_GT(Alpha(DC->Pixel(30, 27)), 0);
}

TEST_F(CanvasTest, FillPathSkipsEmptyAndFlatPaths) {
  TAMPathData flat;
  flat.MoveTo({0, 10});
  flat.LineTo({60, 10});
  Canvas->FillPath(flat, 1.0f);
  TAMPathData empty;
  Canvas->FillPath(empty, 1.0f);
  EXPECT_EQ(DC->Pixel(30, 10), 0u);
}

// A filled shape has no outline: a half-transparent fill is no darker at
// its edge than inside, and its antialiased edges cover half of the pixels
// on whole coordinates, where the shape has always been, under plain and
// moved transforms and with solid and gradient brushes alike.
TEST_F(CanvasTest, FillPathHasNoOutlineAndKeepsItsPlace) {
  struct Case {
    const char* What;
    TMatrix Matrix;
    bool Gradient;
  } cases[] = {
      {"identity, solid", IdentityMatrix, false},
      {"moved, solid", TranslationMatrix(10, 20), false},
      {"identity, gradient", IdentityMatrix, true},
      {"moved, gradient", TranslationMatrix(10, 20), true},
  };
  for (const Case& c : cases) {
    Canvas->Clear(0);
    Canvas->SetSmoothingMode(4);
    Canvas->SetMatrix(c.Matrix);
    TAMGPBrush& brush = Canvas->Brush();
    brush.SetKind(c.Gradient ? bkGradient : bkSolid);
    brush.SetColor(0x80FF0000);
    brush.Gradient().Points().Clear();
    brush.Gradient().Points().Add(0x80FF0000, 0);
    brush.Gradient().Points().Add(0x80FF0000, 1);
    TAMPathData path;
    path.AddRectangle(TRectF{4, 4, 12, 12});
    Canvas->FillPath(path, 1.0f);
    Canvas->SetMatrix(IdentityMatrix);
    // Where the rectangle's row through its middle crosses its left edge,
    // its inside and its right edge, in device pixels.
    const TVector left = TransformVector(c.Matrix, PointFToVector({4, 8}, 1));
    const TVector right = TransformVector(c.Matrix, PointFToVector({12, 8}, 1));
    const int y = static_cast<int>(left.Y);
    const int inside = Alpha(DC->Pixel(static_cast<int>(left.X) + 2, y));
    EXPECT_NEAR(inside, 128, 2) << c.What;
    EXPECT_NEAR(Alpha(DC->Pixel(static_cast<int>(left.X), y)), 64, 3) << c.What;
    EXPECT_NEAR(Alpha(DC->Pixel(static_cast<int>(right.X), y)), 64, 3) << c.What;
    EXPECT_EQ(Alpha(DC->Pixel(static_cast<int>(right.X) + 1, y)), 0) << c.What;
  }
}

// A ring dashed over its first quarter shows that quarter below the
// centre on the right, whether drawn as an ellipse or as a path's ellipse.
TEST_F(CanvasTest, DashedRingStartsAtTheRightAndRunsDownwards) {
  for (const bool asPath : {false, true}) {
    DC->Clear(0);
    TAMGPPen& pen = Canvas->Stroke();
    pen.SetThickness(4);
    const float quarter = 2 * 3.14159265f * 20 / 4 / 4;  // in pen widths
    pen.SetCustomDash({quarter, 100}, 0);
    const TRectF ring{12, 12, 52, 52};
    if (asPath) {
      TAMGPPath path(Canvas.get());
      path.AddEllipse(ring);
      Canvas->DrawPath(path, 1.0f);
    } else {
      Canvas->DrawEllipse(ring, 1.0f);
    }
    EXPECT_EQ(Alpha(DC->Pixel(46, 46)), 255) << asPath;  // lower right
    EXPECT_EQ(Alpha(DC->Pixel(46, 17)), 0) << asPath;    // upper right
    EXPECT_EQ(Alpha(DC->Pixel(17, 46)), 0) << asPath;    // lower left
  }
}

// The dash offset is in pen widths, like the dashes: on a 4-wide line with
// dashes of 2 widths on and 2 off, an offset of 1 width starts the line
// with half a dash (4 pixels) and the next dash at 12, also when the width
// of the live pen changes after the offset.
TEST_F(CanvasTest, DashOffsetIsInPenWidths) {
  TAMGPPen& pen = Canvas->Stroke();
  pen.SetCustomDash({2, 2}, 1);
  pen.NativePen();
  pen.SetThickness(4);
  Canvas->DrawLine(TPointF{0, 10}, TPointF{64, 10}, 1.0f);
  EXPECT_EQ(Alpha(DC->Pixel(1, 10)), 255);
  EXPECT_EQ(Alpha(DC->Pixel(6, 10)), 0);
  EXPECT_EQ(Alpha(DC->Pixel(14, 10)), 255);
  EXPECT_EQ(Alpha(DC->Pixel(22, 10)), 0);
}

// The frame is the pen's, drawn only while the canvas has a brush.
TEST_F(CanvasTest, FrameRectDrawsWithThePenWhileThereIsABrush) {
  Canvas->Brush().SetColor(0xFF00FF00);
  Canvas->Stroke().SetColor(0xFFFF0000);
  Canvas->Stroke().SetThickness(1);
  Canvas->FrameRect(TRect{10, 10, 50, 50});
  EXPECT_EQ(Red(DC->Pixel(10, 30)), 255);
  EXPECT_EQ(Green(DC->Pixel(10, 30)), 0);
  EXPECT_EQ(DC->Pixel(30, 30), 0u);  // only the frame
  DC->Clear(0);
  Canvas->Brush().SetKind(bkNone);
  Canvas->FrameRect(TRect{10, 10, 50, 50});
  EXPECT_EQ(DC->Pixel(10, 30), 0u);
}

TEST_F(CanvasTest, RoundedCornersNeedRadiusAndCorners) {
  Canvas->Brush().SetColor(0xFF0000FF);
  Canvas->FillRect(TRectF{0, 0, 30, 30}, 8, 8, TAMCorners{}, 1.0f);
  EXPECT_EQ(Blue(DC->Pixel(0, 0)), 255);  // plain: the corner is filled
  Canvas->FillRect(TRectF{32, 0, 62, 30}, 8, 8, {TAMCorner::crTopLeft}, 1.0f);
  EXPECT_EQ(DC->Pixel(32, 0), 0u);         // shaped corner
  EXPECT_EQ(Blue(DC->Pixel(61, 0)), 255);  // square corner
}

TEST_F(CanvasTest, RectSidesLeaveGapsForSkippedSides) {
  Canvas->Stroke().SetThickness(2);
  Canvas->DrawRectSides(TRectF{10, 10, 50, 50}, 0, 0, TAMCorners{}, 1.0f, {TAMSide::sdTop, TAMSide::sdBottom});
  EXPECT_GT(Alpha(DC->Pixel(30, 10)), 0);
  EXPECT_GT(Alpha(DC->Pixel(30, 50)), 0);
  EXPECT_EQ(DC->Pixel(10, 30), 0u);
  EXPECT_EQ(DC->Pixel(50, 30), 0u);
}

TEST_F(CanvasTest, PolygonAndBezierArraysReadOnlyWhatTheyHave) {
  Canvas->Stroke().SetThickness(1);
  Canvas->Polygon({{10, 10}, {50, 10}, {30, 40}});
  EXPECT_GT(Alpha(DC->Pixel(30, 10)), 0);
  EXPECT_GT(Alpha(DC->Pixel(20, 25)), 0);             // closing side
  Canvas->PolyBezier({{0, 60}, {10, 60}, {20, 60}});  // fewer than four: nothing
  EXPECT_EQ(DC->Pixel(10, 60), 0u);
}

// ---- radial pre-pass --------------------------------------------------------------------

class RadialBrushTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    TAMGPBrush& brush = Canvas->Brush();
    brush.SetKind(bkGradient);
    brush.Gradient().SetStyle(gsRadial);
    brush.Gradient().Points().Clear();
    brush.Gradient().Points().Add(0xFFFF0000, 0);  // rim
    brush.Gradient().Points().Add(0xFF0000FF, 1);  // centre
    brush.SetWrapMode(wmTileFlipX);
  }
};

TEST_F(RadialBrushTest, CornerGetsTheBrushColourAndCentreTheGradient) {
  Canvas->ClipRegion().SetBounds(TRectF{0, 0, 60, 60});
  const TRectF before = Canvas->ClipRegion().GetBounds();
  int changes = 0;
  Canvas->Brush().OnChange = [&](TAMGPGraphicsObject*) { ++changes; };
  Canvas->FillRect(TRectF{0, 0, 64, 64}, 1.0f);
  EXPECT_EQ(Red(DC->Pixel(1, 1)), 255);
  EXPECT_EQ(Blue(DC->Pixel(1, 1)), 0);
  EXPECT_GT(Blue(DC->Pixel(30, 30)), 200);
  EXPECT_EQ(Canvas->ClipRegion().GetBounds(), before);
  EXPECT_EQ(DC->Pixel(62, 62), 0u);  // still clipped
  // The caller's brush is as it was: kind, wrap mode, no events.
  EXPECT_EQ(Canvas->Brush().Kind(), bkGradient);
  EXPECT_EQ(Canvas->Brush().WrapMode(), wmTileFlipX);
  EXPECT_EQ(changes, 0);
}

// A circle lies inside its gradient's ellipse: it is all gradient, painted
// once (half opacity nowhere exceeded), with the centre colour in the
// middle, the rim colour at the edge and nothing outside.
TEST_F(RadialBrushTest, CircleIsAllGradientPaintedOnce) {
  Canvas->SetSmoothingMode(4);
  TAMPathData circle;
  circle.AddEllipse(TRectF{8, 8, 56, 56});
  Canvas->FillPath(circle, 0.5f);
  int most = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) most = std::max(most, Alpha(DC->Pixel(x, y)));
  EXPECT_LE(most, 130);
  EXPECT_GT(Blue(DC->Pixel(32, 32)), 100);
  EXPECT_EQ(Red(DC->Pixel(32, 32)), 0);
  EXPECT_GT(Red(DC->Pixel(32, 9)), Blue(DC->Pixel(32, 9)));
  EXPECT_EQ(DC->Pixel(9, 9), 0u);
}

// On a bar the gradient spans the whole ellipse: halfway from the centre
// to the rim is halfway between the colours along either axis, and a focus
// off the middle keeps the centre colour where it was put.
TEST_F(RadialBrushTest, GradientSpansTheWholeEllipseOfABar) {
  Canvas->FillRect(TRectF{2, 24, 62, 40}, 1.0f);
  for (const auto& [x, y] : {std::pair{47, 32}, std::pair{17, 32}, std::pair{32, 36}}) {
    const std::uint32_t p = DC->Pixel(x, y);
    EXPECT_NEAR(Red(p), 128, 40) << x << "," << y;
    EXPECT_NEAR(Blue(p), 128, 40) << x << "," << y;
  }
  DC->Clear(0);
  Canvas->Brush().Gradient().RadialTransform().RotationCenter().SetPoint({0.25f, 0.5f});
  Canvas->FillRect(TRectF{2, 24, 62, 40}, 1.0f);
  EXPECT_GT(Blue(DC->Pixel(17, 32)), 230);
  EXPECT_LT(Blue(DC->Pixel(47, 32)), Blue(DC->Pixel(25, 32)));
}

// The rim colour outside the ellipse and the gradient inside it meet
// without a lighter ring between them, as a rectangle and as a path, opaque
// and at half opacity.
TEST_F(RadialBrushTest, RimAndGradientMeetWithoutASeam) {
  Canvas->SetSmoothingMode(4);
  TAMGPGradientPoints& stops = Canvas->Brush().Gradient().Points();
  stops.Clear();
  stops.Add(0xFF00FF00, 0);
  stops.Add(0xFF00FF00, 1);
  for (const float opacity : {1.0f, 0.5f}) {
    for (const bool asPath : {false, true}) {
      DC->Clear(0);
      const TRectF square{0, 0, 32, 32};
      if (asPath) {
        TAMPathData path;
        path.AddRectangle(square);
        Canvas->FillPath(path, opacity);
      } else {
        Canvas->FillRect(square, opacity);
      }
      int least = 255, most = 0;
      for (int y = 1; y < 31; ++y)
        for (int x = 1; x < 31; ++x) {
          least = std::min(least, Alpha(DC->Pixel(x, y)));
          most = std::max(most, Alpha(DC->Pixel(x, y)));
        }
      const int expected = opacity < 1 ? 127 : 255;
      EXPECT_NEAR(least, expected, 2) << opacity << " " << asPath;
      EXPECT_NEAR(most, expected, 2) << opacity << " " << asPath;
    }
  }
  // A first stop beyond the ellipse leaves a blend of the two colours on
  // the ellipse, not the rim colour: two passes, still no ring between
  // them.
  stops.Clear();
  stops.Add(0xFF00FF00, -1);
  stops.Add(0xFF0000FF, 1);
  for (const bool asPath : {false, true}) {
    DC->Clear(0);
    if (asPath) {
      TAMPathData path;
      path.AddRectangle(TRectF{0, 0, 32, 32});
      Canvas->FillPath(path, 1.0f);
    } else {
      Canvas->FillRect(TRectF{0, 0, 32, 32}, 1.0f);
    }
    EXPECT_EQ(Green(DC->Pixel(2, 2)), 255) << asPath;  // the rim colour
    EXPECT_GT(Blue(DC->Pixel(16, 1)), 100) << asPath;  // the gradient on its ellipse
    int least = 255;
    for (int y = 1; y < 31; ++y)
      for (int x = 1; x < 31; ++x) least = std::min(least, Alpha(DC->Pixel(x, y)));
    EXPECT_EQ(least, 255) << asPath;
  }
}

TEST_F(RadialBrushTest, PathFillAtHalfOpacityUsesAClone) {
  TAMPathData path;
  path.AddRectangle(TRectF{0, 0, 64, 64});
  Canvas->FillPath(path, 0.5f);
  EXPECT_NEAR(Alpha(DC->Pixel(1, 1)), 127, 2);
  EXPECT_EQ(Canvas->Brush().Gradient().Points().GetPoint(0).Color(), 0xFFFF0000u);
}

// ---- save states ---------------------------------------------------------------------------

TEST_F(CanvasTest, RestoreBringsBackBrushPenFontAndTransform) {
  Canvas->Brush().SetColor(0xFF112233);
  Canvas->Stroke().SetColor(0xFF445566);
  Canvas->Font().SetSize(20);
  TGPCanvasSaveState* state = Canvas->SaveState();
  Canvas->Brush().SetColor(0xFFFFFFFF);
  Canvas->Stroke().SetColor(0xFFFFFFFF);
  Canvas->Font().SetSize(8);
  Canvas->SetMatrix(TranslationMatrix(30, 30));
  Canvas->StringFormat().SetAlign(saCenter);
  Canvas->RestoreState(state);
  EXPECT_EQ(Canvas->Brush().Color(), 0xFF112233u);
  EXPECT_EQ(Canvas->Stroke().Color(), 0xFF445566u);
  EXPECT_FLOAT_EQ(Canvas->Font().Size(), 20);
  EXPECT_EQ(Canvas->Matrix(), IdentityMatrix);          // the record follows
  EXPECT_EQ(Canvas->StringFormat().Align(), saCenter);  // not covered
  Canvas->FillRect(TRectF{0, 0, 4, 4}, 1.0f);
  EXPECT_NE(DC->Pixel(1, 1), 0u);  // untranslated
  EXPECT_EQ(DC->Pixel(31, 31), 0u);
}

TEST_F(CanvasTest, ModeSetAfterRestoreIsPushedAgain) {
  TGPCanvasSaveState* state = Canvas->SaveState();
  Canvas->SetSmoothingMode(4);
  Canvas->RestoreState(state);
  EXPECT_EQ(Canvas->SmoothingMode(), 0);
  Canvas->SetSmoothingMode(4);  // not skipped by a stale record
  int native = -1;
  GdipGetSmoothingMode(Canvas->Handle(), &native);
  EXPECT_EQ(native, 4);
}

TEST_F(CanvasTest, NestedSavesReuseTheirSlots) {
  TGPCanvasSaveState* outer = Canvas->SaveState();
  TGPCanvasSaveState* inner = Canvas->SaveState();
  EXPECT_NE(outer, inner);
  Canvas->RestoreState(inner);
  Canvas->RestoreState(outer);
  EXPECT_EQ(Canvas->SaveState(), outer);
  EXPECT_EQ(Canvas->SaveState(), inner);
  EXPECT_EQ(Canvas->SaveStateCount(), 2u);
}

TEST_F(CanvasTest, RestoreOfADiscardedStateDoesNothing) {
  Canvas->Brush().SetColor(0xFF000001);
  TGPCanvasSaveState* outer = Canvas->SaveState();
  Canvas->SetMatrix(TranslationMatrix(10, 0));
  TGPCanvasSaveState* inner = Canvas->SaveState();
  Canvas->RestoreState(outer);  // discards inner too
  EXPECT_FALSE(inner->Assigned());
  // A new save takes the freed slot and the library's reused id.
  Canvas->SetMatrix(TranslationMatrix(20, 0));
  Canvas->Brush().SetColor(0xFF000002);
  TGPCanvasSaveState* again = Canvas->SaveState();
  Canvas->SetMatrix(TranslationMatrix(40, 0));
  Canvas->RestoreState(inner);  // stale: no effect
  EXPECT_EQ(Canvas->Matrix(), TranslationMatrix(40, 0));
  EXPECT_EQ(Canvas->Brush().Color(), 0xFF000002u);
  Canvas->RestoreState(again);
  EXPECT_EQ(Canvas->Matrix(), TranslationMatrix(20, 0));
}

TEST_F(CanvasTest, RestoreBringsBackTheClipOfEachLevel) {
  // Clips changed inside nested saves, the inner one under a scaled world:
  // each restore puts back the clip its save found, where it was.
  TGPCanvasSaveState* outer = Canvas->SaveState();
  Canvas->ClipRegion().SetBounds(TRectF{0, 0, 40, 40});
  Canvas->SetMatrix(ScalingMatrix(2, 2));
  TGPCanvasSaveState* inner = Canvas->SaveState();
  Canvas->ClipRegion().Combine(TRectF{0, 0, 10, 10}, cmIntersect);
  Canvas->SetMatrix(TranslationMatrix(5, 5));
  Canvas->RestoreState(inner);
  EXPECT_EQ(Canvas->Matrix(), ScalingMatrix(2, 2));
  EXPECT_EQ(Canvas->ClipRegion().GetBounds(), (TRectF{0, 0, 20, 20}));  // 40 pixels at twice the size
  Canvas->RestoreState(outer);
  EXPECT_EQ(Canvas->Matrix(), IdentityMatrix);
  Canvas->FillRect(TRectF{0, 0, 64, 64}, 1.0f);
  EXPECT_NE(DC->Pixel(60, 60), 0u);  // no clip any more
}

TEST_F(CanvasTest, RestoreOfAStateClosesTheLibrarysSavesInsideIt) {
  TGPCanvasSaveState* outer = Canvas->SaveState();
  int before = -1;
  GdipGetSmoothingMode(Canvas->Handle(), &before);
  Canvas->SetSmoothingMode(4);
  const GpGraphicsState inner = Canvas->SaveCurrentState();
  Canvas->ClipRegion().SetBounds(TRectF{0, 0, 8, 8});
  Canvas->RestoreState(outer);
  Canvas->RestoreCurrentState(inner);  // discarded with the outer save: no effect
  int native = -1;
  GdipGetSmoothingMode(Canvas->Handle(), &native);
  EXPECT_EQ(native, before);
  EXPECT_EQ(Canvas->SmoothingMode(), 0);
  Canvas->FillRect(TRectF{0, 0, 64, 64}, 1.0f);
  EXPECT_NE(DC->Pixel(60, 60), 0u);
  // The library's save was closed too: its whole depth is free again.
  EXPECT_NO_THROW({
    for (int i = 0; i < 512; ++i) Canvas->SaveCurrentState();
  });
}

TEST_F(CanvasTest, StateOfAnotherCanvasIsIgnored) {
  TDeviceContext otherDC(8, 8);
  TGPCanvas other(&otherDC);
  TGPCanvasSaveState* foreign = other.SaveState();
  Canvas->Brush().SetColor(0xFF010203);
  Canvas->RestoreState(foreign);
  EXPECT_EQ(Canvas->Brush().Color(), 0xFF010203u);
}

TEST_F(CanvasTest, TooManyNestedSavesRaise) {
  EXPECT_THROW(
      {
        for (int i = 0; i < 600; ++i) Canvas->SaveState();
      },
      EGDIPException);
}

// ---- copying settings -------------------------------------------------------------------------

TEST_F(CanvasTest, AssignFromACanvasReachesALiveNativeObject) {
  Canvas->Clear(0);  // live
  TDeviceContext otherDC(8, 8);
  TGPCanvas source(&otherDC);
  source.SetMatrix(TranslationMatrix(30, 30));
  source.SetSmoothingMode(4);
  Canvas->Assign(source);
  EXPECT_EQ(Canvas->Matrix(), TranslationMatrix(30, 30));
  Canvas->FillRect(TRectF{0, 0, 4, 4}, 1.0f);
  EXPECT_NE(DC->Pixel(31, 31), 0u);
  EXPECT_EQ(DC->Pixel(1, 1), 0u);
  int native = -1;
  GdipGetSmoothingMode(Canvas->Handle(), &native);
  EXPECT_EQ(native, 4);
}

TEST_F(CanvasTest, AssignedMatrixAndClipReachTheNativeObject) {
  TDeviceContext otherDC(64, 64);
  TGPCanvas source(&otherDC);
  source.SetMatrix(TranslationMatrix(30, 30));
  Canvas->Assign(source);
  Canvas->FillRect(TRectF{0, 0, 4, 4}, 1.0f);
  EXPECT_NE(DC->Pixel(31, 31), 0u);
  EXPECT_EQ(DC->Pixel(1, 1), 0u);
  // A clipped source gives its clip.
  source.ClipRegion().SetBounds(TRectF{0, 0, 8, 8});
  Canvas->Assign(source);
  EXPECT_EQ(Canvas->ClipRegion().GetBounds(), (TRectF{0, 0, 8, 8}));
}

TEST_F(CanvasTest, AssignFromANativeGraphicsReadsItsTransform) {
  TDeviceContext otherDC(8, 8);
  GpGraphics* g = nullptr;
  ASSERT_EQ(CreateGraphicsFromDC(&otherDC, &g), 0);
  GpMatrix* m = nullptr;
  GdipCreateMatrix2(1, 0, 0, 1, 10, 20, &m);
  GdipSetWorldTransform(g, m);
  GdipDeleteMatrix(m);
  Canvas->Assign(g);
  GdipDeleteGraphics(g);
  TMatrix expected = IdentityMatrix;
  expected.m31 = 10;
  expected.m32 = 20;
  EXPECT_EQ(Canvas->Matrix(), expected);
}

TEST_F(CanvasTest, SettingAnObjectCopiesIt) {
  TAMGPBrush brush(nullptr);
  brush.SetColor(0xFF123456);
  Canvas->SetBrush(brush);
  brush.SetColor(0xFF000000);
  EXPECT_EQ(Canvas->Brush().Color(), 0xFF123456u);
  EXPECT_EQ(brush.Owner(), nullptr);
}

// ---- text ------------------------------------------------------------------------------------

TEST_F(CanvasTest, TextStaysInsideItsRectangle) {
  Canvas->Font().SetName(QStringLiteral("DejaVu Sans"));
  Canvas->Font().SetSize(12);
  Canvas->Font().SetFontUnit(uPixel);
  Canvas->FillText(TRectF{10, 10, 60, 40}, QStringLiteral("Ab"), 1.0f);
  const QRect inked = testing::InkBounds(*DC);
  ASSERT_FALSE(inked.isEmpty());
  EXPECT_TRUE(QRect(10, 10, 50, 30).contains(inked)) << inked.x() << "," << inked.y();
}

TEST_F(CanvasTest, TextOutCentresTheLineOnY) {
  Canvas->Font().SetName(QStringLiteral("DejaVu Sans"));
  Canvas->Font().SetSize(12);
  Canvas->Font().SetFontUnit(uPixel);
  Canvas->TextOut(10, 32, QStringLiteral("Hx"));
  const QRect inked = testing::InkBounds(*DC);
  ASSERT_FALSE(inked.isEmpty());
  EXPECT_GE(inked.left(), 10);
  EXPECT_LT(inked.top(), 32);
  EXPECT_GT(inked.bottom(), 30);
}

TEST_F(CanvasTest, TextRectNarrowsTheClipAndRestoresIt) {
  Canvas->ClipRegion().SetBounds(TRectF{0, 0, 40, 64});
  Canvas->Font().SetSize(30);
  Canvas->Font().SetFontUnit(uPixel);
  Canvas->TextRect(TRect{20, 0, 64, 64}, 0, 32, QStringLiteral("WWWW"));
  const QRect inked = testing::InkBounds(*DC);
  ASSERT_FALSE(inked.isEmpty());
  EXPECT_GE(inked.left(), 20);   // the rectangle
  EXPECT_LT(inked.right(), 40);  // and the clip before
  EXPECT_EQ(Canvas->ClipRegion().GetBounds(), (TRectF{0, 0, 40, 64}));
}

TEST_F(CanvasTest, FontQualityHintIsUsedAndPutBack) {
  Canvas->Font().SetQuality(fqClearTypeNatural);
  Canvas->FillText(TRectF{0, 0, 64, 64}, QStringLiteral("a"), 1.0f);
  EXPECT_EQ(Canvas->TextRenderingHint(), trhSystemDefault);
  EXPECT_EQ(FontQualityHint(fqClearTypeNatural), trhClearTypeGridFit);
}

TEST_F(CanvasTest, MeasuredTextGrowsWithItsLength) {
  const TSize one = Canvas->TextExtent(QStringLiteral("M"));
  const TSize four = Canvas->TextExtent(QStringLiteral("MMMM"));
  EXPECT_GT(one.cx, 0);
  EXPECT_GT(four.cx, 2 * one.cx);
  EXPECT_EQ(one.cy, four.cy);
}

// ---- registry ----------------------------------------------------------------------------------

TEST(Canvas, DestroyingTheCanvasFreesWhatItOwns) {
  TDeviceContext dc(8, 8);
  auto canvas = std::make_unique<TGPCanvas>(&dc);
  TAMPathData data;
  data.AddRectangle(TRectF{0, 0, 4, 4});
  TAMGPPath* kept = canvas->RSGPPath(data);
  TAMGPPath* freed = canvas->RSGPPath(data);
  EXPECT_TRUE(canvas->Registered(kept));
  canvas->FreeGPObject(freed);
  EXPECT_FALSE(canvas->Registered(freed));
  TAMGPBrush own(canvas.get());
  canvas->FreeGPObject(&own);  // not the canvas's to free
  EXPECT_TRUE(canvas->Registered(&own));
  canvas.reset();  // frees `kept` (checked by the leak sanitizer), detaches `own`
  EXPECT_EQ(own.Owner(), nullptr);
}

TEST(Canvas, ImageCanvasDrawsIntoTheImageAndIsKeptByIt) {
  TAMGPBitmap bitmap(16, 16);
  TGPCanvas& canvas = ImageCanvas(bitmap);
  EXPECT_EQ(&ImageCanvas(bitmap), &canvas);
  canvas.Brush().SetColor(0xFF00FF00);
  canvas.FillRect(TRectF{0, 0, 16, 16}, 1.0f);
  EXPECT_EQ(bitmap.Pixels(8, 8), 0xFF00FF00u);
  const std::unique_ptr<TAMGPBitmap> shot = canvas.MakeScreenshot(5, 7);
  EXPECT_EQ(shot->GetWidth(), 5u);
  EXPECT_EQ(shot->GetHeight(), 7u);
}

TEST_F(CanvasTest, AScreenshotBeyondTheBitmapLimitIsRefused) {
  // 2^15 x 2^15 pixels: far past the limit, and a byte count the library's
  // integer arithmetic cannot hold.
  EXPECT_THROW(Canvas->MakeScreenshot(1 << 15, 1 << 15), EGDIPException);
  EXPECT_THROW(Canvas->MakeScreenshot(1 << 30, 1), EGDIPException);
}

}  // namespace
}  // namespace mevane
