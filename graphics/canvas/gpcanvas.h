#pragma once
// TGPCanvas: the drawing surface of the vector stack, one GDI+ graphics
// object made on first need, either on a device context (platform/
// devicecontext.h) or inside an image. It owns the current pen, brush, font,
// string format and clip region, records the quality modes, page scale and
// unit and the world matrix and pushes them into the native object, keeps a
// registry of every wrapper made with it as owner (freed with the canvas),
// and hands out save states.
//
// Implementation files: gpcanvas.cpp (creation, settings, registry, save
// states), gpcanvasdraw.cpp (shapes, paths, text), gpcanvasimage.cpp (image
// drawing).
//
// Rules worth knowing:
// - Drawing below opacity 1 never changes the caller's pen, brush or font:
//   a clone is prepared and drawn with. At opacity 1 the caller's object is
//   prepared, which leaves its colours unchanged.
// - The recorded modes and matrix always match the native object: setters,
//   Assign and RestoreState keep them in line.
// - Smoothing mode 5 (AntiAlias8x8) is recorded and reported as 5 but drawn
//   as 4 (AntiAlias): the library antialiases only in modes 2 and 4.
// - Main thread only.

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "graphics/canvas/gpregion.h"
#include "graphics/gdiplus/gpbrush.h"
#include "graphics/gdiplus/gpfont.h"
#include "graphics/gdiplus/gpimage.h"
#include "graphics/gdiplus/gpimageattributes.h"
#include "graphics/gdiplus/gppath.h"
#include "graphics/gdiplus/gppen.h"
#include "graphics/gdiplus/gpregistry.h"
#include "graphics/gdiplus/gpstringformat.h"
#include "platform/dc/vclcanvas.h"

namespace mevane {

class TAMPathData;
class TGPCanvas;

// How far (in user units, right and down) libgdiplus moves what it fills
// while the transform does not scale.
inline constexpr float kLibraryFillOffset = 0.5f;

// The class-library canvas states RequiredState makes valid.
enum TCanvasState : std::uint8_t { csHandleValid, csFontValid, csPenValid, csBrushValid };
using TCanvasStates = TSet<TCanvasState, 4>;

// The text rendering hint used for a font quality (fqDefault: the canvas's).
TGPTextRenderingHint FontQualityHint(TFontQuality Quality);

// A snapshot of a canvas: copies of its brush, pen and font, and an open
// save of its native state on the canvas (its modes, matrix and clip).
class TGPCanvasSaveState {
 public:
  explicit TGPCanvasSaveState(TGPCanvas* aCanvas);
  virtual ~TGPCanvasSaveState();
  TGPCanvasSaveState(const TGPCanvasSaveState&) = delete;
  TGPCanvasSaveState& operator=(const TGPCanvasSaveState&) = delete;

  bool Assigned() const { return FAssigned; }
  TGPCanvas* Canvas() const { return FCanvas; }
  // The library's state id; 0, as the canvas keeps the native state of a
  // snapshot itself.
  GpGraphicsState SaveStateId() const { return FSaveState; }
  TAMGPBrush& Fill() { return *FFill; }
  TAMGPPen& Stroke() { return *FStroke; }
  TAMGPFont& Font() { return *FFont; }

  // Takes a snapshot of Source.
  virtual void Assign(TGPCanvas& Source);
  // Restores the snapshot into Dest.
  virtual void AssignTo(TGPCanvas& Dest);

 private:
  friend class TGPCanvas;
  // What the canvas records besides its objects and clip: all a native
  // graphics-state save holds but the clip.
  struct TRecordedState {
    std::int8_t PixelOffsetMode = 0;
    TGPTextRenderingHint TextRenderingHint = trhSystemDefault;
    std::int8_t CompositingQuality = 0;
    TMatrix Matrix;
    std::int8_t SmoothingMode = 0;
    TGPTextContrast TextContrast = 0;
    TGPCompositingMode CompositingMode = cmSourceOver;
    std::int8_t InterpolationMode = 0;
    float PageScale = 1.0f;
    TGPUnit PageUnit = uDisplay;
  };

