/*
 * Draws a push button from up to three pictures rendered from an SVG store. Setting the store or
 * an index renders the pictures at once through UpdateCache, and Paint lets EnsureCache render
 * them again when one is missing or has the wrong size. paintEvent goes through PaintToImage, so
 * the widget and a caller asking for the pixels get the same drawing from one reused surface.
 */
#include "controls/svg/svgbutton.h"

#include <QPainter>

#include "graphics/canvas/gpcanvas.h"
#include "svg/elements/svgrender.h"

namespace mevane {

namespace {

// The grey and shaded forms take effect only below opacity 1.
constexpr float EffectOpacity = 0.99f;

}  // namespace

TSVGButton::TSVGButton(QWidget* Parent) : TGDIPSVGWinControl(Parent) {
  SetBounds(x(), y(), 120, 35);
}

TSVGButton::~TSVGButton() = default;

void TSVGButton::SetImages(TSVGImages* Value) {
  FImages = Value;
  UpdateCache();
  InvalidateCache();
}

void TSVGButton::SetImageIndex(TLook Look, int Value) {
  // An index outside the store is accepted: it gives no picture until the store has such an item.
  if (FImageIndex[Look] == Value) return;
  FImageIndex[Look] = Value;
  UpdateCache();
  InvalidateCache();
}

void TSVGButton::SetLayout(TButtonLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  update();
}

void TSVGButton::SetShowFocus(bool Value) {
  if (Value == FShowFocus) return;
  FShowFocus = Value;
  update();
}

void TSVGButton::UpdateCache() {
  // Without a usable store the old pictures stay; EnsureCache tries again at the next paint.
  if (!FImages || FImages->Busy()) return;
  FUpdating = true;
  for (std::unique_ptr<TAMGPBitmap>& picture : FCache) picture.reset();
  try {
    for (std::size_t look = 0; look < FCache.size(); ++look) {
      const int index = FImageIndex[look];
      if (index < 0 || index >= FImages->Count() || width() <= 0 || height() <= 0) continue;
      auto picture = std::make_unique<TAMGPBitmap>(static_cast<unsigned>(width()), static_cast<unsigned>(height()));
      DrawSVGToImage(*picture, &FImages->Items().GetItem(index)->SVG());
      FCache[look] = std::move(picture);
    }
  } catch (...) {
    // Paint draws nothing while the flag is set, so it must be cleared on failure too, or the
    // button would stay blank.
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

void TSVGButton::EnsureCache() {
  if (!FImages || FImages->Busy()) return;
  for (std::size_t look = 0; look < FCache.size(); ++look) {
    const int index = FImageIndex[look];
    if (index < 0 || index >= FImages->Count()) continue;
    TAMGPBitmap* picture = FCache[look].get();
    if (!picture || static_cast<int>(picture->Width()) != width() || static_cast<int>(picture->Height()) != height()) {
      // One call renders all the looks, so the first mismatch ends the search.
      UpdateCache();
      return;
    }
  }
}

void TSVGButton::Paint(TDeviceContext& DC) {
  if (!FImages || FUpdating) return;
  EnsureCache();
  const TRectF r{0, 0, static_cast<float>(width()), static_cast<float>(height())};
  TGPCanvas canvas(&DC);
  const auto draw = [&](TLook Look) -> TAMGPBitmap* { return FCache[Look].get(); };
  // The order ranks the states: disabled wins over pressed, and pressed over hovered.
  if (!isEnabled()) {
    if (TAMGPBitmap* picture = draw(lkNormal)) canvas.DrawImageGS(*picture, r, r, EffectOpacity);
  } else if (FDown) {
    if (TAMGPBitmap* picture = draw(lkDown)) canvas.DrawImage(*picture, r, r, 1);
  } else if (FMouseInside) {
    if (TAMGPBitmap* picture = draw(lkHover)) canvas.DrawImageST(*picture, r, r, EffectOpacity);
  } else {
    if (TAMGPBitmap* picture = draw(lkNormal)) canvas.DrawImage(*picture, r, r, 1);
  }
  // The focus: the system's dotted rectangle along the edge, on the pixels'
  // centres.
  if (FFocused && FShowFocus && isEnabled()) canvas.DrawFocusRect(TRectF{0.5f, 0.5f, r.Right - 0.5f, r.Bottom - 0.5f});
}

QImage TSVGButton::PaintToImage() {
  if (width() <= 0 || height() <= 0) {
    FSurface.reset();
    return QImage();
  }
  // A surface of the right size is cleared before reuse; otherwise transparent parts of the
  // pictures would show the previous paint.
  if (!FSurface || FSurface->Width() != width() || FSurface->Height() != height())
    FSurface = std::make_unique<TDeviceContext>(width(), height());
  else
    FSurface->Clear();
  Paint(*FSurface);
  FValidCache = true;
  return FSurface->Image();
}

void TSVGButton::paintEvent(QPaintEvent*) {
  const QImage pixels = PaintToImage();
  if (pixels.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, pixels);
}

// The pictures keep their old size here; EnsureCache notices the difference when the button is
// next painted.
void TSVGButton::Resize() { InvalidateCache(); }

}  // namespace mevane
