// The rendering entry points: where each draw mode puts a document or a
// bitmap, the image routine's target rectangle, the tile cap, and the
// reference pictures of data/ (made once with an independent renderer where
// SVG fixes the picture, and checked by eye).

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <chrono>

#include "tests/svg/elements/document_testutil.h"

namespace mevane {
namespace {

using testing::BitmapToImage;
using testing::DataPath;
using testing::LoadSVGText;

// The document has a size but no content, so tests that use it observe the rectangles reported by
// the drawing event instead of pixels.
std::unique_ptr<TSVGDocument> SizedDocument(int Width, int Height) {
  return LoadSVGText(QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="%1" height="%2"/>)svg")
                         .arg(Width)
                         .arg(Height));
}

// The rectangles the document was drawn into, through its drawing event.
std::vector<TRectF> DrawnRects(TSVGDocument& Doc, const TRectF& Rect, float Scale, int Mode) {
  std::vector<TRectF> rects;
  // Only events sent by the document itself count; those of other elements would add rectangles
  // that are not placements.
  Doc.OnDrawing = [&](TObject* Sender, const TMatrix&, TGPCanvas&, const TRectF& aRect) {
    if (Sender == &Doc) rects.push_back(aRect);
  };
  TAMGPBitmap bitmap(200, 200);
  TGPCanvas& canvas = ImageCanvas(bitmap);
  // Mode is passed as an int so that a test can also try a number for which nothing is to be
  // drawn.
  DrawSVGInRect(canvas, &Doc, Rect, Scale, static_cast<TAMImageDrawMode>(Mode));
  // The handler writes to the local rects and must not outlive it. Removing it here also keeps the
  // second draw below out of the returned list.
  Doc.OnDrawing = nullptr;
  // Every state saved was given back: a second draw reuses the same slots.
  const std::size_t states = canvas.SaveStateCount();
  DrawSVGInRect(canvas, &Doc, Rect, Scale, static_cast<TAMImageDrawMode>(Mode));
  // A draw that left a saved state behind would need a further slot the second time, and the count
  // would grow.
  EXPECT_EQ(canvas.SaveStateCount(), states);
  // The placement transform must be undone too, or the caller's next drawing would be shifted.
  EXPECT_TRUE(canvas.Matrix() == IdentityMatrix);
  return rects;
}

// Compares side by side with a tolerance for float rounding, so a failure names the edge that
// moved.
void ExpectRect(const TRectF& Actual, const TRectF& Expected, const char* What) {
  EXPECT_NEAR(Actual.Left, Expected.Left, 1e-3) << What;
  EXPECT_NEAR(Actual.Top, Expected.Top, 1e-3) << What;
  EXPECT_NEAR(Actual.Right, Expected.Right, 1e-3) << What;
  EXPECT_NEAR(Actual.Bottom, Expected.Bottom, 1e-3) << What;
}

TEST(DrawSVGInRect, GeometryTable) {
  struct Case {
    const char* What;
    int Width, Height;
    TRectF Rect;
    float Scale;
    int Mode;
    // Fit: 50 x 20 in 100 x 100 scales by min(2, 5) = 2 to 100 x 40, and (100 - 40) / 2 = 30 is
    // the top. Center: (20 - 10) / 2 = 5, without adding the rectangle's own corner at 100.
    // Original: 10 x 2 = 20 from (10, 10) ends at 30, beyond the rectangle's 20.
    TRectF Expected;
  } cases[] = {
      {"original, scale 2: past the rectangle", 10, 10, {10, 10, 20, 20}, 2, idmOriginal, {10, 10, 30, 30}},
      {"fit: enlarged and centred", 50, 20, {0, 0, 100, 100}, 1, idmFit, {0, 30, 100, 70}},
      {"stretch: the rectangle", 50, 20, {5, 6, 70, 80}, 1, idmStretch, {5, 6, 70, 80}},
      {"center: from the canvas origin", 10, 10, {100, 100, 120, 120}, 1, idmCenter, {5, 5, 15, 15}},
  };
  for (const Case& c : cases) {
    auto doc = SizedDocument(c.Width, c.Height);
    const std::vector<TRectF> rects = DrawnRects(*doc, c.Rect, c.Scale, c.Mode);
    // Must stop the test when nothing was drawn, as rects[0] is read next.
    ASSERT_EQ(rects.size(), 1u) << c.What;
    ExpectRect(rects[0], c.Expected, c.What);
  }
}

TEST(DrawSVGInRect, TilesFromTheOriginAndDrawsNothingElse) {
  auto doc = SizedDocument(10, 10);
  // Round(25 / 10) + 2 = 4 columns, Round(15 / 10) + 2 = 4 rows.
  const std::vector<TRectF> tiles = DrawnRects(*doc, {50, 50, 75, 65}, 1, idmTile);
  // Both halves round to the even number: 2.5 gives 2 and 1.5 gives 2. Rounding halves up would
  // give five columns and 20 tiles.
  ASSERT_EQ(tiles.size(), 16u);
  // The first tile is at the canvas origin although the rectangle starts at (50, 50). The last one
  // has column and row index 3, so it starts at 3 x 10 = 30.
  ExpectRect(tiles.front(), {0, 0, 10, 10}, "first tile");
  ExpectRect(tiles.back(), {30, 30, 40, 40}, "last tile");
  // Mode value 5 draws nothing at all.
  EXPECT_TRUE(DrawnRects(*doc, {0, 0, 100, 100}, 1, 5).empty());
  // A document with no width draws nothing, even when stretching would give it one.
  auto empty = SizedDocument(0, 10);
  EXPECT_TRUE(DrawnRects(*empty, {0, 0, 100, 100}, 1, idmStretch).empty());
}

TEST(DrawSVGInRect, ATinyDocumentDoesNotTileForever) {
  auto doc =
      LoadSVGText(QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1e-30" height="1e-30"/>)svg"));
  const auto start = std::chrono::steady_clock::now();
  // Covering 100 units with tiles of 1e-30 would take 1e32 columns. The draw must give up without
  // painting a single tile, not stop after some of them.
  const std::vector<TRectF> tiles = DrawnRects(*doc, {0, 0, 100, 100}, 1, idmTile);
  EXPECT_TRUE(tiles.empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(DrawSVGToImage, ClearsAndMapsOntoOnePixelLess) {
  auto doc = SizedDocument(16, 16);
  std::vector<TRectF> rects;
  doc->OnDrawing = [&](TObject* Sender, const TMatrix&, TGPCanvas&, const TRectF& aRect) {
    if (Sender == doc.get()) rects.push_back(aRect);
  };
  TAMGPBitmap bitmap(16, 16);
  // Fills the bitmap with opaque green so that the zero pixel checked below proves the old content
  // was cleared.
  ImageCanvas(bitmap).Clear(0xFF00FF00);
  DrawSVGToImage(bitmap, doc.get());
  ASSERT_EQ(rects.size(), 1u);
  // A bitmap 16 pixels wide maps the document onto 0 to 15, not 0 to 16.
  ExpectRect(rects[0], {0, 0, 15, 15}, "image");
  EXPECT_EQ(bitmap.Pixels(3, 3), 0u);
  // A null document must be accepted; the test passes by getting past this call.
  DrawSVGToImage(bitmap, nullptr);
}

TEST(DrawSVGToImage, AStraightAlphaBitmapGetsThePremultipliedPictureUndone) {
  // Translucent gradient stops and anti-aliased edges: alphas of every kind.
  auto doc = LoadSVGText(QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48">
<linearGradient id="g"><stop offset="0" stop-color="#3366cc" stop-opacity="0.8"/>
<stop offset="1" stop-color="#ff9900" stop-opacity="0.3"/></linearGradient>
<rect width="48" height="48" fill="url(#g)"/><circle cx="24" cy="24" r="15.3" fill="#e0f0a0" opacity="0.7"/>
</svg>)svg"));
  TAMGPPremultipliedBitmap premultiplied(48, 48);
  DrawSVGToImage(premultiplied, doc.get());
  premultiplied.SetCanvas(nullptr);
  TAMGPBitmap straight(48, 48);
  DrawSVGToImage(straight, doc.get());
  // Premultiplying the straight pixels again has to give the directly drawn ones exactly. For
  // alpha 128 and a stored channel of 64, the straight value is about 127, and 127 x 128 / 255
  // rounds back to 64.
  const QImage picture = BitmapToImage(straight).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const std::vector<std::uint32_t> drawn = premultiplied.PremultipliedPixels();
  int differing = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      // Pixels are stored row by row: x = 5, y = 2 is entry 2 x 48 + 5 = 101.
      const QRgb expected = drawn[static_cast<std::size_t>(y) * 48 + x];
      // The counter advances only on a mismatch. All mismatches are counted, but just the first
      // three are printed, to keep a broken run readable.
      if (picture.pixel(x, y) != expected && ++differing <= 3)
        ADD_FAILURE() << x << "," << y << ": " << std::hex << picture.pixel(x, y) << " for " << expected;
    }
  EXPECT_EQ(differing, 0);
}

TEST(DrawBitmapInRect, GeometryTable) {
  // The draws land on a transparent canvas; the probes read the result.
  struct Case {
    const char* What;
    int Mode;
    TRectF Rect;
    // Inside must end up opaque and Outside untouched. Fit leaves the 50 x 20 picture at x = 25 to
    // 75, so (20, 50) would be covered only if it were enlarged. Center starts at (20 - 50) / 2 =
    // -15 and ends at 35. Stretch covers 0 to 30, so (35, 35) is free although it lies in the
    // rectangle.
    QPoint Inside, Outside;
  } cases[] = {
      {"fit: not enlarged, centred", idmFit, {0, 0, 100, 100}, {50, 50}, {20, 50}},
      {"center: from the origin", idmCenter, {100, 100, 120, 120}, {10, 10}, {110, 110}},
      {"stretch: from the origin", idmStretch, {10, 10, 40, 40}, {25, 25}, {35, 35}},
      {"original: at the origin", idmOriginal, {0, 0, 100, 100}, {40, 15}, {60, 15}},
  };
  TAMGPBitmap picture(50, 20);
  ImageCanvas(picture).Clear(0xFFFF0000);
  for (const Case& c : cases) {
    TAMGPBitmap target(150, 150);
    TGPCanvas& canvas = ImageCanvas(target);
    canvas.Clear(0);
    DrawBitmapInRect(canvas, picture, c.Rect, 1, static_cast<TAMImageDrawMode>(c.Mode));
    // The top byte is alpha, so these two checks test coverage and not colour.
    EXPECT_EQ(target.Pixels(c.Inside.x(), c.Inside.y()) >> 24, 0xFFu) << c.What;
    EXPECT_EQ(target.Pixels(c.Outside.x(), c.Outside.y()) >> 24, 0u) << c.What;
  }
}

// ---- reference pictures --------------------------------------------------------------------

TEST(ReferenceImages, MatchTheExpectedPictures) {
  const char* const fixtures[] = {"use_symbol", "nested_svg", "image_stretch"};
  for (const char* name : fixtures) {
    const QString base = DataPath(QString::fromUtf8(name));
    const QImage expected(base + QStringLiteral(".png"));
    // QImage reports an unreadable file as a null image, so a missing fixture fails here by name.
    ASSERT_FALSE(expected.isNull()) << name;
    auto doc = testing::LoadSVGFile(base + QStringLiteral(".svg"));
    // Rendering at the expected picture's own size lets the two be compared pixel by pixel.
    const QImage actual = testing::RenderSVG(*doc, expected.width(), expected.height());
    // Edges may land a pixel apart, and a picture's border pixels are
    // sampled half transparent here; the shapes, colours and placement
    // must agree (a misplaced shape of 8 x 8 pixels would exceed this).
    EXPECT_LT(testing::DifferingPixels(actual, expected, 48), 0.015) << name;
    // Repeated with the arguments swapped, so the limit holds whichever picture is taken as the
    // base.
    EXPECT_LT(testing::DifferingPixels(expected, actual, 48), 0.015) << name;
  }
}

TEST(ReferenceImages, FitAndCenterModes) {
  // The expected pictures show the fixture as an image inside a wider
  // picture, where each mode puts it.
  struct Case {
    const char* Expected;
    int Mode;
  } cases[] = {{"render_fit.png", idmFit}, {"render_center.png", idmCenter}};
  auto doc = testing::LoadSVGFile(DataPath(QStringLiteral("use_symbol.svg")));
  for (const Case& c : cases) {
    const QImage expected(DataPath(QString::fromUtf8(c.Expected)));
    ASSERT_FALSE(expected.isNull()) << c.Expected;
    TAMGPBitmap bitmap(static_cast<unsigned>(expected.width()), static_cast<unsigned>(expected.height()));
    TGPCanvas& canvas = ImageCanvas(bitmap);
    canvas.Clear(0);
    canvas.SetSmoothingMode(4);
    // The target rectangle is the whole canvas and the scale is 1, so the mode alone decides where
    // the fixture lands.
    DrawSVGInRect(canvas, doc.get(),
                  TRectF{0, 0, static_cast<float>(expected.width()), static_cast<float>(expected.height())}, 1,
                  static_cast<TAMImageDrawMode>(c.Mode));
    const QImage actual = testing::BitmapToImage(bitmap);
    EXPECT_LT(testing::DifferingPixels(actual, expected, 48), 0.015) << c.Expected;
    EXPECT_LT(testing::DifferingPixels(expected, actual, 48), 0.015) << c.Expected;
  }
}

}  // namespace
}  // namespace mevane
