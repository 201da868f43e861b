#pragma once
// The three routines through which the controls turn SVG content into
// pixels: DrawSVGToImage renders an element (a document, in practice) over a
// whole image, DrawSVGInRect draws it into a rectangle of a canvas by a draw
// mode, DrawBitmapInRect draws an already rendered bitmap by the same modes.
// The modes idmTile and idmCenter (and, for bitmaps, idmOriginal and
// idmStretch) place the picture relative to the canvas origin and use only
// the rectangle's size; idmFit and idmStretch place it in the rectangle.
//
// Main thread only.

#include <cstdint>

#include "graphics/canvas/gpcanvas.h"
#include "graphics/gdiplus/gpimage.h"
#include "svg/elements/svggraphic.h"

namespace mevane {

enum TAMImageDrawMode : std::uint8_t { idmOriginal, idmFit, idmStretch, idmTile, idmCenter };

// Tiling draws nothing when the rectangle would take more tiles than this.
inline constexpr double MaxDrawTiles = 16384;

// Clears Image to transparent and maps Doc onto (0, 0, width - 1,
// height - 1) with anti-aliasing and high-quality compositing. A 32-bit
// straight-alpha bitmap is drawn on a canvas of its own and given the result
// (TAMGPBitmap::DrawPremultiplied), leaving the bitmap's canvas, if any,
// as it was; any other image is drawn on its own canvas, where the settings
// stay. Nothing for a nil Doc or an empty image.
void DrawSVGToImage(TAMGPImage& Image, TSVGGraphicElement* Doc);
// Draws Doc into Rect by Mode, its natural size multiplied by Scale first;
// the canvas state is restored afterwards.
void DrawSVGInRect(TGPCanvas& Canvas, TSVGGraphicElement* Doc, const TRectF& Rect, float Scale, TAMImageDrawMode Mode);
void DrawBitmapInRect(TGPCanvas& Canvas, TAMGPBitmap& Image, const TRectF& Rect, float Opacity, TAMImageDrawMode Mode);

// Draws E into R: E fitted onto R, then a document's view mapping.
void DrawElementInRect(TGPCanvas& Canvas, TSVGGraphicElement& E, const TRectF& R);

}  // namespace mevane
