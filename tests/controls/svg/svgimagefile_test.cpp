// The SVG picture format: its natural size, the "Data" form and its damaged
// sizes, cleared pictures, shared documents, the drawing buffer with its
// cap and reuse, conversion to PNG and the format registry.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>

#include "controls/svg/svgimagefile.h"
#include "svgtestutil.h"

namespace mevane {
namespace {

// Checks the SVG picture class by feeding it small texts through in-memory streams and looking at
// its natural size, its rendered buffer and the bytes it writes. Two stream forms are in play:
// Load passes bare SVG text, while Read and Written use the stored form with a four-byte size in
// front. Drawing renders into a buffer that the picture keeps, and the tests compare the address
// of its native image to tell reuse from a new rendering.
QByteArray WideSVG() {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" viewBox=\"0 0 100 50\">"
         "<rect width=\"100\" height=\"50\" fill=\"#ff0000\"/></svg>";
}

// The sizes are passed as text so that a test can use forms such as 1e9 or -40.
QByteArray SizedSVG(const char* Width, const char* Height) {
  return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"") + Width + "\" height=\"" + Height +
         "\"><rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>";
}

// The stream ends with this function, so the picture has to take all it needs while loading.
void Load(TSVGImageFile& Picture, const QByteArray& Text) {
  QBuffer stream;
  stream.setData(Text);
  stream.open(QIODevice::ReadOnly);
  Picture.LoadFromStream(stream);
}

QByteArray Written(const TSVGImageFile& Picture) {
  QBuffer stream;
  stream.open(QIODevice::WriteOnly);
  Picture.WriteData(stream);
  return stream.data();
}

void Read(TSVGImageFile& Picture, const QByteArray& Data) {
  QBuffer stream;
  stream.setData(Data);
  stream.open(QIODevice::ReadOnly);
  Picture.ReadData(stream);
}

// Builds the size field of the stored form, low byte first on every host.
QByteArray Int32(std::int32_t Value) {
  QByteArray bytes(4, '\0');
  qToLittleEndian<std::int32_t>(Value, bytes.data());
  return bytes;
}

// Draws the picture into a surface of W x H through the class-library canvas.
QImage DrawInto(TSVGImageFile& Picture, int W, int H) {
  TDeviceContext dc(W, H);
  TCanvas canvas(&dc);
  // The rectangle's size, not the natural size, decides how large the buffer is rendered.
  Picture.Draw(canvas, TRect{0, 0, W, H});
  return dc.Snapshot();
}

TEST(SVGImageFile, NaturalSizeIsTheViewBoxsElseWidthAndHeight) {
  TSVGImageFile picture;
  Load(picture, WideSVG());
  // The viewBox of 100 x 50 wins over the width of 300 in the same file.
  EXPECT_EQ(picture.Width(), 100);
  EXPECT_EQ(picture.Height(), 50);
  EXPECT_EQ(picture.Buffer().GetWidth(), 100u);
  EXPECT_EQ(picture.Buffer().GetHeight(), 50u);
  // This text has no viewBox, so its width and height count. Loading again also replaces the
  // earlier size.
  Load(picture, SizedSVG("30", "20"));
  EXPECT_EQ(picture.Width(), 30);
  EXPECT_EQ(picture.Height(), 20);
  EXPECT_TRUE(picture.Transparent());
  EXPECT_TRUE(picture.GetSupportsPartialTransparency());
}

TEST(SVGImageFile, SizesOutsideTheBufferCapAreCappedOrSkipped) {
  struct TCase {
    const char* Width;
    const char* Height;
    unsigned BufferWidth;
    unsigned BufferHeight;
  };
  // The cap of 8192 applies to each side on its own and does not keep the proportions: 20000 x 5
  // becomes 8192 x 5. A side that is zero or negative leaves a buffer of 1 x 1.
  const TCase cases[] = {
      {"1e9", "10", 8192, 10},  // capped
      {"-40", "10", 1, 1},      // not positive: nothing rendered
      {"0", "10", 1, 1},
      {"20000", "5", 8192, 5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Width) + " x " + c.Height);
    TSVGImageFile picture;
    Load(picture, SizedSVG(c.Width, c.Height));
    EXPECT_EQ(picture.Buffer().GetWidth(), c.BufferWidth);
    EXPECT_EQ(picture.Buffer().GetHeight(), c.BufferHeight);
  }
  TSVGImageFile picture;
  Load(picture, SizedSVG("10", "10"));
  DrawInto(picture, 9000, 2);
  EXPECT_EQ(picture.Buffer().GetWidth(), 8192u);
  EXPECT_EQ(picture.Buffer().GetHeight(), 2u);
  GpImage* native = picture.Buffer().NativeImage();
  // The wanted width has to be capped before it is compared with the buffer's. Comparing 9000 with
  // 8192 would render again on every draw.
  DrawInto(picture, 9000, 2);
  EXPECT_EQ(picture.Buffer().NativeImage(), native) << "a capped buffer is reused too";
}

