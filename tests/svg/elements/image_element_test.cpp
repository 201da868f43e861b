// The image element: a raster picture stretched onto its box, SVG pictures,
// and the files it refuses to read (FIFOs, folders, "#id", data, names of a
// document without folder, pictures that declare too many pixels, an SVG
// file that names itself).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "svg/elements/svgimage.h"
#include "tests/svg/elements/document_testutil.h"

namespace mevane {
namespace {

using testing::DataPath;
using testing::NearColor;

// A document file in Dir with Body inside the root; loaded from the file.
std::unique_ptr<TSVGDocument> LoadInFolder(const QTemporaryDir& Dir, const QString& Body,
                                           const QString& Name = "doc.svg") {
  // Writing the markup to disk first gives the document a folder, against which relative names
  // such as quad.png are resolved.
  QFile file(Dir.filePath(Name));
  // EXPECT rather than ASSERT, because ASSERT macros need a function that returns void.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      (QStringLiteral(
           R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="40" viewBox="0 0 40 40">)svg") +
       Body + QStringLiteral("</svg>"))
          .toUtf8());
  // Closing flushes the buffered text, which the load on the next line reads back through the file
  // system.
  file.close();
  return testing::LoadSVGFile(Dir.filePath(Name));
}

// Searches Items() alone; an image nested in a group is looked up through AllItems() by id
// instead. Returns null when Items() holds no image.
TSVGImage* FirstImage(TSVGDocument& Doc) {
  for (TSVGElement* e : Doc.Items())
    if (auto* image = dynamic_cast<TSVGImage*>(e)) return image;
  return nullptr;
}

void CopyQuad(const QTemporaryDir& Dir) {
  // QFile::copy refuses to overwrite, so an earlier copy has to go first.
  QFile::remove(Dir.filePath(QStringLiteral("quad.png")));
  ASSERT_TRUE(QFile::copy(DataPath(QStringLiteral("quad.png")), Dir.filePath(QStringLiteral("quad.png"))));
}

TEST(ImageElement, StretchedToItsRectangle) {
  QTemporaryDir dir;
  CopyQuad(dir);
  auto doc =
      LoadInFolder(dir, QStringLiteral(R"svg(<image xlink:href="quad.png" x="4" y="8" width="32" height="16"/>)svg"));
  TSVGImage* image = FirstImage(*doc);
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->Bitmap(), nullptr);
  const QImage picture = testing::RenderSVG(*doc, 40, 40);
  // Quadrants red, green / blue, yellow over (4, 8) .. (36, 24).
  EXPECT_TRUE(NearColor(picture.pixel(8, 10), 0xFFFF0000));
  EXPECT_TRUE(NearColor(picture.pixel(32, 10), 0xFF00FF00));
  EXPECT_TRUE(NearColor(picture.pixel(8, 22), 0xFF0000FF));
  EXPECT_TRUE(NearColor(picture.pixel(32, 22), 0xFFFFFF00));
  // Row 30 is below the box, which ends at 24, and column 2 is left of its edge at 4, so both stay
  // transparent.
  EXPECT_EQ(qAlpha(picture.pixel(20, 30)), 0);
  EXPECT_EQ(qAlpha(picture.pixel(2, 10)), 0);
}

TEST(ImageElement, HiddenImagesAreNotDrawn) {
  QTemporaryDir dir;
  CopyQuad(dir);
  // Three separate ways of not being rendered: removed by display, kept but invisible, and a
  // conditional attribute naming an extension that is not supported.
  for (const char* attribute : {"display=\"none\"", "visibility=\"hidden\"", "requiredExtensions=\"x\""}) {
    auto doc = LoadInFolder(dir, QStringLiteral(R"svg(<image xlink:href="quad.png" width="40" height="40" %1/>)svg")
                                     .arg(QString::fromUtf8(attribute)));
    const QImage picture = testing::RenderSVG(*doc, 40, 40);
    // The box covers the whole 40 x 40 canvas, so a drawn picture would leave this pixel opaque.
    EXPECT_EQ(qAlpha(picture.pixel(10, 10)), 0) << attribute;
  }
}

