#include "graphics/gdiplus/gptypes.h"

#include <cerrno>
#include <cstring>

namespace mevane {

std::string EGDIPException::StatusMessage(int aStatus) {
  switch (aStatus) {
    case Ok:
      return "Nominal";
    case GenericError:
      return "Generic GDI+ Error";
    case InvalidParameter:
      return "Invalid Parameter for GDI+ function";
    case OutOfMemory:
      return "Out Of Memory in GDI+ layer";
    case ObjectBusy:
      return "GDI+ Object Busy";
    case InsufficientBuffer:
      return "Insufficient Buffer for GDI+";
    case NotImplemented:
      return "Not Implemented in GDI+";
    // The system's text for the thread's last error, read as the exception
    // is built, which is directly after the failing call.
    case Win32Error:
      return FormatMessage("GDI+ Win32 Error: %s", std::strerror(errno));
    case WrongState:
      return "Wrong State in GDI+";
    case Aborted:
      return "Operation was aborted in GDI+";
    case FileNotFound:
      return "Image File or Metafile cannot be found";
    case ValueOverflow:
      return "Value Overflow in GDI+";
    case AccessDenied:
      return "Access Denied in GDI+";
    case UnknownImageFormat:
      return "Unknown GDI+ Image Format";
    case FontFamilyNotFound:
      return "GDI+ Font Family Not Found";
    case FontStyleNotFound:
      return "GDI+ Font Style Not Found";
    case NotTrueTypeFont:
      return "Not True Type Font";
    case UnsupportedGdiplusVersion:
      return "Unsupported GDI+ Version";
    case GdiplusNotInitialized:
      return "GDI+ Not Initialized";
    case PropertyNotFound:
      return "GDI+ Property Not Found";
    case PropertyNotSupported:
      return "Property Not Supported by GDI+";
    default:
      return {};
  }
}

EGDIPException::EGDIPException(int aStatus) : Exception(StatusMessage(aStatus)) {}

void ThrowGPStatus(int aStatus) { throw EGDIPException(aStatus); }

bool operator==(const TAMGPColorMatrix& a, const TAMGPColorMatrix& b) {
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      if (a.M[i][j] != b.M[i][j]) return false;
  return true;
}

GpRectF RectFToGPRectF(const TRectF& R) { return {R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top}; }

TGPMatrixHandle MatrixToGPMatrix(const TMatrix& M) {
  GpMatrix* native = nullptr;
  CheckGPStatus(GdipCreateMatrix2(M.m11, M.m12, M.m21, M.m22, M.m31, M.m32, &native));
  return TGPMatrixHandle(native);
}

void GPMatrixToMatrix(GpMatrix* Native, TMatrix& M) {
  float e[6] = {M.m11, M.m12, M.m21, M.m22, M.m31, M.m32};
  CheckGPStatus(GdipGetMatrixElements(Native, e));
  M.m11 = e[0];
  M.m12 = e[1];
  M.m21 = e[2];
  M.m22 = e[3];
  M.m31 = e[4];
  M.m32 = e[5];
}

TGPBrushKind BrushStyleToGPBrush(TBrushStyle Style, TGPHatchStyle& Hatch) {
  switch (Style) {
    case bsSolid:
      return bkSolid;
    case bsClear:
      return bkNone;
    case bsHorizontal:
      Hatch = hsHorizontal;
      break;
    case bsVertical:
      Hatch = hsVertical;
      break;
    case bsFDiagonal:
      Hatch = hsForwardDiagonal;
      break;
    case bsBDiagonal:
      Hatch = hsBackwardDiagonal;
      break;
    case bsCross:
      Hatch = hsCross;
      break;
    case bsDiagCross:
      Hatch = hsDiagonalCross;
      break;
  }
  return bkHatchFill;
}

bool PenStyleToGPDash(TPenStyle Style, TGPStrokeDash& Dash) {
  switch (Style) {
    case psDash:
      Dash = sdDash;
      break;
    case psDot:
      Dash = sdDot;
      break;
    case psDashDot:
      Dash = sdDashDot;
      break;
    case psDashDotDot:
      Dash = sdDashDotDot;
      break;
    case psClear:
      return false;
    default:
      break;
  }
  return true;
}

TAMGPColor ColorToGPColor(TColor C) {
  if (C == clNone) return 0;
  const auto v = static_cast<std::uint32_t>(C);
  const std::uint32_t r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

TColor GPColorToColor(TAMGPColor C) {
  const std::uint32_t r = (C >> 16) & 0xFF, g = (C >> 8) & 0xFF, b = C & 0xFF;
  return static_cast<TColor>(r | (g << 8) | (b << 16));
}

void CopyStringFormatRec(TAMGPStringFormatRec& Dest, const TAMGPStringFormatRec& Source) {
  // Vectors copy by value: the copy shares no array with the source (also
  // when Dest and Source are the same record).
  Dest = Source;
}

namespace {
// GDI+ flag values of the string-format flags, by set bit.
constexpr std::uint32_t kStringFormatFlagValues[] = {0x0001, 0x0002, 0x0004, 0x0020, 0x0400,
                                                     0x0800, 0x1000, 0x2000, 0x4000};
}  // namespace

int StringFormatFlagsToMask(const TGPStringFormatFlags& Flags) {
  int mask = 0;
  for (int i = 0; i < 9; ++i)
    if (Flags.Contains(static_cast<TGPStringFormatFlag>(i))) mask |= kStringFormatFlagValues[i];
  return mask;
}

TGPStringFormatFlags MaskToStringFormatFlags(int Mask) {
  TGPStringFormatFlags flags;
  for (int i = 0; i < 9; ++i)
    if (static_cast<std::uint32_t>(Mask) & kStringFormatFlagValues[i])
      flags.Include(static_cast<TGPStringFormatFlag>(i));
  return flags;
}

void ReadStringFormatRec(const GpStringFormat* Native, TAMGPStringFormatRec& Rec) {
  int flags = 0;
  CheckGPStatus(GdipGetStringFormatFlags(Native, &flags));
  Rec.Flags = MaskToStringFormatFlags(flags);
  int value = Rec.Align;
  CheckGPStatus(GdipGetStringFormatAlign(Native, &value));
  Rec.Align = static_cast<TGPStringAlignment>(value);
  value = Rec.LineAlign;
  CheckGPStatus(GdipGetStringFormatLineAlign(Native, &value));
  Rec.LineAlign = static_cast<TGPStringAlignment>(value);
  value = Rec.HotkeyPrefix;
  CheckGPStatus(GdipGetStringFormatHotkeyPrefix(Native, &value));
  Rec.HotkeyPrefix = static_cast<TGPHotkeyPrefix>(value);
  GpLANGID language = Rec.DigitSubstitutionLanguage;
  value = Rec.DigitSubstitutionMethod;
  CheckGPStatus(GdipGetStringFormatDigitSubstitution(Native, &language, &value));
  Rec.DigitSubstitutionLanguage = language;
  Rec.DigitSubstitutionMethod = static_cast<TGPStringDigitSubstitute>(value);
  value = Rec.Trimming;
  CheckGPStatus(GdipGetStringFormatTrimming(Native, &value));
  Rec.Trimming = static_cast<TGPStringTrimming>(value);
  // GDI+ answers only the number of measurable ranges, not the ranges.
  int count = 0;
  CheckGPStatus(GdipGetStringFormatMeasurableCharacterRangeCount(Native, &count));
  Rec.MeasurableCharacterRanges.assign(static_cast<std::size_t>(std::max(count, 0)), TCharacterRange{0, 0});
  count = 0;
  CheckGPStatus(GdipGetStringFormatTabStopCount(Native, &count));
  Rec.TabStops.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0f);
  if (!Rec.TabStops.empty())
    CheckGPStatus(GdipGetStringFormatTabStops(Native, static_cast<int>(Rec.TabStops.size()), &Rec.FirstTabOffset,
                                              Rec.TabStops.data()));
}

TGPPixelFormat PixelFormatIndex(const TAMGPPixelFormatRec& F) {
  return static_cast<TGPPixelFormat>(F.PixelFormat & 0xFF);
}

int PixelFormatBitsPerPixel(const TAMGPPixelFormatRec& F) { return (F.PixelFormat >> 8) & 0xFF; }

TGPPixelFormatFlags PixelFormatFlags(const TAMGPPixelFormatRec& F) {
  return MaskToSet<TGPPixelFormatFlag, 8>(static_cast<std::uint32_t>(F.PixelFormat >> 16) & 0xFF, 6);
}

TAMGPColorMatrix IdentityColorMatrix() {
  TAMGPColorMatrix m;
  for (int i = 0; i < 5; ++i) m.M[i][i] = 1;
  return m;
}

TAMGPColorMatrix GrayScaleColorMatrix() {
  TAMGPColorMatrix m;
  for (int j = 0; j < 3; ++j) {
    m.M[0][j] = 0.3f;
    m.M[1][j] = 0.6f;
    m.M[2][j] = 0.1f;
  }
  m.M[3][3] = 1;
  m.M[4][4] = 1;
  return m;
}

TAMGPColorMatrix DimColorMatrix() {
  TAMGPColorMatrix m = IdentityColorMatrix();
  for (int i = 0; i < 3; ++i) m.M[i][i] = 0.7f;
  return m;
}

}  // namespace mevane
