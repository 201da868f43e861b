// svgrender IN.svg OUT.png WIDTH HEIGHT [MODE]
//
// Loads an SVG document and renders it onto a transparent bitmap of exactly
// WIDTH x HEIGHT pixels, saved as PNG. Without MODE the document fills the
// bitmap as its preserveAspectRatio says (the stretch mode of DrawSVGInRect,
// which maps the view box into the rectangle); MODE is one of original, fit,
// stretch, tile, center (or its number 0 to 4) and chooses DrawSVGInRect's
// draw mode, or "image" for DrawSVGToImage. Runs without a display
// (QT_QPA_PLATFORM=offscreen is set when nothing else is). Exits with 1 and a
// one-line reason on standard error when the file cannot be loaded or the
// picture cannot be written, with 2 for wrong arguments.

#include "svg/elements/svgrender.h"

#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "graphics/canvas/gpcanvas.h"
#include "graphics/gdiplus/gpimage.h"
#include "platform/gdiplus/gdiplus_startup.h"
#include "svg/elements/svgdocument.h"

using namespace mevane;

namespace {

constexpr int MaxSide = 16384;

int Usage() {
  std::fprintf(stderr, "usage: svgrender IN.svg OUT.png WIDTH HEIGHT [original|fit|stretch|tile|center|image]\n");
  return 2;
}

std::optional<int> ParseSide(const char* text) {
  bool ok = false;
  const int value = QString::fromLocal8Bit(text).toInt(&ok);
  if (!ok || value < 1 || value > MaxSide) return std::nullopt;
  return value;
}

// The draw mode by name or number; -1 stands for DrawSVGToImage.
std::optional<int> ParseMode(const char* text) {
  static const char* const names[] = {"original", "fit", "stretch", "tile", "center"};
  const QString mode = QString::fromLocal8Bit(text).toLower();
  if (mode == QLatin1String("image")) return -1;
  for (int i = 0; i < 5; ++i)
    if (mode == QLatin1String(names[i]) || mode == QString::number(i)) return i;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 6) return Usage();
  const auto width = ParseSide(argv[3]);
  const auto height = ParseSide(argv[4]);
  const auto mode = argc == 6 ? ParseMode(argv[5]) : std::optional<int>(idmStretch);
  if (!width || !height || !mode) return Usage();

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's own notes (a missing runtime folder and the like) would add lines
  // to the one-line reason; the tool reports only its own.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QGuiApplication app(argc, argv);
  const QString input = QString::fromLocal8Bit(argv[1]);
  const QString output = QString::fromLocal8Bit(argv[2]);
  try {
    TGdiplusSession gdiplus;
    TSVGDocument doc(nullptr);
    try {
      doc.LoadFromFile(input);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "svgrender: cannot load %s: %s\n", argv[1], e.what());
      return 1;
    }
    TAMGPBitmap bitmap(static_cast<unsigned>(*width), static_cast<unsigned>(*height));
    if (*mode < 0) {
      DrawSVGToImage(bitmap, &doc);
    } else {
      // Through premultiplied pixels, as DrawSVGToImage draws the bitmap.
      bitmap.DrawPremultiplied([&](TAMGPImage& image) {
        TGPCanvas& canvas = ImageCanvas(image);
        canvas.Clear(0);
        canvas.SetSmoothingMode(4);
        canvas.SetCompositingQuality(2);
        DrawSVGInRect(canvas, &doc, TRectF{0, 0, static_cast<float>(*width), static_cast<float>(*height)}, 1,
                      static_cast<TAMImageDrawMode>(*mode));
      });
    }
    try {
      bitmap.SaveToFile(output);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "svgrender: cannot write %s: %s\n", argv[2], e.what());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "svgrender: %s\n", e.what());
    return 1;
  }
  return 0;
}
