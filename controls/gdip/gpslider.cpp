/*
 * Shows a value between FMinimum and FMaximum as a thumb on a capsule-shaped ruler and lets mouse,
 * wheel and keys change it. Geometry derives every rectangle from size, thumb size and position,
 * and both the painting and the hit tests use it, so they agree. A press on the thumb drags it; a
 * press beside it steps towards the pointer at once and again on a timer until the release. Input
 * handlers write FPosition themselves and report through OnPositionChanged, each at its own
 * moment, rather than calling SetPosition.
 */
#include "controls/gdip/gpslider.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <QTimerEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "controls/gdip/floatformat.h"
#include "controls/gdip/gdiphelpers.h"
#include "controls/gdip/gpblur.h"

namespace mevane {

namespace {

constexpr int kRepeatInterval = 100;  // ms between steps while a button is held
constexpr int kWheelStep = 120;       // wheel rotation of one notch
// Bounds the search in AdjustSize, which could otherwise run round a cycle of sizes without end.
constexpr int kMaxSettleRounds = 8;

// Round half to even into an int; values past the int range (only from
// absurd geometry) saturate.
int RoundInt(double Value) {
  const double r = std::nearbyint(Value);
  // Written as a negated comparison so that NaN, for which every comparison is false, lands here
  // too and becomes 0.
  if (!(r > -2147483648.0)) return std::isnan(r) ? 0 : std::numeric_limits<int>::min();
  if (r > 2147483647.0) return std::numeric_limits<int>::max();
  return static_cast<int>(r);
}

// A capsule (two half circles joined) in Rect; a negative extent along the
// long side runs from the other end.
TGPGraphicsPath CapsulePath(GpRect Rect, bool Horizontal) {
  // Only the two end arcs are added; GDI+ joins them with a straight line and CloseFigure adds the
  // other. A width of -30 at X 50 becomes 30 at X 20, as happens to the value line when the
  // position lies on the lower side of the centre.
  TGPGraphicsPath path;
  if (Horizontal) {
    if (Rect.Width < 0) {
      Rect.X += Rect.Width;
      Rect.Width = -Rect.Width;
    }
    const auto d = static_cast<float>(Rect.Height);
    path.AddArc(static_cast<float>(Rect.X), static_cast<float>(Rect.Y), d, d, 90, 180);
    path.AddArc(static_cast<float>(Rect.X + Rect.Width) - d, static_cast<float>(Rect.Y), d, d, 270, 180);
  } else {
    if (Rect.Height < 0) {
      Rect.Y += Rect.Height;
      Rect.Height = -Rect.Height;
    }
    const auto d = static_cast<float>(Rect.Width);
    path.AddArc(static_cast<float>(Rect.X), static_cast<float>(Rect.Y), d, d, 180, 180);
    path.AddArc(static_cast<float>(Rect.X), static_cast<float>(Rect.Y + Rect.Height) - d, d, d, 0, 180);
  }
  path.CloseFigure();
  return path;
}

// Switching to another window and back, or a menu popping up, moves no
// focus within the window: no OnEnter or OnExit for those.
bool MovesFocusWithinTheWindow(const QFocusEvent* Event) {
  return Event->reason() != Qt::ActiveWindowFocusReason && Event->reason() != Qt::PopupFocusReason;
}

}  // namespace

TGPSlider::TGPSlider(QWidget* Parent) : TGDIPWinControl(Parent) {
  // Keeps Resize from deriving the thumb size while the starting bounds are set. The size given
  // below holds until the first show, when SetDirection replaces it.
  FResize = false;
  SetBounds(x(), y(), 90, 250);
  FResize = true;
  FFont.Name = QStringLiteral("Tahoma");
  FThumbSize = width() - 15;
  SetTabStop(true);
  FTransparent = true;
}

TGPSlider::~TGPSlider() { FTimer.stop(); }

// A source that is null or no slider changes nothing. The direction goes through its setter
// because the size must settle for it; the other fields are copied directly, so no intermediate
// range can clamp the position and no event fires.
void TGPSlider::Assign(const TPersistent* Source) {
  const auto* other = dynamic_cast<const TGPSlider*>(Source);
  if (!other) return;
  SetDirection(other->FDirection);
  FFont = other->FFont;
  FMinimum = other->FMinimum;
  FMaximum = other->FMaximum;
  FStep = other->FStep;
  FPosition = other->FPosition;
  FShowThumb = other->FShowThumb;
  update();
}

void TGPSlider::SetColour(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  update();
}

void TGPSlider::SetFlag(bool& Field, bool Value) {
  if (Field == Value) return;
  Field = Value;
  update();
}

void TGPSlider::SetFont(const TFont& Value) {
  if (&Value == &FFont) return;
  FFont = Value;
  update();
}

void TGPSlider::SetTabStop(bool Value) {
  FTabStop = Value;
  // A press still focuses the slider; only the Tab key passes it by.
  setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
}

// Does not skip an equal value, because showEvent calls it with the present direction to fit the
// thumb. Before the first show it settles the size but leaves the thumb alone.
void TGPSlider::SetDirection(TGPSliderDirection Value) {
  FDirection = Value;
  SettleSize();
  if (!FLoaded) return;
  FThumbSize = CrossSize() - 1;
  update();
}

// Pulls the position along when it falls below the new minimum, without firing OnPositionChanged.
// A minimum above the maximum is stored as it is; Offset and GetPosition then treat the range as
// empty.
void TGPSlider::SetMinimum(double Value) {
  if (Value == FMinimum) return;
  FMinimum = Value;
  if (FPosition < FMinimum) FPosition = FMinimum;
  update();
}

void TGPSlider::SetMaximum(double Value) {
  if (Value == FMaximum) return;
  FMaximum = Value;
  if (FPosition > FMaximum) FPosition = FMaximum;
  update();
}

void TGPSlider::SetCenter(double Value) {
  if (Value == FCenterPosition) return;
  FCenterPosition = Value;
  update();
}

// FShadow divides the thumb's width in Geometry and the cross size in AdjustSize, so values below
// 1 are refused. A larger value gives a narrower shadow.
void TGPSlider::SetShadow(int Value) {
  if (Value == FShadow || Value < 1) return;
  FShadow = Value;
  SettleSize();
  update();
}

void TGPSlider::SetStep(double Value) {
  // The negated comparison refuses NaN along with zero and negative steps.
  if (Value == FStep || !(Value > 0)) return;
  FStep = Value;
  update();
}

// A value outside the range is ignored, not clamped. NaN needs its own test because it passes all
// the comparisons. The handler runs after the value is stored.
void TGPSlider::SetPosition(double Value) {
  if (Value == FPosition || Value < FMinimum || Value > FMaximum || std::isnan(Value)) return;
  FPosition = Value;
  if (OnPositionChanged) OnPositionChanged(this, FPosition);
  update();
}

// Lets the base class adjust first, then settles only the extent across the slider's direction,
// each round feeding its result into the next. With FShadow 10, a size of 90 gives 88, then 87,
// and 87 gives itself, so 87 is kept.
void TGPSlider::AdjustSize(int& AWidth, int& AHeight) const {
  TGDIPWinControl::AdjustSize(AWidth, AHeight);
  int& cross = FDirection == dHorizontal ? AHeight : AWidth;
  if (cross <= 0) return;
  // The nearest cross size whose parts (shadow margins and a ruler of even
  // halves) divide evenly; where the rule never settles the size stays.
  int size = cross;
  for (int round = 0; round < kMaxSettleRounds; ++round) {
    const int a = size - 1;
    const int e = RoundInt(static_cast<double>(a) / FShadow);
    const int m = (a - 2 * e) / 2;
    const int next = m + 2 * (m / 2) + 2 * e + 1;
    if (next == size) {
      cross = size;
      return;
    }
    size = next;
  }
}

void TGPSlider::Resize() {
  if (FResize) FThumbSize = CrossSize() - 1;
  if (OnResize) OnResize(this);
}

// The distance in pixels from the minimum's end of the track: 25 in a range of 0 to 100 on a
// length of 200 gives 50. Values above the maximum stop at Length, and an empty or reversed range
// gives 0.
float TGPSlider::Offset(double Value, float Length) const {
  const double range = FMaximum - FMinimum;
  if (!(range > 0)) return 0;
  return static_cast<float>(std::min<double>((Value - FMinimum) / range * Length, Length));
}

// The inverse of Offset: 50 pixels on a length of 200 in a range of 0 to 100 give 25. Points
// beyond the track are clamped to the range; an empty range or a track without length gives the
// minimum instead of a division by zero.
double TGPSlider::GetPosition(double XYPos) const {
  const double range = FMaximum - FMinimum;
  const float length = TrackLength(Geometry().Track);
  if (!(range > 0) || !(length > 0)) return FMinimum;
  const double v = FMinimum + XYPos / length * range;
  return std::isnan(v) ? FMinimum : std::clamp(v, FMinimum, FMaximum);
}

void TGPSlider::SetPositionXY(int X, int Y) {
  // Half the thumb is taken off because its centre marks the value and the track starts that far
  // from the edge. Vertical sliders count upwards from the bottom, while Y grows downwards.
  const double xy = FDirection == dVertical ? height() - FThumbSize / 2.0 - Y : X - FThumbSize / 2.0;
  FPosition = GetPosition(xy);
  repaint();
}

// A vertical slider of 87 x 250 with thumb size 86 has the track (0, 43, 86, 163). At the minimum
// the thumb's Y is 43 + 163 - 43 = 163, so it ends at 249, the last pixel row. The track is
// shorter than the control by the thumb, half at each end, so that the thumb stays inside at both
// limits.
TGPSliderGeometry TGPSlider::Geometry() const {
  TGPSliderGeometry g;
  g.Right = static_cast<float>(width() - 1);
  g.Bottom = static_cast<float>(height() - 1);
  const auto t = static_cast<float>(FThumbSize);
  const bool horizontal = FDirection == dHorizontal;
  g.Track = horizontal ? GpRectF{t / 2, 0, g.Right - t, g.Bottom} : GpRectF{0, t / 2, g.Right, g.Bottom - t};
  const float length = TrackLength(g.Track);
  g.PositionOffset = Offset(FPosition, length);
  g.CenterOffset = Offset(FCenterPosition, length);
  g.Thumb = horizontal ? GpRectF{g.Track.X + g.PositionOffset - t / 2, 0, t, g.Bottom}
                       : GpRectF{0, g.Track.Y + g.Track.Height - g.PositionOffset - t / 2, g.Right, t};
  if (horizontal) {
    const int h = static_cast<int>(g.Bottom) / 2;
    const int d = h / 3;
    const int start = FThumbSize / 2 + RoundInt(g.CenterOffset);
    g.Ruler = {FThumbSize / 2, h - d, static_cast<int>(g.Right) - FThumbSize, 2 * d};
    g.Line = {start, h - d + 1, RoundInt(g.Thumb.X - start + t / 2), 2 * d - 2};
  } else {
    const int w = static_cast<int>(g.Right) / 2;
    const int d = w / 3;
    // The line runs from the centre value to the middle of the thumb. In a vertical slider 87 x
    // 250 with thumb size 86, centre offset 0 and position offset 50, f is 206 and the thumb's Y
    // 113, so the height is 113 - 206 + 43 = -50. The sign is meant: CapsulePath turns such a line
    // round.
    const int f = RoundInt(g.Track.Height + g.Track.Y - g.CenterOffset);
    g.Ruler = {w - d, RoundInt(g.Track.Y), 2 * d, RoundInt(g.Track.Height)};
    g.Line = {w - d + 1, f, 2 * d - 2, RoundInt(g.Thumb.Y - f + t / 2)};
  }
  // Leaves room for the shadow on both sides of the circle: a width of 86 with FShadow 10 gives a
  // radius of 9 and a circle of 86 - 18 = 68.
  g.ShadowRadius = RoundInt(g.Thumb.Width / FShadow);
  g.ThumbCircle = RoundInt(g.Thumb.Width - 2.0f * g.ShadowRadius);
  return g;
}

void TGPSlider::PaintGP(TGPGraphics& Graphics) {
  Graphics.SetSmoothingMode(gdip::SmoothingModeAntiAlias);
  const TGPSliderGeometry g = Geometry();
  // Must come before the thumb, since PaintRuler clears the whole surface.
  PaintRuler(Graphics, g);
  if (FShowThumb) PaintThumb(Graphics, g);
}

void TGPSlider::PaintRuler(TGPGraphics& Graphics, const TGPSliderGeometry& G) {
  Graphics.Clear(0);
  const bool horizontal = FDirection == dHorizontal;
  const TGPGraphicsPath ruler = CapsulePath(G.Ruler, horizontal);
  Graphics.FillPath(TGPSolidBrush(ColorToARGB(255, FRulerColor)), ruler);
  Graphics.DrawPath(TGPPen(ColorToARGB(255, FRulerBorder), 1), ruler);
  if (FShowLine) Graphics.FillPath(TGPSolidBrush(ColorToARGB(255, FThumbCenter)), CapsulePath(G.Line, horizontal));
  FRulerLength = horizontal ? G.Ruler.Width : G.Ruler.Height;
}

// Draws the thumb into a bitmap of its own, because DropShadow needs its alpha channel to shape
// the shadow. The circle sits at the bitmap's top left corner and is moved by the shadow radius
// when drawn.
void TGPSlider::PaintThumb(TGPGraphics& Graphics, const TGPSliderGeometry& G) {
  const GpRectF& r = G.Thumb;
  const int s = G.ShadowRadius;
  TGPBitmap thumb(RoundInt(r.Width) + 1, RoundInt(r.Height) + 1, gdip::PixelFormat32bppARGB);
  if (!thumb.Native()) return;
  {
    // The inner block ends this graphics object before DropShadow reads the bitmap.
    TGPGraphics g(thumb);
    g.SetCompositingQuality(gdip::CompositingQualityHighQuality);
    g.SetSmoothingMode(gdip::SmoothingModeHighQuality);
    const int a = G.ThumbCircle;
    const auto fa = static_cast<float>(a);
    const TGPLinearGradientBrush outer({0, 0, fa, fa}, ColorToARGB(255, FThumbColorTop),
                                       ColorToARGB(255, FThumbColorBottom), 90);
    g.FillEllipse(outer, 0, 0, fa, fa);
    g.DrawEllipse(TGPPen(ColorToARGB(255, FThumbBorder), 1), 0, 0, fa, fa);
    // Centres a circle of half the diameter: a of 68 gives b 34 and c 17, leaving 17 on either
    // side.
    const int b = a / 2;
    const int c = b - b / 2;
    const TColor centre = FFocused ? FThumbCenter : FThumbCenterInactive;
    const auto fb = static_cast<float>(b);
    const auto fc = static_cast<float>(c);
    const TGPLinearGradientBrush inner({fc, fc, fb, fb}, ColorToARGB(255, DarkenColor(centre, 50)),
                                       ColorToARGB(255, centre), 90);
    g.FillEllipse(inner, fc, fc, fb, fb);
  }
  // The shadow bitmap carries a margin of 2 * s, so drawing it at -s places its content exactly
  // under the thumb drawn at +s. When no shadow can be made the thumb is drawn without one.
  if (const auto shadow = DropShadow(thumb, s, clBlack, 0.25))
    Graphics.DrawImage(*shadow, r.X - static_cast<float>(s), r.Y - static_cast<float>(s));
  Graphics.DrawImage(thumb, r.X + static_cast<float>(s), r.Y + static_cast<float>(s));
}

void TGPSlider::showEvent(QShowEvent* Event) {
  TGDIPWinControl::showEvent(Event);
  if (FLoaded) return;
  FLoaded = true;  // the window exists from now on: the thumb takes the cross size
  // FLoaded has to be true by now, or SetDirection would return before it sets the thumb size.
  SetDirection(FDirection);
}

// Arms OnClick for the release, then decides between dragging and stepping. The hit test uses the
// rounded thumb rectangle with its right and bottom edges excluded, the same edges RepeatStep uses
// while the button is held, so a press on the thumb takes no step.
void TGPSlider::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    // The second press of a double click is no click of its own.
    if (Shift.Contains(ssDouble)) {
      if (OnDblClick) OnDblClick(this);
    } else {
      FClicked = true;
    }
  }
  TGDIPWinControl::MouseDown(Button, Shift, X, Y);
  FMousePos = QPoint(X, Y);
  setFocus(Qt::MouseFocusReason);
  const GpRectF t = Geometry().Thumb;
  const int left = RoundInt(t.X), top = RoundInt(t.Y);
  const int right = RoundInt(t.X + t.Width), bottom = RoundInt(t.Y + t.Height);
  FMouseDownOnSlider = X >= left && X < right && Y >= top && Y < bottom;
  if (FMouseDownOnSlider && FPositionToolTip) UpdateToolTip();
  RepeatStep(false);
  FTracking = true;
}

