/*
 * Drives the button through its setters, Qt events and keyboard accelerators, and judges it by its
 * computed layout, its buffer pixels and the clicks it reports. FlatButton strips the decoration
 * so that one centre pixel tells the state, and TClickCounter hooks OnClick. The accelerator cases
 * need a real active window with a line edit and two buttons competing for the same letter. The
 * image cases use an image list of solid squares, including one that is destroyed while a button
 * still refers to it.
 */
#include "controls/gdip/gpbutton.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QEnterEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "controls/gdip/gpaccelerators.h"

namespace mevane {
namespace {

// An image list of solid squares, one colour per item.
class TFakeImageList : public QObject, public IGPImageList {
 public:
  TFakeImageList(int Size, std::vector<QRgb> Colors) : FSize(Size), FColors(std::move(Colors)) {}
  int Count() const override { return static_cast<int>(FColors.size()); }
  int Width() const override { return FSize; }
  int Height() const override { return FSize; }
  void GetIcon(int Index, TIcon& Image) override {
    // An index outside the list raises an error here, so a button given a bad ImageIndex has to
    // deal with it and cannot count on an empty icon.
    if (Index < 0 || Index >= Count()) throw EListError::IndexOutOfBounds(Index);
    Image.Image = QImage(FSize, FSize, QImage::Format_ARGB32_Premultiplied);
    Image.Image.fill(FColors[static_cast<std::size_t>(Index)]);
  }
  // Draws nothing, so an item's colour found in a button's buffer must have come through GetIcon.
  void PaintTo(HDC, int, double, double, double, double) override {}
  // Hands out the list as a QObject, whose destruction Qt can report; the case with a deleted list
  // depends on it.
  QObject* ImageListObject() override { return this; }

