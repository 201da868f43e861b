// The main window under a real window manager: the pointer is driven as a
// user drives it (xdotool through the X server's test extension), the
// window manager moves and resizes the window, and the geometry afterwards
// must have followed the pointer exactly, with the preview player's native
// window in the side panel. Runs on a display of its own (wmsession.sh).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMap>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <functional>

#include "app/mainform.h"
#include "app/settingsform.h"
#include "player/explayer.h"
#include "testutil.h"

namespace mevane {
namespace {

bool Xdotool(const QStringList& args) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), args);
  return tool.waitForFinished(20000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// Where the X server has the window now. During a move the window manager
// moves only its own frame around the window: the window hears of its new
// place at the release, so Qt's geometry lags behind until then.
QRect ServerGeometry(const QWidget& window) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", QString::number(window.winId())});
  if (!tool.waitForFinished(20000) || tool.exitCode() != 0) return {};
  QMap<QByteArray, int> values;
  for (const QByteArray& line : tool.readAllStandardOutput().split('\n')) {
    const qsizetype equals = line.indexOf('=');
    if (equals > 0) values[line.left(equals)] = line.mid(equals + 1).toInt();
  }
  return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"));
}

bool PointerTo(QPoint global) {
  return Xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())}) &&
         test::WaitUntil([&] { return QCursor::pos() == global; });
}

// Counts the left presses and releases that reach a widget.
class TPressCounter : public QObject {
 public:
  explicit TPressCounter(QWidget* Target) : FTarget(Target) { qApp->installEventFilter(this); }
  ~TPressCounter() override { qApp->removeEventFilter(this); }
  int Presses = 0;
  int Releases = 0;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    const bool left = (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonRelease) &&
                      static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton;
    if (Watched == FTarget && left) ++(Event->type() == QEvent::MouseButtonPress ? Presses : Releases);
    return false;
  }

 private:
  QWidget* FTarget;
};

struct TDragCase {
  const char* Name;
  // The press point in window coordinates, from the window's size.
  std::function<QPoint(QSize)> Press;
  QPoint Delta;
  // The geometry the drag must end with, from the one it started with.
  std::function<QRect(QRect, QPoint)> Expected;
};

QRect Moved(QRect R, QPoint D) { return R.translated(D); }

class WindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "runs on a display with a window manager";
  }
  void TearDown() override { AppConfig = config(); }

  // Places the window where the drags have room on every side.
  static bool Place(QWidget& window, const QRect& where) {
    window.setGeometry(where);
    return test::WaitUntil([&] { return window.geometry() == where; });
  }

  // Presses at a window point, moves the pointer by delta in steps and
  // releases; true when the window reached the expected geometry during the
  // drag and has it after the release.
  static bool Drag(QWidget& window, QWidget* frame, QPoint local, QPoint delta, const QRect& expected) {
    const QPoint start = window.geometry().topLeft() + local;
    if (!PointerTo(start)) return false;
    TPressCounter counter(frame);
    if (!Xdotool({"mousedown", "1"})) return false;
    if (!test::WaitUntil([&] { return counter.Presses == 1; })) return false;
    constexpr int Steps = 5;
    for (int step = 1; step <= Steps; ++step) {
      const QPoint at = start + delta * step / Steps;
      Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
      // The window sees the pointer leave the drag distance and asks the
      // window manager to take over.
      QCoreApplication::processEvents();
    }
    // The window manager takes the pointer some time after the request:
    // the pointer is nudged at the end until it has followed.
    const QPoint end = start + delta;
    const bool followed = test::WaitUntil(
        [&] {
          if (ServerGeometry(window) == expected) return true;
          Xdotool({"mousemove", QString::number(end.x() + 1), QString::number(end.y())});
          Xdotool({"mousemove", QString::number(end.x()), QString::number(end.y())});
          return false;
        },
        10000);
    Xdotool({"mouseup", "1"});
    return followed && test::WaitUntil([&] { return window.geometry() == expected; });
  }

  test::CleanSettings clean_;
  test::ScriptedDialogs dialogs_;
};

