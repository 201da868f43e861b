/*
 * Passes a window drag on by one of two routes. With an X11 connection it turns the press position
 * and the edges into a client message for the root window, but only after the window manager's
 * list of supported atoms is found to name that message type; otherwise it calls Qt's own system
 * move or resize. Nothing is remembered between calls, so each X11 drag asks the server again and
 * waits for its replies. On the X11 route, false means that no request was sent.
 */
#include "platform/qt/windowdrag.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace mevane {

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they must go back through
// free, not delete. A null reply never gets here, since unique_ptr skips its deleter then.
struct TXcbFree {
  void operator()(void* Reply) const { std::free(Reply); }
};
template <typename T>
using TXcbReply = std::unique_ptr<T, TXcbFree>;

// The directions of the window manager's move-resize request.
constexpr uint32_t nwmSizeTopLeft = 0;
constexpr uint32_t nwmSizeTop = 1;
constexpr uint32_t nwmSizeTopRight = 2;
constexpr uint32_t nwmSizeRight = 3;
constexpr uint32_t nwmSizeBottomRight = 4;
constexpr uint32_t nwmSizeBottom = 5;
constexpr uint32_t nwmSizeBottomLeft = 6;
constexpr uint32_t nwmSizeLeft = 7;
constexpr uint32_t nwmMove = 8;

// Corners are tested before single edges because a corner sets two flags: top with left gives 0,
// but would give 1 if top were tested first. No edge at all gives 8, a move.
uint32_t MoveResizeDirection(Qt::Edges Edges) {
  const bool left = Edges & Qt::LeftEdge;
  const bool right = Edges & Qt::RightEdge;
  const bool top = Edges & Qt::TopEdge;
  const bool bottom = Edges & Qt::BottomEdge;
  if (top && left) return nwmSizeTopLeft;
  if (top && right) return nwmSizeTopRight;
  if (bottom && left) return nwmSizeBottomLeft;
  if (bottom && right) return nwmSizeBottomRight;
  if (top) return nwmSizeTop;
  if (bottom) return nwmSizeBottom;
  if (left) return nwmSizeLeft;
  if (right) return nwmSizeRight;
  return nwmMove;
}

// Waits for a round trip to the server. The 0 asks for the atom to be created if it does not
// exist, so a valid atom says nothing about whether the window manager supports it.
xcb_atom_t InternAtom(xcb_connection_t* Connection, const char* Name) {
  const TXcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      Connection, xcb_intern_atom(Connection, 0, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr));
  return reply ? reply->atom : XCB_ATOM_NONE;
}

// Whether the running window manager lists the atom among what it supports.
bool SupportedByWindowManager(xcb_connection_t* Connection, xcb_window_t Root, xcb_atom_t Atom) {
  const xcb_atom_t supported = InternAtom(Connection, "_NET_SUPPORTED");
  if (supported == XCB_ATOM_NONE || Atom == XCB_ATOM_NONE) return false;
  // Window managers list a few hundred atoms at most.
  constexpr uint32_t MaxAtoms = 4096;
  // The length limit counts 32-bit units, here one per atom. A root window without this property
  // answers with format 0, which the next test turns into false.
  const TXcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      Connection, xcb_get_property(Connection, 0, Root, supported, XCB_ATOM_ATOM, 0, MaxAtoms), nullptr));
  if (!reply || reply->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  // The value length is in bytes: 400 bytes make 100 atoms.
  const int count = xcb_get_property_value_length(reply.get()) / static_cast<int>(sizeof(xcb_atom_t));
  for (int i = 0; i < count; ++i)
    if (atoms[i] == Atom) return true;
  return false;
}

// Qt's screen coordinates in the display's pixels: Qt scales positions about
// each screen's top-left corner.
QPoint NativePosition(const QWidget* Window, QPoint Global) {
  const QScreen* screen = Window->screen();
  const qreal ratio = Window->devicePixelRatioF();
  if (!screen || ratio == 1.0) return Global;
  const QPoint origin = screen->geometry().topLeft();
  // Only the offset within the screen is scaled. With an origin of (1920, 0) and a ratio of 2,
  // (2020, 50) becomes (2120, 100).
  return origin + (QPointF(Global - origin) * ratio).toPoint();
}

bool StartX11Drag(xcb_connection_t* Connection, QWidget* Window, QPoint PressGlobal, Qt::Edges Edges) {
  const auto window = static_cast<xcb_window_t>(Window->winId());
  const TXcbReply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, window), nullptr));
  if (!geometry) return false;
  const xcb_window_t root = geometry->root;
  const xcb_atom_t moveResize = InternAtom(Connection, "_NET_WM_MOVERESIZE");
  if (!SupportedByWindowManager(Connection, root, moveResize)) return false;

  const QPoint at = NativePosition(Window, PressGlobal);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = moveResize;
  message.data.data32[0] = static_cast<uint32_t>(at.x());
  message.data.data32[1] = static_cast<uint32_t>(at.y());
  message.data.data32[2] = MoveResizeDirection(Edges);
  message.data.data32[3] = XCB_BUTTON_INDEX_1;
  message.data.data32[4] = 1;  // the request comes from a normal application
  // The press's implicit grab would keep the window manager from taking
  // the pointer.
  xcb_ungrab_pointer(Connection, XCB_CURRENT_TIME);
  // The root window with these two masks is where a window manager listens for requests. True
  // tells only that the message went out, not that a drag began.
  xcb_send_event(Connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(Connection);
  return true;
}

}  // namespace

bool StartWindowManagerDrag(QWidget* Window, QPoint PressGlobal, Qt::Edges Edges) {
  if (!Window || !Window->isWindow()) return false;
  if (const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
    if (xcb_connection_t* connection = x11->connection()) return StartX11Drag(connection, Window, PressGlobal, Edges);
  }
  // Elsewhere the platform's own request knows where the pointer is.
  QWindow* handle = Window->windowHandle();
  if (!handle) return false;
  return Edges ? handle->startSystemResize(Edges) : handle->startSystemMove();
}

}  // namespace mevane
