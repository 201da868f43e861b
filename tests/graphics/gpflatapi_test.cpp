// Every flat-API function we declare, called once on real objects: a
// change of the library's behaviour (a status, a stub) shows here first.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <cstring>

#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/gdiplus_startup.h"
#include "tests/graphics/gpfakeowner.h"

namespace {

constexpr int Ok = 0, NotImplemented = 6, OutOfMemory = 3;
// EXPECT rather than ASSERT lets the test run on after a wrong status, and the stringised call
// names the function that failed. Many calls reuse objects made by earlier ones, so one failed
// creation can bring further failures after it.
#define EXPECT_STATUS(expected, call) EXPECT_EQ((call), expected) << #call
#define CHECK(call) EXPECT_STATUS(Ok, call)

// A memory stream for the delegate calls.
QByteArray streamData;
// Shared by the callbacks below as one read and write position. It outlives a save or load, so the
// test resets it before each.
long streamPos = 0;
// Copies up to n bytes from the current position without moving it, so the next GetBytes delivers
// the same bytes again. Seek can leave the position past the end, which makes k negative; clamping
// turns that into a zero-length read.
int GetHeader(std::uint8_t* b, int n) {
  const int k = std::min<int>(n, static_cast<int>(streamData.size() - streamPos));
  std::memcpy(b, streamData.constData() + streamPos, static_cast<std::size_t>(std::max(k, 0)));
  return std::max(k, 0);
}
// Returns the number of bytes delivered, zero at the end of the data. With 10 bytes, position 8
// and n 4 it copies 2 and moves to 10, while a non-zero peek leaves the position at 8.
int GetBytes(std::uint8_t* b, int n, GpBOOL peek) {
  const int k = GetHeader(b, n);
  if (!peek) streamPos += k;
  return k;
}
// A whence of 0 counts from the start, 1 from the current position and any other value from the
// end: with 10 bytes, Seek(-4, 2) gives 6. The result never falls below zero but may pass the end,
// and the new position is returned.
long Seek(int offset, int whence) {
  const long base = whence == 0 ? 0 : whence == 1 ? streamPos : static_cast<long>(streamData.size());
  streamPos = std::max<long>(0, base + offset);
  return streamPos;
}
// Grows the array only as far as the write needs, so writing after a seek back replaces bytes in
// place and keeps the rest. With 10 bytes, position 8 and n 4 the array grows to 12 and the
// position becomes 12.
int PutBytes(std::uint8_t* b, int n) {
  if (streamPos + n > streamData.size()) streamData.resize(streamPos + n);
  std::memcpy(streamData.data() + streamPos, b, static_cast<std::size_t>(n));
  streamPos += n;
  return n;
}
// Leaves the data in place, since the bytes saved through these callbacks are loaded again
// afterwards.
void Close() {}
long Size() { return static_cast<long>(streamData.size()); }

// Relies on the file-scope session in gpfakeowner.cpp, which starts GDI+ before the tests run. The
// count is read first and compared relatively, so other sessions alive in the program do not
// matter.
TEST(GPFlatApi, SessionsNestOverOneStartUp) {
  ASSERT_TRUE(mevane::TGdiplusSession::Started());
  const int before = mevane::TGdiplusSession::Sessions();
  {
    mevane::TGdiplusSession inner;
    EXPECT_EQ(mevane::TGdiplusSession::Sessions(), before + 1);
  }
  EXPECT_TRUE(mevane::TGdiplusSession::Started());
  // A second start-up is harmless: the library starts once.
  std::uintptr_t token = 0;
  GdiplusStartupInput input{1, nullptr, 0, 0};
  GdiplusStartupOutput output{};
  CHECK(GdiplusStartup(&token, &input, &output));
  GpPath* path = nullptr;
  // Making and freeing an object shows that the library still works after the repeated start-up.
  CHECK(GdipCreatePath(0, &path));
  CHECK(GdipDeletePath(path));
}

// One long test because the objects feed each other: the bitmap backs the graphics, the texture
// brushes and the saved image, the line brush goes into a pen, and the matrix is passed to several
// transform calls. Apart from one matrix element and the encoder lookup, values read back are not
// compared; only the statuses count.
TEST(GPFlatApi, EveryDeclaredFunctionAnswersAsExpected) {
  // Matrix
  GpMatrix* matrix = nullptr;
  // An identity matrix with an offset of 2 and 3; the offset fills the last two elements, so
  // elements[5] is the vertical 3.
  CHECK(GdipCreateMatrix2(1, 0, 0, 1, 2, 3, &matrix));
  float elements[6] = {};
  CHECK(GdipGetMatrixElements(matrix, elements));
  EXPECT_EQ(elements[5], 3);

  // Bitmap and graphics
  GpBitmap* bitmap = nullptr;
  CHECK(GdipCreateBitmapFromScan0(32, 32, 0, 0x0026200A, nullptr, &bitmap));
  GpGraphics* graphics = nullptr;
  // The graphics object draws into the bitmap, so teardown deletes it first.
  CHECK(GdipGetImageGraphicsContext(bitmap, &graphics));
  CHECK(GdipGraphicsClear(graphics, 0xFFFFFFFF));
  CHECK(GdipSetSmoothingMode(graphics, 4));

  // Brushes
  GpBrush* solid = nullptr;
  CHECK(GdipCreateSolidFill(0xFF102030, &solid));
  CHECK(GdipSetSolidFillColor(solid, 0xFF203040));
  GpARGB color = 0;
  CHECK(GdipGetSolidFillColor(solid, &color));
  int type = -1;
  CHECK(GdipGetBrushType(solid, &type));
  CHECK(GdipFillRectangle(graphics, solid, 0, 0, 4, 4));
  GpBrush* hatch = nullptr;
  CHECK(GdipCreateHatchBrush(4, 0xFF000000, 0xFFFFFFFF, &hatch));
  int hatchStyle = -1;
  CHECK(GdipGetHatchStyle(hatch, &hatchStyle));
  CHECK(GdipGetHatchForegroundColor(hatch, &color));
  CHECK(GdipGetHatchBackgroundColor(hatch, &color));
  GpBrush* texture = nullptr;
  CHECK(GdipCreateTexture(bitmap, 0, &texture));
  GpBrush* texture2 = nullptr;
  CHECK(GdipCreateTexture2(bitmap, 0, 0, 0, 4, 4, &texture2));
  CHECK(GdipSetTextureWrapMode(texture, 1));
  int wrap = -1;
  CHECK(GdipGetTextureWrapMode(texture, &wrap));
  CHECK(GdipSetTextureTransform(texture, matrix));
  CHECK(GdipGetTextureTransform(texture, matrix));
  const GpPointF p1{0, 0}, p2{10, 0};
  GpBrush* line = nullptr;
  CHECK(GdipCreateLineBrush(&p1, &p2, 0xFF000000, 0xFFFFFFFF, 0, &line));
  GpBrush* sameEnds = nullptr;
  // Equal end points give the gradient no direction, and the library refuses them with this
  // status. No brush comes back, so sameEnds is absent from the teardown.
  EXPECT_STATUS(OutOfMemory, GdipCreateLineBrush(&p1, &p1, 0xFF000000, 0xFFFFFFFF, 0, &sameEnds));
  const GpRectF rect{0, 0, 10, 10};
  GpBrush* angled = nullptr;
  CHECK(GdipCreateLineBrushFromRectWithAngle(&rect, 0xFF000000, 0xFFFFFFFF, 45, 0, 0, &angled));
  GpRectF lineRect{};
  CHECK(GdipGetLineRect(line, &lineRect));
  GpARGB colors2[2] = {};
  CHECK(GdipGetLineColors(line, colors2));
  CHECK(GdipSetLineTransform(line, matrix));
  CHECK(GdipGetLineTransform(line, matrix));
  CHECK(GdipSetLineGammaCorrection(line, 1));
  GpBOOL flag = 0;
  CHECK(GdipGetLineGammaCorrection(line, &flag));
  // One colour for each position, and the positions have to run from 0 to 1. The path gradient
  // below takes the same arrays.
  const GpARGB blendColors[3] = {0xFF000000, 0xFF808080, 0xFFFFFFFF};
  const float blendPositions[3] = {0, 0.5f, 1};
  CHECK(GdipSetLinePresetBlend(line, blendColors, blendPositions, 3));
  int count = 0;
  CHECK(GdipGetLinePresetBlendCount(line, &count));
  GpARGB readColors[3] = {};
  float readPositions[3] = {};
  // Read back before the next two calls put a different blend on the same brush. The count must
  // fit the arrays, which hold three entries.
  CHECK(GdipGetLinePresetBlend(line, readColors, readPositions, 3));
  CHECK(GdipSetLineSigmaBlend(line, 0.5f, 1));
  CHECK(GdipSetLineLinearBlend(line, 0.5f, 1));
  CHECK(GdipSetLineWrapMode(line, 1));
  CHECK(GdipGetLineWrapMode(line, &wrap));
  const GpPointF square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  GpBrush* pathGradient = nullptr;
  CHECK(GdipCreatePathGradient(square, 4, 0, &pathGradient));
  const GpPointF centre{5, 5};
  CHECK(GdipSetPathGradientCenterPoint(pathGradient, &centre));
  GpPointF readCentre{};
  CHECK(GdipGetPathGradientCenterPoint(pathGradient, &readCentre));
  CHECK(GdipSetPathGradientTransform(pathGradient, matrix));
  CHECK(GdipGetPathGradientTransform(pathGradient, matrix));
  CHECK(GdipSetPathGradientGammaCorrection(pathGradient, 0));
  CHECK(GdipGetPathGradientGammaCorrection(pathGradient, &flag));
  CHECK(GdipSetPathGradientPresetBlend(pathGradient, blendColors, blendPositions, 3));
  CHECK(GdipGetPathGradientPresetBlendCount(pathGradient, &count));
  CHECK(GdipGetPathGradientPresetBlend(pathGradient, readColors, readPositions, 3));
  CHECK(GdipSetPathGradientWrapMode(pathGradient, 0));
  CHECK(GdipGetPathGradientWrapMode(pathGradient, &wrap));
  GpPath* ellipse = nullptr;
  CHECK(GdipCreatePath(0, &ellipse));
  CHECK(GdipAddPathEllipse(ellipse, 0, 0, 10, 10));
  GpBrush* fromPath = nullptr;
  CHECK(GdipCreatePathGradientFromPath(ellipse, &fromPath));
  CHECK(GdipDeleteBrush(fromPath));
  CHECK(GdipDeletePath(ellipse));

  // Pens
  GpPen* pen = nullptr;
  CHECK(GdipCreatePen1(0xFF000000, 2, 0, &pen));
  GpPen* brushPen = nullptr;
  CHECK(GdipCreatePen2(line, 2, 0, &brushPen));
  float value = 0;
  int intValue = 0;
  CHECK(GdipSetPenWidth(pen, 3));
  CHECK(GdipGetPenWidth(pen, &value));
  CHECK(GdipSetPenColor(pen, 0xFF0000FF));
  CHECK(GdipGetPenColor(pen, &color));
  CHECK(GdipGetPenFillType(brushPen, &intValue));
  CHECK(GdipSetPenLineJoin(pen, 2));
  CHECK(GdipGetPenLineJoin(pen, &intValue));
  CHECK(GdipSetPenDashStyle(pen, 1));
  CHECK(GdipGetPenDashStyle(pen, &intValue));
  CHECK(GdipSetPenMode(pen, 0));
  CHECK(GdipGetPenMode(pen, &intValue));
  CHECK(GdipSetPenMiterLimit(pen, 4));
  CHECK(GdipGetPenMiterLimit(pen, &value));
  CHECK(GdipSetPenDashOffset(pen, 1));
  CHECK(GdipGetPenDashOffset(pen, &value));
  CHECK(GdipSetPenStartCap(pen, 2));
  CHECK(GdipGetPenStartCap(pen, &intValue));
  CHECK(GdipSetPenEndCap(pen, 2));
  CHECK(GdipGetPenEndCap(pen, &intValue));
  CHECK(GdipSetPenDashCap197819(pen, 2));
  CHECK(GdipGetPenDashCap197819(pen, &intValue));
  // A dash and a gap in multiples of the pen width: at the width of 3 set above, 6 drawn and 3
  // left out.
  const float dashes[2] = {2, 1};
  CHECK(GdipSetPenDashArray(pen, dashes, 2));
  CHECK(GdipGetPenDashCount(pen, &count));
  float readDashes[2] = {};
  CHECK(GdipGetPenDashArray(pen, readDashes, 2));
  // Fractions across the pen width, in pairs of start and end: two stripes from 0 to 0.3 and 0.7
  // to 1, with a gap between. At width 3 the stripes are 0.9 wide and the gap 1.2.
  const float compound[4] = {0, 0.3f, 0.7f, 1};
  CHECK(GdipSetPenCompoundArray(pen, compound, 4));
  CHECK(GdipGetPenCompoundCount(pen, &count));
  float readCompound[4] = {};
  CHECK(GdipGetPenCompoundArray(pen, readCompound, 4));
  CHECK(GdipSetPenTransform(pen, matrix));
  CHECK(GdipGetPenTransform(pen, matrix));
  CHECK(GdipDrawLine(graphics, brushPen, 0, 5, 30, 5));

  // Paths
  GpPath* path = nullptr;
  CHECK(GdipCreatePath(0, &path));
  CHECK(GdipStartPathFigure(path));
  CHECK(GdipAddPathLine(path, 0, 0, 10, 0));
  CHECK(GdipAddPathBezier(path, 10, 0, 12, 2, 14, 4, 16, 8));
  CHECK(GdipAddPathArc(path, 0, 0, 10, 10, 0, 90));
  CHECK(GdipClosePathFigure(path));
  CHECK(GdipAddPathPie(path, 0, 0, 10, 10, 0, 90));
  CHECK(GdipAddPathEllipse(path, 0, 0, 10, 10));
  CHECK(GdipAddPathRectangle(path, 0, 0, 10, 10));
  CHECK(GdipAddPathPolygon(path, square, 4));
  CHECK(GdipSetPathMarker(path));
  CHECK(GdipClearPathMarkers(path));
  CHECK(GdipSetPathFillMode(path, 1));
  CHECK(GdipGetPathFillMode(path, &intValue));
  // Taken after the last figure is added, since this count sizes both arrays and must match what
  // the two calls then copy out.
  CHECK(GdipGetPointCount(path, &count));
  GpPointF last{};
  CHECK(GdipGetPathLastPoint(path, &last));
  std::vector<GpPointF> points(static_cast<std::size_t>(count));
  std::vector<std::uint8_t> types(static_cast<std::size_t>(count));
  CHECK(GdipGetPathPoints(path, points.data(), count));
  CHECK(GdipGetPathTypes(path, types.data(), count));
  GpPath* path2 = nullptr;
  CHECK(GdipCreatePath2(points.data(), types.data(), count, 0, &path2));
  GpPath* clone = nullptr;
  // The clone takes the calls that alter geometry, from the transform to the reset, so path keeps
  // its curves for the bounds, hit tests and drawing.
  CHECK(GdipClonePath(path, &clone));
  CHECK(GdipAddPathPath(path2, clone, 0));
  CHECK(GdipTransformPath(clone, matrix));
  CHECK(GdipReversePath(clone));
  CHECK(GdipFlattenPath(clone, nullptr, 0.25f));
  // Not implemented here (after flattening the path); widening only
  // flattens, with a note on the console.
  EXPECT_STATUS(NotImplemented, GdipWindingModeOutline(clone, nullptr, 0.25f));
  CHECK(GdipWidenPath(clone, pen, nullptr, 0.25f));
  GpRectF bounds{};
  CHECK(GdipGetPathWorldBounds(path, &bounds, nullptr, nullptr));
  GpBOOL visible = 0;
  CHECK(GdipIsVisiblePathPoint(path, 5, 5, graphics, &visible));
  CHECK(GdipIsOutlineVisiblePathPoint(path, 0, 0, pen, graphics, &visible));
  CHECK(GdipFillPath(graphics, solid, path));
  CHECK(GdipDrawPath(graphics, pen, path));
  CHECK(GdipResetPath(clone));

  // Fonts and string formats
  GpFontFamily* family = nullptr;
  CHECK(GdipCreateFontFamilyFromName(u"DejaVu Sans", nullptr, &family));
  GpFontFamily* generic = nullptr;
  CHECK(GdipGetGenericFontFamilySansSerif(&generic));
  // GdipGetFamilyName takes no buffer length, so the array must have room for a full GDI+ face
  // name of 32 characters, terminator included.
  GpWCHAR name[32] = {};
  CHECK(GdipGetFamilyName(family, name, 0));
  std::uint16_t metric = 0;
  CHECK(GdipGetCellAscent(family, 0, &metric));
  CHECK(GdipGetCellDescent(family, 0, &metric));
  CHECK(GdipGetEmHeight(family, 0, &metric));
  CHECK(GdipGetLineSpacing(family, 0, &metric));
  GpFont* font = nullptr;
  CHECK(GdipCreateFont(family, 12, 1, 2, &font));
  CHECK(GdipGetFontStyle(font, &intValue));
  CHECK(GdipGetFontSize(font, &value));
  GpUnit unit = 0;
  CHECK(GdipGetFontUnit(font, &unit));
  CHECK(GdipGetFontHeight(font, graphics, &value));
  GpLOGFONTA logA{};
  CHECK(GdipGetLogFontA(font, graphics, &logA));
  GpLOGFONTW logW{};
  CHECK(GdipGetLogFontW(font, graphics, &logW));
  // The generic format belongs to the library, so the setters work on a clone and only the clone
  // is deleted.
  GpStringFormat* shared = nullptr;
  CHECK(GdipStringFormatGetGenericDefault(&shared));
  GpStringFormat* format = nullptr;
  CHECK(GdipCloneStringFormat(shared, &format));
  CHECK(GdipSetStringFormatFlags(format, 0x1000));
  CHECK(GdipGetStringFormatFlags(format, &intValue));
  CHECK(GdipSetStringFormatAlign(format, 1));
  CHECK(GdipGetStringFormatAlign(format, &intValue));
  CHECK(GdipSetStringFormatLineAlign(format, 1));
  CHECK(GdipGetStringFormatLineAlign(format, &intValue));
  CHECK(GdipSetStringFormatHotkeyPrefix(format, 1));
  CHECK(GdipGetStringFormatHotkeyPrefix(format, &intValue));
  CHECK(GdipSetStringFormatTrimming(format, 5));
  CHECK(GdipGetStringFormatTrimming(format, &intValue));
  CHECK(GdipSetStringFormatDigitSubstitution(format, 0, 1));
  GpLANGID language = 0;
  CHECK(GdipGetStringFormatDigitSubstitution(format, &language, &intValue));
  const float tabs[2] = {10, 20};
  CHECK(GdipSetStringFormatTabStops(format, 1, 2, tabs));
  CHECK(GdipGetStringFormatTabStopCount(format, &count));
  float first = 0, readTabs[2] = {};
  CHECK(GdipGetStringFormatTabStops(format, 2, &first, readTabs));
  const GpCharacterRange ranges[1] = {{0, 2}};
  CHECK(GdipSetStringFormatMeasurableCharacterRanges(format, 1, ranges));
  CHECK(GdipGetStringFormatMeasurableCharacterRangeCount(format, &count));
  // Comes after the path has been filled and drawn, so the glyph outlines do not take part in
  // those calls.
  CHECK(GdipAddPathString(path, u"Ab", 2, family, 0, 12, &rect, format));
  const GpRectF layout{0, 0, 32, 32};
  CHECK(GdipDrawString(graphics, u"Ab", 2, font, &layout, format, solid));

  // Images, codecs and streams
  unsigned n = 0, size = 0;
  // The first call reports the number of entries and the bytes they need; the buffer is sized by
  // the bytes. It must live until the last save, because png points into it.
  CHECK(GdipGetImageEncodersSize(&n, &size));
  std::vector<std::uint8_t> encoderBuffer(size);
  auto* encoders = reinterpret_cast<GpImageCodecInfo*>(encoderBuffer.data());
  CHECK(GdipGetImageEncoders(n, size, encoders));
  unsigned decoderCount = 0, decoderSize = 0;
  CHECK(GdipGetImageDecodersSize(&decoderCount, &decoderSize));
  std::vector<std::uint8_t> decoderBuffer(decoderSize);
  CHECK(GdipGetImageDecoders(decoderCount, decoderSize, reinterpret_cast<GpImageCodecInfo*>(decoderBuffer.data())));
  const GpImageCodecInfo* png = nullptr;
  // The MIME type is tested for null first, as building a string from a null pointer is undefined.
  for (unsigned i = 0; i < n; ++i)
    if (encoders[i].MimeType && std::u16string(encoders[i].MimeType) == u"image/png") png = &encoders[i];
  // ASSERT here, since the saves below dereference png.
  ASSERT_NE(png, nullptr);
  // The directory and the saved file vanish when the test ends, by which time the images loaded
  // from it are disposed.
  QTemporaryDir dir;
  const std::u16string file = dir.filePath("flat.png").toStdU16String();
  CHECK(GdipSaveImageToFile(bitmap, file.c_str(), &png->Clsid, nullptr));
  GpImage* loaded = nullptr;
  CHECK(GdipLoadImageFromFile(file.c_str(), &loaded));
  GpImage* loadedIcm = nullptr;
  CHECK(GdipLoadImageFromFileICM(file.c_str(), &loadedIcm));
  GpBitmap* fromFile = nullptr;
  CHECK(GdipCreateBitmapFromFile(file.c_str(), &fromFile));
  GpBitmap* fromFileIcm = nullptr;
  CHECK(GdipCreateBitmapFromFileICM(file.c_str(), &fromFileIcm));
  streamData.clear();
  streamPos = 0;
  CHECK(GdipSaveImageToDelegate_linux(bitmap, GetBytes, PutBytes, Seek, Close, Size, &png->Clsid, nullptr));
  // The save leaves the position where the encoder finished; without the rewind the loader would
  // start there instead of at the first byte.
  streamPos = 0;
  GpImage* fromStream = nullptr;
  CHECK(GdipLoadImageFromDelegate_linux(GetHeader, GetBytes, PutBytes, Seek, Close, Size, &fromStream));
  GpImage* cloned = nullptr;
  CHECK(GdipCloneImage(loaded, &cloned));
  GpImage* thumbnail = nullptr;
  CHECK(GdipGetImageThumbnail(loaded, 8, 8, &thumbnail, nullptr, nullptr));
  CHECK(GdipImageRotateFlip(cloned, 1));
  unsigned w = 0;
  CHECK(GdipGetImageWidth(loaded, &w));
  CHECK(GdipGetImageHeight(loaded, &w));
  CHECK(GdipGetImageType(loaded, &intValue));
  CHECK(GdipGetImageFlags(loaded, &w));
  CHECK(GdipGetImageHorizontalResolution(loaded, &value));
  CHECK(GdipGetImageVerticalResolution(loaded, &value));
  GpGUID format0{};
  CHECK(GdipGetImageRawFormat(loaded, &format0));
  GpPixelFormat pixelFormat = 0;
  CHECK(GdipGetImagePixelFormat(loaded, &pixelFormat));
  CHECK(GdipGetImageBounds(loaded, &bounds, &unit));
  // Changes the bitmap only after it has been saved, so the file and the stream hold the earlier
  // pixel.
  CHECK(GdipBitmapSetPixel(bitmap, 1, 1, 0xFF112233));
  CHECK(GdipBitmapGetPixel(bitmap, 1, 1, &color));
  CHECK(GdipBitmapSetResolution(bitmap, 96, 96));
  GpBitmapData data{};
  const GpRect whole{0, 0, 32, 32};
  // Locking fills data, and the same structure has to go back to the unlock call before the bitmap
  // is used again.
  CHECK(GdipBitmapLockBits(bitmap, &whole, 3, 0x0026200A, &data));
  CHECK(GdipBitmapUnlockBits(bitmap, &data));
  CHECK(GdipDrawImageRect(graphics, loaded, 0, 0, 8, 8));

  // Image attributes
  GpImageAttributes* attributes = nullptr;
  CHECK(GdipCreateImageAttributes(&attributes));
  GpColorMatrix identity{};
  for (int i = 0; i < 5; ++i) identity.m[i][i] = 1;
  CHECK(GdipSetImageAttributesColorMatrix(attributes, 1, 1, &identity, &identity, 0));
  // The two colours are the low and high ends of a range: a pixel counts as transparent when each
  // channel lies between them, here 0 to 16 for red, green and blue.
  CHECK(GdipSetImageAttributesColorKeys(attributes, 1, 1, 0xFF000000, 0xFF101010));
  CHECK(GdipSetImageAttributesGamma(attributes, 1, 1, 2.2f));
  CHECK(GdipSetImageAttributesThreshold(attributes, 1, 1, 0.5f));
  CHECK(GdipSetImageAttributesOutputChannel(attributes, 1, 1, 0));
  // No colour profiles here, whatever the name.
  EXPECT_STATUS(OutOfMemory, GdipSetImageAttributesOutputChannelColorProfile(attributes, 1, 1, u""));
  const GpColorMap map{0xFFFF0000, 0xFF00FF00};
  CHECK(GdipSetImageAttributesRemapTable(attributes, 1, 1, 1, &map));
  CHECK(GdipSetImageAttributesNoOp(attributes, 1, 1));
  CHECK(GdipSetImageAttributesWrapMode(attributes, 0, 0xFF000000, 0));
  CHECK(GdipDrawImageRectRect(graphics, loaded, 0, 0, 8, 8, 0, 0, 8, 8, 2, attributes, nullptr, nullptr));
  CHECK(GdipResetImageAttributes(attributes, 1));

  // Teardown, each in its own call.
  CHECK(GdipDisposeImageAttributes(attributes));
  // The bitmap is left out because its graphics object has to go first.
  for (GpImage* image : {loaded, loadedIcm, fromFile, fromFileIcm, fromStream, cloned, thumbnail})
    CHECK(GdipDisposeImage(image));
  CHECK(GdipDeleteStringFormat(format));
  CHECK(GdipDeleteFont(font));
  CHECK(GdipDeleteFontFamily(generic));
  CHECK(GdipDeleteFontFamily(family));
  for (GpPath* p : {path, path2, clone}) CHECK(GdipDeletePath(p));
  CHECK(GdipDeletePen(pen));
  CHECK(GdipDeletePen(brushPen));
  for (GpBrush* b : {solid, hatch, texture, texture2, line, angled, pathGradient}) CHECK(GdipDeleteBrush(b));
  CHECK(GdipDeleteGraphics(graphics));
  CHECK(GdipDisposeImage(bitmap));
  CHECK(GdipDeleteMatrix(matrix));
}

}  // namespace
