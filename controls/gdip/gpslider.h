#pragma once
// A GDI+-painted slider: a rounded ruler, a line filled from the centre value
// to the thumb, and a round thumb with a soft drop shadow. It holds a double
// position within Minimum..Maximum that moves by Step on keys, the wheel and
// presses beside the thumb (repeating every 100 ms while the button is
// held), follows the pointer while the thumb is dragged, and can show the
// position in a tool tip while dragging.
//
// Events: OnPositionChanged reports each move (a key press that moves the
// slider reports twice: the new value before it is stored, then again at the
// key's release); OnGetToolTipText may replace the tool tip's text. Besides
// the mouse events of its base it has the class library's control events:
// OnKeyDown before the slider handles a key, OnKeyPress after it for a key
// that types a character, OnEnter and OnExit as the focus comes and goes
// within the window, OnClick for a left press and release on the slider
// (before the release's OnMouseUp), OnDblClick for a second left press
// (before its OnMouseDown, which carries ssDouble), OnResize after a size
// change, OnMouseEnter and OnMouseLeave.
//
// The cross size (the height of a horizontal slider, the width of a vertical
// one) is kept at the nearest size whose proportions the shadow divisor
// allows; it is settled whenever the size, the direction or Shadow changes.
// Main thread only.

#include <QBasicTimer>
#include <QString>
#include <functional>

#include "controls/gdip/gdipwincontrol.h"

namespace mevane {

enum TGPSliderDirection : std::uint8_t { dVertical, dHorizontal };

using TGPSliderValueChanged = std::function<void(TObject* Sender, double Position)>;
using TGPSliderGetToolTipText = std::function<void(TObject* Sender, double Position, QString& ToolTipText)>;

// Where the parts of the slider lie, in client pixels.
struct TGPSliderGeometry {
  float Right = 0, Bottom = 0;  // the slider rectangle is (0, 0, Right, Bottom)
  GpRectF Track{};
  GpRectF Thumb{};
  float PositionOffset = 0;
  float CenterOffset = 0;
  GpRect Ruler{};
  GpRect Line{};
  int ShadowRadius = 0;  // of the thumb's drop shadow
  int ThumbCircle = 0;   // diameter of the thumb's outer circle
};

class TGPSlider : public TGDIPWinControl {
  Q_OBJECT

 public:
  explicit TGPSlider(QWidget* Parent = nullptr);
  ~TGPSlider() override;

  // Copies direction, font, range, step, position (without events) and
  // ShowThumb from another slider; any other source is ignored.
  void Assign(const TPersistent* Source) override;

  int RulerLength() const { return FRulerLength; }
  TColor RulerColor() const { return FRulerColor; }
  void SetRulerColor(TColor Value) { SetColour(FRulerColor, Value); }
  TColor RulerBorder() const { return FRulerBorder; }
  void SetRulerBorder(TColor Value) { SetColour(FRulerBorder, Value); }
  TColor ThumbColorTop() const { return FThumbColorTop; }
  void SetThumbColorTop(TColor Value) { SetColour(FThumbColorTop, Value); }
  TColor ThumbColorBottom() const { return FThumbColorBottom; }
  void SetThumbColorBottom(TColor Value) { SetColour(FThumbColorBottom, Value); }
  TColor ThumbBorder() const { return FThumbBorder; }
  void SetThumbBorder(TColor Value) { SetColour(FThumbBorder, Value); }
  TColor ThumbCenter() const { return FThumbCenter; }
  void SetThumbCenter(TColor Value) { SetColour(FThumbCenter, Value); }
  TColor ThumbCenterInactive() const { return FThumbCenterInactive; }
  void SetThumbCenterInactive(TColor Value) { SetColour(FThumbCenterInactive, Value); }

  TGPSliderDirection Direction() const { return FDirection; }
  void SetDirection(TGPSliderDirection Value);
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value);

  double Minimum() const { return FMinimum; }
  void SetMinimum(double Value);
  double Maximum() const { return FMaximum; }
  void SetMaximum(double Value);
  double Center() const { return FCenterPosition; }
  void SetCenter(double Value);
  // The shadow divisor; values below 1 are refused.
  int Shadow() const { return FShadow; }
  void SetShadow(int Value);
  // Values of 0 or below are refused.
  double Step() const { return FStep; }
  void SetStep(double Value);
  double Position() const { return FPosition; }
  // Ignored when equal or outside Minimum..Maximum; else stored and reported.
  void SetPosition(double Value);

