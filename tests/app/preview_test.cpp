// The preview panel's handlers over a fake player: what each action calls
// and what it does to the timer and the slider.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "app/preview.h"

namespace mevane {
namespace {

// Keeps the player's state in plain public fields that a test sets beforehand, and records play,
// pause, resume, stop and seek calls in order as text. Hooks ties a TPreviewPanel to a
// TPanelState: the panel asks it for the selection and slider, and its timer and slider changes
// land there. The tests call the panel's handlers directly, with no event loop or running timer,
// then compare the recorded calls and the state. The hooks hold the state by reference, so it has
// to outlive the panel using them.
class TFakePlayer final : public IPreviewPlayer {
 public:
  bool Playing() const override { return playing; }
  bool Pausing() const override { return pausing; }
  QString Url() const override { return url; }
  void SetUrl(const QString& value) override { url = value; }
  // The address goes into the recorded text because SetUrl leaves no entry of its own. Success
  // depends on error being null, not merely empty: an empty but non-null string is a failure
  // without a reason.
  bool Play(int stream) override {
    calls << QStringLiteral("Play(%1) %2").arg(stream).arg(url);
    playing = error.isNull();
    return playing;
  }
  // playing stays true here, so a paused player reports both Playing and Pausing; the table's
  // paused row sets both flags for that reason.
  void Pause() override {
    calls << "Pause";
    pausing = true;
  }
  void Resume() override {
    calls << "Resume";
    pausing = false;
  }
  void Stop() override {
    calls << "Stop";
    playing = pausing = false;
  }
  void Seek(std::int64_t ms) override { calls << QStringLiteral("Seek(%1)").arg(ms); }
  std::int64_t Position() const override { return position; }
  std::int64_t Duration() const override { return duration; }
  QString LastErrorString() const override { return error; }