TEST(SVGImageFile, DrawRendersTheBufferAtTheRectangleOnceAndReusesIt) {
  TSVGImageFile picture;
  Load(picture, test::SquareSVG("#00ff00"));
  const QImage pixels = DrawInto(picture, 64, 64);
  EXPECT_EQ(picture.Buffer().GetWidth(), 64u);
  EXPECT_EQ(test::PixelAt(pixels, 60, 60), QColor(0, 255, 0, 255));
  GpImage* native = picture.Buffer().NativeImage();
  DrawInto(picture, 64, 64);
  EXPECT_EQ(picture.Buffer().NativeImage(), native);

  // SetSize changes the reported size only; the buffer keeps the 64 pixels of the last draw.
  picture.SetSize(200, 100);
  EXPECT_EQ(picture.Width(), 200);
  EXPECT_EQ(picture.Height(), 100);
  EXPECT_EQ(picture.Buffer().GetWidth(), 64u) << "the buffer waits for the next draw";

  // Rectangles without area draw nothing and keep the buffer.
  DrawInto(picture, 1, 1);
  TDeviceContext dc(4, 4);
  TCanvas canvas(&dc);
  picture.Draw(canvas, TRect{2, 2, 2, 4});
  // Right and bottom lie before left and top here, which gives a negative width and height.
  picture.Draw(canvas, TRect{3, 3, 1, 1});
  EXPECT_EQ(picture.Buffer().GetWidth(), 1u);
}

TEST(SVGImageFile, DataRoundTripsAndIsFourBytesLonger) {
  TSVGImageFile picture;
  Load(picture, WideSVG());
  const QByteArray source = picture.Document()->Source.data();
  const QByteArray data = Written(picture);
  ASSERT_EQ(data.size(), source.size() + 4);
  // The size counts the source bytes alone, without its own four.
  EXPECT_EQ(data.left(4), Int32(static_cast<std::int32_t>(source.size())));

  TSVGImageFile copy;
  Read(copy, data);
  ASSERT_NE(copy.Document(), nullptr);
  EXPECT_EQ(copy.Document()->Source.data(), source);
  EXPECT_EQ(copy.Width(), 100);
  EXPECT_EQ(Written(copy), data);

  QBuffer saved;
  saved.open(QIODevice::WriteOnly);
  // Saving writes the bare SVG text, without the size that the stored form has.
  copy.SaveToStream(saved);
  EXPECT_EQ(saved.data(), source);
}

TEST(SVGImageFile, ClearedPictureWritesSizeZeroAndReadsBack) {
  TSVGImageFile picture;
  Load(picture, WideSVG());
  picture.Clear();
  // Empty() is false even with no document, so it cannot be used to find out whether there is
  // something to draw; Document() tells that.
  EXPECT_FALSE(picture.Empty());
  EXPECT_EQ(picture.Document(), nullptr);
  EXPECT_EQ(Written(picture), Int32(0));

  // A size of zero and a stream with no bytes at all both mean a cleared picture.
  for (const QByteArray& data : {Int32(0), QByteArray()}) {
    TSVGImageFile read;
    // The picture holds a document first, so the read has to drop it and not merely leave an empty
    // picture alone.
    Load(read, WideSVG());
    Read(read, data);
    EXPECT_EQ(read.Document(), nullptr);
    EXPECT_EQ(read.Width(), 0);
    EXPECT_EQ(Written(read), Int32(0));
  }
}

