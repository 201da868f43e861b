#include "tests/graphics/gpfakeowner.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdiplus/gdiplus_startup.h"

namespace mevane::testing {

namespace {
// GDI+ runs for the whole test program.
TGdiplusSession session;
}  // namespace

}  // namespace mevane::testing

// GDI+ is never shut down (see platform/gdiplus_startup.h), so fontconfig's
// caches are still held at exit; the leak checker also runs while the test
// list is read, before the suite's suppression file applies.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace mevane::testing {

TFakeOwner::TFakeOwner() = default;

TFakeOwner::~TFakeOwner() {
  Registry.FreeAll(this);
  if (FGraphics) GdipDeleteGraphics(FGraphics);
  if (FSurface) GdipDisposeImage(FSurface);
}

void TFakeOwner::NotifyGPObject(TAMGPGraphicsObject* Obj, int Operation) {
  ++Notifications;
  if (Operation == 0) {
    Registry.Add(Obj);
  } else {
    Registry.Remove(Obj);
    Obj->DetachOwner(this);
  }
}

GpGraphics* TFakeOwner::Handle() {
  if (!FGraphics) {
    CheckGPStatus(GdipCreateBitmapFromScan0(16, 16, 0, PixelFormat32bppARGB, nullptr, &FSurface));
    CheckGPStatus(GdipGetImageGraphicsContext(FSurface, &FGraphics));
  }
  return FGraphics;
}

TSurface::TSurface(int Width, int Height, std::uint32_t Background) {
  CheckGPStatus(GdipCreateBitmapFromScan0(Width, Height, 0, PixelFormat32bppARGB, nullptr, &FBitmap));
  CheckGPStatus(GdipGetImageGraphicsContext(FBitmap, &FGraphics));
  CheckGPStatus(GdipGraphicsClear(FGraphics, Background));
}

TSurface::~TSurface() {
  GdipDeleteGraphics(FGraphics);
  GdipDisposeImage(FBitmap);
}

std::uint32_t TSurface::Pixel(int X, int Y) const {
  GpARGB c = 0;
  CheckGPStatus(GdipBitmapGetPixel(FBitmap, X, Y, &c));
  return c;
}

int ColorDistance(std::uint32_t A, std::uint32_t B) {
  int d = 0;
  for (int shift = 0; shift < 32; shift += 8)
    d = std::max(d, std::abs(static_cast<int>((A >> shift) & 0xFF) - static_cast<int>((B >> shift) & 0xFF)));
  return d;
}

}  // namespace mevane::testing