TEST(ImageElement, RefusedNames) {
  QTemporaryDir dir;
  CopyQuad(dir);
  // Opening a FIFO for reading blocks until a writer appears, so this name has to be refused
  // before it is opened. Mode 0600 lets the owner read it, which rules out permissions as the
  // cause of the refusal.
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.png"))).constData(), 0600), 0);
  // A folder with a picture's extension shows that the decision cannot rest on the name alone.
  QDir(dir.path()).mkdir(QStringLiteral("folder.png"));
  // "#quad" names an element, never this file.
  ASSERT_TRUE(QFile::copy(DataPath(QStringLiteral("quad.png")), dir.filePath(QStringLiteral("quad"))));
  const char* const names[] = {
      "pipe.png", "folder.png", "missing.png", "#quad", "data:image/png;base64,iVBORw0KGgo=", ""};
  for (const char* name : names) {
    const auto start = std::chrono::steady_clock::now();
    auto doc = LoadInFolder(
        dir, QStringLiteral(R"svg(<image xlink:href="%1" width="40" height="40"/>)svg").arg(QString::fromUtf8(name)));
    TSVGImage* image = FirstImage(*doc);
    // A refused name costs the element its bitmap, not its place in the document.
    ASSERT_NE(image, nullptr) << name;
    EXPECT_EQ(image->Bitmap(), nullptr) << name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << name;
  }
}

TEST(ImageElement, ImagesPerLoadAreCapped) {
  QTemporaryDir dir;
  CopyQuad(dir);
  QString body;
  // Every element names the same file, so the cap counts images that show a picture, not distinct
  // files. The 20 beyond it stay in the document with a null Bitmap().
  for (int i = 0; i < TSVGDocument::MaxLoadedImages + 20; ++i)
    body += QStringLiteral(R"svg(<image xlink:href="quad.png" width="1" height="1"/>)svg");
  auto doc = LoadInFolder(dir, body);
  int loaded = 0;
  for (TSVGElement* e : doc->Items())
    if (auto* image = dynamic_cast<TSVGImage*>(e); image && image->Bitmap()) ++loaded;
  EXPECT_EQ(loaded, TSVGDocument::MaxLoadedImages);
}

// Elements that name one file show one picture, decoded once (forty
// elements of one large picture would otherwise hold forty copies).
TEST(ImageElement, ElementsNamingOneFileShareItsPicture) {
  QTemporaryDir dir;
  CopyQuad(dir);
  QFile inner(dir.filePath(QStringLiteral("inner.svg")));
  ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
  inner.write(R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><rect width="8" height="8"/></svg>)svg");
  inner.close();
  // Image b sits inside a group and spells the name "./quad.png", so sharing must work across
  // nesting levels and cannot depend on the raw href text being equal.
  auto doc = LoadInFolder(dir, QStringLiteral(R"svg(<image id="a" xlink:href="quad.png" width="10" height="10"/>
      <g><image id="b" xlink:href="./quad.png" x="10" width="30" height="10"/></g>
      <image id="c" xlink:href="inner.svg" y="20" width="10" height="10"/>
      <image id="d" xlink:href="inner.svg" x="20" y="20" width="10" height="10"/>)svg"));
  // Id must name an image of the document above, since the cast result is used at once. AllItems()
  // also reaches b inside its group.
  const auto bitmap = [&](const char* Id) {
    return dynamic_cast<TSVGImage*>(doc->AllItems().Find(QString::fromLatin1(Id)))->Bitmap();
  };
  // The null check comes first because two missing bitmaps would compare equal as well.
  ASSERT_NE(bitmap("a"), nullptr);
  // Compares addresses, not contents: two equal copies of the picture would fail here.
  EXPECT_EQ(bitmap("a"), bitmap("b"));
  ASSERT_NE(bitmap("c"), nullptr);
  EXPECT_EQ(bitmap("c"), bitmap("d"));
  const QImage picture = testing::RenderSVG(*doc, 40, 40);
  // One probe in a, one in the top left quadrant of b, which spans x = 10 to 25 and y = 0 to 5,
  // and one in d, whose rect names no fill and is therefore black.
  EXPECT_TRUE(NearColor(picture.pixel(2, 2), 0xFFFF0000));
  EXPECT_TRUE(NearColor(picture.pixel(12, 2), 0xFFFF0000));
  EXPECT_TRUE(NearColor(picture.pixel(25, 25), 0xFF000000));
}

// Each picture may be as large as MaxImagePixels, but those of one
// document together no larger than MaxDocumentImagePixels: the image that
// would pass it shows nothing.
TEST(ImageElement, PicturesOfADocumentAreCappedInTotal) {
  // The expected result below depends on this ratio: four pictures near the single limit fit into
  // the total and a fifth does not. Changing either constant means choosing new sizes here.
  static_assert(TSVGImage::MaxDocumentImagePixels == 4 * TSVGImage::MaxImagePixels);
  QTemporaryDir dir;
  QString body;
  for (int i = 0; i < 5; ++i) {
    // Five different files are needed, because elements naming one file share a single picture.
    QFile file(dir.filePath(QStringLiteral("big%1.svg").arg(i)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The viewBox alone sets the picture's size, so a file of a few bytes stands for 4096 x 4096 =
    // 16777216 pixels.
    file.write(R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4096 4096"/>)svg");
    file.close();
    body += QStringLiteral(R"svg(<image xlink:href="big%1.svg" width="8" height="8"/>)svg").arg(i);
  }
  auto doc = LoadInFolder(dir, body);
  std::vector<bool> shown;
  for (TSVGElement* e : doc->Items())
    if (auto* image = dynamic_cast<TSVGImage*>(e)) shown.push_back(image->Bitmap() != nullptr);
  // Comparing the whole list checks which image is refused as well as how many: the first four in
  // document order keep their pictures.
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, false}));
}