// Moves one step towards the pointer when it lies beside the thumb; in a vertical slider, below
// the thumb means towards the minimum. ExactThumb compares with the unrounded edges and is used
// for the release, while presses and timer ticks use the rounded ones.
void TGPSlider::RepeatStep(bool ExactThumb) {
  const GpRectF t = Geometry().Thumb;
  const double px = FMousePos.x();
  const double py = FMousePos.y();
  bool before = false;
  bool after = false;
  if (ExactThumb) {
    before = FDirection == dHorizontal ? px < t.X : py > t.Y + t.Height;
    after = FDirection == dHorizontal ? px > t.X + t.Width : py < t.Y;
  } else {
    const int left = RoundInt(t.X), top = RoundInt(t.Y);
    const int right = RoundInt(t.X + t.Width), bottom = RoundInt(t.Y + t.Height);
    before = FDirection == dHorizontal ? px < left : py >= bottom;
    after = FDirection == dHorizontal ? px >= right : py < top;
  }
  if (before || after) {
    const double value = before ? FPosition - FStep : FPosition + FStep;
    // A step that would leave the range is dropped, not shortened: at 95 with step 10 and maximum
    // 100 the position stays 95.
    if (value >= FMinimum && value <= FMaximum && value != FPosition) {
      FPosition = value;
      update();
      if (OnPositionChanged) OnPositionChanged(this, FPosition);
    }
  }
  // The release takes its last step without starting the repeat again.
  if (!ExactThumb && !FTimer.isActive()) FTimer.start(kRepeatInterval, this);
}

