/*
 * Exercises images and bitmaps against the native GDI+ calls: size, flags, resolution, codecs,
 * files, streams, conversion, cloning and pixel locks. A typical test writes one pixel with a
 * known colour, sends the bitmap through a conversion or copy, and reads that pixel back. Rejected
 * input is expected to raise EGDIPException. The two helper classes at the end record whether an
 * image is still alive when its canvas is destroyed.
 */
#include "graphics/gdiplus/gpimage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include "tests/graphics/gpfakeowner.h"

namespace mevane {
namespace {

TEST(GPBitmap, SizesAndBounds) {
  TAMGPBitmap bitmap;
  EXPECT_EQ(bitmap.GetWidth(), 1u);
  EXPECT_EQ(bitmap.GetHeight(), 1u);
  // A zero width does not produce a 1 by 50 bitmap: the height stays 1.
  bitmap.SetSize(0, 50);
  EXPECT_EQ(bitmap.GetHeight(), 1u);
  void* native = bitmap.Handle();
  bitmap.SetWidth(1);
  EXPECT_EQ(bitmap.Handle(), native);  // unchanged size: no new bitmap
  bitmap.SetSize(10, 20);
  EXPECT_EQ(bitmap.GetBounds(), (TRect{0, 0, 10, 20}));
  EXPECT_EQ(bitmap.ImageType(), itBitmap);
  EXPECT_EQ(bitmap.PixelFormat().PixelFormat, PixelFormat32bppARGB);
  EXPECT_EQ(bitmap.BitsPerPixel(), 32);
  EXPECT_TRUE(bitmap.PixelFormatFlags().Contains(pffAlpha));
  bitmap.SetPixels(3, 4, 0x80FF0000);
  EXPECT_EQ(bitmap.Pixels(3, 4), 0x80FF0000u);
  // At 4 bytes a pixel this would need 40,000,000,000 bytes, far beyond a 32-bit size.
  EXPECT_THROW(bitmap.SetSize(100000, 100000), EGDIPException);
  EXPECT_THROW(bitmap.SetSize(0xFFFFFFFF, 2), EGDIPException);
}

TEST(GPBitmap, ImageFlagsByBit) {
  TAMGPBitmap bitmap(2, 2);
  const TGPImageFlags flags = bitmap.Flags();
  unsigned raw = 0;
  GdipGetImageFlags(bitmap.NativeImage(), &raw);
  // A flag's position in the enumeration is its bit number, so the set converts back to the low 18
  // bits of the native mask. In the same way 0x10002 has bits 1 and 16 set, which are ifHasAlpha
  // and ifReadOnly.
  EXPECT_EQ(SetToMask(flags), raw & 0x3FFFF);
  EXPECT_EQ(flags.Contains(ifHasAlpha), (raw & 0x2) != 0);
  EXPECT_EQ((MaskToSet<TGPImageFlag, 32>(0x10002, 18)), (TGPImageFlags{ifHasAlpha, ifReadOnly}));
  EXPECT_EQ(SetToMask(TGPImageLockFlags{ilfRead, ilfWrite}), 3u);
}

TEST(GPBitmap, ResolutionWritersChangeTheirOwnAxis) {
  TAMGPBitmap bitmap(4, 4);
  // The two axes start with different values, so a writer that copied its value to both, or
  // swapped them, would be noticed.
  bitmap.SetDPIResolution(96, 72);
  bitmap.SetHorizontalResolution(150);
  EXPECT_EQ(bitmap.HorizontalResolution(), 150);
  EXPECT_EQ(bitmap.VerticalResolution(), 72);
  bitmap.SetVerticalResolution(300);
  EXPECT_EQ(bitmap.HorizontalResolution(), 150);
  EXPECT_EQ(bitmap.VerticalResolution(), 300);
}

TEST(GPImageCodecs, EncoderLookup) {
  TAMGPImageCodecInfo info{};
  GetEncoderInfo(4, info);
  EXPECT_TRUE(info.FormatID == ImageFormatPNG);
  EXPECT_EQ(TAMGPImage::IndexOfCodec(GetImageEncoders(), ImageFormatPNG) >= 0, true);
  EXPECT_EQ(TAMGPImage::IndexOfCodec(GetImageEncoders(), TGUID{}), -1);
  EXPECT_FALSE(GetImageDecoders().empty());
  // Index 4 is the last valid one, so 5 tests just past the end and -1 just before the start.
  for (int bad : {5, -1}) {
    try {
      GetEncoderInfo(bad, info);
      FAIL();
    } catch (const EGDIPException& e) {
      EXPECT_EQ(e.Message(), "Invalid codec specified");
    }
  }
}

TEST(GPImageCodecs, SaveByExtensionInAnyCase) {
  QTemporaryDir dir;
  TAMGPBitmap bitmap(3, 2);
  bitmap.SetPixels(1, 1, 0xFF00FF00);
  const struct {
    const char* name;
    const TGUID* format;
  } cases[] = {{"a.PNG", &ImageFormatPNG}, {"b.bmp", &ImageFormatBMP}, {"c.Jpeg", &ImageFormatJPEG}};
  for (const auto& c : cases) {
    const QString file = dir.filePath(c.name);
    bitmap.SaveToFile(file);
    TAMGPImage loaded(file, false);
    EXPECT_TRUE(loaded.RawFormat() == *c.format) << c.name;
    EXPECT_EQ(loaded.GetWidth(), 3u) << c.name;
  }
  // These are a name without an extension, one that is merely the beginning of a known extension,
  // and an unknown one. The second shows that a partial match does not select the JPEG encoder.
  for (const char* name : {"picture", "x.jp", "y.unknown"}) {
    try {
      bitmap.SaveToFile(dir.filePath(name));
      FAIL() << name;
    } catch (const EGDIPException& e) {
      // QFileInfo gives the suffix without its dot, while the message includes the dot. With no
      // suffix the message shows a pair of empty quotes.
      const QString suffix = QFileInfo(name).suffix();
      const std::string ext = suffix.isEmpty() ? "" : "." + suffix.toStdString();
      EXPECT_EQ(e.Message(), "No codec found for file ext \"" + ext + "\"");
    }
  }
  EXPECT_THROW(TAMGPImage(dir.filePath("missing.png"), false), EGDIPException);
}

TEST(GPImageStreams, RoundTripThroughAStream) {
  TAMGPBitmap bitmap(5, 5);
  bitmap.SetPixels(2, 3, 0xFF123456);
  TAMGPImageCodecInfo png{};
  GetEncoderInfo(4, png);
  // Declared outside the block so that the bitmap outlives the buffer it was read from. GDI+ may
  // go back to its source stream after loading, so reading pixels later shows that the bitmap does
  // not depend on the caller's stream.
  std::unique_ptr<TAMGPBitmap> loaded;
  {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    bitmap.SaveToStream(out, png.Clsid, nullptr);
    out.close();
    ASSERT_GT(bytes.size(), 8);
    EXPECT_TRUE(bytes.startsWith("\x89PNG"));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    loaded = std::make_unique<TAMGPBitmap>(in, false);
  }  // the caller's stream and bytes are gone
  EXPECT_EQ(loaded->GetWidth(), 5u);
  EXPECT_EQ(loaded->Pixels(2, 3), 0xFF123456u);
  auto thumb = loaded->GetThumbnail(2, 2);
  EXPECT_EQ(thumb->GetWidth(), 2u);
  QByteArray garbage("not a picture at all");
  QBuffer bad(&garbage);
  bad.open(QIODevice::ReadOnly);
  EXPECT_THROW(TAMGPImage(bad, false), EGDIPException);
}

TEST(GPBitmap, ClassLibraryPicturesBothWays) {
  TBitmap source;
  source.Image = QImage(4, 3, QImage::Format_ARGB32);
  source.Image.fill(QColor(255, 0, 0, 128));
  TAMGPBitmap bitmap;
  bitmap.LoadFromBitmap(source);
  EXPECT_EQ(bitmap.GetWidth(), 4u);
  EXPECT_EQ(bitmap.Pixels(1, 1), 0x80FF0000u);
  TIcon icon = bitmap.SaveToIcon();
  EXPECT_EQ(icon.Image.pixel(2, 2), 0x80FF0000u);
  // Red at alpha 128 over opaque blue gives red 255 * 128 / 255 = 128 and blue 255 * 127 / 255 =
  // 127. The tolerance of 2 allows for rounding in the blend.
  TBitmap flat = bitmap.SaveToBitmap(0xFF0000FF);  // composed over blue
  const QRgb p = flat.Image.pixel(0, 0);
  EXPECT_EQ(qAlpha(p), 255);
  EXPECT_NEAR(qRed(p), 128, 2);
  EXPECT_NEAR(qBlue(p), 127, 2);
  // Starts empty, so the call has to create the bitmap and leave it in this pointer.
  std::unique_ptr<TBitmap> made;
  EXPECT_EQ(bitmap.SaveToBitmap(0, made).Image.width(), 4);
  ASSERT_TRUE(made);
  TAMGPBitmap fromIcon;
  fromIcon.LoadFromIcon(icon);
  EXPECT_EQ(fromIcon.Pixels(3, 2), 0x80FF0000u);
  TAMGPImage viaIcon;
  viaIcon.Assign(icon);
  EXPECT_EQ(viaIcon.GetWidth(), 4u);
  TAMGPImage viaStream;
  viaStream.Assign(source);
  EXPECT_EQ(viaStream.GetHeight(), 3u);
  // The format shows that assigning a TBitmap passes through PNG data, which keeps the alpha
  // channel.
  EXPECT_TRUE(viaStream.RawFormat() == ImageFormatPNG);
}

TEST(GPBitmap, CloneAndAssignAreIndependent) {
  TAMGPBitmap bitmap(2, 2);
  bitmap.SetPixels(0, 0, 0xFF0000FF);
  std::unique_ptr<TAMGPImage> copy = bitmap.Clone();
  auto* copyBitmap = static_cast<TAMGPImage*>(copy.get());
  GdipBitmapSetPixel(copyBitmap->NativeImage(), 0, 0, 0xFFFFFFFF);
  EXPECT_EQ(bitmap.Pixels(0, 0), 0xFF0000FFu);
  // The cast selects the general Assign overload. Releasing the old bitmap before copying the
  // source would lose the pixels here, as both are the same object.
  bitmap.Assign(static_cast<const TAMGPGraphicsObject&>(bitmap));  // from itself
  EXPECT_EQ(bitmap.Pixels(0, 0), 0xFF0000FFu);
  IAMGPImage ref = bitmap.CloneI();
  EXPECT_EQ(ref->RefCount(), 1);
  EXPECT_EQ(ref->GetWidth(), 2u);
}

TEST(GPBitmap, LockBitsFormats) {
  const struct {
    int format;
    bool accepted;
  } cases[] = {
      {PixelFormat32bppARGB, true}, {PixelFormat32bppPARGB, true}, {0x00022009, true},
      {0x00021808, true},           {0x00030101, false},           {0x00030402, false},
      {0x00030803, false},          {0x00101004, false},           {0x0010200D, false},
  };
  TAMGPBitmap bitmap(4, 4);
  bitmap.SetPixels(1, 1, 0xFF102030);
  for (const auto& c : cases) {
    TAMGPBitmapData data{};
    if (!c.accepted) {
      // A rejected format must not leave the bitmap locked, or the partial lock further down would
      // fail.
      EXPECT_THROW(bitmap.LockBits({0, 0, 4, 4}, {ilfRead}, {c.format}, data), EGDIPException) << std::hex << c.format;
      continue;
    }
    bitmap.LockBits({0, 0, 4, 4}, {ilfRead}, {c.format}, data);
    EXPECT_NE(data.Scan0, nullptr) << std::hex << c.format;
    EXPECT_EQ(data.Width, 4u);
    bitmap.UnlockBits(data);
  }
  TAMGPBitmapData data{};
  // The rectangle is given as left, top, right and bottom, so this one reaches 6 on a bitmap of 4
  // by 4.
  EXPECT_THROW(bitmap.LockBits({2, 2, 6, 6}, {ilfRead}, {PixelFormat32bppARGB}, data), EGDIPException);
  // Writing through a lock of part of the bitmap reaches the right pixels.
  bitmap.LockBits({1, 2, 3, 4}, {ilfRead, ilfWrite}, {PixelFormat32bppARGB}, data);
  ASSERT_EQ(data.Width, 2u);
  TAMGPBitmapData second{};
  // A second lock is refused while the first is held, even though the two areas do not overlap.
  EXPECT_THROW(bitmap.LockBits({0, 0, 1, 1}, {ilfRead}, {PixelFormat32bppARGB}, second), EGDIPException);
  auto* row = static_cast<std::uint32_t*>(data.Scan0);
  // Scan0 points at the first locked pixel, (1, 2), so element 1 of that row is pixel (2, 2) of
  // the bitmap.
  row[1] = 0xFFABCDEF;
  bitmap.UnlockBits(data);
  EXPECT_EQ(bitmap.Pixels(2, 2), 0xFFABCDEFu);
  EXPECT_EQ(bitmap.Pixels(1, 1), 0xFF102030u);
}

// An image that lets a test give it a canvas.
class TProbeImage : public TAMGPBitmap {
 public:
  using TAMGPBitmap::TAMGPBitmap;
  // The image takes ownership of the canvas, so the image's destruction decides when the canvas
  // goes.
  void SetCanvas(std::unique_ptr<IGPObjectOwner> Canvas) { FCanvas = std::move(Canvas); }
};

// A canvas that checks, as it goes, that its image is still there.
class TCheckingCanvas : public testing::TFakeOwner {
 public:
  // Both pointers are borrowed: the status variable must outlive the canvas, and the native image
  // must still exist when the canvas is destroyed.
  TCheckingCanvas(GpImage* Image, int* Status) : FImage(Image), FStatus(Status) {}
  ~TCheckingCanvas() override {
    // Asks the native image for its width during destruction and keeps the status, which is Ok
    // when the image is still there.
    unsigned w = 0;
    *FStatus = GdipGetImageWidth(FImage, &w);
  }

 private:
  GpImage* FImage;
  int* FStatus;
};

TEST(GPImage, CanvasGoesBeforeTheImage) {
  // Starts at a value other than Ok, so a canvas that is never destroyed also fails the test.
  int status = -1;
  {
    TProbeImage image(3, 3);
    image.SetCanvas(std::make_unique<TCheckingCanvas>(image.NativeImage(), &status));
  }
  EXPECT_EQ(status, Ok);
}

}  // namespace
}  // namespace mevane
