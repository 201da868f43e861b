#pragma once
// The geometry of a skinned window's frame, as pure functions of the window's
// size and state: the caption rectangle, the caption buttons and their hit
// codes, the caption toolbar's place, the client rectangle, the resize edges
// and the window region. Points and rectangles are in window coordinates
// (the window's top-left corner is 0, 0); a rectangle holds Left <= x < Right
// and Top <= y < Bottom.

#include <QRegion>
#include <QString>
#include <Qt>

#include "platform/core/types.h"

namespace mevane {

// Frame sizes around the client area.
inline constexpr int skFrameLeft = 4;
inline constexpr int skCaptionHeight = 29;
inline constexpr int skFrameRight = 5;
inline constexpr int skFrameBottom = 5;
// A caption button.
inline constexpr int skButtonWidth = 29;
inline constexpr int skButtonHeight = 18;
// How far a maximised window reaches past the screen on each side. X11 window
// managers place a maximised frameless window exactly on the screen.
inline constexpr int skMaximizedOverhang = 0;
// The longest caption text drawn, in UTF-16 code units.
inline constexpr int skMaxCaptionText = 255;

enum TFormButtonKind { fbkMin, fbkMax, fbkRestore, fbkClose, fbkHelp };

// Hit codes: the system's minimise, maximise (also restore), close and help
// codes, and the caption toolbar's own.
inline constexpr int htMinButton = 8;
inline constexpr int htMaxButton = 9;
inline constexpr int htClose = 20;
inline constexpr int htHelp = 21;
inline constexpr int htCaptionToolbar = 101;
int FormButtonHitCode(TFormButtonKind Kind);

// The caption buttons a window's border icons allow beside close: minimise
// and maximise (restore when maximised). The caption draws no help button,
// whatever the window asks for.
struct TBorderIcons {
  bool Minimize = true;
  bool Maximize = true;
};

// What the frame geometry depends on.
struct TCaptionMetrics {
  TSize Size;  // the window's size
  bool Maximized = false;
  TBorderIcons BorderIcons;
  int Overhang = skMaximizedOverhang;  // used only when maximised
  TSize IconSize{16, 16};              // the small icon of the caption
  bool ToolbarVisible = false;
  TSize ToolbarSize;  // the toolbar's Border size
};

// The caption: (o, o, width - 1 - o, 29) when maximised with overhang o,
// else (4, 3, width - 5, 29).
TRect CaptionRect(const TCaptionMetrics& M);
// The first row of the buttons: centred in the caption below the caption's
// top when maximised, below the window's top otherwise.
int ButtonRowTop(const TCaptionMetrics& M);
// The rightmost pixel column of the close button.
int ButtonRowRight(const TCaptionMetrics& M);
// The buttons the caption carries, counted from the right: close first,
// then maximise or restore and minimise as the border icons allow.
int ButtonCount(const TCaptionMetrics& M);
// The button in Slot (0 to ButtonCount - 1).
TFormButtonKind ButtonKind(const TCaptionMetrics& M, int Slot);
// The place of button Slot, counted from the right.
TRect ButtonRect(const TCaptionMetrics& M, int Slot);
// The small icon at the caption's left, centred vertically.
TRect IconRect(const TCaptionMetrics& M);
// The toolbar: after the icon, centred vertically in the caption, of the
// toolbar's size.
TRect ToolbarRect(const TCaptionMetrics& M);
// Where the caption text (and the toolbar before it) may go: from the icon's
// right + 3 to the leftmost button's left - 3. Empty when Right <= Left.
TRect TextArea(const TCaptionMetrics& M);
// (4, 29, width - 5, height - 5).
TRect ClientRect(TSize Size);

// The hit code of a window point: a button's code, 101 on the visible
// toolbar, else 0 (caption, frame, client and outside).
int HitTestCaption(TPoint P, const TCaptionMetrics& M);

// The resize edges under a point of a resizable window (sizeable and not
// maximised): x < 4, x >= width - 5, y < 3, y >= height - 5 (two at a
// corner); none elsewhere, outside the window, or when not Resizable.
Qt::Edges FrameEdgesAt(TPoint P, TSize Size, bool Resizable);

// The window region: the window's rectangle with rounded corners (corner
// ellipse 3 x 3, which takes the corner pixel off).
QRegion WindowRegion(TSize Size);

// The caption text: at most 255 UTF-16 code units, never half a surrogate pair.
QString CaptionText(const QString& Title);

inline bool PtInRect(const TRect& R, TPoint P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
inline bool IsRectEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

}  // namespace mevane
