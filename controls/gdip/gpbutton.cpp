/*
 * Paints a push button from a cached set of GDI+ brushes, pens, paths and a font, and clicks it
 * when its caption's accelerator is typed. Changes that affect these objects mark the cache stale;
 * the next PaintGP has RebuildCache make the whole set anew, with the places of the parts taken
 * from ButtonLayout, and then marks it valid. The image bitmap lives outside that cache and is
 * remade when the list or the index changes. Showing, hiding, recaptioning or destroying the
 * button also refreshes the window's accelerator filter, held through a QPointer because the
 * filter may go first.
 */
#include "controls/gdip/gpbutton.h"

#include <algorithm>
#include <cmath>

#include "controls/gdip/gpaccelerators.h"

namespace mevane {

namespace {

// Glass band: white that grows towards 46 % of the height and ends sharply at 52 %.
constexpr GpARGB kGlassColors[] = {0x00FFFFFF, 0x96FFFFFF, 0x00FFFFFF, 0x00FFFFFF};
// Pairs entry by entry with kGlassColors. RebuildCache passes the count 4 by hand, so both arrays
// and that number must change together.
constexpr float kGlassPositions[] = {0.0f, 0.46f, 0.52f, 1.0f};

// Takes the vertical resolution, since the caption size that depends on it is derived from the
// button's height.
int ScreenDpi() {
  float x = 96, y = 96;
  ScreenLogicalDpi(x, y);
  return static_cast<int>(std::lround(y));
}

int FontStyleOf(const TFont& Font) {
  int style = gdip::FontStyleRegular;
  if (Font.Style.Contains(fsBold)) style |= gdip::FontStyleBold;
  if (Font.Style.Contains(fsItalic)) style |= gdip::FontStyleItalic;
  if (Font.Style.Contains(fsUnderline)) style |= gdip::FontStyleUnderline;
  return style;
}

// The family of Name; "Arial" when GDI+ resolves the name to another family
// (it substitutes instead of failing) or lacks the style.
std::unique_ptr<TGPFontFamily> CaptionFontFamily(const QString& Name, int Style) {
  auto family = std::make_unique<TGPFontFamily>(Name.toStdU16String());
  const QString resolved = QString::fromStdU16String(family->GetFamilyName());
  // The comparison ignores case, so "arial" resolving to "Arial" keeps the family found.
  if (!family->Native() || resolved.compare(Name, Qt::CaseInsensitive) != 0 || !family->IsStyleAvailable(Style))
    family = std::make_unique<TGPFontFamily>(u"Arial");
  return family;
}

}  // namespace

int MulDiv(int A, int B, int C) {
  if (C == 0) return -1;
  const std::int64_t n = static_cast<std::int64_t>(A) * B;
  const std::int64_t c = C;
  const bool negative = (n < 0) != (c < 0);
  // Adds half the divisor before dividing, with everything doubled to stay in integers: 5 * 1 / 2
  // gives (10 + 2) / 4 = 3. The sign is put back afterwards, so -5 gives -3. The 64-bit product of
  // two ints cannot overflow.
  const std::int64_t q = (std::llabs(n) * 2 + std::llabs(c)) / (std::llabs(c) * 2);
  return static_cast<int>(negative ? -q : q);
}

// In "Save && E&xit" the pair is skipped as a whole and the answer is "x". A lone "&" at the very
// end has no character after it, so the loop stops before it.
QChar CaptionHotkey(const QString& Caption) {
  for (qsizetype i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != QLatin1Char('&')) continue;
    if (Caption[i + 1] == QLatin1Char('&')) {
      ++i;  // "&&" is a plain ampersand
      continue;
    }
    return Caption[i + 1];
  }
  return QChar();
}

// Bitmap is emptied first, so each early return leaves it nil. The index is checked here because
// GetIcon raises an exception for one outside the list.
void ImageListBitmap(IGPImageList* List, int Index, std::unique_ptr<TGPBitmap>& Bitmap) {
  Bitmap.reset();
  if (!List || Index < 0 || Index >= List->Count()) return;
  TIcon icon;
  List->GetIcon(Index, icon);
  // The icon's pixels are premultiplied while the bitmap is declared as plain ARGB, so the
  // conversion below also undoes the premultiplication.
  if (icon.Image.isNull()) return;
  // The bitmap gets its own copy of the pixels: the icon goes away here.
  const QImage pixels = icon.Image.convertToFormat(QImage::Format_ARGB32);
  Bitmap = TGPBitmap::CopyOf(pixels.width(), pixels.height(), static_cast<int>(pixels.bytesPerLine()),
                             gdip::PixelFormat32bppARGB, pixels.constBits());
}

