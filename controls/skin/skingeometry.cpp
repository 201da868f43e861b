/*
 * Works out where the parts of a skinned window's frame lie and what a point on it hits.
 * CaptionRect is the base: the button row, the icon, the toolbar and the text area are placed from
 * it, directly or through one another. HitTestCaption uses the same button row and toolbar
 * functions, so hits follow when a measure changes. No state is kept, so the functions can be
 * called in any order.
 */
#include "controls/skin/skingeometry.h"

#include <algorithm>

namespace mevane {

int FormButtonHitCode(TFormButtonKind Kind) {
  switch (Kind) {
    case fbkMin:
      return htMinButton;
    case fbkMax:
    case fbkRestore:
      return htMaxButton;
    case fbkClose:
      return htClose;
    case fbkHelp:
      return htHelp;
  }
  return 0;
}

TRect CaptionRect(const TCaptionMetrics& M) {
  if (M.Maximized) {
    const int o = M.Overhang;
    return {o, o, M.Size.cx - 1 - o, skCaptionHeight};
  }
  return {skFrameLeft, 3, M.Size.cx - skFrameRight, skCaptionHeight};
}

int ButtonRowTop(const TCaptionMetrics& M) {
  // With an overhang of 8 the row starts at 8 + (29 - 8 - 18) / 2 = 9. A normal window leaves its
  // caption top of 3 out of the sum and gets (29 - 18) / 2 = 5.
  const int top = M.Maximized ? CaptionRect(M).Top : 0;
  return top + (skCaptionHeight - top - skButtonHeight) / 2;
}

int ButtonRowRight(const TCaptionMetrics& M) { return CaptionRect(M).Right - 1; }

int ButtonCount(const TCaptionMetrics& M) {
  return 1 + (M.BorderIcons.Maximize ? 1 : 0) + (M.BorderIcons.Minimize ? 1 : 0);
}

TFormButtonKind ButtonKind(const TCaptionMetrics& M, int Slot) {
  const TBorderIcons& icons = M.BorderIcons;
  if (Slot <= 0) return fbkClose;
  // Without a maximise button slot 1 falls through to minimise, so the row has no gap.
  if (Slot == 1 && icons.Maximize) return M.Maximized ? fbkRestore : fbkMax;
  return fbkMin;
}

TRect ButtonRect(const TCaptionMetrics& M, int Slot) {
  // In a normal window 400 wide the row's right is 394, so slot 1 holds columns 336 to 364.
  const int right = ButtonRowRight(M) - Slot * skButtonWidth;
  const int top = ButtonRowTop(M);
  return {right - skButtonWidth, top, right, top + skButtonHeight};
}

TRect IconRect(const TCaptionMetrics& M) {
  const TRect caption = CaptionRect(M);
  const int left = caption.Left + 2;
  const int top = caption.Top + (skCaptionHeight - caption.Top - M.IconSize.cy) / 2;
  return {left, top, left + M.IconSize.cx, top + M.IconSize.cy};
}

TRect ToolbarRect(const TCaptionMetrics& M) {
  const TRect caption = CaptionRect(M);
  const int left = caption.Left + M.IconSize.cx + 5;
  const int top = caption.Top + (skCaptionHeight - caption.Top - M.ToolbarSize.cy) / 2;
  return {left, top, left + M.ToolbarSize.cx, top + M.ToolbarSize.cy};
}

TRect TextArea(const TCaptionMetrics& M) {
  const TRect caption = CaptionRect(M);
  return {IconRect(M).Right + 3, caption.Top, ButtonRect(M, ButtonCount(M) - 1).Left - 3, caption.Bottom};
}

TRect ClientRect(TSize Size) { return {skFrameLeft, skCaptionHeight, Size.cx - skFrameRight, Size.cy - skFrameBottom}; }

int HitTestCaption(TPoint P, const TCaptionMetrics& M) {
  if (P.Y > skCaptionHeight) return 0;
  if (!PtInRect(CaptionRect(M), P)) return 0;
  const int r = ButtonRowRight(M);
  const int t = ButtonRowTop(M);
  if (P.Y >= t && P.Y <= t + skButtonHeight && P.X <= r) {
    // The close button also takes the column right of its rectangle.
    const int slot = (r - P.X - 1) / skButtonWidth;
    // With r = 394, column 365 gives 28 / 29 = 0 and column 364 gives 29 / 29 = 1. Column 394
    // gives -1 / 29, which truncates to 0, the close button. A slot past the last button goes on
    // to the toolbar test.
    if (slot < ButtonCount(M)) return FormButtonHitCode(ButtonKind(M, slot));
  }
  if (M.ToolbarVisible && PtInRect(ToolbarRect(M), P)) return htCaptionToolbar;
  return 0;
}

Qt::Edges FrameEdgesAt(TPoint P, TSize Size, bool Resizable) {
  Qt::Edges edges;
  if (!Resizable || P.X < 0 || P.Y < 0 || P.X >= Size.cx || P.Y >= Size.cy) return edges;
  if (P.X < skFrameLeft) edges |= Qt::LeftEdge;
  if (P.X >= Size.cx - skFrameRight) edges |= Qt::RightEdge;
  if (P.Y < 3) edges |= Qt::TopEdge;
  if (P.Y >= Size.cy - skFrameBottom) edges |= Qt::BottomEdge;
  return edges;
}

QRegion WindowRegion(TSize Size) {
  const int w = Size.cx;
  const int h = Size.cy;
  if (w <= 2 || h <= 2) return QRegion(0, 0, std::max(w, 0), std::max(h, 0));
  // Two overlapping bands leave out exactly the four corner pixels.
  return QRegion(1, 0, w - 2, h) + QRegion(0, 1, w, h - 2);
}

QString CaptionText(const QString& Title) {
  if (Title.size() <= skMaxCaptionText) return Title;
  qsizetype length = skMaxCaptionText;
  // A pair that straddles the limit is dropped whole, which leaves 254 units.
  if (Title.at(length - 1).isHighSurrogate()) --length;
  return Title.left(length);
}

}  // namespace mevane
