/*
 * Wraps the handles of the GDI+ flat API in C++ objects for images, brushes, pens, paths, fonts,
 * string formats and graphics. A constructor keeps its handle only when creation succeeded, so a
 * null handle marks an object that failed or was moved from. Calls on such an object record
 * InvalidParameter instead of reaching the library. Results pass through SetStatus into
 * FLastStatus, also in const getters, so a status has to be read before the next call on the same
 * object. Drawing brings the objects together: a graphics made from an image borrows brushes,
 * pens, paths and fonts for the length of a call.
 */
#include "platform/gdiplus/gdipclasses.h"

#include <cstring>
#include <utility>

namespace mevane {

using namespace gdip;

// ---- images -------------------------------------------------------------------

TGPImage::TGPImage(TGPImage&& Other) noexcept : TGPBase(Other), FImage(std::exchange(Other.FImage, nullptr)) {}

// Frees the handle held so far, then takes the other's and leaves null behind, so exactly one
// object disposes of it. Without the self check, a self-move would dispose of the image and then
// store the dead handle again. The other move assignments follow the same pattern.
TGPImage& TGPImage::operator=(TGPImage&& Other) noexcept {
  if (this != &Other) {
    if (FImage) GdipDisposeImage(FImage);
    FImage = std::exchange(Other.FImage, nullptr);
    FLastStatus = Other.FLastStatus;
  }
  return *this;
}

TGPImage::~TGPImage() {
  if (FImage) GdipDisposeImage(FImage);
}

// Returns 0 on failure, since the library only fills the variable when it succeeds; FLastStatus
// tells why. The other getters that return a value work the same way.
unsigned TGPImage::GetWidth() const {
  unsigned w = 0;
  SetStatus(FImage ? GdipGetImageWidth(FImage, &w) : InvalidParameter);
  return w;
}

unsigned TGPImage::GetHeight() const {
  unsigned h = 0;
  SetStatus(FImage ? GdipGetImageHeight(FImage, &h) : InvalidParameter);
  return h;
}

GpPixelFormat TGPImage::GetPixelFormat() const {
  GpPixelFormat f = 0;
  SetStatus(FImage ? GdipGetImagePixelFormat(FImage, &f) : InvalidParameter);
  return f;
}

TGPBitmap::TGPBitmap(int Width, int Height, GpPixelFormat Format) {
  GpBitmap* bitmap = nullptr;
  // Stride 0 with a null pixel pointer makes the library allocate the pixel memory itself, so the
  // bitmap depends on no caller buffer.
  SetStatus(Width > 0 && Height > 0 ? GdipCreateBitmapFromScan0(Width, Height, 0, Format, nullptr, &bitmap)
                                    : InvalidParameter);
  FImage = FLastStatus == Ok ? bitmap : nullptr;
}

// Takes ownership of a bitmap created elsewhere; the caller must not dispose of it afterwards. A
// null pointer gives an empty object with InvalidParameter.
TGPBitmap TGPBitmap::Adopt(GpBitmap* Bitmap) {
  TGPBitmap result;
  result.FImage = Bitmap;
  result.SetStatus(Bitmap ? Ok : InvalidParameter);
  return result;
}

std::unique_ptr<TGPBitmap> TGPBitmap::CopyOf(int Width, int Height, int Stride, GpPixelFormat Format,
                                             const void* Bits) {
  // Rows are taken as 4 bytes per pixel and top-down, so Format has to be a 32-bit one. A negative
  // stride, or one shorter than a row, is refused: a width of 3 needs at least 12.
  if (!Bits || Width <= 0 || Height <= 0 || Stride < Width * 4) return nullptr;
  auto result = std::make_unique<TGPBitmap>(Width, Height, Format);
  if (!result->Native()) return nullptr;
  GpBitmapData data{};
  const GpRect all{0, 0, Width, Height};
  // Locking in the bitmap's own format for writing gives access to its pixels; the copy is only
  // complete once UnlockBits succeeds.
  if (result->LockBits(all, ImageLockModeWrite, Format, data) != Ok) return nullptr;
  const auto* source = static_cast<const std::uint8_t*>(Bits);
  auto* target = static_cast<std::uint8_t*>(data.Scan0);
  // The two strides may differ, so the rows are copied one at a time. With a width of 3 and a
  // source stride of 16, each row copies 12 bytes and skips 4 of padding. The offsets are computed
  // in ptrdiff_t so that large bitmaps do not overflow int.
  for (int y = 0; y < Height; ++y)
    std::memcpy(target + static_cast<std::ptrdiff_t>(y) * data.Stride, source + static_cast<std::ptrdiff_t>(y) * Stride,
                static_cast<std::size_t>(Width) * 4);
  if (result->UnlockBits(data) != Ok) return nullptr;
  return result;
}

// The clone is a separate native image owned by the returned object. The status is recorded on
// this bitmap, so after a null result the reason is found here.
std::unique_ptr<TGPBitmap> TGPBitmap::Clone() const {
  GpImage* clone = nullptr;
  if (SetStatus(FImage ? GdipCloneImage(FImage, &clone) : InvalidParameter) != Ok || !clone) return nullptr;
  return std::make_unique<TGPBitmap>(Adopt(clone));
}

// Pair each successful lock with one UnlockBits that gets the same Data; its Scan0 pointer must
// not be used after that.
GpStatus TGPBitmap::LockBits(const GpRect& Rect, unsigned Flags, GpPixelFormat Format, GpBitmapData& Data) {
  return SetStatus(FImage ? GdipBitmapLockBits(FImage, &Rect, Flags, Format, &Data) : InvalidParameter);
}

GpStatus TGPBitmap::UnlockBits(GpBitmapData& Data) {
  return SetStatus(FImage ? GdipBitmapUnlockBits(FImage, &Data) : InvalidParameter);
}

// Color is cleared first, so a failed call leaves transparent black and not the caller's old
// value.
GpStatus TGPBitmap::GetPixel(int X, int Y, GpARGB& Color) const {
  Color = 0;
  return SetStatus(FImage ? GdipBitmapGetPixel(FImage, X, Y, &Color) : InvalidParameter);
}

GpStatus TGPBitmap::SetPixel(int X, int Y, GpARGB Color) {
  return SetStatus(FImage ? GdipBitmapSetPixel(FImage, X, Y, Color) : InvalidParameter);
}

// ---- brushes ------------------------------------------------------------------

TGPBrush::TGPBrush(TGPBrush&& Other) noexcept : TGPBase(Other), FBrush(std::exchange(Other.FBrush, nullptr)) {}

TGPBrush& TGPBrush::operator=(TGPBrush&& Other) noexcept {
  if (this != &Other) {
    if (FBrush) GdipDeleteBrush(FBrush);
    FBrush = std::exchange(Other.FBrush, nullptr);
    FLastStatus = Other.FLastStatus;
  }
  return *this;
}

// Serves the solid, hatch and gradient brushes alike: they differ in how FBrush is created, while
// GdipDeleteBrush accepts any kind.
TGPBrush::~TGPBrush() {
  if (FBrush) GdipDeleteBrush(FBrush);
}

// The creation result goes through a local pointer, and FBrush is set only when the status is Ok.
// The other creating constructors do the same, which is what lets later calls test the handle
// alone.
TGPSolidBrush::TGPSolidBrush(GpARGB Color) {
  GpSolidFill* brush = nullptr;
  SetStatus(GdipCreateSolidFill(Color, &brush));
  FBrush = FLastStatus == Ok ? brush : nullptr;
}

GpStatus TGPSolidBrush::GetColor(GpARGB& Color) const {
  Color = 0;
  return SetStatus(FBrush ? GdipGetSolidFillColor(FBrush, &Color) : InvalidParameter);
}

GpStatus TGPSolidBrush::SetColor(GpARGB Color) {
  return SetStatus(FBrush ? GdipSetSolidFillColor(FBrush, Color) : InvalidParameter);
}

TGPHatchBrush::TGPHatchBrush(int HatchStyle, GpARGB ForeColor, GpARGB BackColor) {
  GpHatch* brush = nullptr;
  SetStatus(GdipCreateHatchBrush(HatchStyle, ForeColor, BackColor, &brush));
  FBrush = FLastStatus == Ok ? brush : nullptr;
}

// The colours run from Color1 to Color2 along Angle, in degrees clockwise from the x axis, and
// WrapModeTile repeats the gradient outside Rect. The bool is turned into the 1 or 0 that the flat
// API's BOOL expects.
TGPLinearGradientBrush::TGPLinearGradientBrush(const GpRectF& Rect, GpARGB Color1, GpARGB Color2, float Angle,
                                               bool IsAngleScalable) {
  GpLineGradient* brush = nullptr;
  SetStatus(GdipCreateLineBrushFromRectWithAngle(&Rect, Color1, Color2, Angle, IsAngleScalable ? 1 : 0, WrapModeTile,
                                                 &brush));
  FBrush = FLastStatus == Ok ? brush : nullptr;
}

// Replaces the two-colour blend with Count colour stops. Colors and Positions are read in
// parallel, so both must hold Count entries; the positions run from 0 to 1.
GpStatus TGPLinearGradientBrush::SetInterpolationColors(const GpARGB* Colors, const float* Positions, int Count) {
  return SetStatus(FBrush ? GdipSetLinePresetBlend(FBrush, Colors, Positions, Count) : InvalidParameter);
}

// ---- pen ----------------------------------------------------------------------

TGPPen::TGPPen(GpARGB Color, float Width, GpUnit Unit) {
  GpPen* pen = nullptr;
  SetStatus(GdipCreatePen1(Color, Width, Unit, &pen));
  FPen = FLastStatus == Ok ? pen : nullptr;
}

// Draws lines with the brush's pattern or gradient instead of one colour. A brush that failed to
// be created leaves the pen empty as well, with InvalidParameter.
TGPPen::TGPPen(const TGPBrush& Brush, float Width, GpUnit Unit) {
  GpPen* pen = nullptr;
  SetStatus(Brush.Native() ? GdipCreatePen2(Brush.Native(), Width, Unit, &pen) : InvalidParameter);
  FPen = FLastStatus == Ok ? pen : nullptr;
}

TGPPen::TGPPen(TGPPen&& Other) noexcept : TGPBase(Other), FPen(std::exchange(Other.FPen, nullptr)) {}

TGPPen& TGPPen::operator=(TGPPen&& Other) noexcept {
  if (this != &Other) {
    if (FPen) GdipDeletePen(FPen);
    FPen = std::exchange(Other.FPen, nullptr);
    FLastStatus = Other.FLastStatus;
  }
  return *this;
}

TGPPen::~TGPPen() {
  if (FPen) GdipDeletePen(FPen);
}

float TGPPen::GetWidth() const {
  float w = 0;
  SetStatus(FPen ? GdipGetPenWidth(FPen, &w) : InvalidParameter);
  return w;
}

GpStatus TGPPen::GetColor(GpARGB& Color) const {
  Color = 0;
  return SetStatus(FPen ? GdipGetPenColor(FPen, &Color) : InvalidParameter);
}

// ---- path ---------------------------------------------------------------------

TGPGraphicsPath::TGPGraphicsPath(int FillMode) {
  GpPath* path = nullptr;
  SetStatus(GdipCreatePath(FillMode, &path));
  FPath = FLastStatus == Ok ? path : nullptr;
}

TGPGraphicsPath::TGPGraphicsPath(TGPGraphicsPath&& Other) noexcept
    : TGPBase(Other), FPath(std::exchange(Other.FPath, nullptr)) {}

TGPGraphicsPath& TGPGraphicsPath::operator=(TGPGraphicsPath&& Other) noexcept {
  if (this != &Other) {
    if (FPath) GdipDeletePath(FPath);
    FPath = std::exchange(Other.FPath, nullptr);
    FLastStatus = Other.FLastStatus;
  }
  return *this;
}

TGPGraphicsPath::~TGPGraphicsPath() {
  if (FPath) GdipDeletePath(FPath);
}

GpStatus TGPGraphicsPath::AddLine(float X1, float Y1, float X2, float Y2) {
  return SetStatus(FPath ? GdipAddPathLine(FPath, X1, Y1, X2, Y2) : InvalidParameter);
}

// The rectangle bounds the whole ellipse of which the arc is a part. Angles are in degrees,
// clockwise from the x axis: start 0 and sweep 90 give the lower right quarter. In an open figure,
// a line joins the previous end point to the arc.
GpStatus TGPGraphicsPath::AddArc(float X, float Y, float Width, float Height, float StartAngle, float SweepAngle) {
  return SetStatus(FPath ? GdipAddPathArc(FPath, X, Y, Width, Height, StartAngle, SweepAngle) : InvalidParameter);
}

GpStatus TGPGraphicsPath::AddEllipse(float X, float Y, float Width, float Height) {
  return SetStatus(FPath ? GdipAddPathEllipse(FPath, X, Y, Width, Height) : InvalidParameter);
}

GpStatus TGPGraphicsPath::AddRectangle(const GpRectF& Rect) {
  return SetStatus(FPath ? GdipAddPathRectangle(FPath, Rect.X, Rect.Y, Rect.Width, Rect.Height) : InvalidParameter);
}

// Begins a new figure without closing the current one, so the next segment is not joined to the
// last point.
GpStatus TGPGraphicsPath::StartFigure() { return SetStatus(FPath ? GdipStartPathFigure(FPath) : InvalidParameter); }

// Joins the current figure's last point to its first; segments added later belong to a new figure.
GpStatus TGPGraphicsPath::CloseFigure() { return SetStatus(FPath ? GdipClosePathFigure(FPath) : InvalidParameter); }

int TGPGraphicsPath::GetFillMode() const {
  int mode = FillModeAlternate;
  SetStatus(FPath ? GdipGetPathFillMode(FPath, &mode) : InvalidParameter);
  return mode;
}

int TGPGraphicsPath::GetPointCount() const {
  int count = 0;
  SetStatus(FPath ? GdipGetPointCount(FPath, &count) : InvalidParameter);
  return count;
}

std::vector<GpPointF> TGPGraphicsPath::GetPathPoints() const {
  // A null path yields a count of 0, so the library is not called with it below. In that case, or
  // for an empty path, the status is the one GetPointCount recorded.
  const int count = GetPointCount();
  std::vector<GpPointF> points(static_cast<std::size_t>(count > 0 ? count : 0));
  // On failure the points are dropped, so the caller gets either all of them or none.
  if (!points.empty() && SetStatus(GdipGetPathPoints(FPath, points.data(), count)) != Ok) points.clear();
  return points;
}

// Entry i describes point i of GetPathPoints, so the two arrays match as long as the path is not
// changed between the calls.
std::vector<std::uint8_t> TGPGraphicsPath::GetPathTypes() const {
  const int count = GetPointCount();
  std::vector<std::uint8_t> types(static_cast<std::size_t>(count > 0 ? count : 0));
  if (!types.empty() && SetStatus(GdipGetPathTypes(FPath, types.data(), count)) != Ok) types.clear();
  return types;
}

GpStatus TGPGraphicsPath::GetBounds(GpRectF& Bounds) const {
  Bounds = {};
  // The two null arguments are the matrix and the pen: the bounds are those of the untransformed
  // path, without any line width.
  return SetStatus(FPath ? GdipGetPathWorldBounds(FPath, &Bounds, nullptr, nullptr) : InvalidParameter);
}

// ---- fonts --------------------------------------------------------------------

TGPFontFamily::TGPFontFamily(const std::u16string& Name, const TGPFontCollection* Collection) {
  GpFontFamily* family = nullptr;
  SetStatus(GdipCreateFontFamilyFromName(Name.c_str(), Collection ? Collection->Native() : nullptr, &family));
  FFamily = FLastStatus == Ok ? family : nullptr;
}

TGPFontFamily::TGPFontFamily(TGPFontFamily&& Other) noexcept
    : TGPBase(Other), FFamily(std::exchange(Other.FFamily, nullptr)) {}

TGPFontFamily& TGPFontFamily::operator=(TGPFontFamily&& Other) noexcept {
  if (this != &Other) {
    if (FFamily) GdipDeleteFontFamily(FFamily);
    FFamily = std::exchange(Other.FFamily, nullptr);
    FLastStatus = Other.FLastStatus;
  }
  return *this;
}

TGPFontFamily::~TGPFontFamily() {
  if (FFamily) GdipDeleteFontFamily(FFamily);
}

// Takes ownership of a family handle the library handed out, as GetFamilies does for each listed
// one.
TGPFontFamily TGPFontFamily::Adopt(GpFontFamily* Family) {
  TGPFontFamily result;
  result.FFamily = Family;
  result.SetStatus(Family ? Ok : InvalidParameter);
  return result;
}

std::u16string TGPFontFamily::GetFamilyName() const {
  // Room for 31 characters and the terminator, the size GDI+ expects for a family name. The last
  // argument, language 0, asks for the neutral name.
  GpWCHAR name[32] = {};
  if (SetStatus(FFamily ? GdipGetFamilyName(FFamily, name, 0) : InvalidParameter) != Ok) return {};
  // Makes sure the string conversion below stops inside the buffer.
  name[31] = 0;
  return std::u16string(name);
}

// False means either that the style is missing or that the query failed; FLastStatus tells the two
// apart.
bool TGPFontFamily::IsStyleAvailable(int Style) const {
  GpBOOL available = 0;
  SetStatus(FFamily ? GdipIsStyleAvailable(FFamily, Style, &available) : InvalidParameter);
  return FLastStatus == Ok && available != 0;
}

// EmSize is measured in Unit, so the same number gives different heights for points and pixels.
// Style is a set of flags, and creation fails for a style the family lacks.
TGPFont::TGPFont(const TGPFontFamily& Family, float EmSize, int Style, GpUnit Unit) {
  GpFont* font = nullptr;
  SetStatus(Family.Native() ? GdipCreateFont(Family.Native(), EmSize, Style, Unit, &font) : InvalidParameter);
  FFont = FLastStatus == Ok ? font : nullptr;
}

TGPFont::TGPFont(TGPFont&& Other) noexcept : TGPBase(Other), FFont(std::exchange(Other.FFont, nullptr)) {}

TGPFont& TGPFont::operator=(TGPFont&& Other) noexcept {
  if (this != &Other) {
    if (FFont) GdipDeleteFont(FFont);
    FFont = std::exchange(Other.FFont, nullptr);
    FLastStatus = Other.FLastStatus;
  }
  return *this;
}

TGPFont::~TGPFont() {
  if (FFont) GdipDeleteFont(FFont);
}

float TGPFont::GetSize() const {
  float size = 0;
  SetStatus(FFont ? GdipGetFontSize(FFont, &size) : InvalidParameter);
  return size;
}

int TGPFont::GetStyle() const {
  int style = 0;
  SetStatus(FFont ? GdipGetFontStyle(FFont, &style) : InvalidParameter);
  return style;
}

int TGPFontCollection::GetFamilyCount() const {
  int count = 0;
  SetStatus(FCollection ? GdipGetFontCollectionFamilyCount(FCollection, &count) : InvalidParameter);
  return count;
}

// The native calls come in two steps, first the count and then a list of that size. An empty
// result can mean no families or a failure, which FLastStatus distinguishes.
std::vector<TGPFontFamily> TGPFontCollection::GetFamilies() const {
  std::vector<TGPFontFamily> result;
  const int count = GetFamilyCount();
  if (count <= 0) return result;
  std::vector<GpFontFamily*> listed(static_cast<std::size_t>(count), nullptr);
  int found = 0;
  // The library reports how many entries it filled in; the loop stops at the smaller of that and
  // the array size, and skips null entries.
  if (SetStatus(GdipGetFontCollectionFamilyList(FCollection, count, listed.data(), &found)) != Ok) return result;
  // Each listed family is a new object that the caller owns.
  for (int i = 0; i < found && i < count; ++i)
    if (GpFontFamily* family = listed[static_cast<std::size_t>(i)]) result.push_back(TGPFontFamily::Adopt(family));
  return result;
}

TGPPrivateFontCollection::TGPPrivateFontCollection() {
  GpFontCollection* collection = nullptr;
  SetStatus(GdipNewPrivateFontCollection(&collection));
  FCollection = FLastStatus == Ok ? collection : nullptr;
}

TGPPrivateFontCollection::~TGPPrivateFontCollection() {
  // Unlike the other delete calls, this one takes the address of the handle.
  if (FCollection) GdipDeletePrivateFontCollection(&FCollection);
}

// Adds the fonts of one file to this collection only, without installing them. To use one, create
// its family by name and pass this collection along.
GpStatus TGPPrivateFontCollection::AddFontFile(const std::u16string& FileName) {
  return SetStatus(FCollection ? GdipPrivateAddFontFile(FCollection, FileName.c_str()) : InvalidParameter);
}

// ---- string format ------------------------------------------------------------

TGPStringFormat::TGPStringFormat(int FormatFlags, GpLANGID Language) {
  GpStringFormat* format = nullptr;
  SetStatus(GdipCreateStringFormat(FormatFlags, Language, &format));
  FFormat = FLastStatus == Ok ? format : nullptr;
}

TGPStringFormat::TGPStringFormat(TGPStringFormat&& Other) noexcept
    : TGPBase(Other), FFormat(std::exchange(Other.FFormat, nullptr)) {}

TGPStringFormat& TGPStringFormat::operator=(TGPStringFormat&& Other) noexcept {
  if (this != &Other) {
    if (FFormat) GdipDeleteStringFormat(FFormat);
    FFormat = std::exchange(Other.FFormat, nullptr);
    FLastStatus = Other.FLastStatus;
  }
  return *this;
}

TGPStringFormat::~TGPStringFormat() {
  if (FFormat) GdipDeleteStringFormat(FFormat);
}

GpStatus TGPStringFormat::SetAlignment(int Align) {
  return SetStatus(FFormat ? GdipSetStringFormatAlign(FFormat, Align) : InvalidParameter);
}

GpStatus TGPStringFormat::SetLineAlignment(int Align) {
  return SetStatus(FFormat ? GdipSetStringFormatLineAlign(FFormat, Align) : InvalidParameter);
}

GpStatus TGPStringFormat::SetHotkeyPrefix(int HotkeyPrefix) {
  return SetStatus(FFormat ? GdipSetStringFormatHotkeyPrefix(FFormat, HotkeyPrefix) : InvalidParameter);
}

// The fallback 0 is also a valid alignment, so only FLastStatus shows whether the value was really
// read. The same holds for the two getters that follow.
int TGPStringFormat::GetAlignment() const {
  int value = 0;
  SetStatus(FFormat ? GdipGetStringFormatAlign(FFormat, &value) : InvalidParameter);
  return value;
}

int TGPStringFormat::GetLineAlignment() const {
  int value = 0;
  SetStatus(FFormat ? GdipGetStringFormatLineAlign(FFormat, &value) : InvalidParameter);
  return value;
}

int TGPStringFormat::GetHotkeyPrefix() const {
  int value = 0;
  SetStatus(FFormat ? GdipGetStringFormatHotkeyPrefix(FFormat, &value) : InvalidParameter);
  return value;
}

// ---- graphics -----------------------------------------------------------------

TGPGraphics::TGPGraphics(TGPImage& Image) {
  GpGraphics* graphics = nullptr;
  SetStatus(Image.Native() ? GdipGetImageGraphicsContext(Image.Native(), &graphics) : InvalidParameter);
  FGraphics = FLastStatus == Ok ? graphics : nullptr;
}

// Takes over an existing handle: the destructor deletes it, so the caller must not.
TGPGraphics::TGPGraphics(GpGraphics* Graphics) : FGraphics(Graphics) { SetStatus(Graphics ? Ok : InvalidParameter); }

TGPGraphics::~TGPGraphics() {
  if (FGraphics) GdipDeleteGraphics(FGraphics);
}

GpStatus TGPGraphics::SetSmoothingMode(int Mode) {
  return SetStatus(FGraphics ? GdipSetSmoothingMode(FGraphics, Mode) : InvalidParameter);
}

int TGPGraphics::GetSmoothingMode() const {
  int mode = 0;
  SetStatus(FGraphics ? GdipGetSmoothingMode(FGraphics, &mode) : InvalidParameter);
  return mode;
}

GpStatus TGPGraphics::SetCompositingQuality(int Quality) {
  return SetStatus(FGraphics ? GdipSetCompositingQuality(FGraphics, Quality) : InvalidParameter);
}

GpStatus TGPGraphics::SetTextRenderingHint(int Hint) {
  return SetStatus(FGraphics ? GdipSetTextRenderingHint(FGraphics, Hint) : InvalidParameter);
}

int TGPGraphics::GetTextRenderingHint() const {
  int hint = 0;
  SetStatus(FGraphics ? GdipGetTextRenderingHint(FGraphics, &hint) : InvalidParameter);
  return hint;
}

GpStatus TGPGraphics::Clear(GpARGB Color) {
  return SetStatus(FGraphics ? GdipGraphicsClear(FGraphics, Color) : InvalidParameter);
}

// Both handles are tested before the call, so a brush that failed to be created shows up as
// InvalidParameter on this graphics. The other fill and draw methods guard their arguments
// likewise.
GpStatus TGPGraphics::FillRectangle(const TGPBrush& Brush, float X, float Y, float Width, float Height) {
  return SetStatus(FGraphics && Brush.Native() ? GdipFillRectangle(FGraphics, Brush.Native(), X, Y, Width, Height)
                                               : InvalidParameter);
}

GpStatus TGPGraphics::FillEllipse(const TGPBrush& Brush, float X, float Y, float Width, float Height) {
  return SetStatus(FGraphics && Brush.Native() ? GdipFillEllipse(FGraphics, Brush.Native(), X, Y, Width, Height)
                                               : InvalidParameter);
}

GpStatus TGPGraphics::DrawEllipse(const TGPPen& Pen, float X, float Y, float Width, float Height) {
  return SetStatus(FGraphics && Pen.Native() ? GdipDrawEllipse(FGraphics, Pen.Native(), X, Y, Width, Height)
                                             : InvalidParameter);
}

// Whether overlapping figures are filled or left as holes follows from the path's own fill mode,
// not from the brush or the graphics.
GpStatus TGPGraphics::FillPath(const TGPBrush& Brush, const TGPGraphicsPath& Path) {
  return SetStatus(FGraphics && Brush.Native() && Path.Native() ? GdipFillPath(FGraphics, Brush.Native(), Path.Native())
                                                                : InvalidParameter);
}

GpStatus TGPGraphics::DrawPath(const TGPPen& Pen, const TGPGraphicsPath& Path) {
  return SetStatus(FGraphics && Pen.Native() && Path.Native() ? GdipDrawPath(FGraphics, Pen.Native(), Path.Native())
                                                              : InvalidParameter);
}

// Passes the image's pixel size as the target size, so its stored resolution does not scale it:
// 200 pixels become 200 units wide. Measuring also overwrites the image's own status, while the
// drawing result is recorded here.
GpStatus TGPGraphics::DrawImage(const TGPImage& Image, float X, float Y) {
  if (!FGraphics || !Image.Native()) return SetStatus(InvalidParameter);
  const auto w = static_cast<float>(Image.GetWidth());
  const auto h = static_cast<float>(Image.GetHeight());
  return DrawImage(Image, X, Y, w, h);
}

GpStatus TGPGraphics::DrawImage(const TGPImage& Image, float X, float Y, float Width, float Height) {
  return SetStatus(FGraphics && Image.Native() ? GdipDrawImageRect(FGraphics, Image.Native(), X, Y, Width, Height)
                                               : InvalidParameter);
}

// Scales the source part, measured in SrcUnit, to fill Dest; equal sizes copy it unscaled. The
// trailing nulls mean no image attributes, no abort callback and no callback data.
GpStatus TGPGraphics::DrawImage(const TGPImage& Image, const GpRectF& Dest, float SrcX, float SrcY, float SrcWidth,
                                float SrcHeight, GpUnit SrcUnit) {
  return SetStatus(FGraphics && Image.Native()
                       ? GdipDrawImageRectRect(FGraphics, Image.Native(), Dest.X, Dest.Y, Dest.Width, Dest.Height, SrcX,
                                               SrcY, SrcWidth, SrcHeight, SrcUnit, nullptr, nullptr, nullptr)
                       : InvalidParameter);
}

// Format may be null, which selects the default layout, while the font and brush are required. The
// length is passed explicitly, so the text is not measured by its terminator.
GpStatus TGPGraphics::DrawString(const std::u16string& Text, const TGPFont& Font, const GpRectF& Layout,
                                 const TGPStringFormat* Format, const TGPBrush& Brush) {
  if (!FGraphics || !Font.Native() || !Brush.Native()) return SetStatus(InvalidParameter);
  return SetStatus(GdipDrawString(FGraphics, Text.c_str(), static_cast<int>(Text.size()), Font.Native(), &Layout,
                                  Format ? Format->Native() : nullptr, Brush.Native()));
}

}  // namespace mevane