  bool PositionToolTip() const { return FPositionToolTip; }
  void SetPositionToolTip(bool Value) { FPositionToolTip = Value; }
  QString PositionToolTipFormat() const { return FPositionToolTipFormat; }
  void SetPositionToolTipFormat(const QString& Value) { FPositionToolTipFormat = Value; }
  bool ShowThumb() const { return FShowThumb; }
  void SetShowThumb(bool Value) { SetFlag(FShowThumb, Value); }
  bool ShowLine() const { return FShowLine; }
  void SetShowLine(bool Value) { SetFlag(FShowLine, Value); }
  bool WheelControl() const { return FWheelControl; }
  void SetWheelControl(bool Value) { SetFlag(FWheelControl, Value); }
  // Keyboard handling and focus by the Tab key.
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);

  // The thumb's length along the slider.
  int ThumbSize() const { return FThumbSize; }
  // The text the tool tip shows (empty while it is hidden).
  QString ToolTipText() const { return FToolTipText; }
  bool Tracking() const { return FTracking; }

  // The value a pixel offset along the track stands for, within the range
  // (Minimum for an empty range or a track without length).
  double GetPosition(double XYPos) const;
  // Moves the thumb under the point (client pixels) without an event.
  void SetPositionXY(int X, int Y);
  TGPSliderGeometry Geometry() const;

  TGPSliderValueChanged OnPositionChanged;
  TGPSliderGetToolTipText OnGetToolTipText;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

 protected:
  void PaintGP(TGPGraphics& Graphics) override;
  void AdjustSize(int& AWidth, int& AHeight) const override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

  void showEvent(QShowEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void timerEvent(QTimerEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;

 private:
  void SetColour(TColor& Field, TColor Value);
  void SetFlag(bool& Field, bool Value);
  int CrossSize() const { return FDirection == dHorizontal ? height() : width(); }
  void SettleSize() { SetBounds(x(), y(), width(), height()); }
  float TrackLength(const GpRectF& Track) const { return FDirection == dVertical ? Track.Height : Track.Width; }
  float Offset(double Value, float Length) const;
  // One step towards the pointer when it lies beside the thumb; the press
  // and the timer use the thumb's pixel rectangle, the release its exact one.
  void RepeatStep(bool ExactThumb);
  // The slider's own keys (Key as the key-down handler left it).
  void HandleKey(int Key, QKeyEvent* Event);
  void UpdateToolTip();
  void HideToolTip();
  void PaintRuler(TGPGraphics& Graphics, const TGPSliderGeometry& G);
  void PaintThumb(TGPGraphics& Graphics, const TGPSliderGeometry& G);

  TColor FRulerColor = 0x433F3A;
  TColor FRulerBorder = 0x35322A;
  TColor FThumbColorTop = 0xF0F0F0;
  TColor FThumbColorBottom = 0xDCDCDC;
  TColor FThumbBorder = 0x474747;
  TColor FThumbCenter = 0xFCB551;
  TColor FThumbCenterInactive = 0x646464;
  double FCenterPosition = 0;
  bool FTracking = false;
  int FShadow = 10;
  double FPrevPos = 0;
  bool FFocused = false;
  bool FLoaded = false;
  bool FMouseDownOnSlider = false;
  bool FClicked = false;  // a left press on the slider waits for its release
  bool FResize = false;
  TGPSliderDirection FDirection = dVertical;
  TFont FFont;
  double FMaximum = 100;
  double FMinimum = 0;
  double FStep = 20;
  int FThumbSize = 0;
  double FPosition = 0;
  QString FToolTipText;
  QString FPositionToolTipFormat = QStringLiteral("%.2f");
  bool FPositionToolTip = false;
  bool FShowThumb = true;
  bool FShowLine = true;
  bool FWheelControl = true;
  bool FTabStop = true;
  int FRulerLength = 0;

  QBasicTimer FTimer;   // the repeat timer
  QPoint FMousePos;     // the pointer as last reported
  int FWheelDelta = 0;  // wheel rotation not yet turned into steps
};

}  // namespace mevane