  bool FAssigned = false;
  std::unique_ptr<TAMGPBrush> FFill;
  std::unique_ptr<TAMGPPen> FStroke;
  std::unique_ptr<TAMGPFont> FFont;
  GpGraphicsState FSaveState = 0;
  TGPCanvas* FCanvas;
  // Which of the canvas's open saves is this state's.
  std::uint64_t FSerial = 0;
};

class TGPCanvas : public IGPObjectOwner {
 public:
  // On a device context (not owned; it outlives the canvas).
  explicit TGPCanvas(HDC aHandle);
  // On a class-library canvas's device context, taking its brush, pen and
  // font.
  explicit TGPCanvas(const TCanvas& Canvas);
  // Inside an image (not owned; it outlives the canvas).
  explicit TGPCanvas(TAMGPImage& Image);
  ~TGPCanvas() override;
  TGPCanvas(const TGPCanvas&) = delete;
  TGPCanvas& operator=(const TGPCanvas&) = delete;

  // ---- owner contract
  void NotifyGPObject(TAMGPGraphicsObject* Obj, int Operation) override;
  GpGraphics* Handle() override { return GetHandle(); }
  TMatrix Matrix() override { return FMatrix; }
  TAMGPPen* Pen() override { return FPen.get(); }

  // ---- native object
  virtual GpGraphics* GetHandle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void RequiredState(const TCanvasStates& ReqState);

  // ---- objects (the canvas keeps its own; setters copy)
  TAMGPPen& Stroke() { return *FPen; }
  void SetPen(const TAMGPPen& Value) { FPen->Assign(Value); }
  void SetStroke(const TAMGPPen& Value) { SetPen(Value); }
  TAMGPBrush& Brush() { return *FBrush; }
  TAMGPBrush& Fill() { return *FBrush; }
  void SetBrush(const TAMGPBrush& Value) { FBrush->Assign(Value); }
  void SetFill(const TAMGPBrush& Value) { SetBrush(Value); }
  TAMGPFont& Font() { return *FFont; }
  void SetFont(const TAMGPFont& Value) { FFont->Assign(Value); }
  TAMGPStringFormat& StringFormat() { return *FStringFormat; }
  void SetStringFormat(const TAMGPStringFormat& Value) { FStringFormat->Assign(Value); }
  TAMGPRegion& ClipRegion() { return *FClipRegion; }
  void SetClipRegion(TAMGPRegion& Value) { FClipRegion->Assign(Value); }

  // ---- settings
  TGPCompositingMode CompositingMode() const { return FCompositingMode; }
  void SetCompositingMode(TGPCompositingMode Value);
  int CompositingQuality() const { return FCompositingQuality; }
  void SetCompositingQuality(int Value);
  int SmoothingMode() const { return FSmoothingMode; }
  void SetSmoothingMode(int Value);
  TGPTextContrast TextContrast() const { return FTextContrast; }
  void SetTextContrast(TGPTextContrast Value);
  TGPTextRenderingHint TextRenderingHint() const { return FTextRenderingHint; }
  void SetTextRenderingHint(TGPTextRenderingHint Value);
  int InterpolationMode() const { return FInterpolationMode; }
  int PixelOffsetMode() const { return FPixelOffsetMode; }
  float PageScale() const { return FPageScale; }
  void SetPageScale(float Value);
  TGPUnit PageUnit() const { return FPageUnit; }
  void SetPageUnit(TGPUnit Value) { FPageUnit = Value; }
  void SetMatrix(const TMatrix& Value);
  float PixelsPerInchx();
  float PixelsPerInchy();
  TRect GetClipRect();
  TPoint GetPenPos() const { return FPenPos; }
  void SetPenPos(const TPoint& Value) { FPenPos = Value; }
  void Clear(TAMGPColor aColor);

