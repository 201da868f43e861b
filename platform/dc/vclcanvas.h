#pragma once
// A stand-in for the class library's canvas: the brush, pen and font a
// caller sets, the polygon fill mode of its path calls, and the device
// context it draws on. The context is not owned; it outlives the canvas.

#include "platform/dc/devicecontext.h"
#include "platform/qt/vclgraphics.h"

namespace mevane {

// How the class-library canvas fills self-intersecting figures.
enum TPolyFillMode : std::uint8_t { pfmAlternate, pfmWinding };

class TCanvas {
 public:
  explicit TCanvas(HDC DC) : FHandle(DC) {}
  HDC Handle() const { return FHandle; }

  TBrush Brush;
  TPen Pen;
  TFont Font;
  TPolyFillMode PolyFillMode = pfmAlternate;

 private:
  HDC FHandle;
};

}  // namespace mevane
