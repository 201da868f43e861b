#pragma once
// The base of the GDI+-painted controls (slider, push button, SVG button).
//
// A descendant draws only in PaintGP, into a GDI+ graphics object on a back
// buffer of the control's size (a device context: a premultiplied image with
// a GDI+ bitmap over it at the screen's logical resolution); paintEvent
// blits the buffer. The control fills no background of its own, so the
// parent shows beneath whatever PaintGP leaves transparent. The buffer is
// kept while the size stays and made anew at the first paint after a size
// change; a control of zero width or height has no buffer and paints nothing.
//
// Size rules (EqualDimensions, and what a descendant adds in AdjustSize) hold
// for every geometry change, SetBounds and Qt's own (layouts, setGeometry).
// Main thread only.

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/core/classes.h"
#include "platform/core/sets.h"
#include "platform/dc/devicecontext.h"
#include "platform/gdiplus/gdipclasses.h"
#include "platform/qt/vclgraphics.h"

namespace mevane {

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag, 16>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// Key is Qt's key code; a handler that sets it to 0 keeps the key from the
// control's own handling.
using TKeyEvent = std::function<void(TObject* Sender, int& Key, TShiftState Shift)>;
// Key is the character the key types.
using TKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;

class TGDIPWinControl : public QWidget, public TPersistent {
  Q_OBJECT

 public:
  explicit TGDIPWinControl(QWidget* Parent = nullptr);
  ~TGDIPWinControl() override;

  // Moves and sizes the control; with EqualDimensions the width is AHeight.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  void SetWidth(int AWidth) { SetBounds(x(), y(), AWidth, height()); }
  void SetHeight(int AHeight) { SetBounds(x(), y(), width(), AHeight); }

  bool EqualDimensions() const { return FEqualDimensions; }
  void SetEqualDimensions(bool Value);
  // A buffer with an alpha channel; takes effect when the buffer is next made.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }

  // Makes the buffer when needed and runs PaintGP on it, as a paint does
  // before its blit; false (and no buffer) for a control of zero size.
  bool PaintToBuffer();
  // The back buffer as last painted (nil before the first paint).
  const TDeviceContext* Buffer() const { return FBuffer.get(); }
  // Whether the current buffer keeps alpha (the Transparent of its making).
  bool BufferHasAlpha() const { return FBufferHasAlpha; }

  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

 protected:
  virtual void CreateBuffer();
  virtual void FreeBuffer();
  // Draws the whole control; the base shows a checkerboard.
  virtual void PaintGP(TGPGraphics& Graphics);
  // The size rules; the base applies EqualDimensions (width := height).
  virtual void AdjustSize(int& AWidth, int& AHeight) const;
  // After a size change has been applied.
  virtual void Resize() {}
  // The class library's mouse methods: they fire the events; descendants
  // call them first.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);

  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;

  static TShiftState ShiftOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);
  static TMouseButton ButtonOf(Qt::MouseButton Button);

  std::unique_ptr<TGPGraphics> FCanvas;
  std::unique_ptr<TDeviceContext> FBuffer;
  bool FTransparent = false;
  bool FEqualDimensions = false;

 private:
  bool FBufferHasAlpha = false;
  TColor FColor = 0x800000;
};

}  // namespace mevane