  // Copies the settings, pen position, clip, string format, pen, font and
  // brush of another canvas.
  virtual void Assign(TGPCanvas& Source);
  // Restores a save state into this canvas.
  void Assign(TGPCanvasSaveState& Source) { Source.AssignTo(*this); }
  // Takes the settings, clip and world transform of a native graphics.
  virtual void Assign(GpGraphics* Source);

  // ---- registry and helpers
  bool Registered(const TAMGPGraphicsObject* Obj) const { return FGPObjects.Contains(Obj); }
  std::size_t RegisteredCount() const { return FGPObjects.Count(); }
  // A native path from path data, owned by the canvas: freed with it unless
  // the caller frees it first (with FreeGPObject).
  TAMGPPath* RSGPPath(const TAMPathData& Path);
  // Frees now an object the canvas owns (one RSGPPath made); anything else
  // is left alone.
  void FreeGPObject(TAMGPGraphicsObject* Obj);
  // An empty bitmap of this size with the canvas's resolution.
  std::unique_ptr<TAMGPBitmap> MakeScreenshot(int Width, int Height);

  // ---- save states
  GpGraphicsState SaveCurrentState();
  void RestoreCurrentState(GpGraphicsState State);
  virtual std::unique_ptr<TGPCanvasSaveState> CreateSaveState();
  // The result belongs to the canvas.
  TGPCanvasSaveState* SaveState();
  void RestoreState(TGPCanvasSaveState* State);
  std::size_t SaveStateCount() const { return FCanvasSaveData.size(); }

  // ---- class-library canvas operations that do not apply here
  int GetCanvasOrientation();
  TAMGPColor GetPixel(int X, int Y);
  void SetPixel(int X, int Y, TAMGPColor Color);
  void Refresh() {}
  void FloodFill(int X, int Y, TColor Color, int FillStyle);
  void Arc(int, int, int, int, int, int, int, int) {}
  void ArcTo(int, int, int, int, int, int, int, int) {}
  void AngleArc(int, int, unsigned, float, float) {}
  void BrushCopy(const TRect&, const TBitmap&, const TRect&, TColor) {}
  void Chord(int, int, int, int, int, int, int, int) {}
  void Pie(int, int, int, int, int, int, int, int) {}
  void RoundRect(int, int, int, int, int, int) {}
  void TextRect(TRect&, QString&, int) {}
  void StretchDraw(const TRect&, const TBitmap&) {}