TGPButton::TGPButton(QWidget* Parent) : TGPCustomButton(Parent) {
  FFontHoverColor = FFont.Color;
  FCaption = objectName();
  // Keeps Resize from invalidating the cache while the starting size is set.
  DisableCache = true;
  SetBounds(x(), y(), 120, 35);
  DisableCache = false;
}

// The refresh is queued rather than run here, so that it happens after the destructor has finished
// and the filter no longer meets a half-destroyed button.
TGPButton::~TGPButton() { RefreshAccelerators(true); }

// The immediate form looks up the filter of the present window and remembers it. The deferred form
// uses the remembered one, so it reaches the window the button was last shown in. With no filter
// remembered, or one already deleted, it does nothing.
void TGPButton::RefreshAccelerators(bool Later) {
  if (!Later) {
    auto* filter = TGPAcceleratorFilter::ForWindow(window());
    FAccelerators = filter;
    if (filter) filter->Refresh();
  } else if (auto* filter = qobject_cast<TGPAcceleratorFilter*>(FAccelerators.data())) {
    // Dropped when the window (and with it the filter) goes first.
    QMetaObject::invokeMethod(
        filter, [filter] { filter->Refresh(); }, Qt::QueuedConnection);
  }
}

void TGPButton::SetCorners(TAnchors Value) {
  if (Value == FCorners) return;
  FCorners = Value;
  InvalidateCache();
}

void TGPButton::SetCaption(const QString& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  InvalidateCache();
  // A hidden button can wait: showEvent refreshes the accelerators when it appears.
  if (isVisible()) RefreshAccelerators(false);
}

void TGPButton::SetFont(const TFont& Value) {
  // Only assignment to itself is skipped; an equal font from elsewhere still costs a rebuild of
  // the cache.
  if (&Value == &FFont) return;
  FFont = Value;
  InvalidateCache();
}

void TGPButton::SetGDIFontCollection(const TGPFontCollection* Value) {
  if (Value == FfontCollection) return;
  // Only the pointer is kept and RebuildCache reads it again each time, so the collection must
  // outlive the button or be set to nil first.
  FfontCollection = Value;
  InvalidateCache();
}

// FImages is a raw pointer that says nothing about deletion; the QPointer beside it turns null
// when the list goes, and then the list counts as none.
IGPImageList* TGPButton::Images() const { return FImagesObject ? FImages : nullptr; }

void TGPButton::SetImages(IGPImageList* Value) {
  // Compares with Images() and not FImages, so a new list that happens to lie at a deleted one's
  // address is still taken over.
  if (Value == Images()) return;
  FImages = Value;
  FImagesObject = Value ? Value->ImageListObject() : nullptr;
  RebuildImage();
  InvalidateCache();
}

// Has no check for an equal value, so setting the same index again fetches the picture anew. The
// layout depends on the list's item size but not on the index, so a plain repaint is enough.
void TGPButton::SetImageIndex(int Value) {
  FImageIndex = Value;
  RebuildImage();
  update();
}

void TGPButton::RebuildImage() { ImageListBitmap(Images(), FImageIndex, FImage); }

// PaintGP takes a set focuspath or gdifont as the sign to draw the focus or the caption, so both
// must be emptied here before RebuildCache decides afresh.
void TGPButton::FreeCache() {
  path.reset();
  fontbrush.reset();
  APen.reset();
  linGrBrush.reset();
  glassbrush.reset();
  gdifont.reset();
  fontFamily.reset();
  stringformat.reset();
  focuspath.reset();
  focuspen.reset();
}

void TGPButton::Resize() {
  if (!DisableCache) InvalidateCache();
}

TGPButtonLayout TGPButton::ButtonLayout() const { return ButtonLayout(ScreenDpi()); }

