/*
 * Gives mouse input to widgets that Qt's own mouse delivery skips, through an event filter on
 * their parent. A control attaches the filter when it gets a windowed parent; the filter hit-tests
 * the parent's mouse events and re-sends them to the chosen control, whose handlers fire its
 * callbacks. The pressed and the hovered control are the filter's main state: a press captures the
 * mouse, and a change of hover drives enter, leave and the cursor shown on the parent.
 */
#include "platform/qt/vclcontrols.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace mevane {

std::optional<Qt::CursorShape> CursorShape(TCursor Cursor) {
  switch (Cursor) {
    case crNone:
      return Qt::BlankCursor;
    case crArrow:
      return Qt::ArrowCursor;
    case crCross:
      return Qt::CrossCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    case crSizeNESW:
      return Qt::SizeBDiagCursor;
    case crSizeNS:
      return Qt::SizeVerCursor;
    case crSizeNWSE:
      return Qt::SizeFDiagCursor;
    case crSizeWE:
      return Qt::SizeHorCursor;
    case crUpArrow:
      return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
      return Qt::WaitCursor;
    case crDrag:
      return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo:
      return Qt::ForbiddenCursor;
    case crHSplit:
      return Qt::SplitHCursor;
    case crVSplit:
      return Qt::SplitVCursor;
    case crMultiDrag:
      return Qt::DragCopyCursor;
    case crAppStart:
      return Qt::BusyCursor;
    case crHelp:
      return Qt::WhatsThisCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crSizeAll:
      return Qt::SizeAllCursor;
    default:
      return std::nullopt;
  }
}

// ---- graphic control ------------------------------------------------------

TGraphicControl::TGraphicControl(QWidget* AParent) : QWidget(AParent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // What the dispatcher delivers stays with the control.
  setAttribute(Qt::WA_NoMousePropagation);
  setMouseTracking(true);
  if (AParent) {
    AttachToParent();
    setVisible(true);
  }
}

TGraphicControl::~TGraphicControl() = default;

// Right and bottom are exclusive, unlike QRect::right(): left 10 with width 20 gives 30 here,
// where QRect::right() gives 29.
TRect TGraphicControl::BoundsRect() const {
  const QRect g = geometry();
  return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// An inverted rectangle collapses to zero size: Left 50 and Right 40 give width 0, not -10.
void TGraphicControl::SetBoundsRect(const TRect& Value) {
  setGeometry(Value.Left, Value.Top, std::max(Value.Right - Value.Left, 0), std::max(Value.Bottom - Value.Top, 0));
}

void TGraphicControl::AttachToParent() {
  // Graphic controls take no mouse input from Qt, so only a windowed parent
  // can dispatch it.
  QWidget* parent = parentWidget();
  if (parent && !dynamic_cast<TGraphicControl*>(parent)) TGraphicControlDispatcher::Attach(parent);
}

bool TGraphicControl::HitTest(int X, int Y) { return X >= 0 && Y >= 0 && X < width() && Y < height(); }

bool TGraphicControl::event(QEvent* Event) {
  // Qt sends ParentChange after the move, so parentWidget() is already the new parent.
  if (Event->type() == QEvent::ParentChange) AttachToParent();
  return QWidget::event(Event);
}

void TGraphicControl::mousePressEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  if (Event->button() == Qt::LeftButton) FClicked = true;
  if (OnMouseDown) OnMouseDown(this, Event->button(), Event->modifiers(), p.x(), p.y());
  Event->accept();
}

// A click needs a left press and a left release inside the rectangle; after dragging out, only
// OnMouseUp fires. The test uses rect(), not HitTest, so a release on a spot HitTest refuses still
// clicks. The flag is cleared before the callbacks run.
void TGraphicControl::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  const bool click = FClicked && Event->button() == Qt::LeftButton && rect().contains(p);
  if (Event->button() == Qt::LeftButton) FClicked = false;
  if (OnMouseUp) OnMouseUp(this, Event->button(), Event->modifiers(), p.x(), p.y());
  if (click && OnClick) OnClick(this);
  Event->accept();
}

// Qt sends a double click in place of the second press, so FClicked stays unset and the release
// that follows raises no second OnClick.
void TGraphicControl::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (OnDblClick) OnDblClick(this);
  Event->accept();
}

void TGraphicControl::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  if (OnMouseMove) OnMouseMove(this, Event->modifiers(), p.x(), p.y());
  Event->accept();
}

