#pragma once
// Stand-ins for the class library's windowless controls: cursor identifiers,
// the graphic control (a control without a window of its own that paints on
// its parent), and the mouse dispatcher that gives graphic controls their
// own hit test.
//
// Contract:
// - A graphic control is a QWidget with no background of its own (no
//   autoFillBackground, no WA_OpaquePaintEvent): the backing store paints
//   the parent first, and the control paints over it.
// - Qt hands a mouse event to the topmost child whose rectangle holds the
//   point, so overlapping graphic controls would shadow each other. Every
//   graphic control is therefore transparent for Qt's mouse delivery
//   (WA_TransparentForMouseEvents), and its windowed parent carries one
//   TGraphicControlDispatcher (an event filter with mouse tracking). The
//   dispatcher asks the visible graphic children, top to bottom, whether
//   they take the point (HitTest, in client coordinates), keeps the pressed
//   control as the target until the last button is released, synthesises
//   enter and leave, and shows the hit control's Cursor and hint. Points no
//   control takes reach the parent as usual.
// - A graphic control's Qt parent owns it; creation order is stacking order.
// - Main thread only.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/core/types.h"

namespace mevane {

// The class library's cursor identifiers.
using TCursor = std::int16_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;

// The Qt shape of a cursor identifier; none for crDefault (the parent's own
// cursor stays) and for identifiers the class library does not define.
std::optional<Qt::CursorShape> CursorShape(TCursor Cursor);

class TGraphicControl : public QWidget {
 public:
  using TNotifyEvent = std::function<void(TGraphicControl* Sender)>;
  using TMouseEvent =
      std::function<void(TGraphicControl* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;
  using TMouseMoveEvent = std::function<void(TGraphicControl* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;

  // Visible, as the class library's controls are; with a parent, the parent
  // gets its dispatcher.
  explicit TGraphicControl(QWidget* AParent = nullptr);
  ~TGraphicControl() override;

  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value) { FCursor = Value; }
  // The hint is the widget's tool tip; the dispatcher shows it.
  QString Hint() const { return toolTip(); }
  void SetHint(const QString& Value) { setToolTip(Value); }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value) { FShowHint = Value; }

  // The control's rectangle in its parent's coordinates, and its client
  // rectangle (0, 0, width, height).
  TRect BoundsRect() const;
  void SetBoundsRect(const TRect& Value);
  TRect ClientRect() const { return {0, 0, width(), height()}; }

  // Whether the control takes the mouse at client point (X, Y): by default
  // anywhere inside its client rectangle.
  virtual bool HitTest(int X, int Y);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

 protected:
  bool event(QEvent* Event) override;
  // The dispatcher delivers these; each one fires its event and accepts.
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;

 private:
  void AttachToParent();
  TCursor FCursor = crDefault;
  bool FShowHint = true;
  // A left press inside the control arms the click of the next release.
  bool FClicked = false;
};

// The mouse dispatcher of one windowed parent (see the contract above). The
// parent owns it; Attach makes it once per parent.
class TGraphicControlDispatcher : public QObject {
 public:
  static TGraphicControlDispatcher* Attach(QWidget* Parent);
  // The topmost visible graphic child of the parent that takes the point
  // (in the parent's coordinates), or nil.
  TGraphicControl* ControlAt(const QPoint& Pos) const;
  TGraphicControl* Hovered() const { return FHover.data(); }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  explicit TGraphicControlDispatcher(QWidget* Parent);
  void Forward(TGraphicControl* Target, QMouseEvent* Event);
  void SetHover(TGraphicControl* Control, const QPointF& GlobalPos);
  void ShowCursorOf(TGraphicControl* Control);

  QWidget* FParent;
  QPointer<TGraphicControl> FPressed;
  QPointer<TGraphicControl> FHover;
  bool FCursorShown = false;
  bool FParentHadCursor = false;
  QCursor FParentCursor;
};

}  // namespace mevane