void TGPSlider::timerEvent(QTimerEvent* Event) {
  // Other timers of this object belong to the base class.
  if (Event->timerId() != FTimer.timerId()) {
    TGDIPWinControl::timerEvent(Event);
    return;
  }
  if (FTracking)
    RepeatStep(false);
  else
    FTimer.stop();
}

void TGPSlider::MouseMove(TShiftState Shift, int X, int Y) {
  TGDIPWinControl::MouseMove(Shift, X, Y);
  // Stored even when nothing is dragged, because the next timer tick steps towards this point.
  FMousePos = QPoint(X, Y);
  if (!FMouseDownOnSlider) return;
  const double v =
      FDirection == dVertical ? GetPosition(height() - FThumbSize / 2.0 - Y) : GetPosition(X - FThumbSize / 2.0);
  // GetPosition already clamps; the range test still matters when the minimum exceeds the maximum,
  // where it answers the minimum and no move must follow.
  if (v >= FMinimum && v <= FMaximum && v != FPosition) {
    FPosition = v;
    if (OnPositionChanged) OnPositionChanged(this, FPosition);
  }
  if (FPositionToolTip) UpdateToolTip();
  repaint();
}

// OnClick comes first, and only for a left press released inside the slider. After a drag the
// position is reported once more even if unchanged, so a listener gets a final value; after a
// press beside the thumb one last step may follow. The timer is stopped before that step.
void TGPSlider::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FClicked) {
    FClicked = false;
    if (rect().contains(X, Y) && OnClick) OnClick(this);
  }
  TGDIPWinControl::MouseUp(Button, Shift, X, Y);
  FMousePos = QPoint(X, Y);
  FTimer.stop();
  FTracking = false;
  if (FMouseDownOnSlider) {
    if (OnPositionChanged) OnPositionChanged(this, FPosition);
    if (FPositionToolTip) HideToolTip();
  } else {
    RepeatStep(true);
  }
  FMouseDownOnSlider = false;
  unsetCursor();
  update();
}

