// The canvas's image drawing: whole images, parts of images and
// parallelograms, at an opacity (through a colour matrix whose alpha factor
// is the opacity), in grey or darkened, and class-library pictures.

#include "graphics/canvas/gpcanvas.h"

namespace mevane {

namespace {

// The result holds edges, not a size, in image pixels: a 640 by 480 image gives {0, 0, 640, 480}.
// Callers that pass it as the source therefore pair it with uPixel.
TRectF WholeImage(TAMGPImage& Image) {
  return {0, 0, static_cast<float>(Image.GetWidth()), static_cast<float>(Image.GetHeight())};
}

// Pixel counts are used directly as canvas units, so the image's own resolution plays no part in
// the size. A 64 by 32 image at (10, 20) gives the edges {10, 20, 74, 52}.
TRectF ImageAt(TAMGPImage& Image, float X, float Y) {
  return {X, Y, X + static_cast<float>(Image.GetWidth()), Y + static_cast<float>(Image.GetHeight())};
}

// Lets callers pass on an optional wrapper without a test of their own: null stays null, which
// GDI+ takes as drawing without adjustments. The pointer is borrowed, so the wrapper has to
// outlive the native call.
const GpImageAttributes* NativeOf(TAMGPImageAttributes* Attributes) {
  return Attributes ? Attributes->NativeAttributes() : nullptr;
}

// GDI+ takes exactly three corners of the destination parallelogram.
constexpr std::size_t kParallelogramPoints = 3;

}  // namespace

// The caller owns the result and must keep it alive until its draw call has returned. Opacity is
// written as given, with no clamping to 0..1.
std::unique_ptr<TAMGPImageAttributes> TGPCanvas::OpacityAttributes(float Opacity, const TAMGPColorMatrix& Matrix) {
  auto attributes = std::make_unique<TAMGPImageAttributes>();
  // Counted once the object exists but before the matrix is set, so an exception from
  // SetColorAdjustments still leaves the count raised.
  ++FImageAttributesMade;
  // Works on a copy because Matrix is a const reference that the caller may use again.
  TAMGPColorMatrix m = Matrix;
  // The factor is replaced, not multiplied, so whatever alpha scale Matrix carried is lost. With
  // Opacity 0.25 and no other alpha terms in the matrix, a pixel of alpha 200 is drawn with alpha
  // 50.
  m.M[3][3] = Opacity;
  attributes->SetColorAdjustments(catBitmap, m);
  return attributes;
}

// The float rectangle overloads that take an opacity end here. Both rectangles come as edges,
// while GDI+ wants position and size: a Dst of {10, 20, 110, 70} goes out as 10, 20, 100, 50.
// SrcUnit applies to Src only; Dst is in canvas units.
void TGPCanvas::DrawImageAlpha(TAMGPImage& Image, const TRectF& Dst, const TRectF& Src, float Opacity, TGPUnit SrcUnit,
                               const TAMGPColorMatrix& Matrix) {
  GpGraphics* g = GetHandle();
  GpImage* image = Image.NativeImage();
  // Declared outside the condition so that the object lives through the native call below, which
  // only gets a raw pointer. Left empty, it reaches GDI+ as null.
  std::unique_ptr<TAMGPImageAttributes> attributes;
  // Written as a negated comparison so that a NaN opacity, which fails every comparison, takes the
  // attributes path as well.
  if (!(Opacity >= 1)) attributes = OpacityAttributes(Opacity, Matrix);
  CheckGPStatus(GdipDrawImageRectRect(g, image, Dst.Left, Dst.Top, Dst.Width(), Dst.Height(), Src.Left, Src.Top,
                                      Src.Width(), Src.Height(), SrcUnit, NativeOf(attributes.get()), nullptr,
                                      nullptr));
}

// Integer twin of DrawImageAlpha: the coordinates go to GDI+'s integer entry point without passing
// through float. It has no matrix parameter and always starts from the identity.
void TGPCanvas::DrawImageAlphaI(TAMGPImage& Image, const TRect& Dst, const TRect& Src, float Opacity, TGPUnit SrcUnit) {
  GpGraphics* g = GetHandle();
  GpImage* image = Image.NativeImage();
  std::unique_ptr<TAMGPImageAttributes> attributes;
  // At 1 or more, an identity matrix with full alpha would change nothing, so the attributes
  // object is not made at all.
  if (!(Opacity >= 1)) attributes = OpacityAttributes(Opacity, IdentityColorMatrix());
  CheckGPStatus(GdipDrawImageRectRectI(g, image, Dst.Left, Dst.Top, Dst.Right - Dst.Left, Dst.Bottom - Dst.Top,
                                       Src.Left, Src.Top, Src.Right - Src.Left, Src.Bottom - Src.Top, SrcUnit,
                                       NativeOf(attributes.get()), nullptr, nullptr));
}

// The points are the destination's upper left, upper right and lower left corners, in that order;
// GDI+ works out the fourth. (0, 0), (100, 0), (20, 50) put it at (120, 50), and swapping two
// points mirrors or turns the image.
void TGPCanvas::DrawImagePointsAlpha(TAMGPImage& Image, const TGPPoints& Points, const TRectF& Src, float Opacity,
                                     TGPUnit SrcUnit) {
  // Any other number of points, none included, draws nothing and raises no error; this returns
  // before the handle is even fetched.
  if (Points.size() != kParallelogramPoints) return;
  GpGraphics* g = GetHandle();
  GpImage* image = Image.NativeImage();
  std::unique_ptr<TAMGPImageAttributes> attributes;
  if (!(Opacity >= 1)) attributes = OpacityAttributes(Opacity, IdentityColorMatrix());
  // The cast below lets GDI+ read the point array in place, without a copy. That needs equal
  // element size, checked here, and the same order of X and Y, which has to be kept by hand.
  static_assert(sizeof(TPointF) == sizeof(GpPointF));
  CheckGPStatus(GdipDrawImagePointsRect(g, image, reinterpret_cast<const GpPointF*>(Points.data()),
                                        static_cast<int>(Points.size()), Src.Left, Src.Top, Src.Width(), Src.Height(),
                                        SrcUnit, NativeOf(attributes.get()), nullptr, nullptr));
}

void TGPCanvas::DrawImagePointsAlphaI(TAMGPImage& Image, const TCanvasPoints& Points, const TRect& Src, float Opacity,
                                      TGPUnit SrcUnit) {
  if (Points.size() != kParallelogramPoints) return;
  GpGraphics* g = GetHandle();
  GpImage* image = Image.NativeImage();
  std::unique_ptr<TAMGPImageAttributes> attributes;
  if (!(Opacity >= 1)) attributes = OpacityAttributes(Opacity, IdentityColorMatrix());
  // Same condition as for the float points: the integer array is handed over in place.
  static_assert(sizeof(TPoint) == sizeof(GpPoint));
  CheckGPStatus(GdipDrawImagePointsRectI(g, image, reinterpret_cast<const GpPoint*>(Points.data()),
                                         static_cast<int>(Points.size()), Src.Left, Src.Top, Src.Right - Src.Left,
                                         Src.Bottom - Src.Top, SrcUnit, NativeOf(attributes.get()), nullptr, nullptr));
}

// ---- opacity overloads ------------------------------------------------------------------

void TGPCanvas::DrawImage(TAMGPImage& Image, const TRectF& aRect, float Opacity) {
  DrawImageAlpha(Image, aRect, WholeImage(Image), Opacity, uPixel, IdentityColorMatrix());
}

void TGPCanvas::DrawImage(TAMGPImage& Image, float X, float Y, float Opacity) {
  DrawImageAlpha(Image, ImageAt(Image, X, Y), WholeImage(Image), Opacity, uPixel, IdentityColorMatrix());
}

void TGPCanvas::DrawImage(TAMGPImage& Image, int X, int Y, const TRect& SrcRect, float Opacity, TGPUnit SrcUnit) {
  DrawImageAlpha(Image, ImageAt(Image, static_cast<float>(X), static_cast<float>(Y)), RectToRectF(SrcRect), Opacity,
                 SrcUnit, IdentityColorMatrix());
}

void TGPCanvas::DrawImage(TAMGPImage& Image, const TPointF& Point, const TRectF& SrcRect, float Opacity,
                          TGPUnit SrcUnit) {
  DrawImageAlpha(Image, ImageAt(Image, Point.X, Point.Y), SrcRect, Opacity, SrcUnit, IdentityColorMatrix());
}

void TGPCanvas::DrawImage(TAMGPImage& Image, const TPoint& Point, const TRect& SrcRect, float Opacity,
                          TGPUnit SrcUnit) {
  // Converts to float and goes through the TPointF overload, unlike the overload with two TRect
  // rectangles, which stays in integers.
  DrawImage(Image, PointToPointF(Point), RectToRectF(SrcRect), Opacity, SrcUnit);
}

void TGPCanvas::DrawImage(TAMGPImage& Image, float X, float Y, const TRectF& SrcRect, float Opacity, TGPUnit SrcUnit) {
  DrawImageAlpha(Image, ImageAt(Image, X, Y), SrcRect, Opacity, SrcUnit, IdentityColorMatrix());
}

void TGPCanvas::DrawImage(TAMGPImage& Image, const TRectF& DstRect, const TRectF& SrcRect, float Opacity,
                          TGPUnit SrcUnit) {
  DrawImageAlpha(Image, DstRect, SrcRect, Opacity, SrcUnit, IdentityColorMatrix());
}

void TGPCanvas::DrawImage(TAMGPImage& Image, const TRect& DstRect, const TRect& SrcRect, float Opacity,
                          TGPUnit SrcUnit) {
  DrawImageAlphaI(Image, DstRect, SrcRect, Opacity, SrcUnit);
}

void TGPCanvas::DrawImage(TAMGPImage& Image, const TGPPoints& Points, const TRectF& SrcRect, float Opacity,
                          TGPUnit SrcUnit) {
  DrawImagePointsAlpha(Image, Points, SrcRect, Opacity, SrcUnit);
}

void TGPCanvas::DrawImage(TAMGPImage& Image, const TCanvasPoints& Points, const TRect& SrcRect, float Opacity,
                          TGPUnit SrcUnit) {
  DrawImagePointsAlphaI(Image, Points, SrcRect, Opacity, SrcUnit);
}

// ---- raw overloads ----------------------------------------------------------------------

void TGPCanvas::DrawImage(TAMGPImage& Image, const TFPoints& Points, float SrcX, float SrcY, float SrcWidth,
                          float SrcHeight, TGPUnit SrcUnit, TAMGPImageAttributes* ImageAttributes,
                          GpImageAbort Callback, void* CallbackData) {
  // As in the opacity versions, a wrong point count is ignored silently, so neither Callback nor
  // CheckGPStatus comes into play.
  if (Points.size() != kParallelogramPoints) return;
  CheckGPStatus(GdipDrawImagePointsRect(GetHandle(), Image.NativeImage(),
                                        reinterpret_cast<const GpPointF*>(Points.data()),
                                        static_cast<int>(Points.size()), SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit,
                                        NativeOf(ImageAttributes), Callback, CallbackData));
}

void TGPCanvas::DrawImage(TAMGPImage& Image, const TCanvasPoints& Points, int SrcX, int SrcY, int SrcWidth,
                          int SrcHeight, TGPUnit SrcUnit, TAMGPImageAttributes* ImageAttributes, GpImageAbort Callback,
                          void* CallbackData) {
  if (Points.size() != kParallelogramPoints) return;
  CheckGPStatus(GdipDrawImagePointsRectI(GetHandle(), Image.NativeImage(),
                                         reinterpret_cast<const GpPoint*>(Points.data()),
                                         static_cast<int>(Points.size()), SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit,
                                         NativeOf(ImageAttributes), Callback, CallbackData));
}

// Takes positions and sizes, not edges, so a caller holding a rectangle must pass its width and
// height, as DrawBitmap does. ImageAttributes may be null and stays the caller's. CallbackData is
// passed through untouched and must remain valid until the call returns.
void TGPCanvas::DrawImage(TAMGPImage& Image, float DstX, float DstY, float DstWidth, float DstHeight, float SrcX,
                          float SrcY, float SrcWidth, float SrcHeight, TGPUnit SrcUnit,
                          TAMGPImageAttributes* ImageAttributes, GpImageAbort Callback, void* CallbackData) {
  CheckGPStatus(GdipDrawImageRectRect(GetHandle(), Image.NativeImage(), DstX, DstY, DstWidth, DstHeight, SrcX, SrcY,
                                      SrcWidth, SrcHeight, SrcUnit, NativeOf(ImageAttributes), Callback, CallbackData));
}

void TGPCanvas::DrawImage(TAMGPImage& Image, int DstX, int DstY, int DstWidth, int DstHeight, int SrcX, int SrcY,
                          int SrcWidth, int SrcHeight, TGPUnit SrcUnit, TAMGPImageAttributes* ImageAttributes,
                          GpImageAbort Callback, void* CallbackData) {
  CheckGPStatus(GdipDrawImageRectRectI(GetHandle(), Image.NativeImage(), DstX, DstY, DstWidth, DstHeight, SrcX, SrcY,
                                       SrcWidth, SrcHeight, SrcUnit, NativeOf(ImageAttributes), Callback,
                                       CallbackData));
}

// ---- effects -------------------------------------------------------------------------------

void TGPCanvas::DrawImageGS(TAMGPImage& Image, const TRectF& DstRect, const TRectF& SrcRect, float Opacity,
                            TGPUnit SrcUnit) {
  DrawImageAlpha(Image, DstRect, SrcRect, Opacity, SrcUnit, GrayScaleColorMatrix());
}

void TGPCanvas::DrawImageST(TAMGPImage& Image, const TRectF& DstRect, const TRectF& SrcRect, float Opacity,
                            TGPUnit SrcUnit) {
  DrawImageAlpha(Image, DstRect, SrcRect, Opacity, SrcUnit, DimColorMatrix());
}

// ---- class-library pictures ---------------------------------------------------------------

void TGPCanvas::DrawBitmap(const TBitmap& ABitmap, const TRectF& SrcRect, const TRectF& DstRect, float AOpacity,
                           bool HighSpeed) {
  // Read before anything changes it, since the setting belongs to the canvas and later drawing
  // relies on it.
  const int remembered = FCompositingQuality;
  TAMGPBitmap bitmap;
  // Loading comes before the quality is touched, so a failure here leaves the canvas as it was.
  bitmap.LoadFromBitmap(ABitmap);
  struct TQualityRestorer {
    TGPCanvas& Canvas;
    int Quality;
    // Runs on normal return as well as on an exception. Destructors are noexcept by default, so an
    // exception leaving this one would end the program; hence the catch.
    ~TQualityRestorer() {
      try {
        Canvas.SetCompositingQuality(Quality);
      } catch (...) {
        // Unwinding already; the quality stays as it is.
      }
    }
  } restore{*this, remembered};
  // Set only after the restorer exists, so that the old value is put back even if this call or the
  // drawing throws.
  SetCompositingQuality(HighSpeed ? 1 : 2);
  // Made for every opacity, 1 included, so each call that gets this far raises
  // FImageAttributesMade.
  const std::unique_ptr<TAMGPImageAttributes> attributes = OpacityAttributes(AOpacity, IdentityColorMatrix());
  DrawImage(bitmap, DstRect.Left, DstRect.Top, DstRect.Width(), DstRect.Height(), SrcRect.Left, SrcRect.Top,
            SrcRect.Width(), SrcRect.Height(), uPixel, attributes.get(), nullptr, nullptr);
}

void TGPCanvas::Draw(int X, int Y, const TBitmap& Graphic) { Draw(X, Y, Graphic, 255); }

void TGPCanvas::Draw(int X, int Y, const TIcon& Graphic) { Draw(X, Y, Graphic, 255); }

void TGPCanvas::Draw(int X, int Y, const TBitmap& Graphic, std::uint8_t Opacity) {
  TAMGPBitmap bitmap;
  bitmap.LoadFromBitmap(Graphic);
  // 255 gives exactly 1, which draws without attributes; 128 gives about 0.502. The division is in
  // float, as an integer one would yield 0 for everything below 255. The temporary bitmap lives
  // until the draw returns.
  DrawImage(bitmap, static_cast<float>(X), static_cast<float>(Y), Opacity / 255.0f);
}

void TGPCanvas::Draw(int X, int Y, const TIcon& Graphic, std::uint8_t Opacity) {
  TAMGPBitmap bitmap;
  // Only the loading differs from the bitmap version; opacity and placement follow the same path.
  bitmap.LoadFromIcon(Graphic);
  DrawImage(bitmap, static_cast<float>(X), static_cast<float>(Y), Opacity / 255.0f);
}

}  // namespace mevane
