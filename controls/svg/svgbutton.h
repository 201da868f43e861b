#pragma once
// TSVGButton: a push button drawn only from pictures: three items of an SVG
// icon store for the normal, hover and pressed looks, rendered at the
// button's size. A disabled button shows the normal look in grey, a hovered
// one the hover look shaded; with ShowFocus the focused button shows a
// dotted rectangle along its edge. It has no caption.
//
// A look is rendered when the store or an index is set, and again at paint
// when it is missing (the store was filled or Busy when it was set) or was
// rendered at another size than the button has now.
//
// Pressing, hovering, focus and the click are the shared ones of
// gpcustombutton.h.
//
// Main thread only.

#include <QPointer>
#include <array>
#include <memory>

#include "controls/gdip/gpcustombutton.h"
#include "controls/gdip/gpbutton.h"
#include "controls/svg/svgimages.h"
#include "graphics/gdiplus/gpimage.h"

namespace mevane {

// The SVG button's base is the shared GDI+ push button base.
using TGDIPSVGWinControl = TGPCustomButton;

class TSVGButton : public TGDIPSVGWinControl {
  Q_OBJECT

 public:
  // The three looks, in the order of their pictures.
  enum TLook : std::uint8_t { lkNormal, lkHover, lkDown };

  explicit TSVGButton(QWidget* Parent = nullptr);
  ~TSVGButton() override;

  // The store; not owned (a deleted store counts as none).
  TSVGImages* Images() const { return FImages.data(); }
  void SetImages(TSVGImages* Value);
  int ImageIndexNormal() const { return FImageIndex[lkNormal]; }
  void SetImageIndexNormal(int Value) { SetImageIndex(lkNormal, Value); }
  int ImageIndexHover() const { return FImageIndex[lkHover]; }
  void SetImageIndexHover(int Value) { SetImageIndex(lkHover, Value); }
  int ImageIndexDown() const { return FImageIndex[lkDown]; }
  void SetImageIndexDown(int Value) { SetImageIndex(lkDown, Value); }
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  bool ShowFocus() const { return FShowFocus; }
  void SetShowFocus(bool Value);

  // The rendered picture of a look (nil when none is rendered).
  const TAMGPBitmap* Picture(TLook Look) const { return FCache[Look].get(); }

  // Paints the button as its paint event does and answers the pixels
  // (premultiplied ARGB; a null image for a button of zero size).
  QImage PaintToImage();

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void Resize() override;

 private:
  void SetImageIndex(TLook Look, int Value);
  // Renders the looks whose index names an item of the store.
  void UpdateCache();
  // Renders again when a look with an item is missing or of another size.
  void EnsureCache();
  void Paint(TDeviceContext& DC);

  bool FShowFocus = true;
  QPointer<TSVGImages> FImages;
  bool FUpdating = false;
  std::array<std::unique_ptr<TAMGPBitmap>, 3> FCache;
  std::array<int, 3> FImageIndex{-1, -1, -1};
  TButtonLayout FLayout = blGlyphLeft;
  std::unique_ptr<TDeviceContext> FSurface;
};

}  // namespace mevane
