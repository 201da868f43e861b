#pragma once
// The preview panel's handlers: Play, Pause and Stop, the position slider
// that follows the playback on a 50 ms timer and seeks when released, and
// the end of the file. They work on a small player interface, which the
// preview player fulfils, and on the panel's slider and timer through hooks.
// A file the player cannot play leaves its reason on the player's area.

#include <QLabel>
#include <QString>
#include <cstdint>
#include <functional>

namespace mevane {

class TEXPlayerControl;

// The player as the panel uses it.
class IPreviewPlayer {
 public:
  virtual ~IPreviewPlayer() = default;
  virtual bool Playing() const = 0;
  virtual bool Pausing() const = 0;
  virtual QString Url() const = 0;
  virtual void SetUrl(const QString& Url) = 0;
  // -1 plays the best audio stream.
  virtual bool Play(int AudioStreamIndex) = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void Stop() = 0;
  virtual void Seek(std::int64_t Milliseconds) = 0;
  // Milliseconds; -1 while no file is open.
  virtual std::int64_t Position() const = 0;
  virtual std::int64_t Duration() const = 0;
  // Why the last Play failed.
  virtual QString LastErrorString() const = 0;
};

// The preview player control behind the interface.
class TEXPreviewPlayer final : public IPreviewPlayer {
 public:
  explicit TEXPreviewPlayer(TEXPlayerControl& Player) : FPlayer(Player) {}
  bool Playing() const override;
  bool Pausing() const override;
  QString Url() const override;
  void SetUrl(const QString& Url) override;
  bool Play(int AudioStreamIndex) override;
  void Pause() override;
  void Resume() override;
  void Stop() override;
  void Seek(std::int64_t Milliseconds) override;
  std::int64_t Position() const override;
  std::int64_t Duration() const override;
  QString LastErrorString() const override;

 private:
  TEXPlayerControl& FPlayer;
};

// What the handlers touch on the panel besides the player.
struct TPreviewPanelHooks {
  // The selected list item's path; empty when nothing is selected.
  std::function<QString()> SelectedPath;
  std::function<void(bool Enabled)> SetTimerEnabled;
  std::function<double()> SliderPosition;
  std::function<void(double Position)> SetSliderPosition;
  // Moves the slider's thumb to a mouse position in its own coordinates.
  std::function<void(int X, int Y)> SetSliderPositionXY;
  // Shows a text where the player's picture would be; an empty text takes
  // it away. Optional.
  std::function<void(const QString& Text)> ShowMessage;
};

class TPreviewPanel {
 public:
  TPreviewPanel(IPreviewPlayer& Player, TPreviewPanelHooks Hooks) : FPlayer(Player), FHooks(std::move(Hooks)) {}

  void PlayButtonClick();
  void PauseButtonClick();
  void StopButtonClick();
  void PlayTimerTimer();
  void onPlaybackEnd();
  void GPSlider1MouseDown();
  void Slider1MouseUp(int X, int Y);

  // The slider position for a playback position: a percentage of the
  // duration, 0 while the duration is unknown or zero.
  static double SliderPercent(std::int64_t Position, std::int64_t Duration);
  // What the panel shows when Play failed for the player's reason Error.
  static QString PlayFailedText(const QString& Error);

 private:
  void ShowMessage(const QString& Text) const;

  IPreviewPlayer& FPlayer;
  TPreviewPanelHooks FHooks;
};

// A text laid over the preview player, in the player's colours. SDL draws
// into the player's native window; the text has a native window of its own
// above it, which the window system keeps clear of SDL's drawing.
class TPreviewMessage final : public QLabel {
 public:
  explicit TPreviewMessage(QWidget& Player);
  // Covers the player with Text; an empty text uncovers it.
  void ShowText(const QString& Text);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

}  // namespace mevane