// With the default 120 x 35, bevel 2, spacings 5 and no list, the face is (2, 2, 116, 31) and the
// caption rectangle (8, 8, 106, 21). A list of 16 x 16 items at the left moves the caption to X 24
// with width 90 and puts the image at (8, 9). A press adds 1 to the Y of both.
TGPButtonLayout TGPButton::ButtonLayout(int Dpi) const {
  TGPButtonLayout l;
  const int w = width();
  const int h = height();
  const int bw = FBevelWidth;
  const auto f = [](int v) { return static_cast<float>(v); };
  l.R = {f(bw), f(bw), f(w - 2 * bw), f(h - 2 * bw)};
  l.R2 = {1, 1, f(w - 2), f(h - 1)};
  // The radius is a percentage of the face height, not a pixel count: 2 of a face 31 high is 0.62,
  // which rounds to 1.
  l.CornerSize = static_cast<int>(std::nearbyint(static_cast<double>(h - 2 * bw) * FCornerRadius / 100.0));
  const int tH = bw + FHorizontalSpacing;
  const int tV = bw + FVerticalSpacing;
  const int down = FDown ? 1 : 0;
  l.TextRect = {f(tH + 1), f(tV + 1 + down), f(w - 2 * tH), f(h - 2 * tV)};
  IGPImageList* list = Images();
  const int lw = list ? list->Width() : 0;
  const int lh = list ? list->Height() : 0;
  if (list && FLayout == blGlyphLeft) {
    l.TextRect.X += f(lw);
    l.TextRect.Width -= f(lw);
  } else if (list && FLayout == blGlyphTop) {
    l.TextRect.X = 0;
    l.TextRect.Width = f(w);
    l.TextRect.Y += f(lh);
    l.TextRect.Height -= f(lh);
  }
  l.Alignment = list && FLayout != blGlyphTop ? gdip::StringAlignmentNear : gdip::StringAlignmentCenter;
  // The font size is a percentage of the height; with the image on top, of the height left below
  // it: 35 gives 10, and 35 less a 16 pixel image gives 5.
  const int size = list && FLayout == blGlyphTop ? FFontRatio * (h - lh) / 100 : h * FFontRatio / 100;
  // Scales points down as the resolution rises, so that the caption keeps about the same height in
  // pixels: 10 stays 10 at 96 dpi and becomes 7 at 144.
  l.FontSize = Dpi > 0 ? MulDiv(size, 96, Dpi) : size;
  switch (FLayout) {
    case blGlyphLeft:
      l.ImagePos = {f(tH + 1), f((h - lh) / 2 + down)};
      break;
    case blGlyphTop:
      l.ImagePos = {f((w - lw) / 2), f(bw + FVerticalSpacing + down)};
      break;
    // The mirror images of the two above.
    case blGlyphRight:
      l.ImagePos = {f(w - tH - 1 - lw), f((h - lh) / 2 + down)};
      break;
    case blGlyphBottom:
      l.ImagePos = {f((w - lw) / 2), f(h - bw - FVerticalSpacing - lh + down)};
      break;
  }
  return l;
}

std::u16string TGPButton::CaptionFamily() const { return fontFamily ? fontFamily->GetFamilyName() : std::u16string(); }

// Frees everything, then builds it from the present state, size and resolution. FValidCache is
// left to PaintGP, so an exception on the way leads to another rebuild at the next paint.
void TGPButton::RebuildCache() {
  FreeCache();
  const bool enabled = isEnabled();
  // Disabled wins over hovered, here and in the bevel and gradient colours below.
  const TColor fontColor = !enabled ? FDisabledFontColor : FMouseInside ? FFontHoverColor : FFont.Color;
  fontbrush = std::make_unique<TGPSolidBrush>(ColorToARGB(255, fontColor));
  APen = std::make_unique<TGPPen>(ColorToARGB(255, enabled && FMouseInside ? FBevelActiveColor : FBevelColor),
                                  static_cast<float>(FBevelWidth));
  FCachedLayout = ButtonLayout(ScreenDpi());
  const TGPButtonLayout& l = FCachedLayout;
  const TColor start = !enabled ? FDisabledColor : FMouseInside ? FHStartColor : FStartColor;
  const TColor end = !enabled ? FDisabledColor : FMouseInside ? FHEndColor : FEndColor;
  linGrBrush = std::make_unique<TGPLinearGradientBrush>(l.R, ColorToARGB(255, start), ColorToARGB(255, end), 90);
  // The two colours only serve to construct the brush; the four interpolation colours set next
  // replace them.
  glassbrush = std::make_unique<TGPLinearGradientBrush>(l.R2, kGlassColors[0], kGlassColors[3], 90);
  glassbrush->SetInterpolationColors(kGlassColors, kGlassPositions, 4);
  const GpRect face{static_cast<int>(l.R.X), static_cast<int>(l.R.Y), static_cast<int>(l.R.Width),
                    static_cast<int>(l.R.Height)};
  path = RoundRectPath(face, l.CornerSize, FCorners);
  if (FFocused && FShowFocus && enabled) {
    // The focus: a dotted outline in the caption's colour, inside the face
    // and following its corners.
    const int inset = FBevelWidth + 1;
    // With the default size and bevel the inset is 3 and the face (2, 2, 116, 31) gives (5, 5,
    // 110, 25). A button too small for that gets no focus outline.
    const GpRect inner{face.X + inset, face.Y + inset, face.Width - 2 * inset, face.Height - 2 * inset};
    if (inner.Width > 0 && inner.Height > 0) {
      focuspath = RoundRectPath(inner, std::max(2, l.CornerSize - 2 * inset), FCorners);
      // Every other pixel, as the system's focus rectangle.
      const TGPHatchBrush dots(gdip::HatchStyle50Percent, ColorToARGB(255, fontColor), 0);
      focuspen = std::make_unique<TGPPen>(dots, 1.0f);
    }
  }

  const int style = FontStyleOf(FFont);
  fontFamily = CaptionFontFamily(FFont.Name, style);
  // A collection that has a family overrides the font's name, while the font's style still
  // applies.
  if (FfontCollection && FfontCollection->GetFamilyCount() >= 1) {
    std::vector<TGPFontFamily> families = FfontCollection->GetFamilies();
    if (!families.empty())
      fontFamily = std::make_unique<TGPFontFamily>(families.front().GetFamilyName(), FfontCollection);
  }
  stringformat = std::make_unique<TGPStringFormat>();
  stringformat->SetAlignment(l.Alignment);
  stringformat->SetLineAlignment(gdip::StringAlignmentCenter);
  stringformat->SetHotkeyPrefix(gdip::HotkeyPrefixShow);
  // The size is the button's own (never the published font's); a button too
  // low for a caption of at least one point draws none.
  if (l.FontSize > 0) gdifont = std::make_unique<TGPFont>(*fontFamily, static_cast<float>(l.FontSize), style);
  FCacheSize = size();
}

