/*
 * Places a vector picture or a bitmap on a canvas by draw mode, and renders a picture into an
 * image. Vector drawing ends in DrawElementInRect, which turns a target rectangle into a matrix
 * and draws the element with it; bitmaps go straight to the canvas's DrawImage. Both placing
 * functions take the natural size first and let the mode derive the target rectangles from it; a
 * mode without a case draws nothing. Nothing is kept between calls.
 */
#include "svg/elements/svgrender.h"

#include <algorithm>
#include <cmath>

#include "platform/core/rounding.h"
#include "svg/elements/svgdocument.h"

namespace mevane {

namespace {

// Each edge is rounded by itself, so the size can change too: 0.4 to 10.6, 10.2 wide, becomes 0 to
// 11.
TRectF RoundedRect(const TRectF& R) {
  return {static_cast<float>(std::nearbyint(R.Left)), static_cast<float>(std::nearbyint(R.Top)),
          static_cast<float>(std::nearbyint(R.Right)), static_cast<float>(std::nearbyint(R.Bottom))};
}

TRectF Intersection(const TRectF& A, const TRectF& B) {
  const TRectF r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                 std::min(A.Bottom, B.Bottom)};
  // Rectangles that only touch count as disjoint, and callers get an empty result instead of a
  // negative width or height.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return {};
  return r;
}

// Columns (or rows) 0 .. Round(Extent / Size) + 1; nothing when the count
// is not finite. The caller checks the product against MaxDrawTiles.
double TileCount(float Extent, float Size) {
  // The 2 makes up for rounding down and covers a partial last tile: extent 100 with size 30
  // rounds to 3 and gives 5 columns, at 0, 30, 60, 90 and 120.
  const double n = std::nearbyint(static_cast<double>(Extent) / Size) + 2;
  // A negative extent can end at 0, which means no tiles; -1 is kept for a count that is not
  // finite, so callers test for it before multiplying.
  return std::isfinite(n) ? std::max(n, 0.0) : -1;
}

// Saves the canvas state and restores it on every exit path.
class TCanvasStateGuard {
 public:
  explicit TCanvasStateGuard(TGPCanvas& Canvas) : FCanvas(Canvas), FState(Canvas.SaveState()) {}
  ~TCanvasStateGuard() { FCanvas.RestoreState(FState); }
  // A copy would restore the same saved state a second time.
  TCanvasStateGuard(const TCanvasStateGuard&) = delete;
  TCanvasStateGuard& operator=(const TCanvasStateGuard&) = delete;

 private:
  TGPCanvas& FCanvas;
  TGPCanvasSaveState* FState;
};

}  // namespace

void DrawElementInRect(TGPCanvas& Canvas, TSVGGraphicElement& E, const TRectF& R) {
  TMatrix m = E.FitToRect(R);
  if (dynamic_cast<TSVGDocument*>(&E)) m = E.GetViewMatrix(m, R);
  E.Draw(m, Canvas, R);
}

void DrawSVGToImage(TAMGPImage& Image, TSVGGraphicElement* Doc) {
  if (!Doc || Image.Width() == 0 || Image.Height() == 0) return;
  // The target is a parameter because DrawPremultiplied supplies the image to draw on; size and
  // canvas must both come from that one.
  const auto render = [Doc](TAMGPImage& Target) {
    // The far edges are the last pixel's index: a 100 by 50 image gives 0, 0, 99, 49.
    const TRectF r{0, 0, static_cast<float>(Target.Width()) - 1, static_cast<float>(Target.Height()) - 1};
    TGPCanvas& canvas = ImageCanvas(Target);
    canvas.Clear(0);
    canvas.SetSmoothingMode(4);
    canvas.SetCompositingQuality(2);
    DrawElementInRect(canvas, *Doc, r);
  };
  // A straight-alpha bitmap is drawn through premultiplied pixels converted
  // once, which is cheaper than the library's conversions around drawing on it.
  auto* bitmap = dynamic_cast<TAMGPBitmap*>(&Image);
  if (bitmap && bitmap->PixelFormat().PixelFormat == PixelFormat32bppARGB)
    bitmap->DrawPremultiplied(render);
  else
    render(Image);
}

