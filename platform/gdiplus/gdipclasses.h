#pragma once
// The class library's GDI+ object classes: a thin owner for each native
// object of the flat API (graphics, images and bitmaps, brushes, pens, paths,
// fonts and font families, font collections, string formats).
//
// Contract, as in the class library:
// - Nothing here raises. Every call answers the GDI+ status and also records
//   it as the object's last status (GetLastStatus). A constructor that GDI+
//   refuses leaves the object without a native handle (Native() is nil) and
//   its status set; every later call on it answers InvalidParameter.
// - Each object owns its native handle and deletes it in its destructor;
//   objects are movable, not copyable.
// - A graphics object must be deleted before the image it draws on.
// - Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/gdiplus.h"

namespace mevane {

// GDI+'s own values for the settings these classes take.
namespace gdip {
inline constexpr GpStatus Ok = 0;
inline constexpr GpStatus GenericError = 1;
inline constexpr GpStatus InvalidParameter = 2;
inline constexpr GpStatus OutOfMemory = 3;

inline constexpr GpPixelFormat PixelFormat32bppRGB = 0x00022009;
inline constexpr GpPixelFormat PixelFormat32bppARGB = 0x0026200A;
inline constexpr GpPixelFormat PixelFormat32bppPARGB = 0x000E200B;

inline constexpr unsigned ImageLockModeRead = 1;
inline constexpr unsigned ImageLockModeWrite = 2;

inline constexpr GpUnit UnitPixel = 2;
inline constexpr GpUnit UnitPoint = 3;

inline constexpr int SmoothingModeHighQuality = 2;
inline constexpr int SmoothingModeNone = 3;
inline constexpr int SmoothingModeAntiAlias = 4;
inline constexpr int CompositingQualityHighQuality = 2;
inline constexpr int TextRenderingHintSystemDefault = 0;
inline constexpr int TextRenderingHintAntiAlias = 4;

inline constexpr int FillModeAlternate = 0;
inline constexpr int FillModeWinding = 1;
inline constexpr int WrapModeTile = 0;
inline constexpr int HatchStyle50Percent = 12;
inline constexpr int HatchStyleLargeCheckerBoard = 50;

inline constexpr int FontStyleRegular = 0;
inline constexpr int FontStyleBold = 1;
inline constexpr int FontStyleItalic = 2;
inline constexpr int FontStyleUnderline = 4;
inline constexpr int FontStyleStrikeout = 8;

inline constexpr int StringAlignmentNear = 0;
inline constexpr int StringAlignmentCenter = 1;
inline constexpr int StringAlignmentFar = 2;
inline constexpr int HotkeyPrefixNone = 0;
inline constexpr int HotkeyPrefixShow = 1;
inline constexpr int HotkeyPrefixHide = 2;

// Path point types of GdipGetPathTypes.
inline constexpr std::uint8_t PathPointTypeStart = 0;
inline constexpr std::uint8_t PathPointTypeLine = 1;
inline constexpr std::uint8_t PathPointTypeBezier = 3;
inline constexpr std::uint8_t PathPointTypeCloseSubpath = 0x80;
}  // namespace gdip

// The common part: the last status and the rule for calls on a missing
// native object.
class TGPBase {
 public:
  GpStatus GetLastStatus() const { return FLastStatus; }

 protected:
  TGPBase() = default;
  GpStatus SetStatus(GpStatus Status) const {
    FLastStatus = Status;
    return Status;
  }
  mutable GpStatus FLastStatus = gdip::Ok;
};

class TGPImage : public TGPBase {
 public:
  TGPImage(TGPImage&& Other) noexcept;
  TGPImage& operator=(TGPImage&& Other) noexcept;
  virtual ~TGPImage();

  GpImage* Native() const { return FImage; }
  unsigned GetWidth() const;
  unsigned GetHeight() const;
  GpPixelFormat GetPixelFormat() const;

 protected:
  TGPImage() = default;
  explicit TGPImage(GpImage* Image) : FImage(Image) {}
  GpImage* FImage = nullptr;
};

class TGPBitmap : public TGPImage {
 public:
  // A bitmap of its own memory, Width x Height in Format.
  TGPBitmap(int Width, int Height, GpPixelFormat Format = gdip::PixelFormat32bppARGB);
  // Takes ownership of a native bitmap (nil leaves the object empty).
  static TGPBitmap Adopt(GpBitmap* Bitmap);
  // A bitmap of its own memory holding a copy of the given pixel rows (Stride
  // bytes apart), which the caller may free afterwards.
  static std::unique_ptr<TGPBitmap> CopyOf(int Width, int Height, int Stride, GpPixelFormat Format, const void* Bits);