  bool playing = false, pausing = false;
  QString url;
  QString error;  // set: Play fails with it
  // The -1 defaults also appear as a row of the timer test, which expects the slider at 0 for
  // them.
  std::int64_t position = -1, duration = -1;
  QStringList calls;
};

struct TPanelState {
  QString selected = "/films/a.mkv";
  std::optional<bool> timer;  // last value set, if any
  // Starts away from both ends, so a handler that writes 0 can be told from one that leaves the
  // slider alone.
  double slider = 50;
};

// The lambdas are matched to the hooks by position, so their order must follow the struct's
// fields. The last one drops message texts; a test that checks them replaces ShowMessage.
TPreviewPanelHooks Hooks(TPanelState& state) {
  return {[&] { return state.selected; }, [&](bool on) { state.timer = on; }, [&] { return state.slider; },
          [&](double value) { state.slider = value; },
          // The slider is 240 pixels wide: X is the percentage times 2.4.
          [&](int x, int) { state.slider = x / 2.4; }, [](const QString&) {}};
}

TEST(PreviewPanel, ActionsAndWhatTheyCall) {
  struct Case {
    const char* name;
    bool playing, pausing;
    QString selected;
    std::function<void(TPreviewPanel&)> action;
    QStringList calls;
    std::optional<bool> timer;
  };
  // An empty timer value means the handler must not touch the timer, which differs from false,
  // where it must switch it off. In the release row X 60 becomes 60 / 2.4 = 25 percent, and 25
  // percent of 240000 ms gives Seek(60000).
  const Case cases[] = {
      {"play with nothing selected", false, false, "", [](TPreviewPanel& p) { p.PlayButtonClick(); }, {}, {}},
      {"play when idle", false, false, "/films/a.mkv", [](TPreviewPanel& p) { p.PlayButtonClick(); },
       {"Play(-1) /films/a.mkv"}, true},
      {"play while playing restarts", true, false, "/films/b.mkv", [](TPreviewPanel& p) { p.PlayButtonClick(); },
       {"Stop", "Play(-1) /films/b.mkv"}, true},
      {"play when paused resumes", true, true, "/films/b.mkv", [](TPreviewPanel& p) { p.PlayButtonClick(); },
       {"Resume"}, {}},
      {"pause while playing", true, false, "", [](TPreviewPanel& p) { p.PauseButtonClick(); }, {"Pause"}, {}},
      {"pause twice resumes",
       true,
       false,
       "",
       [](TPreviewPanel& p) {
         p.PauseButtonClick();
         // Takes the resume path because the first click made the fake set pausing.
         p.PauseButtonClick();
       },
       {"Pause", "Resume"},
       {}},
      {"pause when idle", false, false, "", [](TPreviewPanel& p) { p.PauseButtonClick(); }, {}, {}},
      {"stop", true, false, "", [](TPreviewPanel& p) { p.StopButtonClick(); }, {"Stop"}, false},
      {"slider press while playing", true, false, "", [](TPreviewPanel& p) { p.GPSlider1MouseDown(); }, {}, false},
      {"slider press when idle", false, false, "", [](TPreviewPanel& p) { p.GPSlider1MouseDown(); }, {}, {}},
      {"slider release at 25 % of four minutes", true, false, "", [](TPreviewPanel& p) { p.Slider1MouseUp(60, 5); },
       {"Pause", "Seek(60000)", "Resume"}, true},
      {"slider release when idle", false, false, "", [](TPreviewPanel& p) { p.Slider1MouseUp(60, 5); }, {}, {}},
      {"end of the file", false, false, "", [](TPreviewPanel& p) { p.onPlaybackEnd(); }, {}, false},
  };
  for (const Case& c : cases) {
    // A new player and state for each row keep recorded calls and timer values from leaking into
    // the next.
    TFakePlayer player;
    player.playing = c.playing;
    player.pausing = c.pausing;
    player.duration = 240000;
    TPanelState state;
    state.selected = c.selected;
    TPreviewPanel panel(player, Hooks(state));
    c.action(panel);
    EXPECT_EQ(player.calls, c.calls) << c.name;
    EXPECT_EQ(state.timer, c.timer) << c.name;
  }
}

// A failed Play leaves its reason on the player's area until the next Play
// or Stop; a player that fails without a reason still says why it is dark.
TEST(PreviewPanel, AFailedPlayShowsWhyUntilTheNextPlayOrStop) {
  TFakePlayer player;
  TPanelState state;
  QStringList shown;
  TPreviewPanelHooks hooks = Hooks(state);
  hooks.ShowMessage = [&](const QString& text) { shown << text; };
  TPreviewPanel panel(player, hooks);
  player.error = "SDL_Init-Error: no display";
  panel.PlayButtonClick();
  // Two texts from one click: the empty one clears the area before the attempt, the second comes
  // after Play has failed.
  EXPECT_EQ(shown, QStringList({"", "The preview cannot play this file.\nSDL_Init-Error: no display"}));
  EXPECT_EQ(state.timer, true) << "the timer keeps the slider at 0";
  // Empty but not null, so Play fails again, and the message then has no second line.
  player.error = "";
  panel.PlayButtonClick();
  EXPECT_EQ(shown.last(), "The preview cannot play this file.");
  panel.StopButtonClick();
  EXPECT_EQ(shown.last(), "");
  // A null string lets the fake's Play succeed.
  player.error = QString();
  panel.PlayButtonClick();
  EXPECT_EQ(shown.last(), "") << "a playback that starts clears the text";
  EXPECT_TRUE(player.playing);
}

TEST(PreviewPanel, TheTimerMovesTheSliderOnlyForAKnownDuration) {
  struct Case {
    std::int64_t position, duration;
    double slider;
  };
  // 60000 of 240000 gives 25, while 300000 of 240000 would be 125 and is held at 100. The rows
  // with duration 0 or -1 expect 0 whatever the position.
  const Case cases[] = {{60000, 240000, 25}, {0, 240000, 0}, {-1, -1, 0}, {0, 0, 0}, {5, 0, 0}, {300000, 240000, 100}};
  for (const Case& c : cases) {
    TFakePlayer player;
    player.position = c.position;
    player.duration = c.duration;
    TPanelState state;
    TPreviewPanel panel(player, Hooks(state));
    panel.PlayTimerTimer();
    EXPECT_DOUBLE_EQ(state.slider, c.slider) << c.position << "/" << c.duration;
  }
  // Stop also has to bring the slider back, here from its initial 50 to 0.
  TFakePlayer player;
  TPanelState state;
  TPreviewPanel panel(player, Hooks(state));
  panel.StopButtonClick();
  EXPECT_EQ(state.slider, 0);
}

}  // namespace
}  // namespace mevane
