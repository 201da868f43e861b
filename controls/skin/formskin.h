#pragma once
// The caption skin: gives a top-level window a custom-drawn frame. The
// window becomes frameless; the skin draws a flat blue frame and caption with
// the window's small icon, the title in white and, from the sprite, the
// buttons the window's flags allow (minimise, maximise or restore, and
// close), answers the mouse over the frame (buttons, caption toolbar,
// dragging the caption, resizing at the edges), shapes the window with
// rounded corners and paints the client background.
//
// How it attaches: the constructor sets Qt::FramelessWindowHint (set it
// before the window is first shown: on a shown window Qt hides it and
// re-creates its native window, and the skin shows it again), gives the
// window contents margins 4/29/5/5 for the frame, and lays a transparent
// child over the whole window, masked to the frame, that takes the pointer
// over the frame (a child gets its own Leave when the pointer moves into the
// client area; its parent would not). One event filter on the window and on
// that child is the skin's hook; Handled is its result.
//
// Ownership: whoever creates the skin frees it (the window keeps it until
// it closes); the skin owns its toolbar and its frame child. Freeing the skin
// removes the hook and the frame child; the window keeps its flags, margins
// and mask. The skin may be freed from inside its own handling (Close runs
// the window's close handlers): it touches nothing of itself afterwards.
// Main thread only.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <Qt>
#include <memory>

#include "controls/skin/captiontoolbar.h"
#include "controls/skin/skingeometry.h"

class QMouseEvent;
class QPainter;

namespace mevane {

class TskForm : public QObject {
 public:
  // Attaches to AOwner's window (AOwner itself for a top-level widget).
  explicit TskForm(QWidget* AOwner);
  ~TskForm() override;
  TskForm(const TskForm&) = delete;
  TskForm& operator=(const TskForm&) = delete;

  TcpToolbar* Toolbar() const { return FToolbar.get(); }
  bool Handled() const { return FHandled; }
  void SetHandled(bool Value) { FHandled = Value; }
  QWidget* Control() const { return FControl; }
  QWidget* Form() const { return FParentForm; }
  // The hit code under the pointer, and the one the left button went down on
  // (0 none).
  int HotHit() const { return FHotHit; }
  int PressedHit() const { return FPressedHit; }

  // A window whose minimum and maximum sizes differ is sizeable: its edges
  // resize it and, when it has a maximise button, a double click on its
  // caption maximises or restores it.
  bool Sizeable() const;
  // The caption buttons beside close, from the window's flags when the skin
  // was attached (the skin then takes the flags' button hints away).
  const TBorderIcons& BorderIcons() const { return FBorderIcons; }
  // The frame geometry as it is now.
  TCaptionMetrics Metrics() const;
  // The small icon drawn in the caption: the window's icon at the style's
  // small-icon size, taken again only when the window's icon changes.
  QSize SmallIconSize() const;

  void RepaintFrame();
  // Paints the frame and the caption (everything outside the client area).
  void PaintNC(QPainter& DC);

  // The hook: handles one event of the window or of the frame child; the
  // result (Handled) says whether the event ends here.
  bool DoHandleMessage(QObject* Receiver, QEvent* Event);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  enum class TDragMode { None, Pending, Move, Resize };

  void HandleFormEvent(QEvent* Event);
  void HandleFrameEvent(QEvent* Event);
  void PaintClient();
  void WindowPosChanged(QSize Size);
  void ChangeSize();

  // The caption's mouse messages, in window coordinates.
  int NCHitTest(TPoint P);
  void NCMouseMove(TPoint P, int Code);
  bool NCLButtonDown(TPoint P, int Code);
  void NCLButtonUp(TPoint P);
  void ClearHot();

  void MouseMove(QMouseEvent* Event);
  void MousePress(QMouseEvent* Event);
  void MouseRelease(QMouseEvent* Event);
  void MouseDoubleClick(QMouseEvent* Event);
  void UpdateCursor(TPoint P);
  void BeginMove(QPoint GlobalPos);
  void BeginResize(Qt::Edges Edges, QPoint GlobalPos);
  void DragTo(QPoint GlobalPos);
  void EndDrag();

  void Minimize();
  void Maximize();
  const QImage& SmallIcon();
  bool Resizable() const;

  bool FChangeSizeCalled = false;
  QPointer<QWidget> FControl;
  bool FHandled = false;
  QRegion FRegion;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  QImage FIcon;
  qint64 FIconHandle = 0;
  bool FIconTaken = false;
  int FPressedHit = 0;
  int FHotHit = 0;
  TBorderIcons FBorderIcons;
  std::unique_ptr<TcpToolbar> FToolbar;
  QPointer<QWidget> FParentForm;
  QPointer<QWidget> FFrame;  // the transparent child over the frame

  // A caption drag or an edge resize under way.
  TDragMode FDrag = TDragMode::None;
  Qt::Edges FDragEdges;
  QPoint FDragStartGlobal;
  QRect FDragStartGeometry;
};

}  // namespace mevane
