/*
 * Drives the slider by setters, mouse, wheel and keys, and checks its geometry, its pixels, its
 * stored position and the order of its events. Pointer coordinates become values along a track
 * that starts half a thumb in from the edge, and the cases recompute those values from the track
 * length. TSpy records each report together with the position held at that moment, which shows
 * whether a value was stored before or after it was announced. TEventLog does the same for the
 * order of the general control events. Both helpers hook handlers that keep their address, so they
 * must stay in place while events can arrive.
 */
#include "controls/gdip/gpslider.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <functional>
#include <memory>

namespace mevane {
namespace {

// A shown horizontal slider as the main window has it: 236 x 17, 0 to 100.
std::unique_ptr<TGPSlider> MakeSlider(int Width = 236, int Height = 17) {
  auto slider = std::make_unique<TGPSlider>();
  // The direction comes before the bounds because it decides which side is the cross size that the
  // slider may adjust. A new slider is vertical.
  slider->SetDirection(dHorizontal);
  slider->SetStep(1);
  slider->SetBounds(0, 0, Width, Height);
  slider->show();
  slider->activateWindow();
  // Focus, and with it the thumb's colour and key handling, depends on an active window, so the
  // slider is not handed out earlier.
  EXPECT_TRUE(QTest::qWaitForWindowActive(slider.get()));
  return slider;
}

// Records each OnPositionChanged: the value reported and the value the
// slider held at that moment.
struct TSpy {
  // The first value is the one passed to the handler, the second the one Position returned during
  // the call. A pair such as {20, 0} means that the report came before the value was stored.
  std::vector<std::pair<double, double>> Events;
  void Attach(TGPSlider& Slider) {
    Slider.OnPositionChanged = [this, &Slider](TObject* Sender, double Position) {
      EXPECT_EQ(Sender, &Slider);
      Events.emplace_back(Position, Slider.Position());
    };
  }
};

void Wheel(QWidget& Widget, QPoint Delta) {
  // The rotation goes in as the angle delta, in which 120 is one notch; the pixel delta stays
  // empty.
  QWheelEvent event(QPointF(5, 5), Widget.mapToGlobal(QPointF(5, 5)), QPoint(), Delta, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&Widget, &event);
}

// The x of the thumb's middle at the slider's position.
int ThumbMiddle(const TGPSlider& Slider) {
  const GpRectF t = Slider.Geometry().Thumb;
  // The fraction is cut: at position 50 the middle is 109.5 + 8 = 117.5 and the result is 117.
  return static_cast<int>(t.X + t.Width / 2);
}

TEST(GPSlider, MainWindowGeometry) {
  auto slider = MakeSlider();
  slider->SetShadow(10);
  EXPECT_EQ(slider->size(), QSize(236, 17));
  EXPECT_EQ(slider->ThumbSize(), 16);
  const TGPSliderGeometry g = slider->Geometry();
  EXPECT_EQ(g.Ruler.X, 8);
  EXPECT_EQ(g.Ruler.Y, 6);
  // The track is the width less 17, here 236 - 17 = 219, and starts at half the thumb size, 16 / 2
  // = 8. Most expected positions in the cases below follow from these two numbers.
  EXPECT_EQ(g.Ruler.Width, 219);
  EXPECT_EQ(g.Ruler.Height, 4);
  EXPECT_EQ(g.ThumbCircle, 12);
  EXPECT_EQ(g.ShadowRadius, 2);
  ASSERT_TRUE(slider->PaintToBuffer());
  // Read after a paint, this length has to agree with the one in the geometry.
  EXPECT_EQ(slider->RulerLength(), 219);
}

TEST(GPSlider, CrossSizeSettlesOnceAndStays) {
  struct Case {
    TGPSliderDirection Direction;
    int Shadow;
    QSize Given, Settled;
  };
  // The size across the track is drawn to a value that fits the shadow: 20 becomes 17 with Shadow
  // 10, and a vertical 90 becomes 87. The size along the track is left alone.
  const Case cases[] = {
      {dHorizontal, 10, {236, 17}, {236, 17}}, {dHorizontal, 10, {236, 20}, {236, 17}},
      {dHorizontal, 1, {236, 17}, {236, 17}},  {dHorizontal, 1, {236, 20}, {236, 20}},  // never settles: kept
      {dVertical, 10, {90, 250}, {87, 250}},   {dVertical, 10, {17, 100}, {17, 100}},
  };
  for (const Case& c : cases) {
    TGPSlider slider;
    slider.SetDirection(c.Direction);
    slider.SetShadow(c.Shadow);
    slider.SetBounds(0, 0, c.Given.width(), c.Given.height());
    EXPECT_EQ(slider.size(), c.Settled) << c.Shadow << " " << c.Given.width() << "x" << c.Given.height();
    slider.show();
    // Repeated paints would expose a size that shrinks a little with each pass; it has to be
    // settled before the first one.
    for (int i = 0; i < 3; ++i) slider.PaintToBuffer();
    slider.grab();
    EXPECT_EQ(slider.size(), c.Settled) << "painting never changes the size";
  }
  // Qt's own resizing and a change of Shadow settle the size too.
  auto slider = MakeSlider();
  slider->resize(236, 20);
  EXPECT_EQ(slider->size(), QSize(236, 17));
  slider->SetShadow(1);
  slider->resize(236, 20);
  EXPECT_EQ(slider->size(), QSize(236, 20));
  // Changing Shadow must settle the size anew, as no resize follows: the height of 20, kept with
  // Shadow 1, drops to 17.
  slider->SetShadow(10);
  EXPECT_EQ(slider->size(), QSize(236, 17));
  EXPECT_EQ(slider->ThumbSize(), 16);
}

TEST(GPSlider, RefusesShadowAndStepBelowTheirMinimum) {
  TGPSlider slider;
  for (int shadow : {0, -5}) {
    slider.SetShadow(shadow);
    EXPECT_EQ(slider.Shadow(), 10);
  }
  // Comparisons with not-a-number are false, so a test for step <= 0 would let it through; the
  // setter has to accept what is above 0 and refuse the rest.
  for (double step : {0.0, -1.0, std::nan("")}) {
    slider.SetStep(step);
    EXPECT_EQ(slider.Step(), 20);
  }
  slider.SetShadow(1);
  EXPECT_EQ(slider.Shadow(), 1);
}

TEST(GPSlider, PositionSetterIgnoresValuesOutsideTheRange) {
  auto slider = MakeSlider();
  TSpy spy;
  spy.Attach(*slider);
  // A value out of range is dropped and not clamped, so the position stays 0 instead of going to
  // 100.
  slider->SetPosition(150);
  slider->SetPosition(-1);
  slider->SetPosition(0);  // equal
  EXPECT_EQ(slider->Position(), 0);
  EXPECT_TRUE(spy.Events.empty());
  slider->SetPosition(80);
  EXPECT_EQ(spy.Events, (std::vector<std::pair<double, double>>{{80, 80}}));
  slider->SetMaximum(50);
  EXPECT_EQ(slider->Position(), 50) << "a smaller maximum pulls the position along";
  // The new minimum lies above the maximum of 50 set before, and the position still follows it up
  // to 60.
  slider->SetMinimum(60);
  EXPECT_EQ(slider->Position(), 60);
  EXPECT_EQ(spy.Events.size(), 1u) << "range changes report nothing";
}

TEST(GPSlider, SetPositionXYClampsToTheRangeWithoutAnEvent) {
  auto slider = MakeSlider();
  TSpy spy;
  spy.Attach(*slider);
  // Unlike SetPosition, this clamps: a coordinate beyond the track means its nearest end.
  slider->SetPositionXY(10000, 5);
  EXPECT_EQ(slider->Position(), 100);
  slider->SetPositionXY(-50, 5);
  EXPECT_EQ(slider->Position(), 0);
  // Track from x = 8, 219 pixels long: its middle is half the range.
  slider->SetPositionXY(8 + 219 / 2, 5);
  // 219 / 2 is an integer division giving 109, so the expected value is 100 * 109 / 219 = 49.77
  // and not 50.
  EXPECT_NEAR(slider->Position(), 100.0 * (219 / 2) / 219, 1e-9);
  EXPECT_TRUE(spy.Events.empty());
}

TEST(GPSlider, EmptyRangeAndTrackWithoutLengthGiveTheMinimum) {
  auto slider = MakeSlider();
  slider->SetMaximum(30);
  // Minimum and maximum are now equal, so a division by the range would divide by zero;
  // coordinates and offsets need a defined result without it.
  slider->SetMinimum(30);
  EXPECT_EQ(slider->Position(), 30);
  for (double xy : {-100.0, 0.0, 50.0, 1e9}) EXPECT_EQ(slider->GetPosition(xy), 30);
  slider->SetPositionXY(120, 5);
  EXPECT_EQ(slider->Position(), 30) << "stays inside the (empty) range";
  const TGPSliderGeometry g = slider->Geometry();
  EXPECT_EQ(g.PositionOffset, 0);
  EXPECT_EQ(g.CenterOffset, 0);

  // A slider as short as its thumb has no track length.
  auto tiny = MakeSlider(17, 17);
  // A width of 17 leaves 17 - 17 = 0 pixels of track, so the coordinate can't be divided by its
  // length either.
  EXPECT_EQ(tiny->Geometry().Track.Width, 0);
  EXPECT_EQ(tiny->GetPosition(5), 0);
  tiny->SetPositionXY(100, 5);
  EXPECT_EQ(tiny->Position(), 0);
  EXPECT_TRUE(tiny->PaintToBuffer());
}

TEST(GPSlider, KeyPressReportsTwiceTheFirstTimeBeforeItIsStored) {
  auto slider = MakeSlider();
  slider->SetStep(20);
  slider->setFocus();
  TSpy spy;
  spy.Attach(*slider);
  QTest::keyClick(slider.get(), Qt::Key_Right);
  EXPECT_EQ(slider->Position(), 20);
  // The press reports the new value while the old one is still stored, and the release reports
  // again once it is in place. A handler that reads Position during the first report sees the old
  // value.
  EXPECT_EQ(spy.Events, (std::vector<std::pair<double, double>>{{20, 0}, {20, 20}}));

  spy.Events.clear();
  QTest::keyClick(slider.get(), Qt::Key_End);
  QTest::keyClick(slider.get(), Qt::Key_Up);  // beyond the end: only the release reports
  // End goes from 20 to 100 with two reports. Up can't go higher, so its press is silent and its
  // release accounts for the third pair.
  EXPECT_EQ(spy.Events, (std::vector<std::pair<double, double>>{{100, 20}, {100, 100}, {100, 100}}));

  spy.Events.clear();
  QTest::keyClick(slider.get(), Qt::Key_Home);
  QTest::keyClick(slider.get(), Qt::Key_Down);
  QTest::keyClick(slider.get(), Qt::Key_A);  // other keys do nothing
  EXPECT_EQ(slider->Position(), 0);
  EXPECT_EQ(spy.Events, (std::vector<std::pair<double, double>>{{0, 100}, {0, 0}, {0, 0}}));

  // Without TabStop the slider ignores the arrow keys even though it was focused before.
  slider->SetTabStop(false);
  spy.Events.clear();
  QTest::keyClick(slider.get(), Qt::Key_Right);
  EXPECT_EQ(slider->Position(), 0);
  EXPECT_TRUE(spy.Events.empty());
}

TEST(GPSlider, ClickBesideTheThumbRefusesAStepPastTheEndWhileTheWheelClamps) {
  auto slider = MakeSlider();
  slider->SetStep(20);
  slider->SetPosition(95);
  TSpy spy;
  spy.Attach(*slider);
  // At 95 the thumb's middle is near 8 + 208 = 216, so the condition is false and the click lands
  // at x = 230, to the right of the thumb. The step would lead to 115 and is refused as a whole.
  QTest::mouseClick(slider.get(), Qt::LeftButton, {}, QPoint(ThumbMiddle(*slider) - 40 < 0 ? 0 : 230, 8));
  EXPECT_EQ(slider->Position(), 95);
  EXPECT_TRUE(spy.Events.empty());
  // The wheel limits the same step to 100 and reports after storing, unlike a key press.
  Wheel(*slider, {0, 120});
  EXPECT_EQ(slider->Position(), 100);
  Wheel(*slider, {0, 120});  // at the end: reported all the same
  EXPECT_EQ(slider->Position(), 100);
  EXPECT_EQ(spy.Events, (std::vector<std::pair<double, double>>{{100, 100}, {100, 100}}));
}

TEST(GPSlider, WheelStepsPerNotchOfVerticalRotation) {
  auto slider = MakeSlider();
  slider->SetStep(5);
  slider->SetPosition(50);
  TSpy spy;
  spy.Attach(*slider);
  Wheel(*slider, {120, 0});  // no vertical part
  EXPECT_TRUE(spy.Events.empty());
  Wheel(*slider, {0, 60});
  EXPECT_TRUE(spy.Events.empty()) << "half a notch";
  // The two halves add up to one notch, so the remainder has to be kept between events. Dropping
  // it would leave high-resolution wheels without effect.
  Wheel(*slider, {0, 60});
  EXPECT_EQ(slider->Position(), 55);
  Wheel(*slider, {0, -360});
  EXPECT_EQ(slider->Position(), 40);
  // One report came from the joined halves and three from the turn of -360, which counts as three
  // single steps from 55 to 40 and not as one jump.
  EXPECT_EQ(spy.Events.size(), 4u);
  slider->SetWheelControl(false);
  Wheel(*slider, {0, 120});
  EXPECT_EQ(slider->Position(), 40);
}

TEST(GPSlider, ClickBesideTheThumbStepsAtPressAndRelease) {
  auto slider = MakeSlider();
  slider->SetStep(10);
  slider->SetPosition(50);
  TSpy spy;
  spy.Attach(*slider);
  QTest::mouseClick(slider.get(), Qt::LeftButton, {}, QPoint(230, 8));
  // One click moves by two steps, 50 to 60 at the press and 60 to 70 at the release. Here the
  // value is stored before it is reported.
  EXPECT_EQ(slider->Position(), 70);
  QTest::mouseClick(slider.get(), Qt::LeftButton, {}, QPoint(2, 8));
  EXPECT_EQ(slider->Position(), 50);
  EXPECT_EQ(spy.Events, (std::vector<std::pair<double, double>>{{60, 60}, {70, 70}, {60, 60}, {50, 50}}));
  EXPECT_TRUE(slider->hasFocus()) << "a press takes the focus";
}

TEST(GPSlider, HeldButtonRepeatsUntilReleased) {
  auto slider = MakeSlider();
  slider->SetStep(1);
  QTest::mousePress(slider.get(), Qt::LeftButton, {}, QPoint(230, 8));
  EXPECT_EQ(slider->Position(), 1);
  // The press gives the first step at once; reaching 3 before the release needs at least two
  // repeats. The wait ends early when they come, and 5 seconds is just the upper limit.
  EXPECT_TRUE(QTest::qWaitFor([&] { return slider->Position() >= 3; }, 5000));
  QTest::mouseRelease(slider.get(), Qt::LeftButton, {}, QPoint(230, 8));
  // Read after the release, because the release itself may still move the slider.
  const double released = slider->Position();
  QTest::qWait(350);
  EXPECT_EQ(slider->Position(), released) << "no step after the release";
  EXPECT_FALSE(slider->Tracking());
}

TEST(GPSlider, DraggingTheThumbFollowsThePointer) {
  auto slider = MakeSlider();
  slider->SetPosition(50);
  TSpy spy;
  spy.Attach(*slider);
  const int start = ThumbMiddle(*slider);
  std::vector<std::string> order;
  slider->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) {
    // Notes how many reports had come when the mouse-up handler ran; the closing report must not
    // be among them.
    order.push_back("up " + std::to_string(spy.Events.size()));
  };
  QTest::mousePress(slider.get(), Qt::LeftButton, {}, QPoint(start, 8));
  EXPECT_EQ(slider->Position(), 50) << "a press on the thumb moves nothing";
  // x = 8 + 54 is 54 pixels along the track, and 100 * 54 / 219 = 24.66. The value comes from the
  // pointer and is not rounded to a multiple of Step.
  QTest::mouseMove(slider.get(), QPoint(8 + 219 / 4, 8));
  EXPECT_NEAR(slider->Position(), 100.0 * (219 / 4) / 219, 1e-9);
  // The pointer may leave the slider during a drag; positions beyond the track are clamped to its
  // end.
  QTest::mouseMove(slider.get(), QPoint(500, 8));
  EXPECT_EQ(slider->Position(), 100);
  QTest::mouseRelease(slider.get(), Qt::LeftButton, {}, QPoint(500, 8));
  ASSERT_EQ(spy.Events.size(), 3u);
  EXPECT_EQ(spy.Events.back(), std::make_pair(100.0, 100.0)) << "the release reports once more";
  EXPECT_EQ(order, std::vector<std::string>{"up 2"}) << "the mouse-up handler runs before the slider's own step";
}

TEST(GPSlider, ToolTipShowsThePositionWhileDragging) {
  // German writes a decimal comma, which shows that the text follows the default locale. The
  // setting is global to the process, so it is changed back at the end.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  auto slider = MakeSlider();
  slider->SetPositionToolTip(true);
  slider->SetPosition(50);
  QTest::mousePress(slider.get(), Qt::LeftButton, {}, QPoint(ThumbMiddle(*slider), 8));
  EXPECT_EQ(slider->ToolTipText(), "50,00");
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "50,00");
  // The handler gets the text by reference and replaces it; set in mid-drag, it applies from the
  // next move.
  slider->OnGetToolTipText = [](TObject*, double Position, QString& Text) {
    Text = QStringLiteral("at %1").arg(Position);
  };
  QTest::mouseMove(slider.get(), QPoint(8 + 219, 8));
  EXPECT_EQ(slider->ToolTipText(), "at 100");
  QTest::mouseRelease(slider.get(), Qt::LeftButton, {}, QPoint(8 + 219, 8));
  EXPECT_EQ(slider->ToolTipText(), "");
  EXPECT_FALSE(QToolTip::isVisible());
  QLocale::setDefault(QLocale::c());
}

