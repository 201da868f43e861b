#pragma once
// A GDI+-painted push button: a rounded rectangle filled with a vertical
// two-colour gradient, an optional glass highlight, a bevel outline, a
// caption ("&" marks the accelerator, drawn underlined) and an optional
// image from an image list. Normal, hovered and disabled states have their
// own colours; a press moves caption and image down one pixel; with
// ShowFocus the focused button shows a dotted outline inside its face. The
// drawing objects are cached until something that changes them changes.
//
// The caption's accelerator clicks it too (see gpcustombutton.h for the
// click). Accelerators work bare when the focused control leaves the key
// alone, and with Alt (see gpaccelerators.h).
//
// Main thread only.

#include <QPointer>
#include <QString>
#include <memory>

#include "controls/gdip/gdiphelpers.h"
#include "controls/gdip/gpcustombutton.h"
#include "controls/gdip/gpimagelist.h"

namespace mevane {

enum TButtonLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// Where the parts of the button lie, in client pixels.
struct TGPButtonLayout {
  GpRectF R{};         // the face (inset by the bevel width)
  GpRectF R2{};        // the glass band's gradient rectangle
  int CornerSize = 0;  // of the rounded corners
  GpRectF TextRect{};  // the caption's layout rectangle
  GpPointF ImagePos{};
  int FontSize = 0;   // caption size in points; 0: no caption is drawn
  int Alignment = 0;  // the caption's horizontal string alignment
};

// Frees Bitmap, then, when List is set and 0 <= Index < its count, makes it
// a bitmap of its own pixels holding the list's item Index.
void ImageListBitmap(IGPImageList* List, int Index, std::unique_ptr<TGPBitmap>& Bitmap);

// The Windows rounding of a * b / c (halves away from zero; -1 when c is 0).
int MulDiv(int A, int B, int C);

// The accelerator character of a caption ("&x"; "&&" is a plain "&"), or
// a null character when there is none.
QChar CaptionHotkey(const QString& Caption);

class TGPButton : public TGPCustomButton {
  Q_OBJECT

 public:
  explicit TGPButton(QWidget* Parent = nullptr);
  ~TGPButton() override;

