/*
 * Checks the conversions between the class library's types and their GDI+ counterparts, and the
 * status check that turns library failures into exceptions. The conversions are free functions
 * without shared state, so the tests stand alone and many run over a table of cases. Where a
 * function answers through an output parameter, the test presets it to a known value, which shows
 * whether the function wrote to it or left it alone.
 */
#include "graphics/gdiplus/gptypes.h"

#include <gtest/gtest.h>

#include "tests/graphics/gpfakeowner.h"

namespace mevane {
namespace {

TEST(GPStatus, AcceptsOkAndInvalidParameterOnly) {
  EXPECT_NO_THROW(CheckGPStatus(Ok));
  // InvalidParameter passes like Ok, so a caller learns nothing from this check when the library
  // refuses an argument.
  EXPECT_NO_THROW(CheckGPStatus(InvalidParameter));
  // The last three numbers have no text of their own: they still raise, but with an empty message.
  const struct {
    int status;
    const char* message;
  } cases[] = {
      {GenericError, "Generic GDI+ Error"},
      {OutOfMemory, "Out Of Memory in GDI+ layer"},
      {NotImplemented, "Not Implemented in GDI+"},
      {WrongState, "Wrong State in GDI+"},
      {FileNotFound, "Image File or Metafile cannot be found"},
      {UnknownImageFormat, "Unknown GDI+ Image Format"},
      {PropertyNotSupported, "Property Not Supported by GDI+"},
      {21, ""},
      {40, ""},
      {-1, ""},
  };
  for (const auto& c : cases) {
    try {
      CheckGPStatus(c.status);
      // Records the failure and goes on, so that one wrong status does not hide the rest of the
      // table.
      ADD_FAILURE() << "status " << c.status << " passed";
    } catch (const EGDIPException& e) {
      EXPECT_EQ(e.Message(), c.message) << c.status;
    }
  }
}

TEST(GPStatus, Win32ErrorCarriesTheSystemText) {
  // The message is built from errno, so it is set directly before the exception is made, with no
  // call between that could change it.
  errno = ENOENT;
  EXPECT_EQ(EGDIPException(Win32Error).Message(), std::string("GDI+ Win32 Error: ") + std::strerror(ENOENT));
}

TEST(GPConversions, MatrixRoundTripIgnoresThirdColumn) {
  TMatrix m;
  m.m11 = 2;
  m.m12 = 3;
  m.m21 = 4;
  m.m22 = 5;
  m.m31 = 6;
  m.m32 = 7;
  // A native matrix has room for six elements only. These nines are lost on the way, and the
  // result must end in the column 0, 0, 1.
  m.m13 = 9;
  m.m23 = 9;
  m.m33 = 9;
  TGPMatrixHandle native = MatrixToGPMatrix(m);
  TMatrix back;  // identity
  GPMatrixToMatrix(native.get(), back);
  EXPECT_EQ(back.m11, 2);
  EXPECT_EQ(back.m12, 3);
  EXPECT_EQ(back.m21, 4);
  EXPECT_EQ(back.m22, 5);
  EXPECT_EQ(back.m31, 6);
  EXPECT_EQ(back.m32, 7);
  EXPECT_EQ(back.m13, 0);
  EXPECT_EQ(back.m23, 0);
  EXPECT_EQ(back.m33, 1);
  // The source holds left, top, right and bottom, the native rectangle a size: 11 - 1 = 10 wide
  // and 22 - 2 = 20 high.
  const GpRectF r = RectFToGPRectF({1, 2, 11, 22});
  EXPECT_EQ(r.X, 1);
  EXPECT_EQ(r.Y, 2);
  EXPECT_EQ(r.Width, 10);
  EXPECT_EQ(r.Height, 20);
}

TEST(GPConversions, BrushStyleMap) {
  const struct {
    TBrushStyle style;
    TGPBrushKind kind;
    TGPHatchStyle hatch;
  } cases[] = {
      {bsSolid, bkSolid, hsWeave},
      {bsClear, bkNone, hsWeave},
      {bsHorizontal, bkHatchFill, hsHorizontal},
      {bsVertical, bkHatchFill, hsVertical},
      {bsFDiagonal, bkHatchFill, hsForwardDiagonal},
      {bsBDiagonal, bkHatchFill, hsBackwardDiagonal},
      {bsCross, bkHatchFill, hsCross},
      {bsDiagCross, bkHatchFill, hsDiagonalCross},
  };
  for (const auto& c : cases) {
    // No style maps to hsWeave, so finding it afterwards means the hatch was left alone, as it
    // must be for bsSolid and bsClear.
    TGPHatchStyle hatch = hsWeave;
    EXPECT_EQ(BrushStyleToGPBrush(c.style, hatch), c.kind) << int(c.style);
    EXPECT_EQ(hatch, c.hatch) << int(c.style);
  }
}

TEST(GPConversions, PenStyleMap) {
  const struct {
    TPenStyle style;
    bool visible;
    TGPStrokeDash dash;
  } cases[] = {
      {psSolid, true, sdCustom},
      {psDash, true, sdDash},
      {psDot, true, sdDot},
      {psDashDot, true, sdDashDot},
      {psDashDotDot, true, sdDashDotDot},
      {psClear, false, sdCustom},
      {psInsideFrame, true, sdCustom},
      {psUserStyle, true, sdCustom},
      {psAlternate, true, sdCustom},
  };
  for (const auto& c : cases) {
    // The result says whether the pen is visible, and the dash is written only for the four dashed
    // styles. Solid pens leave it as it was, so a caller has to preset it.
    TGPStrokeDash dash = sdCustom;
    EXPECT_EQ(PenStyleToGPDash(c.style, dash), c.visible) << int(c.style);
    EXPECT_EQ(dash, c.dash) << int(c.style);
  }
}

TEST(GPConversions, ClassLibraryColoursBecomeOpaqueARGB) {
  EXPECT_EQ(ColorToGPColor(clBlack), 0xFF000000u);     // black stays visible
  // The class library keeps red in the low byte, where ARGB has blue, so the two change places and
  // the alpha becomes 0xFF.
  EXPECT_EQ(ColorToGPColor(0x000000FF), 0xFFFF0000u);  // red
  EXPECT_EQ(ColorToGPColor(0x00FF0000), 0xFF0000FFu);  // blue
  // The one exception to opaque results: clNone becomes fully transparent.
  EXPECT_EQ(ColorToGPColor(clNone), 0u);
  // The alpha 0x80 is dropped and the bytes 11, 22, 33 are turned round to 33, 22, 11.
  EXPECT_EQ(GPColorToColor(0x80112233), 0x00332211);
}

TEST(GPConversions, StringFormatRecordCopiesAreIndependent) {
  TAMGPStringFormatRec source;
  source.Align = saCenter;
  source.TabStops = {10, 20, 30};
  source.MeasurableCharacterRanges = {{0, 2}, {3, 4}};
  TAMGPStringFormatRec copy;
  CopyStringFormatRec(copy, source);
  copy.TabStops[1] = 99;
  EXPECT_EQ(source.TabStops[1], 20);
  EXPECT_EQ(copy.Align, saCenter);
  EXPECT_EQ(copy.MeasurableCharacterRanges.size(), 2u);
  // Source and target may be the same record; a copy that emptied its target first would lose the
  // three tab stops here.
  CopyStringFormatRec(copy, copy);
  EXPECT_EQ(copy.TabStops.size(), 3u);
}

TEST(GPConversions, StringFormatFlagsMapBothWays) {
  EXPECT_EQ(StringFormatFlagsToMask({sffNoWrap, sffNoClip}), 0x5000);
  EXPECT_EQ(MaskToStringFormatFlags(0x5000), (TGPStringFormatFlags{sffNoWrap, sffNoClip}));
  TAMGPStringFormatRec rec;
  rec.CreateTypographic();
  EXPECT_EQ(StringFormatFlagsToMask(rec.Flags), 0x6004);
}

TEST(GPConversions, ReadStringFormatRecord) {
  GpStringFormat* shared = nullptr;
  ASSERT_EQ(GdipStringFormatGetGenericDefault(&shared), Ok);
  GpStringFormat* native = nullptr;
  // The generic default is shared, so the settings below go into a clone, which has to be deleted
  // again.
  ASSERT_EQ(GdipCloneStringFormat(shared, &native), Ok);
  GdipSetStringFormatTrimming(native, stEllipsisPath);
  GdipSetStringFormatAlign(native, saTrailing);
  GdipSetStringFormatFlags(native, 0x1000);
  const float tabs[] = {5, 6};
  // The first 2 is the offset of the first tab, the second the number of stops in the array.
  GdipSetStringFormatTabStops(native, 2, 2, tabs);
  const GpCharacterRange ranges[] = {{0, 1}, {2, 3}, {4, 5}};
  GdipSetStringFormatMeasurableCharacterRanges(native, 3, ranges);
  TAMGPStringFormatRec rec;
  ReadStringFormatRec(native, rec);
  // Deleted before the checks, so the record must hold its own tab stops and ranges and not point
  // into the native format.
  GdipDeleteStringFormat(native);
  EXPECT_EQ(rec.Trimming, stEllipsisPath);
  EXPECT_EQ(rec.Align, saTrailing);
  EXPECT_EQ(rec.Flags, TGPStringFormatFlags{sffNoWrap});
  EXPECT_EQ(rec.FirstTabOffset, 2);
  EXPECT_EQ(rec.TabStops, (TGPTabStops{5, 6}));
  ASSERT_EQ(rec.MeasurableCharacterRanges.size(), 3u);
  EXPECT_EQ(rec.MeasurableCharacterRanges[2].Length, 0);
}

TEST(GPConversions, PixelFormatFields) {
  // The format number carries the index, the bits per pixel and the flags in separate bit fields,
  // and the three functions each take out one of them.
  const TAMGPPixelFormatRec argb{PixelFormat32bppARGB};
  EXPECT_EQ(PixelFormatIndex(argb), pf32bppARGB);
  EXPECT_EQ(PixelFormatBitsPerPixel(argb), 32);
  EXPECT_EQ(PixelFormatFlags(argb), (TGPPixelFormatFlags{pffGDI, pffAlpha, pffCanonical}));
  const TAMGPPixelFormatRec pargb{PixelFormat32bppPARGB};
  EXPECT_EQ(PixelFormatIndex(pargb), pf32bppPARGB);
  EXPECT_TRUE(PixelFormatFlags(pargb).Contains(pffPreMultipliedAlpha));
}

TEST(GPConversions, ColourMatrices) {
  const TAMGPColorMatrix id = IdentityColorMatrix();
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_EQ(id.M[i][j], i == j ? 1.0f : 0.0f);
  const TAMGPColorMatrix gray = GrayScaleColorMatrix();
  // Rows stand for the input channels and columns for the output. Red, green and blue weigh 0.3,
  // 0.6 and 0.1, which add up to 1, so white stays white.
  EXPECT_FLOAT_EQ(gray.M[0][2], 0.3f);
  EXPECT_FLOAT_EQ(gray.M[1][0], 0.6f);
  EXPECT_FLOAT_EQ(gray.M[2][1], 0.1f);
  EXPECT_EQ(gray.M[3][3], 1);
  const TAMGPColorMatrix dim = DimColorMatrix();
  EXPECT_FLOAT_EQ(dim.M[1][1], 0.7f);
  // Dimming scales colour by 0.7 but leaves alpha at 1, so the opacity does not change.
  EXPECT_EQ(dim.M[3][3], 1);
  EXPECT_EQ(dim.M[0][1], 0);
}

}  // namespace
}  // namespace mevane
