#pragma once
// A stand-in for the canvas: the four owner operations over a registry and a
// GDI+ graphics object on a small bitmap, so that the wrappers can be tested
// before and apart from the canvas.

#include <memory>

#include "graphics/gdiplus/gpregistry.h"

namespace mevane::testing {

class TFakeOwner : public IGPObjectOwner {
 public:
  TFakeOwner();
  ~TFakeOwner() override;

  void NotifyGPObject(TAMGPGraphicsObject* Obj, int Operation) override;
  GpGraphics* Handle() override;
  TMatrix Matrix() override { return FMatrix; }
  TAMGPPen* Pen() override { return FPen; }

  TGPObjectRegistry Registry;
  TMatrix FMatrix;
  TAMGPPen* FPen = nullptr;
  int Notifications = 0;

 private:
  GpImage* FSurface = nullptr;
  GpGraphics* FGraphics = nullptr;
};

// A 32-bit ARGB surface to draw wrappers on, read back pixel by pixel.
class TSurface {
 public:
  TSurface(int Width, int Height, std::uint32_t Background = 0xFFFFFFFF);
  ~TSurface();
  GpGraphics* Graphics() const { return FGraphics; }
  std::uint32_t Pixel(int X, int Y) const;

 private:
  GpImage* FBitmap = nullptr;
  GpGraphics* FGraphics = nullptr;
};

// Channel-wise distance of two ARGB colours (the largest channel difference).
int ColorDistance(std::uint32_t A, std::uint32_t B);

}  // namespace mevane::testing