void DrawSVGInRect(TGPCanvas& Canvas, TSVGGraphicElement* Doc, const TRectF& Rect, float Scale, TAMImageDrawMode Mode) {
  if (!Doc) return;
  TRectF b = Doc->BoundsRect();
  // Scaling keeps the left and top edges, and only the resulting size is used below: bounds from
  // 10 to 110 at scale 2 give a width of 200.
  if (Scale != 1) {
    b.Right = b.Left + b.Width() * Scale;
    b.Bottom = b.Top + b.Height() * Scale;
  }
  const float w = b.Width();
  const float h = b.Height();
  // The size divides the extent in TileCount, so zero must not get past here; the isfinite tests
  // also stop NaN, which passes the comparison with 0.
  if (!(w != 0) || !(h != 0) || !std::isfinite(w) || !std::isfinite(h)) return;
  TCanvasStateGuard state(Canvas);
  switch (Mode) {
    case idmOriginal:
      DrawElementInRect(Canvas, *Doc, {Rect.Left, Rect.Top, Rect.Left + w, Rect.Top + h});
      break;
    case idmFit: {
      TRectF r{0, 0, w, h};
      FitRectF(r, Rect, true);
      DrawElementInRect(Canvas, *Doc, RoundedRect(r));
      break;
    }
    case idmStretch:
      DrawElementInRect(Canvas, *Doc, Rect);
      break;
    case idmTile: {
      const double columns = TileCount(Rect.Width(), w);
      const double rows = TileCount(Rect.Height(), h);
      // A tiny picture would need more tiles than anyone can see.
      if (columns < 0 || rows < 0 || columns * rows > MaxDrawTiles) break;
      for (int c = 0; c < static_cast<int>(columns); ++c)
        for (int r = 0; r < static_cast<int>(rows); ++r)
          DrawElementInRect(Canvas, *Doc, {w * c, h * r, w * c + w, h * r + h});
      break;
    }
    case idmCenter: {
      TRectF r{0, 0, w, h};
      CenterRectF(r, {0, 0, Rect.Width(), Rect.Height()});
      DrawElementInRect(Canvas, *Doc, r);
      break;
    }
    default:
      break;
  }
}

// The canvas state is not saved here, as the only canvas calls are DrawImage.
void DrawBitmapInRect(TGPCanvas& Canvas, TAMGPBitmap& Image, const TRectF& Rect, float Opacity, TAMImageDrawMode Mode) {
  const float w = static_cast<float>(Image.Width());
  const float h = static_cast<float>(Image.Height());
  if (w == 0 || h == 0) return;
  switch (Mode) {
    case idmOriginal: {
      // Source and destination get the same size, so the bitmap is cropped and not scaled.
      const TRectF i = Intersection(Rect, {0, 0, w, h});
      Canvas.DrawImage(Image, TRectF{0, 0, i.Width(), i.Height()}, TRectF{0, 0, i.Width(), i.Height()}, Opacity,
                       uPixel);
      break;
    }
    case idmFit: {
      TRectF d{0, 0, w, h};
      FitRectF(d, Rect, false);
      Canvas.DrawImage(Image, RoundedRect(d), TRectF{0, 0, w, h}, Opacity, uPixel);
      break;
    }
    case idmStretch:
      Canvas.DrawImage(Image, TRectF{0, 0, Rect.Width(), Rect.Height()}, TRectF{0, 0, w, h}, Opacity, uPixel);
      break;
    case idmTile: {
      // The counts stay double so that a huge product can be compared with the limit without
      // integer overflow.
      const double columns = TileCount(Rect.Width(), w);
      const double rows = TileCount(Rect.Height(), h);
      if (columns < 0 || rows < 0 || columns * rows > MaxDrawTiles) break;
      for (int c = 0; c < static_cast<int>(columns); ++c)
        for (int r = 0; r < static_cast<int>(rows); ++r) {
          const TRectF t{w * c, h * r, w * c + w, h * r + h};
          // With Rect from 0 to 100 and tiles 30 wide, the column at 90 is cut to 10 pixels in
          // source and destination alike, and the one at 120 is skipped.
          const TRectF i = Intersection(Rect, t);
          if (i.Width() <= 0 || i.Height() <= 0) continue;
          Canvas.DrawImage(Image, TRectF{t.Left, t.Top, t.Left + i.Width(), t.Top + i.Height()},
                           TRectF{0, 0, i.Width(), i.Height()}, Opacity, uPixel);
        }
      break;
    }
    case idmCenter: {
      TRectF d{0, 0, w, h};
      CenterRectF(d, {0, 0, Rect.Width(), Rect.Height()});
      Canvas.DrawImage(Image, d, TRectF{0, 0, w, h}, Opacity, uPixel);
      break;
    }
    default:
      break;
  }
}

}  // namespace mevane
