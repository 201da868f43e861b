#pragma once
// Colour and shape helpers of the GDI+-painted controls: class-library
// colours (0x00BBGGRR, system colours allowed) resolved to RGB, darkened and
// turned into GDI+ ARGB values, and the rounded-rectangle paths of buttons.

#include <cstdint>
#include <memory>

#include "platform/core/sets.h"
#include "platform/gdiplus/gdipclasses.h"
#include "platform/qt/vclgraphics.h"

namespace mevane {

// The class library's anchor set; as corner flags each anchor rounds the
// corner at which its side begins going clockwise: top the top-left corner,
// right the top-right, bottom the bottom-right, left the bottom-left.
enum TAnchorKind : std::uint8_t { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind, 8>;
inline const TAnchors AllCorners{akLeft, akTop, akRight, akBottom};

// The plain RGB value of a colour (0x00BBGGRR): system colours (top byte
// 0xFF, index in the low byte) come from the application's palette; other
// values keep their low three bytes.
TColor ColorToRGB(TColor Color);

// Each channel of the resolved colour times (100 - Percent) / 100, rounded
// half to even and kept within 0..255 (a negative Percent brightens).
TColor DarkenColor(TColor Color, int Percent);

// Alpha in bits 24-31, then red, green, blue of the resolved colour.
GpARGB ColorToARGB(std::uint8_t Alpha, TColor Color);

// A closed path (alternate fill) around Rect whose corners named in Corners
// are arcs in squares of CornerSize; the caller owns it.
std::unique_ptr<TGPGraphicsPath> RoundRectPath(const GpRect& Rect, int CornerSize, TAnchors Corners);
// The same with all four corners rounded in squares of CornerDiameter div 2.
std::unique_ptr<TGPGraphicsPath> RoundRectPathAll(const GpRect& Rect, int CornerDiameter);

}  // namespace mevane