  // An independent copy (GdipCloneImage); nil when GDI+ refuses it.
  std::unique_ptr<TGPBitmap> Clone() const;

  GpStatus LockBits(const GpRect& Rect, unsigned Flags, GpPixelFormat Format, GpBitmapData& Data);
  GpStatus UnlockBits(GpBitmapData& Data);
  GpStatus GetPixel(int X, int Y, GpARGB& Color) const;
  GpStatus SetPixel(int X, int Y, GpARGB Color);

 private:
  TGPBitmap() = default;
};

class TGPBrush : public TGPBase {
 public:
  TGPBrush(TGPBrush&& Other) noexcept;
  TGPBrush& operator=(TGPBrush&& Other) noexcept;
  virtual ~TGPBrush();
  GpBrush* Native() const { return FBrush; }

 protected:
  TGPBrush() = default;
  GpBrush* FBrush = nullptr;
};

class TGPSolidBrush : public TGPBrush {
 public:
  explicit TGPSolidBrush(GpARGB Color);
  GpStatus GetColor(GpARGB& Color) const;
  GpStatus SetColor(GpARGB Color);
};

class TGPHatchBrush : public TGPBrush {
 public:
  TGPHatchBrush(int HatchStyle, GpARGB ForeColor, GpARGB BackColor);
};

class TGPLinearGradientBrush : public TGPBrush {
 public:
  // A gradient over Rect from Color1 to Color2 along Angle degrees
  // (clockwise from the x axis; 90 runs downwards).
  TGPLinearGradientBrush(const GpRectF& Rect, GpARGB Color1, GpARGB Color2, float Angle, bool IsAngleScalable = false);
  // Preset colours at positions 0..1 (the first position 0, the last 1).
  GpStatus SetInterpolationColors(const GpARGB* Colors, const float* Positions, int Count);
};

class TGPPen : public TGPBase {
 public:
  TGPPen(GpARGB Color, float Width = 1, GpUnit Unit = gdip::UnitPixel);
  // A pen that draws with (a copy of) Brush.
  TGPPen(const TGPBrush& Brush, float Width, GpUnit Unit = gdip::UnitPixel);
  TGPPen(TGPPen&& Other) noexcept;
  TGPPen& operator=(TGPPen&& Other) noexcept;
  ~TGPPen();
  GpPen* Native() const { return FPen; }
  float GetWidth() const;
  GpStatus GetColor(GpARGB& Color) const;

 private:
  GpPen* FPen = nullptr;
};

class TGPGraphicsPath : public TGPBase {
 public:
  explicit TGPGraphicsPath(int FillMode = gdip::FillModeAlternate);
  TGPGraphicsPath(TGPGraphicsPath&& Other) noexcept;
  TGPGraphicsPath& operator=(TGPGraphicsPath&& Other) noexcept;
  ~TGPGraphicsPath();
  GpPath* Native() const { return FPath; }

  GpStatus AddLine(float X1, float Y1, float X2, float Y2);
  GpStatus AddArc(float X, float Y, float Width, float Height, float StartAngle, float SweepAngle);
  GpStatus AddEllipse(float X, float Y, float Width, float Height);
  GpStatus AddRectangle(const GpRectF& Rect);
  GpStatus StartFigure();
  GpStatus CloseFigure();
  int GetFillMode() const;
  int GetPointCount() const;
  // The points and their types (empty on failure).
  std::vector<GpPointF> GetPathPoints() const;
  std::vector<std::uint8_t> GetPathTypes() const;
  GpStatus GetBounds(GpRectF& Bounds) const;

 private:
  GpPath* FPath = nullptr;
};

class TGPFontCollection;

class TGPFontFamily : public TGPBase {
 public:
  // The family of that name, in Collection (nil: the installed fonts).
  explicit TGPFontFamily(const std::u16string& Name, const TGPFontCollection* Collection = nullptr);
  TGPFontFamily(TGPFontFamily&& Other) noexcept;
  TGPFontFamily& operator=(TGPFontFamily&& Other) noexcept;
  ~TGPFontFamily();
  static TGPFontFamily Adopt(GpFontFamily* Family);
  GpFontFamily* Native() const { return FFamily; }
  // The family's name (empty on failure).
  std::u16string GetFamilyName() const;
  bool IsStyleAvailable(int Style) const;

