#include "tests/svg/elements/document_testutil.h"

#include <QFileInfo>
#include <cstdlib>

#include "graphics/canvas/gpcanvas.h"
#include "svg/elements/svgelementclasses.h"
#include "tests/svg/svgtestenv.h"

namespace mevane::testing {

namespace {

// The element classes are registered before any test, for the tests that
// load documents without these helpers.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(
    new TSVGTestEnvironment("svg_element_tests", [] { RegisterSVGElementClasses(); }));  // gtest owns it

}  // namespace

QString DataPath(const QString& Name) {
  const QString folder = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/data");
  return Name.isEmpty() ? folder : folder + u'/' + Name;
}

std::unique_ptr<TSVGDocument> LoadSVGText(const QString& Text) {
  RegisterSVGElementClasses();
  auto doc = std::make_unique<TSVGDocument>(nullptr);
  doc->LoadFromText(Text);
  return doc;
}

std::unique_ptr<TSVGDocument> LoadSVGFile(const QString& FileName) {
  RegisterSVGElementClasses();
  auto doc = std::make_unique<TSVGDocument>(nullptr);
  doc->LoadFromFile(FileName);
  return doc;
}

QImage BitmapToImage(TAMGPBitmap& Bitmap) {
  const int w = static_cast<int>(Bitmap.Width());
  const int h = static_cast<int>(Bitmap.Height());
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, Bitmap.Pixels(x, y));
  return image;
}

QImage RenderSVG(TSVGDocument& Doc, int Width, int Height) {
  TAMGPBitmap bitmap(static_cast<unsigned>(Width), static_cast<unsigned>(Height));
  {
    TGPCanvas& canvas = ImageCanvas(bitmap);
    canvas.Clear(0);
    canvas.SetSmoothingMode(4);
    canvas.SetCompositingQuality(2);
    DrawSVGInRect(canvas, &Doc, TRectF{0, 0, static_cast<float>(Width), static_cast<float>(Height)}, 1, idmStretch);
  }
  return BitmapToImage(bitmap);
}

double DifferingPixels(const QImage& A, const QImage& B, int Tolerance) {
  if (A.size() != B.size()) return 1;
  const QImage a = A.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage b = B.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // B's pixel, transparent beyond its border.
  const auto at = [&b](int x, int y) -> QRgb {
    return x >= 0 && y >= 0 && x < b.width() && y < b.height() ? b.pixel(x, y) : 0;
  };
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      // A pixel matches when B, moved by up to a pixel in half-pixel steps,
      // has a close one there: a pixel of B one pixel off at most (an edge
      // on the neighbouring pixel), or the mean of a 2 x 1, 1 x 2 or 2 x 2
      // block (an edge half a pixel off covers both halves: GDI+ puts pixel
      // centres on whole coordinates).
      const QRgb p = a.pixel(x, y);
      bool matched = false;
      for (int oy = -1; oy <= 1 && !matched; ++oy)
        for (int ox = -1; ox <= 1 && !matched; ++ox)
          for (int h = 1; h <= 2 && !matched; ++h)
            for (int w = 1; w <= 2 && !matched; ++w) {
              int r = 0, g = 0, bl = 0, al = 0;
              for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                  const QRgb q = at(x + ox + i, y + oy + j);
                  r += qRed(q), g += qGreen(q), bl += qBlue(q), al += qAlpha(q);
                }
              const int n = w * h;
              matched = std::abs(qRed(p) - r / n) <= Tolerance && std::abs(qGreen(p) - g / n) <= Tolerance &&
                        std::abs(qBlue(p) - bl / n) <= Tolerance && std::abs(qAlpha(p) - al / n) <= Tolerance;
            }
      if (!matched) ++differing;
    }
  return static_cast<double>(differing) / (a.width() * a.height());
}

bool NearColor(QRgb Pixel, QRgb Expected, int Tolerance) {
  return std::abs(qAlpha(Pixel) - qAlpha(Expected)) <= Tolerance &&
         std::abs(qRed(Pixel) - qRed(Expected)) <= Tolerance &&
         std::abs(qGreen(Pixel) - qGreen(Expected)) <= Tolerance &&
         std::abs(qBlue(Pixel) - qBlue(Expected)) <= Tolerance;
}

}  // namespace mevane::testing
