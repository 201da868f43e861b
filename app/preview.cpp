#include "app/preview.h"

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

double TPreviewPanel::SliderPercent(std::int64_t Position, std::int64_t Duration) {
  // Without a file both are -1, and a file shorter than a millisecond has
  // duration 0: neither is a position on the slider.
  if (Duration <= 0) return 0.0;
  return std::clamp(static_cast<double>(Position) * 100.0 / static_cast<double>(Duration), 0.0, 100.0);
}

void TPreviewPanel::PlayButtonClick() {
  const QString path = FHooks.SelectedPath();
  if (path.isEmpty()) return;
  if (FPlayer.Pausing()) {
    FPlayer.Resume();
    return;
  }
  if (FPlayer.Playing()) FPlayer.Stop();
  FPlayer.SetUrl(path);
  // A file that cannot be played leaves the player idle; the timer then
  // keeps the slider at 0.
  FPlayer.Play(-1);
  FHooks.SetTimerEnabled(true);
}

void TPreviewPanel::PauseButtonClick() {
  if (FPlayer.Pausing())
    FPlayer.Resume();
  else if (FPlayer.Playing())
    FPlayer.Pause();
}

void TPreviewPanel::StopButtonClick() {
  FPlayer.Stop();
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
  FHooks.SetSliderPositionXY(X, Y);
  const double duration = static_cast<double>(std::max<std::int64_t>(FPlayer.Duration(), 0));
  const double target = std::nearbyint(duration * std::clamp(FHooks.SliderPosition(), 0.0, 100.0) / 100.0);
  FPlayer.Seek(static_cast<std::int64_t>(target));
  FPlayer.Resume();
  FHooks.SetTimerEnabled(true);
}

}  // namespace mevane
