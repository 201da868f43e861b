#include "controls/skin/formskin.h"

#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QWhatsThis>
#include <QWidget>
#include <algorithm>

#include "controls/skin/skindata.h"
#include "platform/qt/windowdrag.h"

namespace mevane {

namespace {

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top); }

TPoint ToTPoint(QPoint P) { return {P.x(), P.y()}; }

// Codes the skin handles a left press on: the caption buttons and plug-ins.
bool IsSkinCode(int Code) {
  return Code == htMinButton || Code == htMaxButton || Code == htClose || Code == htHelp || Code > 100;
}

// The buttons a window's flags allow. Without any hint of its own a window
// gets Qt's defaults: minimise and maximise, except on a dialog, a sheet or a
// tool window.
TBorderIcons BorderIconsOf(Qt::WindowFlags Flags) {
  constexpr Qt::WindowFlags ownHints = Qt::CustomizeWindowHint | Qt::FramelessWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                                       Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint;
  if (!(Flags & ownHints)) {
    const Qt::WindowType type = Qt::WindowType(int(Flags & Qt::WindowType_Mask));
    const bool plain = type != Qt::Dialog && type != Qt::Sheet && type != Qt::Tool;
    return {plain, plain};
  }
  return {Flags.testFlag(Qt::WindowMinimizeButtonHint), Flags.testFlag(Qt::WindowMaximizeButtonHint)};
}

Qt::CursorShape EdgeCursor(Qt::Edges Edges) {
  const bool left = Edges & Qt::LeftEdge;
  const bool right = Edges & Qt::RightEdge;
  const bool top = Edges & Qt::TopEdge;
  const bool bottom = Edges & Qt::BottomEdge;
  if ((left && top) || (right && bottom)) return Qt::SizeFDiagCursor;
  if ((right && top) || (left && bottom)) return Qt::SizeBDiagCursor;
  if (left || right) return Qt::SizeHorCursor;
  return Qt::SizeVerCursor;
}

}  // namespace

TskForm::TskForm(QWidget* AOwner) : FControl(AOwner), FParentForm(AOwner ? AOwner->window() : nullptr) {
  FToolbar = std::make_unique<TcpToolbar>(this);
  QWidget* form = FParentForm;
  if (!form) return;
  FWidth = form->width();
  FHeight = form->height();
  // Taken before the hints go: the caption draws what the window allowed.
  FBorderIcons = BorderIconsOf(form->windowFlags());

  // Min and max button hints beside the frameless flag bring the system
  // frame back under some window managers.
  const Qt::WindowFlags flags = (form->windowFlags() & ~Qt::WindowMinMaxButtonsHint) | Qt::FramelessWindowHint;
  if (flags != form->windowFlags()) {
    const bool wasVisible = form->isVisible();
    form->setWindowFlags(flags);
    if (wasVisible) form->show();
  }
  form->setContentsMargins(skFrameLeft, skCaptionHeight, skFrameRight, skFrameBottom);

  // Owned by the form as its child; the skin removes it when it goes.
  auto* frame = new QWidget(form);
  frame->setObjectName(QStringLiteral("skinFrame"));
  frame->setMouseTracking(true);
  FFrame = frame;
  form->installEventFilter(this);
  frame->installEventFilter(this);
  ChangeSize();
  frame->show();
  frame->raise();
}

TskForm::~TskForm() {
  FToolbar.reset();
  if (FParentForm) FParentForm->removeEventFilter(this);
  if (FFrame) {
    FFrame->removeEventFilter(this);
    FFrame->hide();
    // Later: the frame child may be the receiver of the event being handled.
    FFrame->deleteLater();
  }
}

bool TskForm::Sizeable() const { return FParentForm && FParentForm->minimumSize() != FParentForm->maximumSize(); }

bool TskForm::Resizable() const { return Sizeable() && !FParentForm->isMaximized(); }

QSize TskForm::SmallIconSize() const {
  const QStyle* style = FParentForm ? FParentForm->style() : QApplication::style();
  const int size = style ? style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, FParentForm) : 0;
  if (size <= 0) return QSize(skButtonWidth, skButtonHeight);
  return QSize(size, size);
}

TCaptionMetrics TskForm::Metrics() const {
  TCaptionMetrics m;
  if (FParentForm) {
    m.Size = {FParentForm->width(), FParentForm->height()};
    m.Maximized = FParentForm->isMaximized();
  }
  m.BorderIcons = FBorderIcons;
  const QSize icon = SmallIconSize();
  m.IconSize = {icon.width(), icon.height()};
  m.ToolbarVisible = FToolbar && FToolbar->Visible();
  if (FToolbar) {
    const TRect& border = FToolbar->Border();
    m.ToolbarSize = {border.Right - border.Left, border.Bottom - border.Top};
  }
  return m;
}

