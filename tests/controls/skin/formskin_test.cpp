// A skinned window on the offscreen platform: mouse sequences through the
// window (Qt routes them to the frame child as it would real input), pixel
// probes of the grabbed window, moving, resizing, maximising and the
// caption toolbar.
#include "controls/skin/formskin.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QTest>
#include <QWhatsThis>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

#include "controls/skin/skindata.h"

namespace mevane {
namespace {

const QColor kFrame(24, 123, 191);
const QColor kClient(240, 240, 240);
const QColor kHover(194, 213, 242);
const QColor kPressed(163, 189, 227);
const QColor kWhite(255, 255, 255);

// 400 x 300: close 365..394, maximise 336..364, minimise 307..335, rows 5..23.
const QPoint kClose(380, 14);
const QPoint kMax(350, 14);
const QPoint kMin(320, 14);
const QPoint kCaption(200, 14);
const QPoint kClientPoint(200, 150);
const QPoint kOutside(500, 400);
// The close glyph's centre and a corner of the close button's background.
const QPoint kCloseGlyph(365 + 6 + 7, 5 + 1 + 7);
const QPoint kCloseCorner(366, 6);

class TTestForm : public QWidget {
 public:
  bool refuseClose = false;
  std::function<void()> onClose;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (onClose) onClose();
    if (refuseClose) {
      event->ignore();
    } else {
      event->accept();
    }
  }
};

class TPaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// One skinned 400 x 300 window with a child filling its client area.
struct TSkinnedWindow {
  TTestForm form;
  QWidget* client = nullptr;
  std::unique_ptr<TskForm> skin;

  // Flags, when given, are the window's before the skin comes.
  explicit TSkinnedWindow(Qt::WindowFlags flags = {}) {
    if (flags) form.setWindowFlags(flags);
    form.resize(400, 300);
    form.setWindowTitle("Title");
    auto* layout = new QHBoxLayout(&form);
    layout->setContentsMargins(0, 0, 0, 0);
    client = new QWidget(&form);
    layout->addWidget(client);
    skin = std::make_unique<TskForm>(&form);
    skin->Toolbar()->SetVisible(false);
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Qt drops a move to where the pointer already is: start every window
    // with the pointer over its client area, not where the last one left it.
    Move(kClientPoint);
  }

  QWindow* Window() const { return form.windowHandle(); }
  QWidget* Frame() const { return form.findChild<QWidget*>("skinFrame"); }
  void Move(QPoint p) const { QTest::mouseMove(Window(), p); }
  void Press(QPoint p) const { QTest::mousePress(Window(), Qt::LeftButton, {}, p); }
  void Release(QPoint p) const { QTest::mouseRelease(Window(), Qt::LeftButton, {}, p); }
  void Click(QPoint p) const {
    Move(p);
    Press(p);
    Release(p);
  }
  void DoubleClick(QPoint p) const { QTest::mouseDClick(Window(), Qt::LeftButton, {}, p); }
  void Leave() const {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Frame(), &leave);
  }
  QImage Grab() { return form.grab().toImage(); }
};

