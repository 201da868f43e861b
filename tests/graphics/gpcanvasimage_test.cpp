// Image drawing, path widening and outline tests, text as figures, and path
// data painted on a class-library canvas.

#include <gtest/gtest.h>

#include <QPainterPath>
#include <functional>
#include <vector>

#include "graphics/canvas/gpcanvas.h"
#include "graphics/geometry/pathdata.h"
#include "tests/graphics/gpcanvastestutil.h"

namespace mevane {
namespace {

using testing::Alpha;
using testing::Blue;
using testing::CanvasTest;
using testing::Green;
using testing::Red;

// A 16 x 16 bitmap: the top-left 8 x 8 quarter red, the rest green.
std::unique_ptr<TAMGPBitmap> QuarterBitmap() {
  auto bitmap = std::make_unique<TAMGPBitmap>(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) bitmap->SetPixels(x, y, x < 8 && y < 8 ? 0xFFFF0000 : 0xFF00FF00);
  return bitmap;
}

// Each test gets its own fixture object, so a drawing call that altered the picture could not
// affect another test.
class ImageTest : public CanvasTest {
 protected:
  // Built while the fixture is constructed, which is before SetUp runs, so it must not depend on
  // anything SetUp prepares.
  std::unique_ptr<TAMGPBitmap> Image = QuarterBitmap();
};

// The three drawings sit side by side at x 0, 20 and 40, so the samples at 4, 24 and 44 all fall
// on the same red source pixel. At 0.99 the opacity alone costs about 2.5 levels of 255; any
// larger change comes from the colour conversion.
TEST_F(ImageTest, GreyAndDarkenedBelowOpacityOne) {
  const TRectF src{0, 0, 16, 16};
  Canvas->DrawImageGS(*Image, TRectF{0, 0, 16, 16}, src, 1.0f);
  EXPECT_EQ(DC->Pixel(4, 4), 0xFFFF0000u);  // at 1: unchanged
  Canvas->DrawImageGS(*Image, TRectF{20, 0, 36, 16}, src, 0.99f);
  const std::uint32_t grey = DC->Pixel(24, 4);
  EXPECT_NEAR(Alpha(grey), 252, 2);
  EXPECT_NEAR(Red(grey), 75, 3);  // 0.3 x 255, premultiplied by 0.99
  EXPECT_EQ(Red(grey), Green(grey));
  EXPECT_EQ(Green(grey), Blue(grey));
  Canvas->DrawImageST(*Image, TRectF{40, 0, 56, 16}, src, 0.99f);
  const std::uint32_t dim = DC->Pixel(44, 4);
  EXPECT_NEAR(Red(dim), 177, 3);  // 0.7 x 255 x 0.99
  EXPECT_EQ(Green(dim), 0);
}

TEST_F(ImageTest, SourceRectangleIsStretchedOverTheImageSize) {
  // The 8 x 8 red quarter grows to the bitmap's full 16 x 16 and covers 10..26 by 20..36. The
  // sample (23, 33) maps back to source 6.5, still red; without the stretch the picture would end
  // at (18, 28). The sample at (27, 37) lies just past the stretched corner.
  Canvas->DrawImage(*Image, 10, 20, TRect{0, 0, 8, 8}, 1.0f, uPixel);
  for (const TPoint p : {TPoint{12, 22}, TPoint{18, 28}, TPoint{23, 33}}) {
    SCOPED_TRACE(p.X);
    EXPECT_EQ(Red(DC->Pixel(p.X, p.Y)), 255);
    EXPECT_EQ(Green(DC->Pixel(p.X, p.Y)), 0);
  }
  EXPECT_EQ(DC->Pixel(27, 37), 0u);
}

// The count runs on over the canvas's life, so the opaque drawing has to come first to show that
// it adds nothing.
TEST_F(ImageTest, OpacityMakesOneAttributesObjectOnlyBelowOne) {
  Canvas->DrawImage(*Image, TRectF{0, 0, 16, 16}, 1.0f);
  EXPECT_EQ(Canvas->ImageAttributesMade(), 0);
  Canvas->DrawImage(*Image, TRectF{20, 20, 36, 36}, 0.5f);
  EXPECT_EQ(Canvas->ImageAttributesMade(), 1);
  EXPECT_NEAR(Alpha(DC->Pixel(24, 24)), 127, 2);
}

// Two and four corners are ignored without an exception. The empty pixel must be checked before
// the valid call, which paints the same place; its corners are top left, top right and bottom
// left, and the fourth follows from them.
TEST_F(ImageTest, ParallelogramsNeedExactlyThreeCorners) {
  Canvas->DrawImage(*Image, TGPPoints{{0, 0}, {16, 0}}, TRectF{0, 0, 16, 16}, 1.0f);
  Canvas->DrawImage(*Image, TCanvasPoints{{0, 0}, {16, 0}, {0, 16}, {16, 16}}, TRect{0, 0, 16, 16}, 1.0f);
  EXPECT_EQ(DC->Pixel(4, 4), 0u);
  Canvas->DrawImage(*Image, TGPPoints{{0, 0}, {16, 0}, {0, 16}}, TRectF{0, 0, 16, 16}, 1.0f);
  EXPECT_EQ(DC->Pixel(4, 4), 0xFFFF0000u);
}

TEST_F(ImageTest, RawOverloadTakesNoAttributes) {
  Canvas->DrawImage(*Image, 0.0f, 0.0f, 16.0f, 16.0f, 0.0f, 0.0f, 16.0f, 16.0f, uPixel, nullptr, nullptr, nullptr);
  EXPECT_EQ(DC->Pixel(12, 12), 0xFF00FF00u);
}

TEST_F(ImageTest, ClassLibraryPicturesAtAnOpacity) {
  TBitmap picture{QImage(8, 8, QImage::Format_ARGB32_Premultiplied)};
  // A QImage made from a size has undefined contents until it is filled.
  picture.Image.fill(QColor(0, 0, 255));
  Canvas->Draw(0, 0, picture);
  EXPECT_EQ(DC->Pixel(4, 4), 0xFF0000FFu);
  // This opacity is a byte from 0 to 255, unlike the float from 0 to 1 taken by the other drawing
  // calls here.
  Canvas->Draw(20, 0, picture, 128);
  EXPECT_NEAR(Alpha(DC->Pixel(24, 4)), 128, 2);
  // Set beforehand so that the check after DrawBitmap shows that the call leaves the caller's
  // setting in place.
  Canvas->SetCompositingQuality(3);
  Canvas->DrawBitmap(picture, TRectF{0, 0, 8, 8}, TRectF{40, 40, 56, 56}, 1.0f, true);
  EXPECT_EQ(Canvas->CompositingQuality(), 3);
  EXPECT_EQ(Blue(DC->Pixel(48, 48)), 255);
}

// ---- widening, outlines, text figures ---------------------------------------------------

TEST_F(CanvasTest, WidenGivesABandAroundALine) {
  TAMGPPath path(Canvas.get());
  path.MoveTo(10, 32).LineTo(54, 32);
  Canvas->Stroke().SetThickness(8);
  // No pen is passed, so the path takes the stroke of the canvas that owns it; the thickness must
  // be set before this call. Eight wide around y 32 gives 28 to 36, and the flat ends keep 10 to
  // 54.
  path.Widen(0.25f);
  const TRectF b = path.GetBounds();
  EXPECT_NEAR(b.Top, 28, 0.5);
  EXPECT_NEAR(b.Bottom, 36, 0.5);
  EXPECT_NEAR(b.Left, 10, 0.5);
  EXPECT_NEAR(b.Right, 54, 0.5);
  Canvas->FillPath(path, 1.0f);
  EXPECT_EQ(Alpha(DC->Pixel(32, 30)), 255);
  EXPECT_EQ(Alpha(DC->Pixel(32, 34)), 255);
  EXPECT_EQ(DC->Pixel(32, 24), 0u);
  EXPECT_TRUE(path.IsVisiblePathPoint(32, 30));
}

TEST_F(CanvasTest, WidenOfAClosedFigureLeavesItsInsideOpen) {
  TAMGPPath path(Canvas.get());
  path.AddRectangle(TRectF{10, 10, 54, 54});
  Canvas->Stroke().SetThickness(4);
  path.Widen(0.25f);
  EXPECT_TRUE(path.IsVisiblePathPoint(10, 32));
  EXPECT_FALSE(path.IsVisiblePathPoint(32, 32));
  // With the non-zero rule the middle stays open only if the inner edge runs against the outer
  // one; the alternate rule would leave a hole either way.
  path.SetFillMode(fmNonZero);
  EXPECT_FALSE(path.IsVisiblePathPoint(32, 32));
}

// Whether the figures of Path (flat, as a widened path's are) cover P.
bool Covers(TAMGPPath& Path, const TPointF& P) {
  // Points of every kind but a start are joined by straight lines, so a curve's control points
  // would be taken for corners. Close flags are not needed, because contains() treats each figure
  // as closed. It applies QPainterPath's default odd-even rule, whatever fill mode Path has.
  const TAMGPPathData data = Path.GetPathData();
  QPainterPath figures;
  for (std::size_t i = 0; i < data.Points.size(); ++i) {
    const QPointF q(data.Points[i].X, data.Points[i].Y);
    // The low three bits hold the point type, and 0 starts a new figure; the higher bits are flags
    // such as the close mark.
    if ((data.Kinds[i].aKind & 0x07) == 0)
      figures.moveTo(q);
    else
      figures.lineTo(q);
  }
  return figures.contains(QPointF(P.X, P.Y));
}

// The outline takes each cap where it belongs (the line's start and end,
// the dashes' own ends), keeps an inset pen inside a closed figure and
// shapes its nib by the pen's matrix. Points near each edge tell.
TEST_F(CanvasTest, WidenTakesCapsAlignmentAndThePensMatrix) {
  struct Case {
    const char* What;
    std::function<void(TAMGPPen&)> Set;
    bool Closed;
    std::vector<TPointF> In, Out;
  };
  // The open line runs from (10, 20) to (40, 20) with a pen 4 wide, so it covers y 18 to 22 and a
  // cap reaches 2 further: 41.5 is in, 42.5 out. On the closed square's left edge at 10, a centred
  // pen covers 8 to 12 and an inset one 10 to 14. The scaled nib is 12 high and covers 14 to 26.
  const Case cases[] = {
      {"round end cap only",
       [](TAMGPPen& p) { p.SetEndCap(2); },
       false,
       {{41.5f, 20}, {10.5f, 21.5f}},
       {{9.5f, 20}, {42.5f, 20}}},
      {"round start cap only", [](TAMGPPen& p) { p.SetStartCap(2); }, false, {{8.5f, 20}}, {{40.5f, 20}}},
      {"square start, triangle end",
       [](TAMGPPen& p) {
         // The point 1.5 out and 1.5 up tells the caps apart: a square cap covers it, while a
         // triangle has narrowed to half a pixel either side there.
         p.SetStartCap(1);
         p.SetEndCap(3);
       },
       false,
       {{8.5f, 21.5f}, {41.5f, 20}},
       {{7.5f, 20}, {41.5f, 21.5f}, {42.5f, 20}}},
      // Dashes of 8 on and 8 off: round dash caps close the gap at 18..26
      // to 20..24, while the line still starts flat at 10.
      {"round dash caps",
       [](TAMGPPen& p) {
         p.SetCustomDash({2, 2}, 0);
         p.SetDashCap(2);
       },
       false,
       {{19.5f, 20}, {24.5f, 20}},
       {{9.5f, 20}, {22, 20}}},
      {"flat dash caps",
       [](TAMGPPen& p) {
         p.SetCustomDash({2, 2}, 0);
       },
       false,
       {{17.5f, 20}},
       {{19.5f, 20}, {24.5f, 20}}},
      {"inset on a closed figure",
       [](TAMGPPen& p) { p.SetAlignment(paInset); },
       true,
       {{10.5f, 30}, {13.5f, 30}},
       {{9.5f, 30}, {14.5f, 30}, {30, 30}}},
      {"centred on a closed figure", [](TAMGPPen&) {}, true, {{8.5f, 30}, {11.5f, 30}}, {{7.5f, 30}, {12.5f, 30}}},
      {"nib scaled 3 across",
       [](TAMGPPen& p) { p.SetMatrix(ScalingMatrix(1, 3)); },
       false,
       {{20, 14.5f}, {20, 25.5f}},
       {{20, 13.5f}, {20, 26.5f}}},
  };
  for (const Case& c : cases) {
    // A new pen for each case keeps one case's caps, dashes or matrix out of the next.
    TAMGPPen pen(Canvas.get());
    pen.SetThickness(4);
    c.Set(pen);
    // Must follow c.Set and precede Widen, which reads the pen from the canvas.
    Canvas->SetPen(pen);
    TAMGPPath path(Canvas.get());
    if (c.Closed)
      path.AddRectangle(TRectF{10, 10, 50, 50});
    else
      path.MoveTo(10, 20).LineTo(40, 20);
    path.Widen(0.25f);
    for (const TPointF& p : c.In) EXPECT_TRUE(Covers(path, p)) << c.What << " " << p.X << "," << p.Y;
    for (const TPointF& p : c.Out) EXPECT_FALSE(Covers(path, p)) << c.What << " " << p.X << "," << p.Y;
  }
}

TEST(PathOutline, NeedsAnOwnerOrAnExplicitPen) {
  TAMGPPath path(nullptr);
  path.MoveTo(0, 10).LineTo(40, 10);
  // Caught by hand because EXPECT_THROW checks only the type, and the message matters here.
  try {
    path.Widen(0.25f);
    FAIL() << "no exception";
  } catch (const EGDIPException& e) {
    EXPECT_STREQ(e.what(), "TAMGPPath has no owner");
  }
  EXPECT_THROW(path.IsOutlineVisiblePathPoint(20, 10), EGDIPException);
  TAMGPPen pen(nullptr);
  pen.SetThickness(6);
  // An explicit pen makes the owner unnecessary. Six wide around y 10 covers 7 to 13, so 12 hits
  // and 20 misses.
  EXPECT_TRUE(path.IsOutlineVisiblePathPoint(20, 12, pen, nullptr));
  EXPECT_FALSE(path.IsOutlineVisiblePathPoint(20, 20, pen, nullptr));
}

TEST_F(CanvasTest, TextBecomesFiguresInsideItsRectangle) {
  TAMGPPath path(Canvas.get());
  Canvas->Font().SetName(QStringLiteral("DejaVu Sans"));
  Canvas->Font().SetSize(20);
  path.AddText(TRectF{5, 5, 60, 40}, QStringLiteral("Ab"), Canvas->Font(), Canvas->StringFormat());
  // Stops the test here if no figures were made, since the bounds of an empty path would say
  // nothing about placement.
  ASSERT_GT(path.Count(), 0);
  const TRectF b = path.GetBounds();
  EXPECT_GE(b.Left, 5);
  EXPECT_GE(b.Top, 5);
  EXPECT_LE(b.Right, 60);
  EXPECT_LE(b.Bottom, 40);
}

// ---- path data on a class-library canvas -------------------------------------------------

TEST(PaintTo, FillsAndStrokesWithTheCanvasPenAndBrush) {
  TDeviceContext dc(64, 64);
  TCanvas canvas(&dc);
  canvas.Brush.Color = 0x0000FF;  // red in the class library's order
  canvas.Pen.Color = clBlack;
  TAMPathData path;
  path.AddRectangle(TRectF{10, 10, 30.4f, 30.4f});
  PaintTo(path, canvas, true, 0);  // opacity 0: nothing
  EXPECT_EQ(dc.Pixel(20, 20), 0u);
  // The opacity acts only as a switch on this canvas. FillPath also draws the outline with the
  // canvas's pen, which is why the edges at 10 and 30 are black.
  FillPath(path, canvas, 0.0001f);  // any other opacity: full strength
  EXPECT_EQ(dc.Pixel(20, 20), 0xFFFF0000u);
  EXPECT_EQ(dc.Pixel(10, 20), 0xFF000000u);
  EXPECT_EQ(dc.Pixel(30, 20), 0xFF000000u);  // 30.4 rounds to 30
  DrawPath(path, canvas, 1);
  EXPECT_EQ(dc.Pixel(40, 20), 0u);
}

TEST(PaintTo, FillModeComesFromTheCanvas) {
  TDeviceContext dc(64, 64);
  TCanvas canvas(&dc);
  // Without an outline, whatever is painted comes from the fill alone.
  canvas.Pen.Style = psClear;
  TAMPathData path;
  path.AddRectangle(TRectF{0, 0, 40, 40});
  // Both rectangles run the same way round, so the middle has winding number 2: even, hence a hole
  // in alternate mode, but not zero, hence filled in winding mode.
  path.AddRectangle(TRectF{10, 10, 30, 30});
  FillPath(path, canvas, 1);
  EXPECT_EQ(dc.Pixel(20, 20), 0u);  // alternate: a hole
  canvas.PolyFillMode = pfmWinding;
  // The middle was still empty after the first fill, so any colour found there now comes from this
  // call.
  FillPath(path, canvas, 1);
  EXPECT_NE(dc.Pixel(20, 20), 0u);
}

}  // namespace
}  // namespace mevane