void TGPButton::PaintGP(TGPGraphics& Graphics) {
  Graphics.SetCompositingQuality(gdip::CompositingQualityHighQuality);
  Graphics.SetSmoothingMode(gdip::SmoothingModeAntiAlias);
  Graphics.Clear(0);
  // The size is compared as well, because Resize does not mark the cache stale while DisableCache
  // is set.
  if (!FValidCache || FCacheSize != size()) RebuildCache();
  Graphics.SetTextRenderingHint(tFontAliased ? gdip::TextRenderingHintAntiAlias : gdip::TextRenderingHintSystemDefault);
  const TGPButtonLayout& l = FCachedLayout;
  // The order decides what covers what: the glass lies over the image, while focus and caption
  // come on top of the glass and stay unveiled.
  Graphics.FillPath(*linGrBrush, *path);
  if (Images()) {
    // An image that could not be made before, for instance because the list was still empty, is
    // tried again at each paint.
    if (!FImage) RebuildImage();
    if (FImage) Graphics.DrawImage(*FImage, l.ImagePos.X, l.ImagePos.Y);
  }
  if (FGlass) Graphics.FillPath(*glassbrush, *path);
  if (FBevel) Graphics.DrawPath(*APen, *path);
  if (focuspath) {
    // Aliased, so that every dot is a whole pixel.
    Graphics.SetSmoothingMode(gdip::SmoothingModeNone);
    Graphics.DrawPath(*focuspen, *focuspath);
    Graphics.SetSmoothingMode(gdip::SmoothingModeAntiAlias);
  }
  if (gdifont && !FCaption.isEmpty())
    Graphics.DrawString(FCaption.toStdU16String(), *gdifont, l.TextRect, stringformat.get(), *fontbrush);
  FValidCache = true;
}

bool TGPButton::DialogChar(QChar Key) {
  const QChar hotkey = CaptionHotkey(FCaption);
  if (hotkey.isNull() || hotkey.toUpper() != Key.toUpper() || !isVisible() || !isEnabled()) return false;
  // Click may run a handler that deletes the button; after that no member may be touched. The
  // repaint before it is immediate so that the pressed look shows while the handler runs.
  QPointer<TGPButton> self(this);
  FDown = true;
  InvalidateCache();
  repaint();
  Click();
  if (!self) return true;
  FDown = false;
  InvalidateCache();
  repaint();
  return true;
}

void TGPButton::showEvent(QShowEvent* Event) {
  TGPCustomButton::showEvent(Event);
  // Looks the filter up anew at every show, since the button may have been moved to another window
  // while hidden.
  RefreshAccelerators(false);
}

void TGPButton::hideEvent(QHideEvent* Event) {
  TGPCustomButton::hideEvent(Event);
  RefreshAccelerators(true);
}

}  // namespace mevane
