// The preview panel with the real player: a generated clip played from the
// Play button to its end under an X display, the slider following it on the
// panel's timer and returning to 0 at the end.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "app/preview.h"
#include "platform/core/thread.h"
#include "platform/qt/qtsync.h"
#include "player/explayer.h"

namespace mevane {
namespace {

bool MakeClip(const QString& path) {
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-f",
                          "lavfi", "-i", "sine=frequency=440:duration=1", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                          "-c:a", "aac", path});
  return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

TEST(PreviewPanelPlayback, PlaysAClipToItsEnd) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
  QTemporaryDir dir;
  const QString clip = dir.path() + "/clip.mp4";
  ASSERT_TRUE(MakeClip(clip));
  qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir.path() + "/sound.raw"));

  QWidget panel;
  panel.resize(280, 300);
  auto* control = new TEXPlayerControl(&panel);
  control->setGeometry(0, 0, 280, 200);
  panel.show();
  QTimer timer;
  timer.setInterval(50);
  double slider = -1;
  double highest = 0;
  TEXPreviewPlayer player(*control);
  TPreviewPanelHooks hooks;
  hooks.SelectedPath = [&] { return clip; };
  hooks.SetTimerEnabled = [&](bool on) { on ? timer.start() : timer.stop(); };
  hooks.SliderPosition = [&] { return slider; };
  hooks.SetSliderPosition = [&](double value) {
    slider = value;
    highest = std::max(highest, value);
  };
  hooks.SetSliderPositionXY = [](int, int) {};
  TPreviewPanel preview(player, hooks);
  QObject::connect(&timer, &QTimer::timeout, [&] { preview.PlayTimerTimer(); });
  bool ended = false;
  control->OnEof = [&](QObject*, bool&) {
    preview.onPlaybackEnd();
    ended = true;
  };

  preview.PlayButtonClick();
  ASSERT_TRUE(control->Playing()) << control->LastErrorString().toStdString();
  EXPECT_TRUE(timer.isActive());
  QElapsedTimer clock;
  clock.start();
  while (!ended && clock.elapsed() < 20000) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    TThread::CheckSynchronize(5);
  }
  ASSERT_TRUE(ended) << "the end of the clip was not reported";
  EXPECT_GT(highest, 50.0) << "the slider followed the playback";
  EXPECT_EQ(slider, 0.0);
  EXPECT_FALSE(timer.isActive());
  clock.restart();
  while (control->Playing() && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_FALSE(control->Playing()) << "the player stopped itself";
}

}  // namespace
}  // namespace mevane

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return RUN_ALL_TESTS();
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("SDL_AUDIODRIVER", "disk");
  // SDL loads the GL driver at every start and unloads it at the end; kept
  // resident, what it leaves behind stays reachable for the leak checker.
  for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
    if (dlopen(driver, RTLD_NOW | RTLD_NODELETE)) break;
  QApplication app(argc, argv);
  mevane::InstallQtSynchronizeHook();
  const int result = RUN_ALL_TESTS();
  mevane::TThread::SetWakeMainThread({});
  return result;
}