// Drops alpha. Premultiplying scales the three colours alike, so comparing them with each other
// still tells grey from blue.
std::uint32_t Rgb(std::uint32_t Premultiplied) { return Premultiplied & 0xFFFFFF; }

// The slider a new one is: vertical, values growing upwards; here 17 x 236
// (the main window's slider turned upright), 0 to 100.
std::unique_ptr<TGPSlider> MakeVerticalSlider() {
  auto slider = std::make_unique<TGPSlider>();
  // Checks the default direction that the rest of this helper relies on, as it never sets one.
  EXPECT_EQ(slider->Direction(), dVertical);
  slider->SetStep(10);
  slider->SetBounds(0, 0, 17, 236);
  slider->show();
  slider->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(slider.get()));
  return slider;
}

TEST(GPSlider, VerticalGeometryRunsUpwards) {
  auto slider = MakeVerticalSlider();
  EXPECT_EQ(slider->size(), QSize(17, 236));
  EXPECT_EQ(slider->ThumbSize(), 16);
  TGPSliderGeometry g = slider->Geometry();
  EXPECT_EQ(g.Ruler.X, 6);
  EXPECT_EQ(g.Ruler.Y, 8);
  EXPECT_EQ(g.Ruler.Width, 4);
  EXPECT_EQ(g.Ruler.Height, 219);
  // The thumb's top runs from 219 at the minimum to 0 at the maximum, since y grows downwards
  // while values grow upwards.
  EXPECT_EQ(g.Thumb.Y, 219) << "the minimum at the bottom";
  EXPECT_EQ(g.Thumb.Width, 16);
  slider->SetPosition(100);
  EXPECT_EQ(slider->Geometry().Thumb.Y, 0) << "the maximum at the top";
  ASSERT_TRUE(slider->PaintToBuffer());
  EXPECT_EQ(slider->RulerLength(), 219);
}