  bool Glass() const { return FGlass; }
  void SetGlass(bool Value) { SetField(FGlass, Value); }
  TAnchors Corners() const { return FCorners; }
  void SetCorners(TAnchors Value);
  bool Bevel() const { return FBevel; }
  void SetBevel(bool Value) { SetField(FBevel, Value); }
  TColor BevelColor() const { return FBevelColor; }
  void SetBevelColor(TColor Value) { SetField(FBevelColor, Value); }
  TColor BevelActiveColor() const { return FBevelActiveColor; }
  void SetBevelActiveColor(TColor Value) { SetField(FBevelActiveColor, Value); }
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value) { SetField(FBevelWidth, Value); }
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  TColor StartColor() const { return FStartColor; }
  void SetStartColor(TColor Value) { SetField(FStartColor, Value); }
  TColor EndColor() const { return FEndColor; }
  void SetEndColor(TColor Value) { SetField(FEndColor, Value); }
  TColor StartHoverColor() const { return FHStartColor; }
  void SetStartHoverColor(TColor Value) { SetField(FHStartColor, Value); }
  TColor EndHoverColor() const { return FHEndColor; }
  void SetEndHoverColor(TColor Value) { SetField(FHEndColor, Value); }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value);
  bool FontAliasing() const { return tFontAliased; }
  void SetFontAliasing(bool Value) { SetField(tFontAliased, Value); }
  TColor FontHoverColor() const { return FFontHoverColor; }
  void SetFontHoverColor(TColor Value) { SetField(FFontHoverColor, Value); }
  bool Shadow() const { return FShadow; }
  void SetShadow(bool Value) { SetField(FShadow, Value); }
  TColor DisabledColor() const { return FDisabledColor; }
  void SetDisabledColor(TColor Value) { SetField(FDisabledColor, Value); }
  TColor DisabledFontColor() const { return FDisabledFontColor; }
  void SetDisabledFontColor(TColor Value) { SetField(FDisabledFontColor, Value); }
  bool ShowFocus() const { return FShowFocus; }
  void SetShowFocus(bool Value) { SetField(FShowFocus, Value); }
  int HorizontalSpacing() const { return FHorizontalSpacing; }
  void SetHorizontalSpacing(int Value) { SetField(FHorizontalSpacing, Value); }
  int VerticalSpacing() const { return FVerticalSpacing; }
  void SetVerticalSpacing(int Value) { SetField(FVerticalSpacing, Value); }
  int CornerRadius() const { return FCornerRadius; }
  void SetCornerRadius(int Value) { SetField(FCornerRadius, Value); }
  // An optional collection whose first family names the caption font; not owned.
  const TGPFontCollection* GDIFontCollection() const { return FfontCollection; }
  void SetGDIFontCollection(const TGPFontCollection* Value);
  int FontRatio() const { return FFontRatio; }
  void SetFontRatio(int Value) { SetField(FFontRatio, Value); }
  // The image list; not owned (a deleted list counts as none).
  IGPImageList* Images() const;
  void SetImages(IGPImageList* Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value) { SetField(FLayout, Value); }
  // The item shown; a negative index shows none.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);

  bool ValidCache() const { return FValidCache; }
  // The image as a bitmap (nil without one).
  const TGPBitmap* Image() const { return FImage.get(); }
  // The places of face, glass, caption and image for a screen of Dpi pixels
  // per inch (the screen's own by default).
  TGPButtonLayout ButtonLayout() const;
  TGPButtonLayout ButtonLayout(int Dpi) const;
  // The family the caption is drawn in (empty before the first paint).
  std::u16string CaptionFamily() const;

  // The caption's accelerator was typed: the button clicks when Key is its
  // accelerator (any case) and it can take the focus; answers whether it did.
  bool DialogChar(QChar Key);

 protected:
  void PaintGP(TGPGraphics& Graphics) override;
  void Resize() override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 private:
  template <typename T>
  void SetField(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    InvalidateCache();
  }
  void FreeCache();
  void RebuildCache();
  void RebuildImage();
  // Lets the window's accelerators follow this button's caption and
  // visibility (at once, or once the current event is done).
  void RefreshAccelerators(bool Later);

  const TGPFontCollection* FfontCollection = nullptr;
  bool DisableCache = false;
  TColor FStartColor = 0xC0C0C0;
  TColor FEndColor = 0x808080;
  TColor FHStartColor = 0xC0C0C0;
  TColor FHEndColor = 0x808080;
  bool FBevel = true;
  bool FShadow = false;
  TColor FDisabledColor = 0x808080;
  TColor FBevelColor = 0xFFFFFF;
  TColor FBevelActiveColor = 0xFF0000;
  TColor FFontHoverColor = clBlack;
  int FBevelWidth = 2;
  int FVerticalSpacing = 5;
  int FHorizontalSpacing = 5;
  bool tFontAliased = true;
  bool FShowFocus = true;
  TColor FDisabledFontColor = 0xC0C0C0;
  bool FGlass = true;
  int FCornerRadius = 2;
  QString FCaption;
  TFont FFont;
  int FFontRatio = 30;
  TAnchors FCorners = AllCorners;
  IGPImageList* FImages = nullptr;
  QPointer<QObject> FImagesObject;
  TButtonLayout FLayout = blGlyphLeft;
  int FImageIndex = 0;
  std::unique_ptr<TGPBitmap> FImage;
  QPointer<QObject> FAccelerators;  // the filter of the window last shown in

  // The cached drawing objects, rebuilt together.
  std::unique_ptr<TGPGraphicsPath> path;
  std::unique_ptr<TGPSolidBrush> fontbrush;
  std::unique_ptr<TGPPen> APen;
  std::unique_ptr<TGPLinearGradientBrush> linGrBrush;
  std::unique_ptr<TGPLinearGradientBrush> glassbrush;
  std::unique_ptr<TGPFontFamily> fontFamily;
  std::unique_ptr<TGPFont> gdifont;
  std::unique_ptr<TGPStringFormat> stringformat;
  // The focus outline, while the button has the focus and ShowFocus is set.
  std::unique_ptr<TGPGraphicsPath> focuspath;
  std::unique_ptr<TGPPen> focuspen;
  TGPButtonLayout FCachedLayout;
  QSize FCacheSize;
};

}  // namespace mevane
