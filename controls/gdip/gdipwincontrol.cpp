#include "controls/gdip/gdipwincontrol.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace mevane {

TGDIPWinControl::TGDIPWinControl(QWidget* Parent) : QWidget(Parent) {
  // The class library reports every pointer move to a control, not only
  // those with a button held.
  setMouseTracking(true);
}

TGDIPWinControl::~TGDIPWinControl() { FreeBuffer(); }

void TGDIPWinControl::AdjustSize(int& AWidth, int& AHeight) const {
  if (FEqualDimensions) AWidth = AHeight;
}

void TGDIPWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AdjustSize(AWidth, AHeight);
  setGeometry(ALeft, ATop, std::max(AWidth, 0), std::max(AHeight, 0));
}

void TGDIPWinControl::SetEqualDimensions(bool Value) {
  if (Value == FEqualDimensions) return;
  FEqualDimensions = Value;
  SetBounds(x(), y(), width(), height());
  update();
}

void TGDIPWinControl::CreateBuffer() {
  if (FBuffer && FBuffer->Width() == width() && FBuffer->Height() == height() && FCanvas) return;
  FreeBuffer();
  FBuffer = std::make_unique<TDeviceContext>(width(), height());
  FBufferHasAlpha = FTransparent;
  GpGraphics* graphics = nullptr;
  CreateGraphicsFromDC(FBuffer.get(), &graphics);
  FCanvas = std::make_unique<TGPGraphics>(graphics);
}

void TGDIPWinControl::FreeBuffer() {
  FCanvas.reset();  // the graphics goes before the surface it draws on
  FBuffer.reset();
}

void TGDIPWinControl::PaintGP(TGPGraphics& Graphics) {
  const TGPHatchBrush checkerboard(gdip::HatchStyleLargeCheckerBoard, 0xFFFFFFFF, 0xFFD4D4D4);
  Graphics.FillRectangle(checkerboard, 0, 0, static_cast<float>(width()), static_cast<float>(height()));
}

bool TGDIPWinControl::PaintToBuffer() {
  if (width() <= 0 || height() <= 0) {
    FreeBuffer();
    return false;
  }
  CreateBuffer();
  PaintGP(*FCanvas);
  return true;
}

void TGDIPWinControl::paintEvent(QPaintEvent*) {
  if (!PaintToBuffer()) return;
  QImage pixels = FBuffer->Image();
  if (!FBufferHasAlpha) {
    // A buffer without alpha: the pixels count as opaque, as a 32-bit RGB
    // bitmap's do.
    pixels = QImage(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(), QImage::Format_RGB32);
  }
  QPainter painter(this);
  painter.drawImage(0, 0, pixels);
}

void TGDIPWinControl::resizeEvent(QResizeEvent* Event) {
  int w = width();
  int h = height();
  AdjustSize(w, h);
  if (w != width() || h != height()) {
    resize(std::max(w, 0), std::max(h, 0));  // comes back here with the settled size
    return;
  }
  Resize();
  QWidget::resizeEvent(Event);
}

TShiftState TGDIPWinControl::ShiftOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  TShiftState shift;
  if (Modifiers & Qt::ShiftModifier) shift.Include(ssShift);
  if (Modifiers & Qt::AltModifier) shift.Include(ssAlt);
  if (Modifiers & Qt::ControlModifier) shift.Include(ssCtrl);
  if (Buttons & Qt::LeftButton) shift.Include(ssLeft);
  if (Buttons & Qt::RightButton) shift.Include(ssRight);
  if (Buttons & Qt::MiddleButton) shift.Include(ssMiddle);
  return shift;
}

TMouseButton TGDIPWinControl::ButtonOf(Qt::MouseButton Button) {
  switch (Button) {
    case Qt::RightButton:
      return mbRight;
    case Qt::MiddleButton:
      return mbMiddle;
    default:
      return mbLeft;
  }
}

void TGDIPWinControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TGDIPWinControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TGDIPWinControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TGDIPWinControl::mousePressEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  MouseDown(ButtonOf(Event->button()), ShiftOf(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

void TGDIPWinControl::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  MouseDown(ButtonOf(Event->button()), ShiftOf(Event->modifiers(), Event->buttons()).Include(ssDouble), p.x(), p.y());
}

void TGDIPWinControl::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  MouseUp(ButtonOf(Event->button()), ShiftOf(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

void TGDIPWinControl::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  MouseMove(ShiftOf(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

}  // namespace mevane
