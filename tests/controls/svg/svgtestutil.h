#pragma once
// Small SVG fixtures and pixel helpers shared by the SVG control tests.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <utility>
#include <vector>

#include "controls/svg/svgimages.h"
#include "svg/elements/svgdocument.h"

namespace mevane::test {

// A square document of Size user units filled with Color ("#rrggbb").
inline QByteArray SquareSVG(const char* Color, int Size = 16) {
  return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">"
                        "<rect width=\"%1\" height=\"%1\" fill=\"%2\"/></svg>")
      .arg(Size)
      .arg(QLatin1String(Color))
      .toUtf8();
}

inline void LoadText(TSVGDocument& Doc, const QByteArray& Text) { Doc.LoadFromText(QString::fromUtf8(Text)); }

// Adds the given items to Store, each a square of its colour under its name.
inline void Fill(TSVGImages& Store, const std::vector<std::pair<QString, const char*>>& Items) {
  TSVGDocument doc(nullptr);
  for (const auto& [name, color] : Items) {
    LoadText(doc, SquareSVG(color));
    Store.Add(doc, name);
  }
}

// Straight (non-premultiplied) colour of a pixel of a premultiplied image.
inline QColor PixelAt(const QImage& Image, int X, int Y) {
  return Image.convertToFormat(QImage::Format_ARGB32).pixelColor(X, Y);
}

}  // namespace mevane::test