  // ---- lines and arcs
  void DrawLine(const TPointF& APt1, const TPointF& APt2, float AOpacity);
  void DrawLine(const TPointF& APt1, const TPointF& APt2, float AOpacity, TAMGPPen& ABrush);
  void DrawLine(const TPoint& APt1, const TPoint& APt2, float AOpacity);
  void DrawLine(const TPoint& APt1, const TPoint& APt2, float AOpacity, TAMGPPen& ABrush);
  void DrawArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle, float AOpacity);
  void DrawArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle, float AOpacity,
               TAMGPPen& ABrush);
  void FillArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle, float AOpacity);
  void FillArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle, float AOpacity,
               TAMGPBrush& ABrush);
  void MoveTo(int X, int Y) { FPenPos = {X, Y}; }
  void LineTo(int X, int Y);
  void Polyline(const TCanvasPoints& Points);
  void Polygon(const TCanvasPoints& Points);
  void PolyBezier(const TCanvasPoints& Points);
  void PolyBezierTo(const TCanvasPoints& Points);

  // ---- ellipses
  void DrawEllipse(const TRectF& ARect, float AOpacity);
  void DrawEllipse(const TRectF& ARect, float AOpacity, TAMGPPen& ABrush);
  void FillEllipse(const TRectF& ARect, float AOpacity);
  void FillEllipse(const TRectF& ARect, float AOpacity, TAMGPBrush& ABrush);
  virtual void Ellipse(int X1, int Y1, int X2, int Y2, float Opacity);
  void Ellipse(int X1, int Y1, int X2, int Y2) { Ellipse(X1, Y1, X2, Y2, 1.0f); }

  // ---- rectangles
  void DrawRect(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners, float AOpacity,
                TAMCornerType ACornerType = TAMCornerType::ctRound);
  void DrawRect(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners, float AOpacity,
                TAMGPPen& ABrush, TAMCornerType ACornerType = TAMCornerType::ctRound);
  void FillRect(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners, float AOpacity,
                TAMCornerType ACornerType = TAMCornerType::ctRound);
  void FillRect(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners, float AOpacity,
                TAMGPBrush& ABrush, TAMCornerType ACornerType = TAMCornerType::ctRound);
  void FillRect(const TRectF& aRect, float Opacity);
  void FillRect(const TRect& Rect);
  void FrameRect(const TRect& Rect);
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void DrawDashRect(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners, float AOpacity,
                    TAMGPColor AColor);
  void DrawFocusRect(const TRectF& Rect);
  void DrawFocusRect(const TRect& Rect);
  void DrawRectSides(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners, float AOpacity,
                     const TAMSides& ASides, TAMCornerType ACornerType = TAMCornerType::ctRound);
  void DrawRectSides(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners, float AOpacity,
                     const TAMSides& ASides, TAMGPPen& ABrush, TAMCornerType ACornerType = TAMCornerType::ctRound);

  // ---- paths
  void DrawPath(TAMGPPath& APath, float AOpacity);
  void DrawPath(TAMGPPath& APath, float AOpacity, TAMGPPen& ABrush);
  void FillPath(TAMGPPath& APath, float AOpacity);
  void FillPath(TAMGPPath& APath, float AOpacity, TAMGPBrush& ABrush);
  void DrawPath(const TAMPathData& APath, float AOpacity);
  void DrawPath(const TAMPathData& APath, float AOpacity, TAMGPPen& ABrush);
  void FillPath(const TAMPathData& APath, float AOpacity);
  void FillPath(const TAMPathData& APath, float AOpacity, TAMGPBrush& ABrush);

  // ---- text
  virtual void FillText(const TRectF& ARect, const QString& AText, TAMGPStringFormat& StringFormat, TAMGPFont& Font,
                        float AOpacity);
  void FillText(const TRectF& ARect, const QString& AText, float AOpacity);
  virtual void FillText(const TRectF& ARect, const QString& AText, TAMGPStringFormat& StringFormat, float AOpacity);
  virtual void FillText(const TRectF& ARect, const QString& AText, bool WordWrap, float AOpacity,
                        const TGPFillTextFlags& Flags, TGPStringAlignment ATextAlign, TGPStringAlignment AVTextAlign);
  virtual void FillText(const TRectF& ARect, const QString& AText, bool WordWrap, float AOpacity,
                        const TGPFillTextFlags& Flags, TAMGPFont& Font, TGPStringAlignment ATextAlign,
                        TGPStringAlignment AVTextAlign);
  virtual void MeasureText(TRectF& ARect, const QString& AText, TAMGPStringFormat& StringFormat, TAMGPFont& Font);
  void MeasureText(TRectF& ARect, const QString& AText, TAMGPStringFormat& StringFormat);
  void MeasureText(TRectF& ARect, const QString& AText, bool WordWrap, const TGPFillTextFlags& Flags,
                   TGPStringAlignment ATextAlign, TGPStringAlignment AVTextAlign);
  void MeasureText(TRectF& ARect, const QString& AText, bool WordWrap, const TGPFillTextFlags& Flags, TAMGPFont& Font,
                   TGPStringAlignment ATextAlign, TGPStringAlignment AVTextAlign);
  TSize TextExtent(const QString& Text);
  float TextWidth(const QString& AText);
  float TextHeight(const QString& AText);
  void TextOut(float X, float Y, const QString& Text);
  void TextOut(int X, int Y, const QString& Text) { TextOut(static_cast<float>(X), static_cast<float>(Y), Text); }
  // Draws the text with the clip narrowed to Rect; the clip is as before
  // afterwards.
  void TextRect(const TRect& Rect, int X, int Y, const QString& Text);

  // ---- images
  void DrawImage(TAMGPImage& Image, const TRectF& aRect, float Opacity);
  void DrawImage(TAMGPImage& Image, float X, float Y, float Opacity);
  void DrawImage(TAMGPImage& Image, int X, int Y, const TRect& SrcRect, float Opacity, TGPUnit SrcUnit = uPixel);
  void DrawImage(TAMGPImage& Image, const TPointF& Point, const TRectF& SrcRect, float Opacity,
                 TGPUnit SrcUnit = uPixel);
  void DrawImage(TAMGPImage& Image, const TPoint& Point, const TRect& SrcRect, float Opacity, TGPUnit SrcUnit = uPixel);
  void DrawImage(TAMGPImage& Image, float X, float Y, const TRectF& SrcRect, float Opacity, TGPUnit SrcUnit = uPixel);
  void DrawImage(TAMGPImage& Image, const TRectF& DstRect, const TRectF& SrcRect, float Opacity,
                 TGPUnit SrcUnit = uPixel);
  void DrawImage(TAMGPImage& Image, const TRect& DstRect, const TRect& SrcRect, float Opacity,
                 TGPUnit SrcUnit = uPixel);
  // Points: upper-left, upper-right and lower-left corners of the
  // destination parallelogram (exactly three).
  void DrawImage(TAMGPImage& Image, const TGPPoints& Points, const TRectF& SrcRect, float Opacity,
                 TGPUnit SrcUnit = uPixel);
  void DrawImage(TAMGPImage& Image, const TCanvasPoints& Points, const TRect& SrcRect, float Opacity,
                 TGPUnit SrcUnit = uPixel);
  // Raw overloads: the caller's attributes (nil: none), callback and data
  // go to GDI+ unchanged; Points as above.
  void DrawImage(TAMGPImage& Image, const TFPoints& Points, float SrcX, float SrcY, float SrcWidth, float SrcHeight,
                 TGPUnit SrcUnit, TAMGPImageAttributes* ImageAttributes, GpImageAbort Callback, void* CallbackData);
  void DrawImage(TAMGPImage& Image, const TCanvasPoints& Points, int SrcX, int SrcY, int SrcWidth, int SrcHeight,
                 TGPUnit SrcUnit, TAMGPImageAttributes* ImageAttributes, GpImageAbort Callback, void* CallbackData);
  void DrawImage(TAMGPImage& Image, float DstX, float DstY, float DstWidth, float DstHeight, float SrcX, float SrcY,
                 float SrcWidth, float SrcHeight, TGPUnit SrcUnit, TAMGPImageAttributes* ImageAttributes,
                 GpImageAbort Callback, void* CallbackData);
  void DrawImage(TAMGPImage& Image, int DstX, int DstY, int DstWidth, int DstHeight, int SrcX, int SrcY, int SrcWidth,
                 int SrcHeight, TGPUnit SrcUnit, TAMGPImageAttributes* ImageAttributes, GpImageAbort Callback,
                 void* CallbackData);
  // Grey (0.3 R + 0.6 G + 0.1 B) and darkened (70 %) images; the effect
  // applies below opacity 1 only.
  void DrawImageGS(TAMGPImage& Image, const TRectF& DstRect, const TRectF& SrcRect, float Opacity,
                   TGPUnit SrcUnit = uPixel);
  void DrawImageST(TAMGPImage& Image, const TRectF& DstRect, const TRectF& SrcRect, float Opacity,
                   TGPUnit SrcUnit = uPixel);
  void DrawBitmap(const TBitmap& ABitmap, const TRectF& SrcRect, const TRectF& DstRect, float AOpacity, bool HighSpeed);
  void Draw(int X, int Y, const TBitmap& Graphic);
  void Draw(int X, int Y, const TIcon& Graphic);
  void Draw(int X, int Y, const TBitmap& Graphic, std::uint8_t Opacity);
  void Draw(int X, int Y, const TIcon& Graphic, std::uint8_t Opacity);

  // How many image-attributes objects the opacity image path has made (for
  // tests of the opacity protocol).
  int ImageAttributesMade() const { return FImageAttributesMade; }

 protected:
  virtual void InitCanvas();

 private:
  friend class TGPCanvasSaveState;
  friend class TGPCanvasRegion;  // tells the canvas of clip changes

  void ApplyPixelOffsetMode();
  void ApplyTextRenderingHint();
  void ApplyCompositingQuality();
  void ApplySmoothingMode();
  void ApplyTextContrast();
  void ApplyCompositingMode();
  void ApplyInterpolationMode();
  void ApplyPageScale();
  void ApplyMatrix();
  // Sets M as the native world transform through one native matrix kept
  // for it, instead of making one for every change.
  void SetNativeWorld(GpGraphics* G, const TMatrix& M);
  // Pushes every recorded mode and the matrix into a live native object.
  void PushRecordedState();
  TGPCanvasSaveState::TRecordedState RecordedState() const;
  void SetRecordedState(const TGPCanvasSaveState::TRecordedState& State);

  // Drawing helpers (gpcanvasdraw.cpp).
  void DrawRectShape(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners, float AOpacity,
                     TAMGPPen& APen, TAMCornerType ACornerType);
  void DrawPlainRect(const TRectF& ARect, float AOpacity, TAMGPPen& APen);
  void FillRoundRect(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners, float AOpacity,
                     TAMGPBrush& ABrush, TAMCornerType ACornerType);
  void FillPlainRect(const TRectF& ARect, float AOpacity, TAMGPBrush& ABrush);
  void FillRadialRect(const TRectF& R, float AOpacity, TAMGPBrush& ABrush);
  // The length in user units of one device pixel (0 under a collapsed
  // transform).
  float DevicePixelInUserUnits() const;
  void FillRadialPath(const TRectF& R, TAMGPPath& P, float AOpacity, TAMGPBrush& ABrush);
  // Whether the library moves fills by half a pixel (down and right) under
  // the current transform: it does while the transform does not scale.
  bool FillsAreOffset() const;
  // GdipFillPath without the outline libgdiplus adds to unscaled fills;
  // ClipIsSimple: the clip is none or one path, cheap for it to rebuild
  // (unknown: no clip counts as simple, any other does not).
  void FillNativePath(GpGraphics* G, GpBrush* Brush, TAMGPPath& Path, std::optional<bool> ClipIsSimple = {});
  // Makes the native object ready (raises when it cannot be made).
  GpGraphics* Ready();

  // Image helpers (gpcanvasimage.cpp).
  void DrawImageAlpha(TAMGPImage& Image, const TRectF& Dst, const TRectF& Src, float Opacity, TGPUnit SrcUnit,
                      const TAMGPColorMatrix& Matrix);
  void DrawImageAlphaI(TAMGPImage& Image, const TRect& Dst, const TRect& Src, float Opacity, TGPUnit SrcUnit);
  void DrawImagePointsAlpha(TAMGPImage& Image, const TGPPoints& Points, const TRectF& Src, float Opacity,
                            TGPUnit SrcUnit);
  void DrawImagePointsAlphaI(TAMGPImage& Image, const TCanvasPoints& Points, const TRect& Src, float Opacity,
                             TGPUnit SrcUnit);
  std::unique_ptr<TAMGPImageAttributes> OpacityAttributes(float Opacity, const TAMGPColorMatrix& Matrix);

  TGPCanvas();

  std::unique_ptr<TAMGPPen> FPen;
  std::unique_ptr<TAMGPFont> FFont;
  std::unique_ptr<TAMGPBrush> FBrush;
  TGPObjectRegistry FGPObjects;
  TPoint FPenPos;
  GpGraphics* FHandle = nullptr;
  HDC FHdc = nullptr;
  GpImage* FImage = nullptr;
  std::int8_t FPixelOffsetMode = 0;
  TGPTextRenderingHint FTextRenderingHint = trhSystemDefault;
  std::int8_t FCompositingQuality = 0;
  TMatrix FMatrix;
  TGPMatrixHandle FNativeWorld;
  std::int8_t FSmoothingMode = 0;
  TGPTextContrast FTextContrast = 0;
  TGPCompositingMode FCompositingMode = cmSourceOver;
  std::int8_t FInterpolationMode = 0;
  std::unique_ptr<TAMGPStringFormat> FStringFormat;
  float FPageScale = 1.0f;
  TGPUnit FPageUnit = uDisplay;
  std::unique_ptr<TGPCanvasRegion> FClipRegion;
  std::vector<std::unique_ptr<TGPCanvasSaveState>> FCanvasSaveData;
  // The saves still open, innermost last: the library's own (of
  // SaveCurrentState) and those of save states. A save state does not use
  // the library's save, which copies the clip every time and makes a stack
  // of 512 states (over 100 KiB) for every native graphics at its first
  // save, though most elements change neither clip nor modes: it keeps the
  // recorded settings, and the clip only once the clip changes inside it.
  // The library reuses state ids once a save is restored, so each save also
  // gets a serial of its own: a restore of a save that an outer restore
  // already discarded must not reach whatever save now holds that id.
  struct TOpenSave {
    std::uint64_t Serial = 0;
    std::optional<GpGraphicsState> NativeId;  // the library's save
    TGPCanvasSaveState::TRecordedState Recorded;
    std::shared_ptr<GpRegion> Clip;  // the clip when the save was taken
  };
  std::vector<TOpenSave> FOpenSaves;
  std::uint64_t FNextSerial = 1;
  // The records may differ from the native state (after the library
  // restored one of its saves): the next restore of a save state pushes
  // every setting.
  bool FNativeMayDiffer = false;
  // Opens a save: the library's (Id set) or a save state's; answers its
  // serial.
  std::uint64_t SaveNative(GpGraphicsState& Id);
  std::uint64_t SaveSettings();
  // Restores the open save of that serial (and discards those inside it);
  // false when it is no longer open. A save state's settings are put back
  // with it.
  bool RestoreNative(std::uint64_t Serial);
  // Called before the native clip changes: every open save state that has
  // no copy of the clip yet takes the clip as it is (as it was at its save).
  void ClipWillChange();
  std::shared_ptr<GpRegion> CopyNativeClip();
  void PutBackSettings(const TOpenSave& Save, bool WorldWasReset);
  // Frees the slots of save states whose native saves were discarded.
  void ReleaseDiscardedStates();
  int FImageAttributesMade = 0;
  // The objects the registry owns for the canvas (the paths of RSGPPath).
  std::vector<TAMGPGraphicsObject*> FOwned;
};

// The canvas drawing into Image, made on first use and kept by the image
// until its FreeHandle or destruction.
TGPCanvas& ImageCanvas(TAMGPImage& Image);

// Paints path data on a class-library canvas with its own pen, brush and
// polygon fill mode, the way the class library's path calls do: aliased,
// coordinates rounded to whole pixels. Nothing when Opacity is 0 or the path
// has fewer than two entries; any other opacity draws at full strength.
void PaintTo(const TAMPathData& Path, TCanvas& Canvas, bool Fill, float Opacity);
inline void DrawPath(const TAMPathData& Path, TCanvas& Canvas, float Opacity) { PaintTo(Path, Canvas, false, Opacity); }
inline void FillPath(const TAMPathData& Path, TCanvas& Canvas, float Opacity) { PaintTo(Path, Canvas, true, Opacity); }

}  // namespace mevane