void TskForm::RepaintFrame() {
  if (FFrame) FFrame->update();
}

const QImage& TskForm::SmallIcon() {
  const QIcon icon = FParentForm ? FParentForm->windowIcon() : QIcon();
  if (!FIconTaken || icon.cacheKey() != FIconHandle) {
    FIconHandle = icon.cacheKey();
    FIconTaken = true;
    FIcon = QImage();
    if (!icon.isNull()) {
      const QSize size = SmallIconSize();
      FIcon = icon.pixmap(size, 1.0).toImage();
      if (!FIcon.isNull() && FIcon.size() != size)
        FIcon = FIcon.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
  }
  return FIcon;
}

// ---- the hook ----

bool TskForm::eventFilter(QObject* Watched, QEvent* Event) { return DoHandleMessage(Watched, Event); }

bool TskForm::DoHandleMessage(QObject* Receiver, QEvent* Event) {
  FHandled = false;
  const QPointer<TskForm> alive(this);
  if (Receiver == FFrame) {
    HandleFrameEvent(Event);
  } else if (Receiver == FParentForm) {
    HandleFormEvent(Event);
  }
  // A handler may have freed the skin (Close runs the window's close
  // handlers); only handled events get that far.
  if (!alive) return true;
  return FHandled;
}

void TskForm::HandleFormEvent(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::Paint:
      // The client background; the window then paints its own content over
      // it (the event goes on).
      PaintClient();
      break;
    case QEvent::Resize:
      WindowPosChanged(static_cast<QResizeEvent*>(Event)->size());
      break;
    case QEvent::Move: {
      const QPoint pos = static_cast<QMoveEvent*>(Event)->pos();
      FLeft = pos.x();
      FTop = pos.y();
      break;
    }
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
    case QEvent::WindowStateChange:
      RepaintFrame();
      break;
    case QEvent::WindowDeactivate:
      // Active and inactive look alike; only the hover goes.
      ClearHot();
      break;
    case QEvent::ChildAdded: {
      // A child placed over the frame must not cover it.
      QObject* child = static_cast<QChildEvent*>(Event)->child();
      if (FFrame && child != FFrame && child->isWidgetType()) FFrame->raise();
      break;
    }
    default:
      break;
  }
}

void TskForm::HandleFrameEvent(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::Paint: {
      QPainter painter(FFrame);
      PaintNC(painter);
      FHandled = true;
      break;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      // Set first: the handler may free the skin.
      mouse->accept();
      FHandled = true;
      if (Event->type() == QEvent::MouseMove) {
        MouseMove(mouse);
      } else if (Event->type() == QEvent::MouseButtonPress) {
        MousePress(mouse);
      } else if (Event->type() == QEvent::MouseButtonRelease) {
        MouseRelease(mouse);
      } else {
        MouseDoubleClick(mouse);
      }
      break;
    }
    case QEvent::Leave:
      ClearHot();
      if (FFrame) FFrame->unsetCursor();
      FHandled = true;
      break;
    default:
      break;
  }
}

void TskForm::PaintClient() {
  QPainter painter(FParentForm);
  painter.fillRect(ToQRect(ClientRect({FParentForm->width(), FParentForm->height()})), ColorToQColor(skClientColor));
}

// ---- size and region ----

void TskForm::WindowPosChanged(QSize Size) {
  if (FChangeSizeCalled) return;
  if (Size.width() == FWidth && Size.height() == FHeight) return;
  FWidth = Size.width();
  FHeight = Size.height();
  ChangeSize();
}

void TskForm::ChangeSize() {
  QWidget* form = FParentForm;
  if (!form) return;
  FChangeSizeCalled = true;
  const TSize size{form->width(), form->height()};
  FRegion = WindowRegion(size);
  form->setMask(FRegion);
  if (FFrame) {
    FFrame->setGeometry(form->rect());
    FFrame->setMask(FRegion - QRegion(ToQRect(ClientRect(size))));
  }
  FChangeSizeCalled = false;
  RepaintFrame();
}

// ---- painting ----

