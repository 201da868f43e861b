#pragma once
// Helpers of the document, container, image and rendering tests: loading a
// document from text, rendering it onto a bitmap, reading pixels, and
// comparing a rendering with a reference picture in data/.

#include <QImage>
#include <QString>
#include <memory>

#include "graphics/gdiplus/gpimage.h"
#include "svg/elements/svgdocument.h"
#include "svg/elements/svgrender.h"

namespace mevane::testing {

// The folder of the fixtures (tests/svg/elements/data).
QString DataPath(const QString& Name = {});

// A document without owner loaded from Text (element classes registered).
std::unique_ptr<TSVGDocument> LoadSVGText(const QString& Text);
std::unique_ptr<TSVGDocument> LoadSVGFile(const QString& FileName);

// Doc stretched onto a transparent Width x Height bitmap (DrawSVGInRect,
// anti-aliased), as an ARGB32 image.
QImage RenderSVG(TSVGDocument& Doc, int Width, int Height);
QImage BitmapToImage(TAMGPBitmap& Bitmap);

// The share of pixels of A that B, moved by up to one pixel in half-pixel
// steps, does not match: no pixel of B at the same place or one pixel off,
// nor mean of a 2 x 1, 1 x 2 or 2 x 2 block there, has all premultiplied
// channels within Tolerance; 1 when the sizes differ.
double DifferingPixels(const QImage& A, const QImage& B, int Tolerance);

// Colour tests on a pixel: opaque enough and near the given colour.
bool NearColor(QRgb Pixel, QRgb Expected, int Tolerance = 40);

}  // namespace mevane::testing
