/*
 * Lays a GDI+ bitmap over the pixels of a QImage, so both libraries draw into one buffer. The
 * constructor allocates the image first and hands its address to the bitmap, so everything later
 * must keep that buffer in place. The context's own graphics is made on demand;
 * CreateGraphicsFromDC makes further ones over the same bitmap.
 */
#include "platform/dc/devicecontext.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/core/exceptions.h"

namespace mevane {

namespace {
constexpr int PixelFormat32bppPARGB = 0x000E200B;
}  // namespace

void ScreenLogicalDpi(float& DpiX, float& DpiY) {
  DpiX = DpiY = 96;
  // No application, or one without a GUI, casts to null and keeps 96.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    DpiX = static_cast<float>(screen->logicalDotsPerInchX());
    DpiY = static_cast<float>(screen->logicalDotsPerInchY());
    // Written as a negation so that NaN is refused too; one bad axis resets both.
    if (!(DpiX > 0) || !(DpiY > 0)) DpiX = DpiY = 96;
  }
}

TDeviceContext::TDeviceContext(int Width, int Height)
    : FImage(std::max(Width, 1), std::max(Height, 1), QImage::Format_ARGB32_Premultiplied) {
  if (FImage.isNull()) throw Exception("Out of memory while creating a drawing surface");
  FImage.fill(Qt::transparent);
  // bits() on a non-const image detaches once here; from now on the buffer
  // does not move as long as nobody writes through a copy.
  const GpStatus status =
      GdipCreateBitmapFromScan0(FImage.width(), FImage.height(), static_cast<int>(FImage.bytesPerLine()),
                                PixelFormat32bppPARGB, FImage.bits(), &FBitmap);
  if (status != 0 || !FBitmap)
    throw Exception(FormatMessage("Cannot create a drawing surface (GDI+ status %d)", status));
  ScreenLogicalDpi(FDpiX, FDpiY);
  GdipBitmapSetResolution(FBitmap, FDpiX, FDpiY);
}

TDeviceContext::~TDeviceContext() {
  if (FGraphics) GdipDeleteGraphics(FGraphics);
  if (FBitmap) GdipDisposeImage(FBitmap);
  // FImage goes last, with the members.
}

QImage TDeviceContext::Image() const {
  // const_cast: the wrapper writes into our buffer by design; FImage itself
  // stays the only owner.
  auto* bits = const_cast<uchar*>(FImage.constBits());
  // An image built over a foreign pointer shares no reference count with FImage, so later writes
  // to FImage, such as Clear, do not detach and move the buffer.
  return QImage(bits, FImage.width(), FImage.height(), FImage.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
}

GpGraphics* TDeviceContext::Graphics() {
  if (!FGraphics) {
    const GpStatus status = GdipGetImageGraphicsContext(FBitmap, &FGraphics);
    if (status != 0 || !FGraphics) {
      // A null pointer makes the next call try again.
      FGraphics = nullptr;
      throw Exception(FormatMessage("Cannot draw on the surface (GDI+ status %d)", status));
    }
  }
  return FGraphics;
}

std::uint32_t TDeviceContext::Pixel(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= FImage.width() || Y >= FImage.height()) return 0;
  return reinterpret_cast<const std::uint32_t*>(FImage.constScanLine(Y))[X];
}

// The value is stored unconverted, so colour must already be scaled by alpha: half-transparent red
// is 0x80800000, not 0x80FF0000.
void TDeviceContext::Clear(std::uint32_t PremultipliedArgb) { FImage.fill(PremultipliedArgb); }

GpStatus CreateGraphicsFromDC(HDC DC, GpGraphics** Graphics) {
  if (!Graphics) return 2;  // InvalidParameter
  *Graphics = nullptr;
  if (!DC) return 2;
  return GdipGetImageGraphicsContext(DC->Bitmap(), Graphics);
}

}  // namespace mevane