TEST(GPSlider, PaintsRulerLineAndThumb) {
  // Points on the ruler beyond the thumb, on the line from the centre value
  // (the minimum) to the thumb, beside the ruler, in the thumb's centre and
  // beside the ruler where the thumb lies.
  const struct {
    const char* Name;
    // A function object lets a lambda and a plain function share the column. MakeSlider needs the
    // lambda, because its default arguments are not part of its type.
    std::function<std::unique_ptr<TGPSlider>()> Make;
    QPoint Ruler, Line, Outside, Centre, BesideThumb;
  } cases[] = {
      {"horizontal", [] { return MakeSlider(); }, {200, 8}, {60, 8}, {200, 1}, {117, 9}, {117, 1}},
      {"vertical", MakeVerticalSlider, {8, 30}, {8, 180}, {1, 30}, {9, 117}, {1, 117}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto slider = c.Make();
    slider->SetPosition(50);
    ASSERT_TRUE(slider->PaintToBuffer());
    // This reference is used again after later paints, so it relies on the buffer staying the same
    // object while the size does not change.
    const TDeviceContext& b = *slider->Buffer();
    const auto pixel = [&b](QPoint p) { return b.Pixel(p.x(), p.y()); };
    EXPECT_EQ(pixel(c.Ruler), 0xFF3A3F43u) << "ruler beyond the thumb";
    EXPECT_EQ(pixel(c.Line), 0xFF51B5FCu) << "line from the centre to the thumb";
    EXPECT_EQ(pixel(c.Outside), 0u) << "transparent around the ruler";
    ASSERT_TRUE(slider->hasFocus());
    const std::uint32_t focused = Rgb(pixel(c.Centre));
    EXPECT_GT(focused & 0xFF, (focused >> 16) & 0xFF) << "a focused thumb's centre is the (blue) centre colour";
    slider->clearFocus();
    // The buffer keeps the old picture until the next paint, so a change of state must be painted
    // before its pixels are read.
    slider->PaintToBuffer();
    const std::uint32_t inactive = Rgb(pixel(c.Centre));
    EXPECT_EQ(inactive & 0xFF, (inactive >> 8) & 0xFF) << "an unfocused thumb has a grey centre";
    EXPECT_EQ(inactive & 0xFF, (inactive >> 16) & 0xFF);
    // A hidden thumb leaves the ruler whole.
    EXPECT_NE(pixel(c.BesideThumb), 0u) << "the thumb's shadow";
    slider->SetShowThumb(false);
    slider->PaintToBuffer();
    // With the thumb gone, its shadow must vanish too, which requires the buffer to be cleared
    // before each paint.
    EXPECT_EQ(pixel(c.BesideThumb), 0u);
  }
}

TEST(GPSlider, VerticalPressAboveTheThumbStepsUpAndBelowItDown) {
  auto slider = MakeVerticalSlider();
  slider->SetPosition(50);
  TSpy spy;
  spy.Attach(*slider);
  QTest::mouseClick(slider.get(), Qt::LeftButton, {}, QPoint(8, 3));
  EXPECT_EQ(slider->Position(), 70) << "a step at the press and one at the release";
  QTest::mouseClick(slider.get(), Qt::LeftButton, {}, QPoint(8, 233));
  EXPECT_EQ(slider->Position(), 50);
  EXPECT_EQ(spy.Events, (std::vector<std::pair<double, double>>{{60, 60}, {70, 70}, {60, 60}, {50, 50}}));

  // Dragging the thumb: a quarter of the track above its bottom end.
  const GpRectF t = slider->Geometry().Thumb;
  const int middle = static_cast<int>(t.Y + t.Height / 2);
  QTest::mousePress(slider.get(), Qt::LeftButton, {}, QPoint(8, middle));
  EXPECT_EQ(slider->Position(), 50);
  // The vertical value counts upwards from y = 236 - 8 = 228, so 54 pixels above it, at y = 174,
  // the value is 100 * 54 / 219 = 24.66.
  QTest::mouseMove(slider.get(), QPoint(8, 236 - 8 - 219 / 4));
  EXPECT_NEAR(slider->Position(), 100.0 * (219 / 4) / 219, 1e-9);
  QTest::mouseMove(slider.get(), QPoint(8, -40));
  EXPECT_EQ(slider->Position(), 100);
  QTest::mouseRelease(slider.get(), Qt::LeftButton, {}, QPoint(8, -40));
}

// Records the control events in the order they come.
struct TEventLog {
  std::vector<std::string> Lines;
  void Attach(TGPSlider& Slider) {
    // Builds a handler that logs a fixed name. It stores the pointer to the name, which is fine
    // for string literals, as they live for the whole run.
    const auto note = [this](const char* Name) { return [this, Name](TObject*) { Lines.emplace_back(Name); }; };
    Slider.OnEnter = note("enter");
    Slider.OnExit = note("exit");
    Slider.OnClick = note("click");
    Slider.OnDblClick = note("dblclick");
    Slider.OnResize = note("resize");
    Slider.OnMouseEnter = note("mouse enter");
    Slider.OnMouseLeave = note("mouse leave");
    Slider.OnMouseDown = [this](TObject*, TMouseButton, TShiftState Shift, int, int) {
      // The double flag in the shift state is what tells the second press of a double click from a
      // plain one.
      Lines.emplace_back(Shift.Contains(ssDouble) ? "down double" : "down");
    };
    Slider.OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { Lines.emplace_back("up"); };
    Slider.OnKeyDown = [this](TObject*, int& Key, TShiftState) { Lines.push_back("key down " + std::to_string(Key)); };
    Slider.OnKeyPress = [this](TObject*, QChar& Key) { Lines.push_back("key press " + QString(Key).toStdString()); };
  }
};

TEST(GPSlider, ControlEventsFireInTheClassLibrarysOrder) {
  auto slider = MakeSlider();
  // The slider may already hold the focus after being shown; without this the first click would
  // not log "enter".
  slider->clearFocus();
  TEventLog log;
  log.Attach(*slider);
  const QPoint beside(230, 8);

  // The press gives the focus before the slider hears of it.
  QTest::mouseClick(slider.get(), Qt::LeftButton, {}, beside);
  // The click is reported before the mouse-up, so a click handler runs while the release is still
  // being handled.
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"enter", "down", "click", "up"}));
  log.Lines.clear();
  // A double click as the window system delivers it: the second press comes
  // as a double click.
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
    const bool down = type != QEvent::MouseButtonRelease;
    QMouseEvent event(type, beside, slider->mapToGlobal(beside), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(slider.get(), &event);
  }
  // The second press announces the double click first and then a mouse-down with the double flag.
  // Its release gives no second click.
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"down", "click", "up", "dblclick", "down double", "up"}));
  log.Lines.clear();
  // Released outside the slider, or with another button: no click.
  QTest::mousePress(slider.get(), Qt::LeftButton, {}, beside);
  QTest::mouseRelease(slider.get(), Qt::LeftButton, {}, QPoint(500, 8));
  QTest::mouseClick(slider.get(), Qt::RightButton, {}, beside);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"down", "up", "down", "up"}));
  log.Lines.clear();

  QTest::keyClick(slider.get(), Qt::Key_A);
  QTest::keyClick(slider.get(), Qt::Key_Right);
  // The letter produces a key-down and a key-press, the arrow a key-down alone, because it stands
  // for no character.
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"key down " + std::to_string(Qt::Key_A), "key press a",
                                                 "key down " + std::to_string(Qt::Key_Right)}));
  // A key-down handler that takes the key keeps it from the slider.
  const double position = slider->Position();
  // The key arrives by reference, and setting it to 0 marks it as used up. This handler replaces
  // the logging one.
  slider->OnKeyDown = [](TObject*, int& Key, TShiftState) { Key = 0; };
  QTest::keyClick(slider.get(), Qt::Key_Right);
  EXPECT_EQ(slider->Position(), position);
  log.Lines.clear();

  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), slider->mapToGlobal(QPointF(5, 5)));
  QCoreApplication::sendEvent(slider.get(), &enter);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(slider.get(), &leave);
  slider->SetWidth(200);
  // Another window taking the focus and giving it back moves none within
  // this one.
  for (const QEvent::Type type : {QEvent::FocusOut, QEvent::FocusIn}) {
    // The reason tells a change of active window from a move of focus between controls; the first
    // must fire neither exit nor enter, so the one "exit" below comes from clearFocus.
    QFocusEvent event(type, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(slider.get(), &event);
  }
  slider->clearFocus();
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"mouse enter", "mouse leave", "resize", "exit"}));
}

TEST(GPSlider, AssignCopiesFromAnotherSliderOnly) {
  TGPSlider source;
  source.SetDirection(dHorizontal);
  source.SetMaximum(10);
  source.SetStep(2);
  source.SetPosition(4);
  source.SetShowThumb(false);
  TGPSlider target;
  TSpy spy;
  spy.Attach(target);
  // Copying sets the position without a report, so a handler on the target is not told of it.
  target.Assign(&source);
  EXPECT_EQ(target.Direction(), dHorizontal);
  EXPECT_EQ(target.Maximum(), 10);
  EXPECT_EQ(target.Step(), 2);
  EXPECT_EQ(target.Position(), 4);
  EXPECT_FALSE(target.ShowThumb());
  EXPECT_TRUE(spy.Events.empty());
  // An object that is not a slider has nothing to copy, and the target keeps its values.
  TPersistent other;
  target.Assign(&other);
  EXPECT_EQ(target.Position(), 4);
}

}  // namespace
}  // namespace mevane