TEST(SVGImageFile, DamagedDataSizesFailBeforeAllocating) {
  const QByteArray text = WideSVG();
  // The size is checked against the bytes that really follow it. The last case claims just one
  // byte too many, which pins the exact limit. A field of two bytes is an error, although no bytes
  // at all is not.
  const QByteArray cases[] = {
      QByteArray("\x05\x00", 2),           // the size field cut short
      Int32(-1) + text,                    // negative
      Int32(0x7FFFFFFF) + text,            // far past the data
      Int32(static_cast<std::int32_t>(text.size() + 1)) + text,  // one byte short
  };
  for (const QByteArray& data : cases) {
    TSVGImageFile picture;
    EXPECT_THROW(Read(picture, data), EReadError);
  }
  TSVGImageFile picture;
  // The size is right here, but the text is no SVG. The kind of exception is left open; what
  // counts is that the picture keeps a width of 0.
  EXPECT_ANY_THROW(Read(picture, Int32(5) + QByteArray("hello")));
  EXPECT_EQ(picture.Width(), 0);
}

TEST(SVGImageFile, AssignedPicturesShareOneDocument) {
  TSVGImageFile a;
  Load(a, WideSVG());
  TSVGImageFile b;
  b.Assign(&a);
  // The pointers are compared, so an equal copy of the document would not pass.
  EXPECT_EQ(b.Document(), a.Document());
  EXPECT_EQ(b.Width(), 100);
  // Loading gives this picture a new document and leaves the shared one unchanged, which is why
  // the other still reports a width of 100.
  Load(a, SizedSVG("30", "20"));
  EXPECT_NE(b.Document(), a.Document());
  EXPECT_EQ(b.Width(), 100);
  EXPECT_EQ(a.Width(), 30);
  // Assigning null clears the picture, whereas a graphic of an unrelated class raises.
  b.Assign(nullptr);
  EXPECT_EQ(b.Document(), nullptr);
  TPngImage png;
  EXPECT_THROW(b.Assign(&png), EConvertError);
}

TEST(SVGImageFile, ConvertsToPNGAtItsNaturalSize) {
  TSVGImageFile picture;
  Load(picture, WideSVG());
  // Leaves a 20 x 20 buffer behind, so the PNG gets its 100 x 50 only if the conversion uses the
  // natural size.
  DrawInto(picture, 20, 20);
  TPngImage png;
  picture.AssignTo(&png);
  EXPECT_EQ(png.Width(), 100);
  EXPECT_EQ(png.Height(), 50);
  EXPECT_EQ(test::PixelAt(png.Image(), 50, 25), QColor(255, 0, 0, 255));

  // An image control gets the buffer as it is.
  DrawInto(picture, 40, 20);
  TImage image;
  picture.AssignTo(image);
  EXPECT_EQ(image.Picture().Width(), 40);

  TSVGImageFile other;
  try {
    // The qualified call skips the class's own AssignTo and reaches the base version, whose
    // message names the source class first and then the target.
    picture.TGraphic::AssignTo(&other);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TSVGImageFile to a TSVGImageFile");
  }
}

TEST(SVGImageFile, ClipboardIsUnsupported) {
  TSVGImageFile picture;
  try {
    picture.SaveToClipboardFormat();
    FAIL();
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_STREQ(e.what(), "Unsupported operation for SVG");
  }
  EXPECT_THROW(picture.LoadFromClipboardFormat(), EInvalidGraphicOperation);
}

TEST(SVGImageFile, PicturesLoadSvgFilesAndStoredDataThroughTheRegistry) {
  // The format has to be registered before a TPicture can find the class for a file extension or a
  // stored class name.
  RegisterSVGImageFileFormat();
  QTemporaryDir dir;
  // The extension is in capitals, so the lookup has to ignore case.
  const QString name = dir.filePath("logo.SVG");
  {
    // The file object lives only in this block; its end flushes and closes the file before the
    // picture reads it.
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(WideSVG());
  }
  TPicture picture;
  picture.LoadFromFile(name);
  ASSERT_NE(dynamic_cast<TSVGImageFile*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 100);

  QBuffer stored;
  stored.open(QIODevice::ReadWrite);
  picture.WriteData(stored);
  // The stored form starts with a length byte of 13 and the 13 letters of the class name, 14 bytes
  // in all.
  EXPECT_EQ(stored.data().mid(0, 14), QByteArray("\x0DTSVGImageFile"));
  // Writing left the position at the end, so the stream is rewound before it is read.
  stored.seek(0);
  TPicture copy;
  // The new picture holds no graphic yet; the stored class name decides which one is created.
  copy.ReadData(stored);
  ASSERT_NE(copy.Graphic(), nullptr);
  EXPECT_EQ(copy.Height(), 50);
}

}  // namespace
}  // namespace mevane