TEST_F(WindowManagerTest, CaptionEdgesAndCornersFollowThePointerWithThePlayerInTheWindow) {
  Tmainform form(QStringList{});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  auto* frame = form.findChild<QWidget*>(QStringLiteral("skinFrame"));
  ASSERT_NE(frame, nullptr);
  // The case that goes wrong: the player's window makes its ancestors and
  // their children native, the frame's pointer child among them.
  ASSERT_NE(form.FPlayer->internalWinId(), 0u);
  ASSERT_NE(frame->internalWinId(), 0u) << "the frame's child is native, as it is beside the player";

  const QRect home(260, 220, 744, 534);
  const auto right = [](QSize s) { return QPoint(s.width() - 2, s.height() / 2); };
  const auto bottom = [](QSize s) { return QPoint(s.width() / 2, s.height() - 2); };
  const TDragCase cases[] = {
      {"caption", [](QSize) { return QPoint(200, 14); }, {50, 30}, Moved},
      {"caption back", [](QSize) { return QPoint(200, 14); }, {-70, -40}, Moved},
      {"right edge", right, {50, 0}, [](QRect r, QPoint d) { return r.adjusted(0, 0, d.x(), 0); }},
      {"bottom edge", bottom, {0, 20}, [](QRect r, QPoint d) { return r.adjusted(0, 0, 0, d.y()); }},
      {"left edge",
       [](QSize s) { return QPoint(1, s.height() / 2); },
       {-30, 0},
       [](QRect r, QPoint d) { return r.adjusted(d.x(), 0, 0, 0); }},
      {"top edge",
       [](QSize s) { return QPoint(s.width() / 2, 1); },
       {0, -25},
       [](QRect r, QPoint d) { return r.adjusted(0, d.y(), 0, 0); }},
      {"top-left corner",
       [](QSize) { return QPoint(1, 1); },
       {-20, -15},
       [](QRect r, QPoint d) { return r.adjusted(d.x(), d.y(), 0, 0); }},
      {"top-right corner",
       [](QSize s) { return QPoint(s.width() - 2, 1); },
       {25, -15},
       [](QRect r, QPoint d) { return r.adjusted(0, d.y(), d.x(), 0); }},
      {"bottom-left corner",
       [](QSize s) { return QPoint(1, s.height() - 2); },
       {-20, 30},
       [](QRect r, QPoint d) { return r.adjusted(d.x(), 0, 0, d.y()); }},
      {"bottom-right corner",
       [](QSize s) { return QPoint(s.width() - 2, s.height() - 2); },
       {40, 30},
       [](QRect r, QPoint d) { return r.adjusted(0, 0, d.x(), d.y()); }},
  };
  for (const TDragCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Place(form, home));
    const QRect expected = c.Expected(home, c.Delta);
    EXPECT_TRUE(Drag(form, frame, c.Press(home.size()), c.Delta, expected))
        << "ended at " << form.geometry().x() << "," << form.geometry().y() << " " << form.geometry().width() << "x"
        << form.geometry().height() << ", expected " << expected.x() << "," << expected.y() << " " << expected.width()
        << "x" << expected.height();
  }
}

TEST_F(WindowManagerTest, TheSettingsDialogHasNoMinimiseButtonToHideTheWindowsWith) {
  Tmainform form(QStringList{});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.settingsbuttonClick();
  Tsettingsform& settings = *form.settingsform;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
  auto* frame = settings.findChild<QWidget*>(QStringLiteral("skinFrame"));
  ASSERT_NE(frame, nullptr);
  // Where the minimise button of a window with all three buttons sits.
  const QPoint minimise = settings.geometry().topLeft() + QPoint(settings.width() - 6 - 2 * 29 - 14, 14);
  ASSERT_TRUE(PointerTo(minimise));
  TPressCounter counter(frame);
  ASSERT_TRUE(Xdotool({"click", "1"}));
  ASSERT_TRUE(test::WaitUntil([&] { return counter.Releases == 1; }));
  EXPECT_TRUE(settings.isVisible());
  EXPECT_FALSE(settings.isMinimized());
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.isMinimized());
}

}  // namespace
}  // namespace mevane
