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
  const auto close = [Tolerance](QRgb p, QRgb q) {
    return std::abs(qRed(p) - qRed(q)) <= Tolerance && std::abs(qGreen(p) - qGreen(q)) <= Tolerance &&
           std::abs(qBlue(p) - qBlue(q)) <= Tolerance && std::abs(qAlpha(p) - qAlpha(q)) <= Tolerance;
  };
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      // A pixel matches when the other picture has a close one within one
      // pixel: edges may fall on the neighbouring pixel.
      bool matched = false;
      for (int dy = -1; dy <= 1 && !matched; ++dy)
        for (int dx = -1; dx <= 1 && !matched; ++dx) {
          const int bx = x + dx, by = y + dy;
          if (bx >= 0 && by >= 0 && bx < b.width() && by < b.height()) matched = close(a.pixel(x, y), b.pixel(bx, by));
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