TEST(SkinForm, AttachesFramelessWithMarginsAndAFrameChild) {
  TSkinnedWindow w;
  EXPECT_TRUE(w.form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(w.form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(w.form.contentsMargins(), QMargins(4, 29, 5, 5));
  EXPECT_EQ(w.client->geometry(), QRect(4, 29, 391, 266));
  ASSERT_NE(w.Frame(), nullptr);
  EXPECT_EQ(w.Frame()->geometry(), QRect(0, 0, 400, 300));
  EXPECT_TRUE(w.Frame()->mask().contains(QPoint(1, 100)));
  EXPECT_FALSE(w.Frame()->mask().contains(kClientPoint));
  EXPECT_EQ(w.skin->Form(), &w.form);
}

TEST(SkinForm, AttachingToAShownWindowKeepsItShown) {
  QWidget form;
  form.resize(300, 200);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TskForm skin(&form);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
}

struct TMouseStep {
  char kind;  // m move, p press, r release, l Leave, d deactivation
  QPoint at;
};

TEST(SkinForm, MouseSequences) {
  const struct {
    const char* what;
    bool refuseClose;
    std::vector<TMouseStep> steps;
    bool visible;
    int pressed;
    int hot;
  } cases[] = {
      {"the first move over a button answers its code", false, {{'m', kClose}}, true, 0, htClose},
      // The hidden window's frame gets its Leave.
      {"press and release on close closes", false, {{'m', kClose}, {'p', kClose}, {'r', kClose}}, false, 0, 0},
      {"a refused close keeps the window", true, {{'m', kClose}, {'p', kClose}, {'r', kClose}}, true, 0, htClose},
      {"press on close, release on maximise",
       false,
       {{'m', kClose}, {'p', kClose}, {'m', kMax}, {'r', kMax}},
       true,
       0,
       htMaxButton},
      {"press on close, back on close, release",
       false,
       {{'m', kClose}, {'p', kClose}, {'m', kMax}, {'m', kClose}, {'r', kClose}},
       true,
       0,
       htClose},
      {"release outside clears pressed", false, {{'m', kClose}, {'p', kClose}, {'r', kOutside}}, true, 0, 0},
      {"press held on close", false, {{'m', kClose}, {'p', kClose}}, true, htClose, htClose},
      {"Leave clears hot", false, {{'m', kClose}, {'l', {}}}, true, 0, 0},
      {"deactivation clears hot", false, {{'m', kClose}, {'d', {}}}, true, 0, 0},
      {"moving into the client clears hot", false, {{'m', kClose}, {'m', kClientPoint}}, true, 0, 0},
      {"press in the client does nothing",
       false,
       {{'m', kClientPoint}, {'p', kClientPoint}, {'r', kClientPoint}},
       true,
       0,
       0},
  };
  for (const auto& c : cases) {
    TSkinnedWindow w;
    w.form.refuseClose = c.refuseClose;
    for (const TMouseStep& step : c.steps) {
      switch (step.kind) {
        case 'm':
          w.Move(step.at);
          break;
        case 'p':
          w.Press(step.at);
          break;
        case 'r':
          w.Release(step.at);
          break;
        case 'l':
          w.Leave();
          break;
        case 'd': {
          QEvent deactivate(QEvent::WindowDeactivate);
          QApplication::sendEvent(&w.form, &deactivate);
          break;
        }
      }
    }
    EXPECT_EQ(w.form.isVisible(), c.visible) << c.what;
    EXPECT_FALSE(w.form.isMaximized()) << c.what;
    EXPECT_EQ(w.skin->PressedHit(), c.pressed) << c.what;
    EXPECT_EQ(w.skin->HotHit(), c.hot) << c.what;
    if (w.skin->PressedHit() != 0) w.Release(kOutside);
  }
}

TEST(SkinForm, CloseMayFreeTheSkin) {
  // As the main window does: its close handler frees the skin.
  TSkinnedWindow w;
  w.form.onClose = [&] { w.skin.reset(); };
  w.Click(kClose);
  EXPECT_FALSE(w.form.isVisible());
  EXPECT_EQ(w.skin, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(w.Frame(), nullptr);
}

TEST(SkinForm, PixelProbes) {
  TSkinnedWindow w;
  QImage image = w.Grab();
  EXPECT_EQ(image.pixelColor(1, 150), kFrame);
  EXPECT_EQ(image.pixelColor(397, 150), kFrame);
  EXPECT_EQ(image.pixelColor(200, 297), kFrame);
  EXPECT_EQ(image.pixelColor(3, 29), kFrame);
  EXPECT_EQ(image.pixelColor(250, 14), kFrame);
  EXPECT_EQ(image.pixelColor(kClientPoint), kClient);
  EXPECT_EQ(image.pixelColor(4, 29), kClient);
  EXPECT_EQ(image.pixelColor(394, 294), kClient);
  EXPECT_EQ(image.pixelColor(kCloseGlyph), kWhite);
  EXPECT_EQ(image.pixelColor(kCloseCorner), kFrame);

  w.Move(kClose);
  image = w.Grab();
  EXPECT_EQ(image.pixelColor(kCloseCorner), kHover);
  EXPECT_EQ(image.pixelColor(kCloseGlyph), kWhite);
  EXPECT_EQ(image.pixelColor(350, 6), kFrame);  // maximise stays as it was

  w.Press(kClose);
  EXPECT_EQ(w.Grab().pixelColor(kCloseCorner), kPressed);
  w.Release(kOutside);
  EXPECT_EQ(w.Grab().pixelColor(kCloseCorner), kFrame);

  w.Move(kMax);
  EXPECT_EQ(w.Grab().pixelColor(350, 6), kHover);
}

TEST(SkinForm, WithoutTheSpriteButtonsShowOnlyBackgrounds) {
  TSkinnedWindow w;
  SkinData::LoadSkin("NoSuchSprite");
  EXPECT_EQ(w.Grab().pixelColor(kCloseGlyph), kFrame);
  w.Move(kClose);
  EXPECT_EQ(w.Grab().pixelColor(kCloseGlyph), kHover);
  SkinData::LoadSkin();
  EXPECT_EQ(w.Grab().pixelColor(kCloseGlyph), kWhite);
}

TEST(SkinForm, NewTitleRepaintsTheCaption) {
  TSkinnedWindow w;
  const QRect text(25, 3, 279, 26);
  const QImage before = w.Grab().copy(text);
  TPaintCounter counter;
  w.Frame()->installEventFilter(&counter);
  QCoreApplication::processEvents();
  counter.paints = 0;
  w.form.setWindowTitle("A much longer title &with an ampersand");
  for (int i = 0; i < 50 && counter.paints == 0; ++i) QTest::qWait(10);
  EXPECT_GT(counter.paints, 0);
  const QImage after = w.Grab().copy(text);
  EXPECT_NE(before, after);
  int white = 0;
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) white += after.pixelColor(x, y) == kWhite;
  }
  EXPECT_GT(white, 20);
}

TEST(SkinForm, ResizeRenewsMaskAndFrame) {
  TSkinnedWindow w;
  w.form.resize(320, 240);
  QCoreApplication::processEvents();
  const QRegion mask = w.form.mask();
  EXPECT_EQ(mask.boundingRect(), QRect(0, 0, 320, 240));
  for (const QPoint corner : {QPoint(0, 0), QPoint(319, 0), QPoint(0, 239), QPoint(319, 239)}) {
    EXPECT_FALSE(mask.contains(corner)) << corner.x() << ", " << corner.y();
  }
  EXPECT_TRUE(mask.contains(QPoint(1, 0)));
  EXPECT_TRUE(mask.contains(QPoint(319, 238)));
  EXPECT_EQ(w.Frame()->geometry(), QRect(0, 0, 320, 240));

  const QImage image = w.Grab();
  EXPECT_EQ(image.pixelColor(160, 237), kFrame);
  EXPECT_EQ(image.pixelColor(317, 100), kFrame);
  EXPECT_EQ(image.pixelColor(160, 234), kClient);
  // The close button moved with the right edge: r = 314.
  EXPECT_EQ(image.pixelColor(285 + 6 + 7, 5 + 1 + 7), kWhite);
  w.Move({300, 14});
  EXPECT_EQ(w.skin->HotHit(), htClose);
}

TEST(SkinForm, ChildAddedLaterDoesNotCoverTheFrame) {
  TSkinnedWindow w;
  auto* late = new QWidget(&w.form);
  late->setGeometry(0, 0, 400, 300);
  late->show();
  w.Move(kClose);
  EXPECT_EQ(w.skin->HotHit(), htClose);
  EXPECT_EQ(w.Grab().pixelColor(1, 150), kFrame);
}

TEST(SkinForm, MaximiseRestoreAndMinimise) {
  TSkinnedWindow w;
  w.Click(kMax);
  ASSERT_TRUE(w.form.isMaximized());
  EXPECT_EQ(w.skin->HotHit(), 0);
  // Maximised there is no overhang: the buttons sit at the caption's top
  // right, r = width - 2.
  const int r = w.form.width() - 2;
  QImage image = w.Grab();
  EXPECT_EQ(image.pixelColor(r - 29 + 6 + 7, 5 + 1 + 7), kWhite);
  // The caption's double click restores.
  w.DoubleClick(kCaption);
  EXPECT_FALSE(w.form.isMaximized());
  w.DoubleClick(kCaption);
  EXPECT_TRUE(w.form.isMaximized());
  w.form.showNormal();

  w.Click(kMin);
  EXPECT_TRUE(w.form.isMinimized());
  w.form.showNormal();
}

TEST(SkinForm, DraggingTheCaptionMovesTheWindow) {
  TSkinnedWindow w;
  const QPoint start = w.form.pos();
  w.Move(kCaption);
  w.Press(kCaption);
  w.Move(kCaption + QPoint(2, 1));  // less than the drag distance
  EXPECT_EQ(w.form.pos(), start);
  w.Move(kCaption + QPoint(30, 6));
  EXPECT_EQ(w.form.pos(), start + QPoint(30, 6));
  w.Release(kCaption + QPoint(30, 6));
  // A drag from a button moves nothing.
  const QPoint moved = w.form.pos();
  w.Move(kMin);
  w.Press(kMin);
  w.Move(kMin + QPoint(-40, 0));
  w.Release(kMin + QPoint(-40, 0));
  EXPECT_EQ(w.form.pos(), moved);
  EXPECT_FALSE(w.form.isMinimized());
}

TEST(SkinForm, EdgesResizeASizeableWindowOnly) {
  TSkinnedWindow w;
  w.form.setMinimumSize(300, 200);
  const QRect start = w.form.geometry();
  w.Move({397, 150});
  EXPECT_EQ(w.Frame()->cursor().shape(), Qt::SizeHorCursor);
  w.Press({397, 150});
  w.Move({417, 150});
  w.Release({417, 150});
  EXPECT_EQ(w.form.geometry(), start.adjusted(0, 0, 20, 0));

  // The left edge moves the left side; the minimum size holds.
  const QRect wider = w.form.geometry();
  w.Move({1, 150});
  w.Press({1, 150});
  w.Move({201, 150});
  w.Release({201, 150});
  EXPECT_EQ(w.form.geometry(), QRect(wider.right() + 1 - 300, wider.top(), 300, wider.height()));

  const QRect corner = w.form.geometry();
  const QPoint bottomRight(corner.width() - 2, corner.height() - 2);  // the corner pixel is off the region
  w.Move(bottomRight);
  EXPECT_EQ(w.Frame()->cursor().shape(), Qt::SizeFDiagCursor);
  w.Press(bottomRight);
  w.Move(bottomRight + QPoint(10, 15));
  w.Release(bottomRight + QPoint(10, 15));
  EXPECT_EQ(w.form.size(), corner.size() + QSize(10, 15));
  w.Move(kCaption);
  EXPECT_FALSE(w.Frame()->testAttribute(Qt::WA_SetCursor));

  // A fixed window: no resize cursor, no resize, no maximise by double click.
  TSkinnedWindow fixed;
  fixed.form.setFixedSize(400, 300);
  const QRect fixedStart = fixed.form.geometry();
  fixed.Move({397, 150});
  EXPECT_FALSE(fixed.Frame()->testAttribute(Qt::WA_SetCursor));
  fixed.Press({397, 150});
  fixed.Move({417, 150});
  fixed.Release({417, 150});
  EXPECT_EQ(fixed.form.geometry(), fixedStart);
  fixed.DoubleClick(kCaption);
  EXPECT_FALSE(fixed.form.isMaximized());
}

TEST(SkinForm, CaptionToolbarFollowsTheCaption) {
  TSkinnedWindow w;
  TcpToolbar* toolbar = w.skin->Toolbar();
  QAction first, second;
  int clicks = 0;
  QObject::connect(&first, &QAction::triggered, &first, [&] { ++clicks; });
  toolbar->SetVisible(true);
  toolbar->Add(&first, -1);
  toolbar->Add(&second, -1);
  // The toolbar (70 x 20) sits at (25, 6): its first entry at x 34..53.
  EXPECT_EQ(w.Grab().pixelColor(25 + 4, 6 + 2 + 8), kWhite);  // first splitter
  w.Move({40, 15});
  EXPECT_EQ(w.skin->HotHit(), htCaptionToolbar);
  EXPECT_EQ(toolbar->HotIndex(), 0);
  EXPECT_EQ(w.Grab().pixelColor(35, 7), kHover);
  w.Press({40, 15});
  w.Release({40, 15});
  EXPECT_EQ(clicks, 1);

  // Press on the first entry, release on the second: nothing.
  w.Press({40, 15});
  w.Move({60, 15});
  w.Release({60, 15});
  EXPECT_EQ(clicks, 1);

  // Leaving the toolbar for the caption clears its hot entry.
  w.Move(kCaption);
  EXPECT_EQ(toolbar->HotIndex(), -1);

  // Maximised, the caption starts at x 0: the toolbar at (21, 4).
  w.form.showMaximized();
  QCoreApplication::processEvents();
  w.Move({31, 14});
  EXPECT_EQ(toolbar->HotIndex(), 0);
  w.Press({31, 14});
  w.Release({31, 14});
  EXPECT_EQ(clicks, 2);
}

// Whether the button place of a slot (counted from the right) shows
// anything but the frame's colour.
bool ButtonDrawn(const QImage& image, int slot) {
  const int right = 394 - 29 * slot;
  for (int y = 5; y < 23; ++y)
    for (int x = right - 29; x < right; ++x)
      if (image.pixelColor(x, y) != kFrame) return true;
  return false;
}

TEST(SkinForm, DialogsCarryOnlyTheButtonsTheirFlagsAllow) {
  const Qt::WindowFlags closeOnly = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  TSkinnedWindow properties(closeOnly);
  const QImage image = properties.Grab();
  EXPECT_TRUE(ButtonDrawn(image, 0));
  EXPECT_FALSE(ButtonDrawn(image, 1)) << "no maximise";
  EXPECT_FALSE(ButtonDrawn(image, 2)) << "no minimise";
  properties.Click(kMax);
  properties.Click(kMin);
  EXPECT_FALSE(properties.form.isMaximized());
  EXPECT_FALSE(properties.form.isMinimized());
  EXPECT_TRUE(properties.form.isVisible());

  // A window asking for help gets no help button either.
  TSkinnedWindow settings(closeOnly | Qt::WindowContextHelpButtonHint);
  EXPECT_FALSE(ButtonDrawn(settings.Grab(), 1));
  EXPECT_FALSE(ButtonDrawn(settings.Grab(), 2));
  settings.Click(kMin);
  settings.Click(kMax);
  EXPECT_FALSE(settings.form.isMinimized());
  EXPECT_FALSE(settings.form.isMaximized());
  EXPECT_FALSE(QWhatsThis::inWhatsThisMode());

  // A plain window keeps all three.
  TSkinnedWindow plain;
  EXPECT_TRUE(ButtonDrawn(plain.Grab(), 2));
}

}  // namespace
}  // namespace mevane