void TGraphicControl::enterEvent(QEnterEvent*) {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TGraphicControl::leaveEvent(QEvent*) {
  if (OnMouseLeave) OnMouseLeave(this);
}

// ---- dispatcher -----------------------------------------------------------

TGraphicControlDispatcher* TGraphicControlDispatcher::Attach(QWidget* Parent) {
  // Reusing the dispatcher found among the children keeps a parent with many controls from
  // filtering, and so delivering, each event more than once.
  for (QObject* child : Parent->children())
    if (auto* existing = dynamic_cast<TGraphicControlDispatcher*>(child)) return existing;
  // The parent owns the dispatcher (Qt parent ownership).
  return new TGraphicControlDispatcher(Parent);
}

TGraphicControlDispatcher::TGraphicControlDispatcher(QWidget* Parent) : QObject(Parent), FParent(Parent) {
  setObjectName(QStringLiteral("TGraphicControlDispatcher"));
  Parent->setMouseTracking(true);
  Parent->installEventFilter(this);
}

TGraphicControl* TGraphicControlDispatcher::ControlAt(const QPoint& Pos) const {
  const QObjectList& children = FParent->children();
  // Later children lie on top, hence the reverse walk. With Pos (35, 12), a control at (30, 10) is
  // asked about (5, 2); if it refuses, the search goes on below it.
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    auto* control = dynamic_cast<TGraphicControl*>(*it);
    if (!control || control->isHidden() || !control->isEnabled()) continue;
    const QPoint local = Pos - control->pos();
    if (control->HitTest(local.x(), local.y())) return control;
  }
  return nullptr;
}

// Only the local position is rewritten; scene and global positions stay as they were. sendEvent
// delivers before it returns, so the copy can live on the stack.
void TGraphicControlDispatcher::Forward(TGraphicControl* Target, QMouseEvent* Event) {
  const QPointF local = Event->position() - QPointF(Target->pos());
  QMouseEvent copy(Event->type(), local, Event->scenePosition(), Event->globalPosition(), Event->button(),
                   Event->buttons(), Event->modifiers(), Event->pointingDevice());
  QCoreApplication::sendEvent(Target, &copy);
}

// The old control gets its leave before FHover changes, and the new one its enter after. The
// cursor is refreshed even when the hover stays the same, so a Cursor value changed meanwhile
// shows at the next move.
void TGraphicControlDispatcher::SetHover(TGraphicControl* Control, const QPointF& GlobalPos) {
  if (FHover.data() != Control) {
    if (TGraphicControl* old = FHover.data()) {
      QEvent leave(QEvent::Leave);
      QCoreApplication::sendEvent(old, &leave);
    }
    FHover = Control;
    if (Control) {
      const QPointF local = Control->mapFromGlobal(GlobalPos);
      QEnterEvent enter(local, local, GlobalPos);
      QCoreApplication::sendEvent(Control, &enter);
    }
  }
  ShowCursorOf(Control);
}

void TGraphicControlDispatcher::ShowCursorOf(TGraphicControl* Control) {
  const std::optional<Qt::CursorShape> shape = Control ? CursorShape(Control->Cursor()) : std::nullopt;
  if (shape) {
    // The parent's cursor is saved only on the first override. Going straight from one control to
    // another must not save the first control's shape as the parent's own.
    if (!FCursorShown) {
      FParentHadCursor = FParent->testAttribute(Qt::WA_SetCursor);
      FParentCursor = FParent->cursor();
      FCursorShown = true;
    }
    FParent->setCursor(*shape);
  } else if (FCursorShown) {
    FCursorShown = false;
    // A parent that had no cursor of its own goes back to inheriting one; setting the saved shape
    // would pin it.
    if (FParentHadCursor)
      FParent->setCursor(FParentCursor);
    else
      FParent->unsetCursor();
  }
}

bool TGraphicControlDispatcher::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != FParent) return false;
  switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      // While a control is pressed, a second button goes to it as well, wherever the pointer is.
      TGraphicControl* target = FPressed ? FPressed.data() : ControlAt(mouse->position().toPoint());
      if (!target) return false;
      FPressed = target;
      SetHover(target, mouse->globalPosition());
      Forward(target, mouse);
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      // During a drag the hover is left alone, so neither enter, leave nor cursor changes until
      // the release.
      if (FPressed) {
        Forward(FPressed.data(), mouse);
        return true;
      }
      TGraphicControl* hit = ControlAt(mouse->position().toPoint());
      SetHover(hit, mouse->globalPosition());
      if (!hit) return false;
      Forward(hit, mouse);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      if (!FPressed) return false;
      TGraphicControl* target = FPressed.data();
      // buttons() lists what is still held after this release: with left and right down, letting
      // go of left keeps the capture. The capture ends before forwarding, and the hover is then
      // worked out afresh from the release point.
      if (mouse->buttons() == Qt::NoButton) FPressed = nullptr;
      Forward(target, mouse);
      if (!FPressed) SetHover(ControlAt(mouse->position().toPoint()), mouse->globalPosition());
      return true;
    }
    case QEvent::Leave:
      // Leaving the parent in mid-drag keeps the hover. The event is passed on in either case, so
      // the parent sees its own leave.
      if (!FPressed) SetHover(nullptr, {});
      return false;
    case QEvent::ToolTip: {
      auto* help = static_cast<QHelpEvent*>(Event);
      TGraphicControl* hit = ControlAt(help->pos());
      if (!hit) return false;
      if (hit->ShowHint() && !hit->Hint().isEmpty())
        QToolTip::showText(help->globalPos(), hit->Hint(), FParent);
      else
        QToolTip::hideText();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace mevane