 private:
  TGPFontFamily() = default;
  GpFontFamily* FFamily = nullptr;
};

class TGPFont : public TGPBase {
 public:
  TGPFont(const TGPFontFamily& Family, float EmSize, int Style = gdip::FontStyleRegular, GpUnit Unit = gdip::UnitPoint);
  TGPFont(TGPFont&& Other) noexcept;
  TGPFont& operator=(TGPFont&& Other) noexcept;
  ~TGPFont();
  GpFont* Native() const { return FFont; }
  float GetSize() const;
  int GetStyle() const;

 private:
  GpFont* FFont = nullptr;
};

// A collection of font families; the private one holds the families of the
// font files added to it.
class TGPFontCollection : public TGPBase {
 public:
  virtual ~TGPFontCollection() = default;
  GpFontCollection* Native() const { return FCollection; }
  int GetFamilyCount() const;
  // The families of the collection, in its order (empty on failure).
  std::vector<TGPFontFamily> GetFamilies() const;

 protected:
  TGPFontCollection() = default;
  GpFontCollection* FCollection = nullptr;
};

class TGPPrivateFontCollection : public TGPFontCollection {
 public:
  TGPPrivateFontCollection();
  ~TGPPrivateFontCollection() override;
  TGPPrivateFontCollection(const TGPPrivateFontCollection&) = delete;
  TGPPrivateFontCollection& operator=(const TGPPrivateFontCollection&) = delete;
  GpStatus AddFontFile(const std::u16string& FileName);
};

class TGPStringFormat : public TGPBase {
 public:
  explicit TGPStringFormat(int FormatFlags = 0, GpLANGID Language = 0);
  TGPStringFormat(TGPStringFormat&& Other) noexcept;
  TGPStringFormat& operator=(TGPStringFormat&& Other) noexcept;
  ~TGPStringFormat();
  GpStringFormat* Native() const { return FFormat; }
  GpStatus SetAlignment(int Align);
  GpStatus SetLineAlignment(int Align);
  GpStatus SetHotkeyPrefix(int HotkeyPrefix);
  int GetAlignment() const;
  int GetLineAlignment() const;
  int GetHotkeyPrefix() const;

 private:
  GpStringFormat* FFormat = nullptr;
};

class TGPGraphics : public TGPBase {
 public:
  // Draws on Image (which must outlive this object).
  explicit TGPGraphics(TGPImage& Image);
  // Takes ownership of a native graphics object (nil leaves it empty).
  explicit TGPGraphics(GpGraphics* Graphics);
  TGPGraphics(const TGPGraphics&) = delete;
  TGPGraphics& operator=(const TGPGraphics&) = delete;
  ~TGPGraphics();
  GpGraphics* Native() const { return FGraphics; }

  GpStatus SetSmoothingMode(int Mode);
  int GetSmoothingMode() const;
  GpStatus SetCompositingQuality(int Quality);
  GpStatus SetTextRenderingHint(int Hint);
  int GetTextRenderingHint() const;
  GpStatus Clear(GpARGB Color);

  GpStatus FillRectangle(const TGPBrush& Brush, float X, float Y, float Width, float Height);
  GpStatus FillEllipse(const TGPBrush& Brush, float X, float Y, float Width, float Height);
  GpStatus DrawEllipse(const TGPPen& Pen, float X, float Y, float Width, float Height);
  GpStatus FillPath(const TGPBrush& Brush, const TGPGraphicsPath& Path);
  GpStatus DrawPath(const TGPPen& Pen, const TGPGraphicsPath& Path);
  // Draws Image at (X, Y) in its pixel size, whatever the resolutions of the
  // image and of this surface.
  GpStatus DrawImage(const TGPImage& Image, float X, float Y);
  GpStatus DrawImage(const TGPImage& Image, float X, float Y, float Width, float Height);
  GpStatus DrawImage(const TGPImage& Image, const GpRectF& Dest, float SrcX, float SrcY, float SrcWidth,
                     float SrcHeight, GpUnit SrcUnit);
  GpStatus DrawString(const std::u16string& Text, const TGPFont& Font, const GpRectF& Layout,
                      const TGPStringFormat* Format, const TGPBrush& Brush);

 private:
  GpGraphics* FGraphics = nullptr;
};

}  // namespace mevane
