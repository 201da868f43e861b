#pragma once
// Box blur and drop shadow on 32-bit ARGB bitmaps (not premultiplied: byte 0
// blue, 1 green, 2 red, 3 alpha, reached through locked pixel data). Neither
// routine changes its input; each answers a new bitmap that the caller owns,
// or nil when GDI+ cannot make one.

#include <cstdint>
#include <memory>

#include "platform/gdiplus/gdipclasses.h"
#include "platform/qt/vclgraphics.h"

namespace mevane {

// The address of byte ByteOffset of row Row in locked pixel data.
std::uint8_t* PixelAddress(const GpBitmapData& Data, int Row, int ByteOffset);

// A copy of Bitmap in which every channel (alpha too, each on its own) is
// the truncated mean of the 2 * Radius + 1 values around it along the row,
// then along the column, the edge values repeating beyond the edges; each
// pass runs Iterations times per line. Radius 0 or below, or a copy that
// cannot be locked, gives the copy unblurred.
std::unique_ptr<TGPBitmap> BoxBlur(const TGPBitmap& Bitmap, int Radius, int Iterations);

// Image on a transparent bitmap 4 * Radius wider and higher (placed at
// 2 * Radius, 2 * Radius), blurred with Radius. Unless Color is clNone and
// Factor 1, every pixel that is not fully transparent then takes the red,
// green and blue bytes of Color as given (red from the lowest byte, system
// colours not resolved) and alpha * Factor, rounded half to even and kept
// within 0..255. Callers draw the shadow 2 * Radius to the left of and
// above the image's own place.
std::unique_ptr<TGPBitmap> DropShadow(const TGPBitmap& Image, int Radius, TColor Color, double Factor);

}  // namespace mevane