void TGPSlider::UpdateToolTip() {
  QString text = FormatFloat(FPositionToolTipFormat, FPosition);
  // FToolTipText holds the text as the handler left it. When the handler alters the text, this
  // comparison therefore differs again at the next update and the handler is asked anew.
  if (text != FToolTipText) {
    if (OnGetToolTipText) OnGetToolTipText(this, FPosition, text);
    FToolTipText = text;
  }
  // Shown again on every update: a shown tip hides itself after a while.
  QToolTip::showText(mapToGlobal(FMousePos), FToolTipText, this);
}

void TGPSlider::HideToolTip() {
  QToolTip::hideText();
  // Emptied so that the next drag asks the handler again even at the same position.
  FToolTipText.clear();
}

void TGPSlider::keyPressEvent(QKeyEvent* Event) {
  int key = Event->key();
  if (OnKeyDown) OnKeyDown(this, key, ShiftOf(Event->modifiers(), Qt::NoButton));
  // Uses the local key, which the handler may have changed, and not the one in Event. OnKeyPress
  // follows even when the key was taken.
  HandleKey(key, Event);
  if (OnKeyPress && !Event->text().isEmpty()) {
    QChar typed = Event->text().front();
    OnKeyPress(this, typed);
  }
}

void TGPSlider::HandleKey(int Key, QKeyEvent* Event) {
  if (Key == 0) {
    Event->accept();  // taken by the key-down handler
    return;
  }
  if (!FTabStop) {
    TGDIPWinControl::keyPressEvent(Event);
    return;
  }
  // FPrevPos holds the position the key asks for, not an earlier one. Keys other than the six
  // below go to the base class.
  FPrevPos = FPosition;
  switch (Key) {
    case Qt::Key_End:
      FPrevPos = FMaximum;
      break;
    case Qt::Key_Home:
      FPrevPos = FMinimum;
      break;
    case Qt::Key_Up:
    case Qt::Key_Right:
      FPrevPos = FPosition + FStep;
      break;
    case Qt::Key_Left:
    case Qt::Key_Down:
      FPrevPos = FPosition - FStep;
      break;
    default:
      TGDIPWinControl::keyPressEvent(Event);
      return;
  }
  Event->accept();
  // As with mouse steps, a target outside the range is dropped; Home and End reach the limits
  // exactly.
  if (FPrevPos != FPosition && FPrevPos >= FMinimum && FPrevPos <= FMaximum) {
    // Reported before it is stored, as the slider always has; the key's
    // release reports the stored value.
    if (OnPositionChanged) OnPositionChanged(this, FPrevPos);
    // A position that the handler sets in the meantime is overwritten here.
    FPosition = FPrevPos;
    update();
  }
}