TEST(ImageElement, NoFilesForADocumentWithoutFolder) {
  // Even an absolute name of an existing picture.
  auto doc = testing::LoadSVGText(
      QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">
      <image xlink:href="%1" width="10" height="10"/></svg>)svg")
          .arg(DataPath(QStringLiteral("quad.png"))));
  TSVGImage* image = FirstImage(*doc);
  // The element must exist, so that the null bitmap below comes from the refused file and not from
  // a failed parse.
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Bitmap(), nullptr);
}

TEST(ImageElement, DeclaredSizeIsCheckedBeforeDecoding) {
  // A valid PNG header declaring 30000 x 30000 pixels.
  QTemporaryDir dir;
  // At four bytes a pixel, 30000 x 30000 would need about 3.6 GB, so the declared size has to be
  // enough to refuse the file.
  QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000075300000753008060000001d6a2b6a");
  png += QByteArray::fromHex("0000000049454e44ae426082");
  QFile file(dir.filePath(QStringLiteral("huge.png")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(png);
  file.close();
  auto doc = LoadInFolder(dir, QStringLiteral(R"svg(<image xlink:href="huge.png" width="40" height="40"/>)svg"));
  EXPECT_EQ(FirstImage(*doc)->Bitmap(), nullptr);
}

TEST(ImageElement, SvgPictures) {
  QTemporaryDir dir;
  QFile inner(dir.filePath(QStringLiteral("inner.svg")));
  ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
  inner.write(
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10"><rect width="20" height="10" fill="#00f"/></svg>)svg");
  inner.close();
  auto doc = LoadInFolder(dir, QStringLiteral(R"svg(<image xlink:href="inner.svg" width="40" height="20"/>)svg"));
  TSVGImage* image = FirstImage(*doc);
  ASSERT_NE(image->Bitmap(), nullptr);
  // The inner file gives no width or height, so its bitmap takes the viewBox size, 20 x 10, and
  // not the 40 x 20 box it is shown in.
  EXPECT_EQ(image->Bitmap()->Width(), 20u);
  EXPECT_EQ(image->Bitmap()->Height(), 10u);
  const QImage picture = testing::RenderSVG(*doc, 40, 40);
  EXPECT_TRUE(NearColor(picture.pixel(20, 10), 0xFF0000FF));

  // A file that names itself loads once and ends; a viewBox of 1e6 x 1e6
  // asks for no bitmap.
  auto self = LoadInFolder(dir, QStringLiteral(R"svg(<image xlink:href="self.svg" width="40" height="40"/>)svg"),
                           QStringLiteral("self.svg"));
  // What matters is that loading returns and the element is there. Whether it shows a bitmap is
  // left open.
  EXPECT_NE(FirstImage(*self), nullptr);
  QFile big(dir.filePath(QStringLiteral("big.svg")));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // 1e6 x 1e6 is 1e12 pixels, far above MaxImagePixels.
  big.write(R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1000000 1000000"/>)svg");
  big.close();
  auto huge = LoadInFolder(dir, QStringLiteral(R"svg(<image xlink:href="big.svg" width="40" height="40"/>)svg"));
  EXPECT_EQ(FirstImage(*huge)->Bitmap(), nullptr);
}

}  // namespace
}  // namespace mevane
