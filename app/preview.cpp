/*
 * Turns button clicks, timer ticks and slider drags into calls on the player interface, and passes
 * the results to the panel through hooks. TEXPreviewPlayer only forwards to the player control, so
 * the handlers never depend on it directly. The timer links the handlers: Play starts it, its tick
 * copies the playback position to the slider, a press on the slider halts it, and the release
 * seeks and starts it again. TPreviewMessage is the label that covers the picture with a text.
 */
#include "app/preview.h"

#include <QEvent>
#include <QPalette>
#include <algorithm>
#include <cmath>

#include "player/explayer.h"

namespace mevane {

bool TEXPreviewPlayer::Playing() const { return FPlayer.Playing(); }
bool TEXPreviewPlayer::Pausing() const { return FPlayer.Pausing(); }
QString TEXPreviewPlayer::Url() const { return FPlayer.Url(); }
void TEXPreviewPlayer::SetUrl(const QString& Url) { FPlayer.SetUrl(Url); }
bool TEXPreviewPlayer::Play(int AudioStreamIndex) { return FPlayer.Play(AudioStreamIndex); }
void TEXPreviewPlayer::Pause() { FPlayer.Pause(); }
void TEXPreviewPlayer::Resume() { FPlayer.Resume(); }
void TEXPreviewPlayer::Stop() { FPlayer.Stop(); }
void TEXPreviewPlayer::Seek(std::int64_t Milliseconds) { FPlayer.Seek(Milliseconds); }
std::int64_t TEXPreviewPlayer::Position() const { return FPlayer.Position(); }
std::int64_t TEXPreviewPlayer::Duration() const { return FPlayer.Duration(); }
QString TEXPreviewPlayer::LastErrorString() const { return FPlayer.LastErrorString(); }

QString TPreviewPanel::PlayFailedText(const QString& Error) {
  const QString text = QStringLiteral("The preview cannot play this file.");
  return Error.isEmpty() ? text : text + QLatin1Char('\n') + Error;
}

void TPreviewPanel::ShowMessage(const QString& Text) const {
  if (FHooks.ShowMessage) FHooks.ShowMessage(Text);
}

double TPreviewPanel::SliderPercent(std::int64_t Position, std::int64_t Duration) {
  // Without a file both are -1, and a file shorter than a millisecond has
  // duration 0: neither is a position on the slider.
  if (Duration <= 0) return 0.0;
  // 1500 ms of 6000 give 25.0; a position past the end gives 100, a negative one 0.
  return std::clamp(static_cast<double>(Position) * 100.0 / static_cast<double>(Duration), 0.0, 100.0);
}

void TPreviewPanel::PlayButtonClick() {
  const QString path = FHooks.SelectedPath();
  if (path.isEmpty()) return;
  // A paused file is resumed even when another item is selected by now; the new one plays only
  // after a stop.
  if (FPlayer.Pausing()) {
    FPlayer.Resume();
    return;
  }
  if (FPlayer.Playing()) FPlayer.Stop();
  ShowMessage({});
  FPlayer.SetUrl(path);
  // A file that cannot be played leaves the player idle, with its reason
  // shown where the picture would be; the timer then keeps the slider at 0.
  if (!FPlayer.Play(-1)) ShowMessage(PlayFailedText(FPlayer.LastErrorString()));
  FHooks.SetTimerEnabled(true);
}

void TPreviewPanel::PauseButtonClick() {
  // Pausing is asked before Playing, so the button still resumes if a player reports both at once.
  if (FPlayer.Pausing())
    FPlayer.Resume();
  else if (FPlayer.Playing())
    FPlayer.Pause();
}

void TPreviewPanel::StopButtonClick() {
  FPlayer.Stop();
  ShowMessage({});
  FHooks.SetTimerEnabled(false);
  FHooks.SetSliderPosition(0.0);
}

void TPreviewPanel::PlayTimerTimer() { FHooks.SetSliderPosition(SliderPercent(FPlayer.Position(), FPlayer.Duration())); }

void TPreviewPanel::onPlaybackEnd() {
  FHooks.SetTimerEnabled(false);
  FHooks.SetSliderPosition(0.0);
}

void TPreviewPanel::GPSlider1MouseDown() {
  // The timer does not fight the user's drag.
  if (FPlayer.Playing()) FHooks.SetTimerEnabled(false);
}

void TPreviewPanel::Slider1MouseUp(int X, int Y) {
  if (!FPlayer.Playing()) return;
  FPlayer.Pause();
  // The thumb has to move first, because the target is read back from it: at 25 percent of 6000 ms
  // the seek goes to 1500. An unknown duration of -1 counts as 0 and seeks to the start.
  FHooks.SetSliderPositionXY(X, Y);
  const double duration = static_cast<double>(std::max<std::int64_t>(FPlayer.Duration(), 0));
  const double target = std::nearbyint(duration * std::clamp(FHooks.SliderPosition(), 0.0, 100.0) / 100.0);
  FPlayer.Seek(static_cast<std::int64_t>(target));
  FPlayer.Resume();
  FHooks.SetTimerEnabled(true);
}

TPreviewMessage::TPreviewMessage(QWidget& Player) : QLabel(&Player) {
  setAttribute(Qt::WA_NativeWindow);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(26, 33, 43));
  colours.setColor(QPalette::WindowText, QColor(220, 226, 234));
  setPalette(colours);
  setAlignment(Qt::AlignCenter);
  setWordWrap(true);
  setMargin(12);
  // An error text may contain characters such as <, which must not be read as markup.
  setTextFormat(Qt::PlainText);
  hide();
  Player.installEventFilter(this);
}

void TPreviewMessage::ShowText(const QString& Text) {
  setText(Text);
  if (Text.isEmpty()) {
    hide();
    return;
  }
  setGeometry(parentWidget()->rect());
  show();
  raise();
}

bool TPreviewMessage::eventFilter(QObject* Watched, QEvent* Event) {
  // No layout manages the label, so it has to follow the player's size here.
  if (Watched == parentWidget() && Event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QLabel::eventFilter(Watched, Event);
}

}  // namespace mevane