 private:
  int FSize;
  std::vector<QRgb> FColors;
};

// A flat button: one face colour per state, no glass, bevel or caption.
std::unique_ptr<TGPButton> FlatButton() {
  // Start and end colours are equal in each pair, which makes the gradient uniform and the centre
  // pixel exact. In TColor order the face is red when normal, green when hovered and blue when
  // disabled.
  auto button = std::make_unique<TGPButton>();
  button->SetGlass(false);
  button->SetBevel(false);
  button->SetStartColor(0x0000FF);
  button->SetEndColor(0x0000FF);
  button->SetStartHoverColor(0x00FF00);
  button->SetEndHoverColor(0x00FF00);
  button->SetDisabledColor(0xFF0000);
  return button;
}

// Paints before reading, as the buffer shows the state of the last paint. The centre lies away
// from the border and the focus outline.
std::uint32_t Centre(TGPButton& Button) {
  EXPECT_TRUE(Button.PaintToBuffer());
  return Button.Buffer()->Pixel(Button.width() / 2, Button.height() / 2);
}

TEST(GPButton, StartsWithItsDesignedValues) {
  TGPButton button;
  EXPECT_EQ(button.size(), QSize(120, 35));
  EXPECT_TRUE(button.Glass());
  EXPECT_TRUE(button.Corners() == AllCorners);
  EXPECT_EQ(button.BevelWidth(), 2);
  EXPECT_EQ(button.CornerRadius(), 2);
  EXPECT_EQ(button.FontRatio(), 30);
  EXPECT_EQ(button.ImageIndex(), 0);
  EXPECT_EQ(button.Caption(), "");
  EXPECT_TRUE(button.Transparent());
  EXPECT_TRUE(button.TabStop());
  EXPECT_EQ(button.Layout(), blGlyphLeft);
}

TEST(GPButton, FaceGeometry) {
  TGPButton button;
  button.SetBounds(0, 0, 73, 35);
  button.SetCornerRadius(45);
  // Passing 96 fixes the resolution, so the font size does not depend on the screen.
  const TGPButtonLayout l = button.ButtonLayout(96);
  EXPECT_EQ(l.R.X, 2);
  EXPECT_EQ(l.R.Y, 2);
  // The face loses 2 pixels on each side: 73 - 4 = 69 and 35 - 4 = 31. A CornerRadius of 45
  // becomes a CornerSize of 14 here, so the property is not a plain pixel count.
  EXPECT_EQ(l.R.Width, 69);
  EXPECT_EQ(l.R.Height, 31);
  EXPECT_EQ(l.CornerSize, 14);
  EXPECT_EQ(l.R2.Width, 71);
  EXPECT_EQ(l.R2.Height, 34);
  // Margins: bevel width + spacing, one pixel in.
  EXPECT_EQ(l.TextRect.X, 8);
  EXPECT_EQ(l.TextRect.Y, 8);
  EXPECT_EQ(l.TextRect.Width, 73 - 14);
  EXPECT_EQ(l.TextRect.Height, 35 - 14);
  EXPECT_EQ(l.Alignment, gdip::StringAlignmentCenter);
}

TEST(GPButton, CaptionSizeFollowsHeightRatioAndResolution) {
  struct Case {
    int Height, Ratio, Dpi, Size;
  };
  // Height * Ratio / 100 is cut to a whole number and then scaled by 96 / Dpi with rounding: 35 *
  // 30 / 100 gives 10, and 10 * 96 / 144 = 6.67 gives 7. A height of 3 gives 0.9, cut to 0.
  const Case cases[] = {{35, 30, 96, 10}, {35, 30, 120, 8}, {35, 30, 144, 7}, {70, 30, 96, 21}, {3, 30, 96, 0}};
  for (const Case& c : cases) {
    TGPButton button;
    button.SetBounds(0, 0, 100, c.Height);
    button.SetFontRatio(c.Ratio);
    EXPECT_EQ(button.ButtonLayout(c.Dpi).FontSize, c.Size) << c.Height << " at " << c.Dpi;
  }
  EXPECT_EQ(MulDiv(10, 96, 120), 8);
  EXPECT_EQ(MulDiv(5, 3, 2), 8);  // 7.5: halves away from zero
  EXPECT_EQ(MulDiv(-5, 3, 2), -8);
  // A zero divisor yields -1 instead of a division fault, so callers can't tell it from a true
  // result of -1.
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(GPButton, TooLowForACaptionDrawsNoneAndKeepsItsFont) {
  TGPButton button;
  button.SetCaption("Play");
  TFont font;
  font.Size = 13;
  button.SetFont(font);
  // At this height the computed font size is 0. Painting must still succeed, and the size worked
  // out for drawing must not end up in the Font property.
  button.SetBounds(0, 0, 60, 3);
  EXPECT_TRUE(button.PaintToBuffer());
  button.SetBounds(0, 0, 60, 35);
  EXPECT_TRUE(button.PaintToBuffer());
  EXPECT_EQ(button.Font().Size, 13) << "painting never writes the published font";
}

TEST(GPButton, UnknownFontFamilyDrawsInArial) {
  auto paint = [](const QString& Family, std::u16string* Used) {
    TGPButton button;
    button.SetCaption("Play");
    TFont font;
    font.Name = Family;
    button.SetFont(font);
    button.PaintToBuffer();
    // The family is read after painting, when the caption's font has been resolved.
    if (Used) *Used = button.CaptionFamily();
    return button.Buffer()->Snapshot();
  };
  std::u16string arial, unknown, dejavu;
  const QImage a = paint("Arial", &arial);
  const QImage u = paint("No Such Family Anywhere", &unknown);
  // The pictures are compared with each other and not with a stored one, so the result does not
  // depend on how this machine renders the glyphs.
  EXPECT_EQ(a, u);
  EXPECT_EQ(unknown, arial);
  paint("DejaVu Sans", &dejavu);
  EXPECT_EQ(dejavu, u"DejaVu Sans") << "a family GDI+ knows is kept";
}

TEST(GPButton, FaceColourFollowsTheState) {
  auto button = FlatButton();
  button->show();
  EXPECT_EQ(Centre(*button), 0xFFFF0000u) << "normal";
  // The events are sent straight to the button, so the case does not depend on where the real
  // pointer is.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(button.get(), &enter);
  EXPECT_FALSE(button->ValidCache()) << "entering invalidates the cache";
  EXPECT_EQ(Centre(*button), 0xFF00FF00u) << "hovered";
  EXPECT_TRUE(button->ValidCache());
  // The button is still hovered at this point, so the disabled colour has to win over the hover
  // colour.
  button->setEnabled(false);
  EXPECT_EQ(Centre(*button), 0xFF0000FFu) << "disabled";
  button->setEnabled(true);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(button.get(), &leave);
  EXPECT_EQ(Centre(*button), 0xFFFF0000u);
  // Both ends are set, since changing one would leave a gradient with a mixed colour at the
  // centre. 0x00FFFF is red plus green, which reads as yellow in ARGB.
  button->SetStartColor(0x00FFFF);
  button->SetEndColor(0x00FFFF);
  EXPECT_EQ(Centre(*button), 0xFFFFFF00u) << "a property change rebuilds the face";
}

QImage Picture(TGPButton& Button) {
  EXPECT_TRUE(Button.PaintToBuffer());
  return Button.Buffer()->Snapshot();
}

// The pixels of row Y, from X0 to X1 (exclusive), that differ between two
// pictures.
int Differences(const QImage& A, const QImage& B, int Y, int X0, int X1) {
  int count = 0;
  // The comparison adds 1 for a differing pixel and 0 for an equal one.
  for (int x = X0; x < X1; ++x) count += A.pixel(x, Y) != B.pixel(x, Y);
  return count;
}

TEST(GPButton, TheFocusShowsAsADottedOutlineInsideTheFace) {
  auto button = FlatButton();
  button->show();
  const QImage unfocused = Picture(*button);
  // A focus event sent directly needs no active window, unlike setFocus.
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QCoreApplication::sendEvent(button.get(), &in);
  const QImage focused = Picture(*button);
  // The face (2, 2, 116, 31); the outline three pixels inside it, from row
  // 5 to row 30.
  const int dots = Differences(focused, unfocused, 5, 0, 120);
  EXPECT_GT(dots, 30);
  EXPECT_LT(dots, 80) << "dotted, not solid";
  EXPECT_GT(Differences(focused, unfocused, 30, 0, 120), 30);
  EXPECT_EQ(Differences(focused, unfocused, 4, 0, 120), 0) << "nothing outside the outline";
  // The range 7 to 112 stops short of the outline's two vertical sides, which would otherwise
  // count as differences.
  EXPECT_EQ(Differences(focused, unfocused, 16, 7, 113), 0) << "nothing inside the outline";
  button->SetShowFocus(false);
  EXPECT_EQ(Picture(*button), unfocused) << "ShowFocus off";
  button->SetShowFocus(true);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(button.get(), &out);
  EXPECT_EQ(Picture(*button), unfocused) << "the focus left";
}

struct TClickCounter {
  int Clicks = 0;
  void Attach(TGPButton& Button) {
    // The handler keeps the addresses of this counter and of the button, so the counter must stay
    // in place for as long as the button can click. Attaching replaces an earlier OnClick.
    Button.OnClick = [this, &Button](TObject* Sender) {
      EXPECT_EQ(Sender, &Button);
      ++Clicks;
    };
  }
};

TEST(GPButton, ClicksOnlyWhenReleasedOnTheButton) {
  auto button = FlatButton();
  button->show();
  TClickCounter counter;
  counter.Attach(*button);
  QTest::mouseClick(button.get(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(counter.Clicks, 1);

  // Press, leave, release outside.
  QTest::mousePress(button.get(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(button->Down());
  // x = 200 lies beyond the button's width of 120. Leaving cancels the press for good, so a later
  // release has nothing to complete.
  QTest::mouseMove(button.get(), QPoint(200, 10));
  EXPECT_FALSE(button->Down());
  QTest::mouseRelease(button.get(), Qt::LeftButton, {}, QPoint(200, 10));
  EXPECT_EQ(counter.Clicks, 1);

  // Leaving and coming back does not press again.
  QTest::mousePress(button.get(), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(button.get(), QPoint(-5, 10));
  QTest::mouseMove(button.get(), QPoint(10, 10));
  // The pointer being inside is tracked apart from the press: the button sees the pointer return,
  // yet the release must not click.
  EXPECT_TRUE(button->MouseInside());
  QTest::mouseRelease(button.get(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(counter.Clicks, 1);

  // A release outside without any move in between.
  QTest::mousePress(button.get(), Qt::LeftButton, {}, QPoint(10, 10));
  // No move has cancelled the press, so the release has to check its own position.
  QTest::mouseRelease(button.get(), Qt::LeftButton, {}, QPoint(10, 300));
  EXPECT_EQ(counter.Clicks, 1);
  EXPECT_FALSE(button->Down());
}

TEST(GPButton, SpaceAndEnterClick) {
  auto button = FlatButton();
  button->show();
  TClickCounter counter;
  counter.Attach(*button);
  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(button.get(), key);
  // A key that is neither Space nor Enter adds nothing, so the count stays at one for each of the
  // three keys.
  QTest::keyClick(button.get(), Qt::Key_X);
  EXPECT_EQ(counter.Clicks, 3);
}

TEST(GPButton, ClickSetsTheDialogsResultAfterTheHandler) {
  QDialog dialog;
  auto* button = new TGPButton(&dialog);  // owned by the dialog
  // A result other than mrNone makes a click end the dialog. The handler records the visibility,
  // which shows that it runs before the dialog closes.
  button->SetModalResult(QDialog::Accepted);
  dialog.show();
  bool visibleInHandler = false;
  button->OnClick = [&](TObject*) { visibleInHandler = dialog.isVisible(); };
  button->Click();
  EXPECT_TRUE(visibleInHandler);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);

  // ModalResult 0 leaves the dialog open.
  dialog.show();
  // The dialog is shown again because the first click hid it.
  button->SetModalResult(mrNone);
  button->Click();
  EXPECT_TRUE(dialog.isVisible());
}

TEST(GPButton, CaptionHotkey) {
  // The letter keeps the case it has in the caption. A doubled ampersand stands for a literal one
  // and is skipped as a pair, so in "Save && &Quit" the marker is the third one; an ampersand at
  // the very end marks nothing.
  EXPECT_EQ(CaptionHotkey("&Play"), QChar('P'));
  EXPECT_EQ(CaptionHotkey("Pau&se"), QChar('s'));
  EXPECT_EQ(CaptionHotkey("Save && &Quit"), QChar('Q'));
  EXPECT_TRUE(CaptionHotkey("A && B").isNull());
  EXPECT_TRUE(CaptionHotkey("Stop&").isNull());
  EXPECT_TRUE(CaptionHotkey("Stop").isNull());
}

// A window with a line edit and two buttons whose accelerator is P.
struct TAcceleratorWindow {
  // Owns the line edit and both buttons, since adding them to its layout makes them its children.
  // The raw pointers below are valid as long as this window lives.
  QWidget Window;
  QLineEdit* Edit;
  TGPButton* Play;
  TGPButton* Pause;
  TClickCounter PlayClicks, PauseClicks;
  TAcceleratorWindow() {
    auto* layout = new QVBoxLayout(&Window);
    Edit = new QLineEdit;
    Play = new TGPButton;
    Play->SetCaption("&Play");
    Pause = new TGPButton;
    Pause->SetCaption("&pause");
    // Adding the widgets in this order also sets the tab order, Edit, Play, Pause, which decides
    // who wins when two buttons share a letter.
    layout->addWidget(Edit);
    layout->addWidget(Play);
    layout->addWidget(Pause);
    PlayClicks.Attach(*Play);
    PauseClicks.Attach(*Pause);
    Window.show();
    Window.activateWindow();
    // The cases rely on keyboard focus, which a window holds after it has become active. EXPECT is
    // used because the fatal ASSERT macros can't appear in a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
  }
};

TEST(GPButtonAccelerators, BareKeysGoToTheLineEditAltKeysToTheButtons) {
  TAcceleratorWindow w;
  // The same letter is tried without and with Alt: a line edit consumes a bare letter as text,
  // while the Alt form has to be caught before the edit sees it.
  w.Edit->setFocus();
  QTest::keyClick(w.Edit, Qt::Key_P);
  EXPECT_EQ(w.Edit->text(), "p");
  EXPECT_EQ(w.PlayClicks.Clicks, 0);
  QTest::keyClick(w.Edit, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(w.PlayClicks.Clicks, 1) << "the first button in tab order";
  EXPECT_EQ(w.PauseClicks.Clicks, 0);
  EXPECT_EQ(w.Edit->text(), "p") << "the accelerator does not reach the line edit";
  EXPECT_FALSE(w.Play->Down());
}

TEST(GPButtonAccelerators, BareKeyClicksWhenTheFocusedControlLeavesIt) {
  TAcceleratorWindow w;
  // A button has no use for the letter P, so the bare key is left over and goes to the
  // accelerators. Play is clicked although Pause holds the focus.
  w.Pause->setFocus();
  QTest::keyClick(w.Pause, Qt::Key_P);
  EXPECT_EQ(w.PlayClicks.Clicks, 1);
  // A button that cannot take the focus is passed by.
  w.Play->setEnabled(false);
  QTest::keyClick(w.Pause, Qt::Key_P, Qt::ShiftModifier);
  EXPECT_EQ(w.PauseClicks.Clicks, 1);
  w.Play->hide();
  // Play is enabled again but hidden, so this time being hidden alone must exclude it.
  w.Play->setEnabled(true);
  QTest::keyClick(w.Pause, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(w.PauseClicks.Clicks, 2);
  // A caption change takes effect at once.
  w.Pause->SetCaption("Pau&se");
  QTest::keyClick(w.Pause, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(w.PauseClicks.Clicks, 3);
  QTest::keyClick(w.Pause, Qt::Key_Q);
  // Play was clicked once and Pause three times; the Q before this matches no caption and adds
  // nothing.
  EXPECT_EQ(w.PlayClicks.Clicks + w.PauseClicks.Clicks, 4);
}

TEST(GPButtonImages, NegativeOrMissingIndexShowsNoImage) {
  TFakeImageList list(16, {0xFFFF0000, 0xFF0000FF});
  auto button = FlatButton();
  button->SetImages(&list);
  ASSERT_TRUE(button->Image());
  // The list has items 0 and 1, so all three indexes make GetIcon raise its error; the button must
  // turn that into no image.
  for (int index : {-1, 2, 100}) {
    button->SetImageIndex(index);
    EXPECT_EQ(button->Image(), nullptr) << index;
    EXPECT_TRUE(button->PaintToBuffer()) << "painting without an image must not fail";
  }
  button->SetImageIndex(1);
  ASSERT_TRUE(button->Image());
  button->PaintToBuffer();
  const TGPButtonLayout l = button->ButtonLayout();
  EXPECT_EQ(l.ImagePos.X, 8);
  EXPECT_EQ(l.ImagePos.Y, (35 - 16) / 2);
  // The icon covers x 8 to 23 and y 9 to 24, so (16, 17) is inside it. The face is red, so blue
  // can come from nothing but the icon.
  EXPECT_EQ(button->Buffer()->Pixel(8 + 8, 9 + 8), 0xFF0000FFu) << "the item's own pixels";
  button->SetImages(nullptr);
  EXPECT_EQ(button->Image(), nullptr);
}

TEST(GPButtonImages, ListShapesTheCaptionPlace) {
  TFakeImageList list(16, {0xFFFF0000});
  TGPButton button;
  button.SetBounds(0, 0, 100, 50);
  // Taken before the list is set, as the base that the shifted rectangles are compared with.
  const TGPButtonLayout plain = button.ButtonLayout(96);
  button.SetImages(&list);
  TGPButtonLayout l = button.ButtonLayout(96);
  // With the glyph on the left, the caption gives up the icon's 16 pixels at its left edge and is
  // aligned to that edge.
  EXPECT_EQ(l.TextRect.X, plain.TextRect.X + 16);
  EXPECT_EQ(l.TextRect.Width, plain.TextRect.Width - 16);
  EXPECT_EQ(l.Alignment, gdip::StringAlignmentNear);
  button.SetLayout(blGlyphTop);
  l = button.ButtonLayout(96);
  EXPECT_EQ(l.TextRect.X, 0);
  EXPECT_EQ(l.TextRect.Width, 100);
  EXPECT_EQ(l.TextRect.Y, plain.TextRect.Y + 16);
  EXPECT_EQ(l.Alignment, gdip::StringAlignmentCenter);
  // With the glyph on top, the icon's height is taken off before the ratio applies: 30 * 34 / 100
  // = 10, where the full height would give 15.
  EXPECT_EQ(l.FontSize, 30 * (50 - 16) / 100);
  EXPECT_EQ(l.ImagePos.X, (100 - 16) / 2);
  EXPECT_EQ(l.ImagePos.Y, 2 + 5);
}

TEST(GPButtonImages, DeletedListCountsAsNone) {
  auto button = FlatButton();
  {
    TFakeImageList list(16, {0xFFFF0000});
    button->SetImages(&list);
    EXPECT_EQ(button->Images(), &list);
  }
  // The list died at the end of the inner block without being detached, so the button has to drop
  // its reference by itself; a kept pointer would dangle here and in the paint.
  EXPECT_EQ(button->Images(), nullptr);
  EXPECT_TRUE(button->PaintToBuffer());
}

}  // namespace
}  // namespace mevane

namespace mevane {
namespace {

TEST(GPButtonAccelerators, GoneOrHiddenButtonsLeaveAltKeysToTheFocusedControl) {
  TAcceleratorWindow w;
  w.Edit->setFocus();
  w.Play->SetCaption("&Go");
  w.Pause->hide();
  // Deleting a button must also withdraw its accelerator. From here on the Play pointer of the
  // fixture is dangling and may not be used.
  delete w.Play;
  QCoreApplication::processEvents();
  QTest::keyClick(w.Edit, Qt::Key_G, Qt::AltModifier);
  QTest::keyClick(w.Edit, Qt::Key_P, Qt::AltModifier);
  // With no button left to take them, both Alt keys reach the line edit, which enters their
  // letters.
  EXPECT_EQ(w.Edit->text(), "gp");
  EXPECT_EQ(w.PauseClicks.Clicks, 0);
  w.Pause->show();
  QTest::keyClick(w.Edit, Qt::Key_P, Qt::AltModifier);
  // Hiding does not end the registration: once shown again, the button answers its letter without
  // a new caption.
  EXPECT_EQ(w.PauseClicks.Clicks, 1);
}

}  // namespace
}  // namespace mevane
