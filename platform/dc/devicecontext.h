#pragma once
// The drawing surface that stands in for a GDI device context: a QImage in
// premultiplied ARGB with a GDI+ bitmap laid over the same memory, so GDI+
// draws straight into the pixels a widget blits in its paintEvent
// (QPainter(this).drawImage(0, 0, dc.Image())).
//
// Contract:
// - The bitmap's resolution is the screen's logical DPI (96 without a
//   screen), so text and unit conversions match what the user sees.
// - GDI+ graphics made on the context (CreateGraphicsFromDC) belong to their
//   caller and must be deleted before the context ends; the context's own
//   graphics (Graphics) is deleted by it. Teardown order: graphics, then
//   bitmap, then image.
// - Writing through Image() (QPainter) between GDI+ calls is allowed: the
//   bitmap reads and writes the same memory.
// - Main thread only.

#include <QImage>

#include "platform/gdiplus/gdiplus.h"

namespace mevane {

class TDeviceContext {
 public:
  // A surface of Width x Height pixels (at least 1 x 1), cleared to
  // transparent. Raises Exception when GDI+ refuses the bitmap.
  TDeviceContext(int Width, int Height);
  ~TDeviceContext();
  TDeviceContext(const TDeviceContext&) = delete;
  TDeviceContext& operator=(const TDeviceContext&) = delete;

  int Width() const { return FImage.width(); }
  int Height() const { return FImage.height(); }
  // The pixels, for QPainter and for blitting: an image over the context's
  // own memory (valid while the context lives). Painting on it changes the
  // surface; the context's buffer itself is never handed out, so no copy
  // can make it move away from under the bitmap.
  QImage Image() const;
  // A detached copy of the pixels as they are now.
  QImage Snapshot() const { return FImage.copy(); }
  GpBitmap* Bitmap() const { return FBitmap; }
  // The context's own GDI+ graphics, made on first use.
  GpGraphics* Graphics();
  float DpiX() const { return FDpiX; }
  float DpiY() const { return FDpiY; }
  // Premultiplied ARGB of one pixel (0 outside the surface).
  std::uint32_t Pixel(int X, int Y) const;
  void Clear(std::uint32_t PremultipliedArgb = 0);

 private:
  QImage FImage;
  GpBitmap* FBitmap = nullptr;
  GpGraphics* FGraphics = nullptr;
  float FDpiX = 96;
  float FDpiY = 96;
};

// The handle by which the class-library canvas and TGPCanvas name a context.
using HDC = TDeviceContext*;

// GdipCreateFromHDC for our contexts: a new GDI+ graphics drawing on DC,
// owned by the caller. Answers InvalidParameter for a nil DC.
GpStatus CreateGraphicsFromDC(HDC DC, GpGraphics** Graphics);

// The screen's logical DPI (horizontal, vertical); 96 when there is no
// screen (no GUI application, or a headless test).
void ScreenLogicalDpi(float& DpiX, float& DpiY);

}  // namespace mevane
