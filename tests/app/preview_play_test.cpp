// The preview panel with the real player under an X display: a generated
// clip played from the Play button to its end, the slider following it on
// the panel's timer and returning to 0 at the end; a file that cannot play
// leaving its reason on the screen.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>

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

// Pumps events until pred holds or timeoutMs passes.
bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!pred()) {
    if (clock.elapsed() > timeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Pixels of the screen over widget that are light, as text in the
// message's colour is; the player itself paints none.
int LightPixelsOnScreen(const QWidget& widget) {
  const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
  const QImage shot = QGuiApplication::primaryScreen()
                          ->grabWindow(0, origin.x(), origin.y(), widget.width(), widget.height())
                          .toImage();
  int light = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) light += qGray(shot.pixel(x, y)) > 160;
  return light;
}

// A file the player cannot open: the panel shows the player's reason where
// the picture would be, on the screen above what SDL draws, until Stop.
TEST(PreviewPanelPlayback, AFileThatCannotPlayShowsWhy) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
  QTemporaryDir dir;
  const QString clip = dir.path() + "/not-a-clip.mp4";
  QFile file(clip);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("no media here");
  file.close();

  QWidget panel;
  panel.resize(280, 300);
  auto* control = new TEXPlayerControl(&panel);
  control->setGeometry(0, 0, 280, 200);
  auto* message = new TPreviewMessage(*control);
  panel.show();
  ASSERT_TRUE(WaitFor([&] { return control->Renderer() != nullptr; }, 5000)) << "the player painted";
  TEXPreviewPlayer player(*control);
  TPreviewPanelHooks hooks;
  hooks.SelectedPath = [&] { return clip; };
  hooks.SetTimerEnabled = [](bool) {};
  hooks.SliderPosition = [] { return 0.0; };
  hooks.SetSliderPosition = [](double) {};
  hooks.SetSliderPositionXY = [](int, int) {};
  hooks.ShowMessage = [message](const QString& text) { message->ShowText(text); };
  TPreviewPanel preview(player, hooks);

  preview.PlayButtonClick();
  EXPECT_FALSE(control->Playing());
  EXPECT_TRUE(message->isVisible());
  EXPECT_EQ(message->text(), TPreviewPanel::PlayFailedText(control->LastErrorString()));
  EXPECT_TRUE(control->LastErrorString().startsWith("avformat_open_input: "))
      << control->LastErrorString().toStdString();
  EXPECT_TRUE(WaitFor([&] { return LightPixelsOnScreen(*control) > 50; }, 5000)) << "the text is seen on the screen";
  // SDL drawing into the player's window, outside the window's own painting,
  // leaves the text alone.
  SDL_Renderer* renderer = control->Renderer();
  SDL_SetRenderDrawColor(renderer, 26, 33, 44, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  QApplication::processEvents();
  EXPECT_GT(LightPixelsOnScreen(*control), 50) << "the text stays above what SDL draws";

  preview.StopButtonClick();
  EXPECT_FALSE(message->isVisible());
  EXPECT_TRUE(WaitFor([&] { return LightPixelsOnScreen(*control) == 0; }, 5000)) << "the player's area is seen again";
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