void TskForm::PaintNC(QPainter& DC) {
  if (!FParentForm) return;
  const TCaptionMetrics m = Metrics();
  const QRect window(0, 0, m.Size.cx, m.Size.cy);
  DC.save();
  DC.setClipRegion(QRegion(window) - QRegion(ToQRect(ClientRect(m.Size))));
  DC.fillRect(window, ColorToQColor(skFrameColor));

  const TRect iconRect = IconRect(m);
  const QImage& icon = SmallIcon();
  if (!icon.isNull()) DC.drawImage(QPoint(iconRect.Left, iconRect.Top), icon);

  for (int slot = 0; slot < ButtonCount(m); ++slot) {
    const TFormButtonKind kind = ButtonKind(m, slot);
    const int code = FormButtonHitCode(kind);
    const TSkinIndicator state = FHotHit == code ? (FPressedHit == code ? siPressed : siHover) : siInactive;
    SkinData::DrawButton(DC, kind, state, ButtonRect(m, slot));
  }

  TRect area = TextArea(m);
  if (m.ToolbarVisible && !IsRectEmpty(area)) {
    const TRect bar = ToolbarRect(m);
    FToolbar->SetOffset({bar.Left, bar.Top});
    DC.save();
    if (area.Right - area.Left < m.ToolbarSize.cx) DC.setClipRect(ToQRect(area), Qt::IntersectClip);
    DC.translate(bar.Left, bar.Top);
    FToolbar->Paint(DC);
    DC.restore();
    area.Left += m.ToolbarSize.cx + 3;
  }
  if (!IsRectEmpty(area)) {
    DC.setClipRect(ToQRect(area), Qt::IntersectClip);
    DC.setPen(ColorToQColor(skCaptionTextColor));
    DC.setFont(FParentForm->font());
    DC.drawText(ToQRect(area), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                CaptionText(FParentForm->windowTitle()));
  }
  DC.restore();
}

// ---- the caption's mouse messages ----

int TskForm::NCHitTest(TPoint P) {
  const TCaptionMetrics m = Metrics();
  const int code = HitTestCaption(P, m);
  if (code == htCaptionToolbar) {
    // From the current caption: maximising moves its left edge.
    const TRect bar = ToolbarRect(m);
    FToolbar->SetOffset({bar.Left, bar.Top});
  }
  if (code != FHotHit) {
    if (FHotHit == htCaptionToolbar) FToolbar->MouseLeave();
    FHotHit = code;
    RepaintFrame();
  }
  return code;
}

void TskForm::NCMouseMove(TPoint P, int Code) {
  if (Code == htCaptionToolbar) {
    FToolbar->HandleMessage(cmMouseMove, P);
  } else if (FPressedHit != 0 && FPressedHit != Code) {
    FPressedHit = 0;
  }
}

bool TskForm::NCLButtonDown(TPoint P, int Code) {
  if (!IsSkinCode(Code)) return false;
  if (Code != FPressedHit) {
    FPressedHit = Code;
    if (Code == htCaptionToolbar) FToolbar->HandleMessage(cmLButtonDown, P);
    RepaintFrame();
  }
  return true;
}

void TskForm::NCLButtonUp(TPoint P) {
  if (FPressedHit == 0) return;
  const int pressed = FPressedHit;
  FPressedHit = 0;
  RepaintFrame();
  if (pressed != FHotHit) return;
  // Each action may run the window's handlers, which may free the skin:
  // nothing of it is touched afterwards.
  switch (pressed) {
    case htMinButton:
      Minimize();
      break;
    case htMaxButton:
      Maximize();
      break;
    case htClose:
      FParentForm->close();
      break;
    case htHelp:
      QWhatsThis::enterWhatsThisMode();
      break;
    case htCaptionToolbar:
      FToolbar->HandleMessage(cmLButtonUp, P);
      break;
    default:
      break;
  }
}

void TskForm::ClearHot() {
  if (FHotHit == 0) return;
  if (FHotHit == htCaptionToolbar) FToolbar->MouseLeave();
  FHotHit = 0;
  RepaintFrame();
}

void TskForm::Minimize() {
  FPressedHit = 0;
  FHotHit = 0;
  QWidget* form = FParentForm;
  if (form->isMinimized()) {
    form->showNormal();
  } else {
    form->showMinimized();
  }
}

void TskForm::Maximize() {
  FPressedHit = 0;
  FHotHit = 0;
  QWidget* form = FParentForm;
  if (form->isMaximized()) {
    form->showNormal();
  } else {
    form->showMaximized();
  }
}

// ---- pointer events of the frame child ----

void TskForm::MouseMove(QMouseEvent* Event) {
  // A release the window never got (the window manager took the pointer)
  // ends the drag here.
  if (!(Event->buttons() & Qt::LeftButton)) EndDrag();
  const QPoint global = Event->globalPosition().toPoint();
  if (FDrag == TDragMode::Pending && (Event->buttons() & Qt::LeftButton) &&
      (global - FDragStartGlobal).manhattanLength() >= QApplication::startDragDistance()) {
    BeginMove(global);
  }
  if (FDrag == TDragMode::Move || FDrag == TDragMode::Resize) {
    DragTo(global);
    return;
  }
  const TPoint p = ToTPoint(Event->position().toPoint());
  const int code = NCHitTest(p);
  NCMouseMove(p, code);
  UpdateCursor(p);
}

