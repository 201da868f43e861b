#pragma once
// Hands a move or a resize of a top-level window to the window manager, as
// a press on a system frame does: the window manager then follows the
// pointer until the button comes up.
//
// On X11 the request carries the press's own screen position. Qt's
// QWindow::startSystemMove and startSystemResize send the last pointer
// position the top-level window itself received, which is stale while a
// native child (a video surface makes its ancestors and their children
// native) takes the pointer: the window would jump by the difference.
// Main thread only.

#include <QPoint>
#include <Qt>

class QWidget;

namespace mevane {

// Edges empty: a move. PressGlobal is where the button went down, in Qt's
// screen coordinates. Returns false when no window manager takes the drag
// (none runs, or it does not support being asked): the caller moves or
// resizes the window itself then.
bool StartWindowManagerDrag(QWidget* Window, QPoint PressGlobal, Qt::Edges Edges);

}  // namespace mevane
