#pragma once
// The vocabulary through which the wrappers speak to GDI+: enumerations with
// GDI+'s own values, records, the exception of the vector graphics layer, the
// one status check every GDI+ call passes through, and the conversions
// between our geometry, colour and style types and GDI+'s.

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/geometry/geometry.h"
#include "platform/core/exceptions.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/core/sets.h"
#include "platform/qt/vclgraphics.h"

namespace mevane {

// ---- status -----------------------------------------------------------------

enum Status : int {
  Ok = 0,
  GenericError,
  InvalidParameter,
  OutOfMemory,
  ObjectBusy,
  InsufficientBuffer,
  NotImplemented,
  Win32Error,
  WrongState,
  Aborted,
  FileNotFound,
  ValueOverflow,
  AccessDenied,
  UnknownImageFormat,
  FontFamilyNotFound,
  FontStyleNotFound,
  NotTrueTypeFont,
  UnsupportedGdiplusVersion,
  GdiplusNotInitialized,
  PropertyNotFound,
  PropertyNotSupported
};

// Statuses besides Ok that a call may answer without raising: a refused
// parameter simply has no effect. Bit n stands for status n.
inline constexpr std::uint32_t GPTolerableStatuses = 1u << InvalidParameter;

class EGDIPException : public Exception {
 public:
  using Exception::Exception;
  explicit EGDIPException(int aStatus);
  // The message of a status (empty above PropertyNotSupported).
  static std::string StatusMessage(int aStatus);
};

// Raises EGDIPException for a status that is neither Ok nor tolerated.
[[noreturn]] void ThrowGPStatus(int aStatus);

// Returns for Ok and the tolerated statuses, raises EGDIPException otherwise.
// Inline: it follows every call into the library.
inline void CheckGPStatus(int aStatus) {
  constexpr std::uint32_t accepted = (1u << Ok) | GPTolerableStatuses;
  if (aStatus >= 0 && aStatus < 32 && (accepted & (1u << aStatus)) != 0) return;
  ThrowGPStatus(aStatus);
}

// ---- enumerations -------------------------------------------------------------

enum TGPImageType : std::uint8_t { itUnknown, itBitmap, itMetafile };
enum TGPImageFlag : std::uint8_t {
  ifScalable,
  ifHasAlpha,
  ifHasTranslucent,
  ifPartiallyScalable,
  ifColorSpaceRGB,
  ifColorSpaceCMYK,
  ifColorSpaceGRAY,
  ifColorSpaceYCBCR,
  ifColorSpaceYCCK,
  ifUnused1,
  ifUnused2,
  ifUnused3,
  ifHasRealDPI,
  ifHasRealPixelSize,
  ifUnused4,
  ifUnused5,
  ifReadOnly,
  ifCaching
};
using TGPImageFlags = TSet<TGPImageFlag, 32>;
enum TGPPixelFormatFlag : std::uint8_t {
  pffIndexed,
  pffGDI,
  pffAlpha,
  pffPreMultipliedAlpha,
  pffExtended,
  pffCanonical
};
using TGPPixelFormatFlags = TSet<TGPPixelFormatFlag, 8>;
enum TGPPixelFormat : std::uint8_t {
  pfUndefined,
  pf1bppIndexed,
  pf4bppIndexed,
  pf8bppIndexed,
  pf16bppGrayScale,
  pf16bppRGB555,
  pf16bppRGB565,
  pf16bppARGB1555,
  pf24bppRGB,
  pf32bppRGB,
  pf32bppARGB,
  pf32bppPARGB,
  pf48bppRGB,
  pf64bppARGB,
  pf64bppPARGB
};
enum TGPImageLockFlag : std::uint8_t { ilfRead, ilfWrite, ilfUserInputBuf };
using TGPImageLockFlags = TSet<TGPImageLockFlag, 8>;
enum TGPStrokeJoin : std::uint8_t { sjMiter, sjBevel, sjRound, sjMiterClipped };
enum TGPStrokeDash : std::uint8_t { sdSolid, sdDash, sdDot, sdDashDot, sdDashDotDot, sdCustom };
enum TGPPenAlignment : std::uint8_t { paCenter, paInset };
enum TGPBrushKind : std::uint8_t { bkNone, bkSolid, bkGradient, bkBitmap, bkHatchFill };
enum TGPHatchStyle : std::uint8_t {
  hsHorizontal,
  hsVertical,
  hsForwardDiagonal,
  hsBackwardDiagonal,
  hsCross,
  hsDiagonalCross,
  hs05Percent,
  hs10Percent,
  hs20Percent,
  hs25Percent,
  hs30Percent,
  hs40Percent,
  hs50Percent,
  hs60Percent,
  hs70Percent,
  hs75Percent,
  hs80Percent,
  hs90Percent,
  hsLightDownwardDiagonal,
  hsLightUpwardDiagonal,
  hsDarkDownwardDiagonal,
  hsDarkUpwardDiagonal,
  hsWideDownwardDiagonal,
  hsWideUpwardDiagonal,
  hsLightVertical,
  hsLightHorizontal,
  hsNarrowVertical,
  hsNarrowHorizontal,
  hsDarkVertical,
  hsDarkHorizontal,
  hsDashedDownwardDiagonal,
  hsDashedUpwardDiagonal,
  hsDashedHorizontal,
  hsDashedVertical,
  hsSmallConfetti,
  hsLargeConfetti,
  hsZigZag,
  hsWave,
  hsDiagonalBrick,
  hsHorizontalBrick,
  hsWeave,
  hsPlaid,
  hsDivot,
  hsDottedGrid,
  hsDottedDiamond,
  hsShingle,
  hsTrellis,
  hsSphere,
  hsSmallGrid,
  hsSmallCheckerBoard,
  hsLargeCheckerBoard,
  hsOutlinedDiamond,
  hsSolidDiamond
};
enum TGPWrapMode : std::uint8_t { wmTile, wmTileFlipX, wmTileFlipY, wmTileFlipXY, wmClamp };
enum TGPGradientStyle : std::uint8_t { gsLinear, gsRadial };
enum TGPLinearGradientShape : std::uint8_t { lgsNormal, lgsBell, lgsTriangular };
enum TGPFillMode : std::uint8_t { fmEvenOdd, fmNonZero };
enum TGPCompositingMode : std::uint8_t { cmSourceOver, cmSourceCopy };
enum TGPTextRenderingHint : std::uint8_t {
  trhSystemDefault,
  trhSingleBitPerPixelGridFit,
  trhSingleBitPerPixel,
  trhAntiAliasGridFit,
  trhAntiAlias,
  trhClearTypeGridFit
};
enum TGPUnit : std::uint8_t { uWorld, uDisplay, uPixel, uPoint, uInch, uDocument, uMillimeter };
enum TGPFillTextFlag : std::uint8_t { ftRightToLeft };
using TGPFillTextFlags = TSet<TGPFillTextFlag, 8>;
enum TGPHotkeyPrefix : std::uint8_t { hpNone, hpShow, hpHide };
enum TGPStringAlignment : std::uint8_t { saLeading, saCenter, saTrailing };
enum TGPStringDigitSubstitute : std::uint8_t { sdsUser, sdsNone, sdsNational, sdsTraditional };
enum TGPStringTrimming : std::uint8_t {
  stNone,
  stCharacter,
  stWord,
  stEllipsisCharacter,
  stEllipsisWord,
  stEllipsisPath
};
enum TGPStringFormatFlag : std::uint8_t {
  sffDirectionRightToLeft,
  sffDirectionVertical,
  sffNoFitBlackBox,
  sffDisplayFormatControl,
  sffNoFontFallback,
  sffMeasureTrailingSpaces,
  sffNoWrap,
  sffLineLimit,
  sffNoClip
};
using TGPStringFormatFlags = TSet<TGPStringFormatFlag, 16>;
enum TGPRegionCombineMode : std::uint8_t { cmReplace, cmIntersect, cmUnion, cmXor, cmExclude, cmComplement };
enum TGPColorAdjustType : std::uint8_t { catDefault, catBitmap, catBrush, catPen, catText };
inline constexpr int ColorAdjustTypeCount = 5;
enum TAMGPColorMatrixFlag : std::uint8_t { cmfDefault, cmfSkipGrays, cmfAltGray };
enum TAMGPColorChannelFlag : std::uint8_t { ccfC, ccfM, ccfY, ccfK };

// ---- scalars and records -------------------------------------------------------

// 32-bit ARGB, alpha in the top byte.
using TAMGPColor = std::uint32_t;
using TGPTextContrast = std::uint8_t;  // 0 to 12

struct TAMGPPixelFormatRec {
  std::int32_t PixelFormat = 0;
};
inline constexpr std::int32_t PixelFormat32bppARGB = 0x0026200A;
inline constexpr std::int32_t PixelFormat32bppPARGB = 0x000E200B;

// GDI+'s locked-data record with the room libgdiplus needs (see gdiplus.h).
using TAMGPBitmapData = GpBitmapData;
using TGPEncoderParameters = GpEncoderParameters;

struct TAMGPPathPointKind {
  std::uint8_t aKind = 0;
  friend bool operator==(const TAMGPPathPointKind&, const TAMGPPathPointKind&) = default;
};
struct TAMGPPathPoint {
  TAMGPPathPointKind Kind;
  TPointF Point;
  static TAMGPPathPoint Create(const TAMGPPathPointKind& aKind, const TPointF& aPoint) { return {aKind, aPoint}; }
};
using TGPPoints = std::vector<TPointF>;
using TGPPathPointKindArray = std::vector<TAMGPPathPointKind>;
struct TAMGPPathData {
  TGPPoints Points;
  TGPPathPointKindArray Kinds;
};

using TGPDashArray = std::vector<float>;
using TGPTabStops = std::vector<float>;
using TCharacterRange = GpCharacterRange;
using TGPCharacterRanges = std::vector<TCharacterRange>;
using TGPRegionScans = std::vector<TRectF>;
using TAMGPColors = std::vector<TAMGPColor>;

struct TAMGPStringFormatRec {
  TGPStringFormatFlags Flags;
  TGPStringAlignment Align = saLeading;
  TGPStringAlignment LineAlign = saLeading;
  TGPHotkeyPrefix HotkeyPrefix = hpNone;
  std::uint16_t DigitSubstitutionLanguage = 0;
  TGPStringDigitSubstitute DigitSubstitutionMethod = sdsUser;
  TGPStringTrimming Trimming = stNone;
  float FirstTabOffset = 0;
  TGPTabStops TabStops;
  TGPCharacterRanges MeasurableCharacterRanges;
  // The flags of GDI+'s generic typographic format; nothing else changes.
  void CreateTypographic() { Flags = {sffNoFitBlackBox, sffLineLimit, sffNoClip}; }
};

struct TAMGPColorKey {
  TAMGPColor LowColor = 0;
  TAMGPColor HighColor = 0;
};
struct TAMGPColorMap {
  TAMGPColor OldColor = 0;
  TAMGPColor NewColor = 0;
};
using TAMGPColorMaps = std::vector<TAMGPColorMap>;

// 5 x 5 colour matrix, row-major, GDI+'s layout ([r g b a 1] x M).
struct TAMGPColorMatrix {
  float M[5][5] = {};
  friend bool operator==(const TAMGPColorMatrix& a, const TAMGPColorMatrix& b);
};
static_assert(sizeof(TAMGPColorMatrix) == sizeof(GpColorMatrix));

struct TAMGPImageAttributesAdjustTypeRec {
  bool Enabled = true;
  TAMGPColorMatrix ColorMatrix;
  TAMGPColorMatrix GrayScaleMatrix;
  TAMGPColorMatrixFlag ColorMatrixFlag = cmfDefault;
  TAMGPColorKey ColorKey;
  float Gamma = 0;
  bool GammaEnabled = false;
  float Threshold = 1.0f;
  TAMGPColorChannelFlag ColorChannel = ccfC;
  std::u16string ColorProfile;
  // Shared with whoever wrote it (the array is not copied).
  std::shared_ptr<const TAMGPColorMaps> RemapTable;
};

struct TAMGPImageAttributesRec {
  TGPWrapMode WrapMode = wmClamp;
  TAMGPColor WrapModeColor = 0xFF000000;
  bool WrapModeClamp = false;
  std::array<TAMGPImageAttributesAdjustTypeRec, ColorAdjustTypeCount> Adjustments;
};

// What a shape control offers the layer (implemented by the shape controls).
class IAMGPControl {
 public:
  virtual ~IAMGPControl() = default;
  virtual TMatrix GetAbsoluteMatrix() = 0;
  virtual TMatrix GetMatrix() = 0;
  virtual float GetOpacity() = 0;
  virtual void SetOpacity(float Value) = 0;
};

// ---- conversions ---------------------------------------------------------------

struct TGPMatrixDeleter {
  void operator()(GpMatrix* m) const { GdipDeleteMatrix(m); }
};
// A temporary native matrix, deleted when it goes out of scope (also when the
// call it was made for raises).
using TGPMatrixHandle = std::unique_ptr<GpMatrix, TGPMatrixDeleter>;

GpRectF RectFToGPRectF(const TRectF& R);
// A text as the flat API takes it: QString's own UTF-16, terminated, valid
// while the string lives unchanged.
inline const GpWCHAR* GPText(const QString& Text) { return reinterpret_cast<const GpWCHAR*>(Text.utf16()); }
// A new native matrix of (m11, m12, m21, m22, m31, m32); m13, m23, m33 unused.
TGPMatrixHandle MatrixToGPMatrix(const TMatrix& M);
// Reads the six elements into M; the third column stays as the caller set it.
void GPMatrixToMatrix(GpMatrix* Native, TMatrix& M);

TGPBrushKind BrushStyleToGPBrush(TBrushStyle Style, TGPHatchStyle& Hatch);
bool PenStyleToGPDash(TPenStyle Style, TGPStrokeDash& Dash);

inline TAMGPColor AlphaColorToGPColor(TAMGPColor C) { return C; }
inline TAMGPColor GPColorToAlphaColor(TAMGPColor C) { return C; }
// Class-library colour (0x00BBGGRR) to opaque ARGB; clNone is transparent.
TAMGPColor ColorToGPColor(TColor C);
// ARGB to a class-library colour (the alpha is dropped).
TColor GPColorToColor(TAMGPColor C);

// String-format flags to GDI+'s flag values and back.
int StringFormatFlagsToMask(const TGPStringFormatFlags& Flags);
TGPStringFormatFlags MaskToStringFormatFlags(int Mask);

void CopyStringFormatRec(TAMGPStringFormatRec& Dest, const TAMGPStringFormatRec& Source);
void ReadStringFormatRec(const GpStringFormat* Native, TAMGPStringFormatRec& Rec);

TGPPixelFormat PixelFormatIndex(const TAMGPPixelFormatRec& F);
int PixelFormatBitsPerPixel(const TAMGPPixelFormatRec& F);
TGPPixelFormatFlags PixelFormatFlags(const TAMGPPixelFormatRec& F);

TAMGPColorMatrix IdentityColorMatrix();
TAMGPColorMatrix GrayScaleColorMatrix();
TAMGPColorMatrix DimColorMatrix();

// Bit masks and sets whose bit n is set element n.
template <typename Enum, std::size_t N>
std::uint32_t SetToMask(const TSet<Enum, N>& s) {
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < N && i < 32; ++i)
    if (s.Contains(static_cast<Enum>(i))) mask |= 1u << i;
  return mask;
}
template <typename Enum, std::size_t N>
TSet<Enum, N> MaskToSet(std::uint32_t mask, std::size_t count) {
  TSet<Enum, N> s;
  for (std::size_t i = 0; i < count && i < N && i < 32; ++i)
    if (mask & (1u << i)) s.Include(static_cast<Enum>(i));
  return s;
}

}  // namespace mevane
