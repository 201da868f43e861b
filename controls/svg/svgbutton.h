#pragma once
// TSVGButton: a push button drawn only from pictures: three items of an SVG
// icon store for the normal, hover and pressed looks, rendered at the
// button's size. A disabled button shows the normal look in grey, a hovered
// one the hover look shaded. It has no caption.
//
// A look is rendered when the store or an index is set, and again at paint
// when it is missing (the store was filled or Busy when it was set) or was
// rendered at another size than the button has now.
//
// A click (press and release on the button, Space or Enter while focused)
// sets the result of the dialog the button lies on to ModalResult when that
// is not 0 (which closes it), then fires OnClick.
//
// Main thread only.

#include <QPointer>
#include <array>
#include <memory>

#include "controls/gdip/gdipwincontrol.h"
#include "controls/gdip/gpbutton.h"
#include "controls/svg/svgimages.h"
#include "graphics/gdiplus/gpimage.h"

namespace mevane {

// The SVG button's base is the GDI+ control base itself.
using TGDIPSVGWinControl = TGDIPWinControl;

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
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);

  bool Down() const { return FDown; }
  bool MouseInside() const { return FMouseInside; }
  // The rendered picture of a look (nil when none is rendered).
  const TAMGPBitmap* Picture(TLook Look) const { return FCache[Look].get(); }

  // Sets the dialog's result, then fires OnClick.
  virtual void Click();
  // Paints the button as its paint event does and answers the pixels
  // (premultiplied ARGB; a null image for a button of zero size).
  QImage PaintToImage();

  TNotifyEvent OnClick;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  void SetImageIndex(TLook Look, int Value);
  // Renders the looks whose index names an item of the store.
  void UpdateCache();
  // Renders again when a look with an item is missing or of another size.
  void EnsureCache();
  void Paint(TDeviceContext& DC);
  void InvalidateCache();
  void PointerLeft();

  bool FMouseInside = false;
  bool FValidCache = false;
  bool FFocused = false;
  bool FDown = false;
  TModalResult FModalResult = mrNone;
  bool FShowFocus = true;
  QPointer<TSVGImages> FImages;
  bool FUpdating = false;
  std::array<std::unique_ptr<TAMGPBitmap>, 3> FCache;
  std::array<int, 3> FImageIndex{-1, -1, -1};
  TButtonLayout FLayout = blGlyphLeft;
  bool FTabStop = true;
  std::unique_ptr<TDeviceContext> FSurface;
};

}  // namespace mevane