void TskForm::MousePress(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  const TPoint p = ToTPoint(Event->position().toPoint());
  const int code = NCHitTest(p);
  if (NCLButtonDown(p, code)) return;
  // What the system does with a press outside the buttons: resize at an
  // edge, move from the caption, nothing elsewhere.
  const QPoint global = Event->globalPosition().toPoint();
  const Qt::Edges edges = FrameEdgesAt(p, {FParentForm->width(), FParentForm->height()}, Resizable());
  if (edges) {
    BeginResize(edges, global);
  } else if (PtInRect(CaptionRect(Metrics()), p)) {
    FDrag = TDragMode::Pending;
    FDragStartGlobal = global;
  }
}

void TskForm::MouseRelease(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  EndDrag();
  const TPoint p = ToTPoint(Event->position().toPoint());
  NCHitTest(p);
  NCLButtonUp(p);
}

void TskForm::MouseDoubleClick(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  const TPoint p = ToTPoint(Event->position().toPoint());
  const int code = NCHitTest(p);
  // On a button the second click is a press like the first.
  if (NCLButtonDown(p, code)) return;
  EndDrag();
  if (Sizeable() && FBorderIcons.Maximize &&
      !FrameEdgesAt(p, {FParentForm->width(), FParentForm->height()}, Resizable()) &&
      PtInRect(CaptionRect(Metrics()), p)) {
    Maximize();
  }
}

void TskForm::UpdateCursor(TPoint P) {
  if (!FFrame) return;
  const Qt::Edges edges = FrameEdgesAt(P, {FParentForm->width(), FParentForm->height()}, Resizable());
  if (edges) {
    FFrame->setCursor(EdgeCursor(edges));
  } else {
    FFrame->unsetCursor();
  }
}

void TskForm::BeginMove(QPoint GlobalPos) {
  // The window manager takes the pointer: the release may never come back.
  FPressedHit = 0;
  FDrag = TDragMode::None;
  const bool maximized = FParentForm->isMaximized();
  // Measured from the press, not from where the pointer left the drag
  // distance behind: the point pressed stays under the pointer.
  if (StartWindowManagerDrag(FParentForm, FDragStartGlobal, {}) || maximized) return;
  // No window manager that moves windows: move it here.
  FDrag = TDragMode::Move;
  FDragStartGeometry = FParentForm->geometry();
  DragTo(GlobalPos);
}

void TskForm::BeginResize(Qt::Edges Edges, QPoint GlobalPos) {
  FPressedHit = 0;
  FDrag = TDragMode::None;
  if (StartWindowManagerDrag(FParentForm, GlobalPos, Edges)) return;
  FDrag = TDragMode::Resize;
  FDragEdges = Edges;
  FDragStartGlobal = GlobalPos;
  FDragStartGeometry = FParentForm->geometry();
}

void TskForm::DragTo(QPoint GlobalPos) {
  QWidget* form = FParentForm;
  const QPoint delta = GlobalPos - FDragStartGlobal;
  const QRect start = FDragStartGeometry;
  if (FDrag == TDragMode::Move) {
    form->move(start.topLeft() + delta);
    return;
  }
  // The frame itself is the least a window can shrink to.
  const QSize least =
      form->minimumSize().expandedTo(QSize(skFrameLeft + skFrameRight, skCaptionHeight + skFrameBottom));
  const QSize most = form->maximumSize();
  QRect target = start;
  if (FDragEdges & Qt::LeftEdge) {
    const int width = std::clamp(start.width() - delta.x(), least.width(), most.width());
    target.setLeft(start.right() + 1 - width);
  }
  if (FDragEdges & Qt::RightEdge) {
    target.setWidth(std::clamp(start.width() + delta.x(), least.width(), most.width()));
  }
  if (FDragEdges & Qt::TopEdge) {
    const int height = std::clamp(start.height() - delta.y(), least.height(), most.height());
    target.setTop(start.bottom() + 1 - height);
  }
  if (FDragEdges & Qt::BottomEdge) {
    target.setHeight(std::clamp(start.height() + delta.y(), least.height(), most.height()));
  }
  form->setGeometry(target);
}

void TskForm::EndDrag() { FDrag = TDragMode::None; }

}  // namespace mevane