void TGPSlider::keyReleaseEvent(QKeyEvent* Event) {
  const int key = Event->key();
  const bool ours = key == Qt::Key_End || key == Qt::Key_Home || key == Qt::Key_Up || key == Qt::Key_Down ||
                    key == Qt::Key_Left || key == Qt::Key_Right;
  if (!FTabStop || !ours) {
    TGDIPWinControl::keyReleaseEvent(Event);
    return;
  }
  Event->accept();
  // A held key repeats its presses; only the real release reports.
  if (!Event->isAutoRepeat() && OnPositionChanged) OnPositionChanged(this, FPosition);
}

void TGPSlider::wheelEvent(QWheelEvent* Event) {
  const int delta = Event->angleDelta().y();
  if (!FWheelControl || delta == 0) {
    Event->ignore();
    return;
  }
  Event->accept();
  // Collects fine rotations until they make a full notch and keeps the rest: four deltas of 30
  // make one step, and a single 300 makes two and leaves 60.
  FWheelDelta += delta;
  while (std::abs(FWheelDelta) >= kWheelStep) {
    const bool down = FWheelDelta < 0;
    FWheelDelta += down ? kWheelStep : -kWheelStep;
    // The wheel clamps to the limits where keys and mouse steps drop the move. std::max keeps the
    // bounds in order when the maximum lies below the minimum, since std::clamp is undefined for
    // reversed bounds. The position is reported even when it did not move.
    FPosition = std::clamp(down ? FPosition - FStep : FPosition + FStep, FMinimum, std::max(FMinimum, FMaximum));
    if (OnPositionChanged) OnPositionChanged(this, FPosition);
    update();
  }
}

void TGPSlider::focusInEvent(QFocusEvent* Event) {
  TGDIPWinControl::focusInEvent(Event);
  // Set whatever the reason of the focus change, since PaintThumb picks the centre colour by it;
  // only the event below depends on the reason.
  FFocused = true;
  update();
  if (OnEnter && MovesFocusWithinTheWindow(Event)) OnEnter(this);
}

void TGPSlider::focusOutEvent(QFocusEvent* Event) {
  TGDIPWinControl::focusOutEvent(Event);
  FFocused = false;
  update();
  if (OnExit && MovesFocusWithinTheWindow(Event)) OnExit(this);
}

void TGPSlider::enterEvent(QEnterEvent* Event) {
  TGDIPWinControl::enterEvent(Event);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TGPSlider::leaveEvent(QEvent* Event) {
  TGDIPWinControl::leaveEvent(Event);
  if (OnMouseLeave) OnMouseLeave(this);
}

}  // namespace mevane
