// Control generation from small documents: which controls are made, in
// which order, where they are placed and how they are painted.
#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <cmath>

#include "svg/elements/svggraphic.h"
#include "svg/shapes/gppathshape.h"
#include "svg/shapes/gptextshape.h"
#include "svg/shapes/svgcontrols.h"
#include "tests/svg/elements/generate_testutil.h"

namespace mevane {
namespace {

using testing::GenerateDocument;

// Wraps the body in a 100 x 100 root, which gets a control of its own. The tests below therefore
// find the first element's control at index 1.
QString Svg(const QString& Body) {
  return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">") + Body +
         QStringLiteral("</svg>");
}

const char* Kind(QWidget* W) {
  if (dynamic_cast<TCSVGPath*>(W)) return "path";
  if (dynamic_cast<TCSVGText*>(W)) return "text";
  if (dynamic_cast<TCSVGImage*>(W)) return "image";
  if (dynamic_cast<TCSVGLayout*>(W)) return "layout";
  return "other";
}

// Gradients and the content of defs produce no control. What remains is the root, the rectangle,
// the group, its circle and the text, in document order.
TEST(GenerateControlsTest, OneControlPerDrawableElementAsSiblings) {
  const auto doc = GenerateDocument(
      Svg("<rect x='1' y='1' width='5' height='5'/>"
          "<defs><linearGradient id='g'><stop offset='0'/></linearGradient><rect width='9' height='9'/></defs>"
          "<g display='none'><circle cx='5' cy='5' r='3'/></g>"
          "<linearGradient id='h'/>"
          "<text x='5' y='50'>Hi</text>"));
  const std::vector<QWidget*> controls = doc.Controls();
  QStringList kinds;
  for (QWidget* c : controls) kinds << Kind(c);
  EXPECT_EQ(kinds.join(' '), QStringLiteral("layout path layout path text"));
  ASSERT_EQ(controls.size(), 5u);
  // Controls are not nested as the elements are: each one is a direct child of the panel,
  // including the circle that belongs to the group.
  for (QWidget* c : controls) EXPECT_EQ(c->parentWidget(), doc.Panel.get());
  EXPECT_FALSE(controls[0]->isHidden());
  EXPECT_FALSE(controls[1]->isHidden());
  // Hiding the group's control does not hide the circle's, since the two are siblings. Code that
  // relies on a parent hiding its children would be wrong here.
  EXPECT_TRUE(controls[2]->isHidden());   // display none
  EXPECT_FALSE(controls[3]->isHidden());  // its child still gets its control
}

// The number of controls present at each callback shows the order. The first group is reported
// when 2 exist, itself and the root, so its rectangle has not been made yet; the rectangle then
// raises the count to 3.
TEST(GenerateControlsTest, CallbackSeesEachElementBeforeItsChildren) {
  std::vector<std::pair<TSVGElementType, std::size_t>> seen;
  QWidget* panel = nullptr;
  const auto doc = GenerateDocument(Svg("<g><rect width='5' height='5'/><g><circle r='2'/></g></g>"), 100, 100,
                                    [&](TSVGElement* Element, TControl* Control) {
                                      panel = Control->parentWidget();
                                      std::size_t made = 0;
                                      // Only direct children of the panel are counted, which is
                                      // enough because the controls are siblings.
                                      for (QObject* o : panel->children())
                                        if (dynamic_cast<TGraphicControl*>(o)) ++made;
                                      seen.emplace_back(Element->SVGType(), made);
                                    });
  const std::vector<std::pair<TSVGElementType, std::size_t>> expected = {
      {etDoc, 1}, {etGroup, 2}, {etRectangle, 3}, {etGroup, 4}, {etCircle, 5}};
  EXPECT_EQ(seen, expected);
}

TEST(GenerateControlsTest, RectangleKeepsItsCoordinates) {
  struct TCase {
    const char* Stroke;
    TRect Bounds;
    float Thickness;
  };
  const TCase cases[] = {
      {"", {0, 0, 41, 61}, 1},  // stroke none: the width 1 still widens the control
      {" stroke='black' stroke-width='2'", {0, 0, 42, 62}, 2},
      {" stroke='black' stroke-width='2.6'", {0, 0, 43, 63}, 2.6f},
  };
  for (const TCase& c : cases) {
    const auto doc =
        GenerateDocument(Svg(QStringLiteral("<rect x='10' y='20' width='30' height='40'%1/>").arg(c.Stroke)));
    const std::vector<QWidget*> controls = doc.Controls();
    ASSERT_EQ(controls.size(), 2u);
    auto* path = dynamic_cast<TCSVGPath*>(controls[1]);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->BoundsRect(), c.Bounds) << c.Stroke;
    EXPECT_EQ(path->Data().GetBounds(), MakeRectF(10, 20, 40, 60)) << c.Stroke;
    EXPECT_FLOAT_EQ(path->Stroke().Thickness(), c.Thickness) << c.Stroke;
  }
}

// The stroke width is multiplied by the square root of the absolute area factor. For scale(2,8)
// that is sqrt(16) = 4, so 4 becomes 16. A mirror has the factor -1, whose sign must be dropped
// before the root is taken.
TEST(GenerateControlsTest, StrokeFollowsTheDrawingScale) {
  struct TCase {
    const char* Transform;
    float Thickness;
  };
  const TCase cases[] = {
      {"translate(60,0) rotate(90)", 4},  // a rotation keeps the width
      {"scale(2)", 8},
      {"scale(2,8)", 16},            // sqrt of the area factor
      {"matrix(-1 0 0 1 50 0)", 4},  // a mirror too
  };
  for (const TCase& c : cases) {
    const auto doc = GenerateDocument(Svg(QStringLiteral("<rect x='10' y='10' width='20' height='20' stroke='black' "
                                                         "stroke-width='4' stroke-dasharray='4 2' transform='%1'/>")
                                              .arg(c.Transform)));
    // The path belongs to the panel inside doc, so doc has to stay alive as long as the pointer is
    // used.
    auto* path = dynamic_cast<TCSVGPath*>(doc.Controls().at(1));
    ASSERT_NE(path, nullptr);
    EXPECT_NEAR(path->Stroke().Thickness(), c.Thickness, 1e-4) << c.Transform;
    EXPECT_EQ(path->Stroke().Kind(), bkSolid) << c.Transform;
    // Dashes in pen widths, scaled with the stroke: finite and positive.
    ASSERT_EQ(path->Stroke().Dash(), sdCustom) << c.Transform;
    for (float d : path->Stroke().DashArray()) EXPECT_TRUE(std::isfinite(d) && d > 0) << c.Transform;
  }
  // The rotated square lands where the document draws it.
  const auto doc =
      GenerateDocument(Svg("<rect x='10' y='10' width='20' height='20' stroke='black' stroke-width='4' "
                           "transform='translate(60,0) rotate(90)'/>"));
  auto* path = dynamic_cast<TCSVGPath*>(doc.Controls().at(1));
  const TRectF b = path->Data().GetBounds();
  // The rotation maps (x, y) to (-y, x) and the shift then adds 60 to x. The square's y range 10
  // .. 30 thus becomes x 30 .. 50, and its x range becomes y 10 .. 30.
  EXPECT_NEAR(b.Left, 30, 1e-4);
  EXPECT_NEAR(b.Top, 10, 1e-4);
  EXPECT_NEAR(b.Right, 50, 1e-4);
  EXPECT_NEAR(b.Bottom, 30, 1e-4);
}

// The panel with its generated controls as painted.
QImage Painted(QWidget& Panel) {
  // The image starts transparent and only the children are rendered, without the panel's own
  // background. A pixel with alpha 0 therefore means that no control painted there.
  QImage image(Panel.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  Panel.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

TEST(GenerateControlsTest, ControlsPaintWhereTheDocumentDraws) {
  struct TCase {
    const char* Transform;
    QPoint Fill, Stroke, Outside;
  };
  // The 4-unit stroke covers 2 units on either side of an edge: x 8 .. 12 without a transform and
  // 28 .. 32 when rotated, so 9 and 29 lie in its outer half. The outside point of the rotated
  // case, (20, 20), is inside the unrotated square and would be red if the transform were lost.
  const TCase cases[] = {
      // The stroke straddles the edge at x = 10: not moved by half its width.
      {"", {20, 20}, {9, 20}, {5, 5}},
      // Rotated: the square lies at x 30 .. 50 and keeps its 4-unit stroke.
      {"translate(60,0) rotate(90)", {40, 20}, {29, 20}, {20, 20}},
  };
  for (const TCase& c : cases) {
    auto doc = GenerateDocument(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
                                               "<rect x='10' y='10' width='20' height='20' fill='#ff0000' "
                                               "stroke='#0000ff' stroke-width='4' transform='%1'/></svg>")
                                    .arg(c.Transform),
                                64, 64);
    const QImage image = Painted(*doc.Panel);
    EXPECT_EQ(image.pixel(c.Fill), 0xFFFF0000u) << c.Transform;
    EXPECT_EQ(image.pixel(c.Stroke), 0xFF0000FFu) << c.Transform;
    EXPECT_EQ(qAlpha(image.pixel(c.Outside)), 0) << c.Transform;
  }
}

// A pattern fill reaches the control with its tile (made for the control),
// and a stroke with its own.
TEST(GenerateControlsTest, ControlsPaintPatterns) {
  auto doc =
      GenerateDocument(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
                                      "<defs><pattern id='p' patternUnits='userSpaceOnUse' width='10' height='10'>"
                                      "<rect width='5' height='5' fill='#ff0000'/></pattern></defs>"
                                      "<rect x='12' y='12' width='20' height='20' fill='url(#p)' "
                                      "stroke='url(#p)' stroke-width='4'/></svg>"),
                       64, 64);
  const QImage image = Painted(*doc.Panel);
  // The tile repeats every 10 units and is red only in its first 5. Pixel 22 falls at 2 within the
  // tile and is painted; 27 falls at 7 and stays transparent.
  EXPECT_EQ(image.pixel(22, 22), 0xFFFF0000u);
  EXPECT_EQ(qAlpha(image.pixel(27, 27)), 0);
  // The stroke's outer half, x 10 .. 12.
  EXPECT_EQ(image.pixel(11, 22), 0xFFFF0000u);
  // At (11, 27) the tile position is (1, 7), below the red part, so the stroke shows the same gap
  // as the fill.
  EXPECT_EQ(qAlpha(image.pixel(11, 27)), 0);
}

// The area factor of scale(0,1) is 0, which leaves a stroke of width 0. The control then has no
// stroke at all, and dashes measured in pen widths never meet a zero width.
TEST(GenerateControlsTest, ZeroScaleMeansNoStroke) {
  const auto doc =
      GenerateDocument(Svg("<rect width='20' height='20' stroke='black' stroke-width='4' "
                           "stroke-dasharray='2 2' transform='scale(0,1)'/>"));
  auto* path = dynamic_cast<TCSVGPath*>(doc.Controls().at(1));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->Stroke().Kind(), bkNone);
}

// The control is at least as large as the shape itself plus the stroke width of 1. A rectangle
// from -20 to 10 still gets 30 + 1 = 31, not 11. Sizes are capped at 16384, so huge coordinates
// cannot give the widget an unusable extent, while the height stays 5 + 1 = 6.
TEST(GenerateControlsTest, NegativeAndHugeCoordinates) {
  struct TCase {
    const char* Rect;
    TRect Bounds;
  };
  const TCase cases[] = {
      {"x='-20' y='-10' width='30' height='30'", {0, 0, 31, 31}},
      {"x='-80' y='-90' width='30' height='30'", {0, 0, 31, 31}},  // off the panel: its own size
      {"width='1e30' height='5'", {0, 0, 16384, 6}},
      {"x='1e38' width='1e38' height='5'", {0, 0, 16384, 6}},  // the right edge overflows
  };
  for (const TCase& c : cases) {
    const auto doc = GenerateDocument(Svg(QStringLiteral("<rect %1/>").arg(c.Rect)));
    auto* path = dynamic_cast<TCSVGPath*>(doc.Controls().at(1));
    ASSERT_NE(path, nullptr) << c.Rect;
    EXPECT_EQ(path->BoundsRect(), c.Bounds) << c.Rect;
  }
}

TEST(GenerateControlsTest, PlacedRectangleIsTheBoundsOfAllCorners) {
  // What a non-path control hands on to its children: the element's bounds
  // under the matrix, whatever the matrix does to the corners.
  auto doc = GenerateDocument(Svg("<rect x='10' y='10' width='20' height='20'/>"));
  auto* rect = dynamic_cast<TSVGGraphicElement*>(doc.Document->Items()[0]);
  ASSERT_NE(rect, nullptr);
  struct TCase {
    TMatrix M;
    TRectF Expected;
  };
  // Mapping only the top left and bottom right corners would give a rectangle with its edges
  // swapped here: under the mirror, 10 and 30 become -10 and -30. In the last case the scaling
  // applies first and the shift second, so y becomes 100 - y and 10 .. 30 turns into 70 .. 90.
  const TCase cases[] = {
      {ScalingMatrix(-1, -1), {-30, -30, -10, -10}},                                        // mirrored at the origin
      {TranslationMatrix(-100, -50), {-90, -40, -70, -20}},                                 // left of and above it
      {MatrixMultiply(ScalingMatrix(1, -1), TranslationMatrix(0, 100)), {10, 70, 30, 90}},  // flipped
  };
  for (const TCase& c : cases) {
    // The layout lives on the stack although the panel is its parent. It is destroyed at the end
    // of each round, before the panel, and Qt then takes it off the panel's list of children.
    TCSVGLayout layout(doc.Panel.get());
    TMatrix M = c.M;
    TRectF R;
    rect->PlaceControl(&layout, M, {}, R);
    EXPECT_NEAR(R.Left, c.Expected.Left, 1e-3);
    EXPECT_NEAR(R.Top, c.Expected.Top, 1e-3);
    EXPECT_NEAR(R.Right, c.Expected.Right, 1e-3);
    EXPECT_NEAR(R.Bottom, c.Expected.Bottom, 1e-3);
  }
}

// The opacity of the element stays on the control and is not multiplied into the colours. The
// paint opacities go into the alpha bytes, rounded: 0.5 * 255 = 127.5 gives 0x80 and 0.25 * 255 =
// 63.75 gives 0x40.
TEST(GenerateControlsTest, PaintIsCopiedWithItsOpacities) {
  const auto doc =
      GenerateDocument(Svg("<rect width='5' height='5' fill='#ff0000' fill-opacity='0.5' "
                           "stroke='#0000ff' stroke-opacity='0.25' opacity='0.75' cursor='pointer'/>"));
  auto* path = dynamic_cast<TCSVGPath*>(doc.Controls().at(1));
  ASSERT_NE(path, nullptr);
  EXPECT_FLOAT_EQ(path->Opacity(), 0.75f);
  EXPECT_EQ(path->Fill().Color(), 0x80FF0000u);
  EXPECT_EQ(path->Stroke().Color(), 0x400000FFu);
  EXPECT_EQ(path->Cursor(), crHandPoint);
  EXPECT_EQ(path->WrapMode(), TAMPathWrapMode::pwOriginal);
}

// The marker shapes are centred on the marker's origin, so the centre of a generated path is the
// vertex it marks. The userSpaceOnUse units keep the stroke width from scaling them.
QString MarkedPolyline(const QString& Points, int MarkerShapes) {
  QString shapes;
  for (int i = 0; i < MarkerShapes; ++i) shapes += QStringLiteral("<rect x='-1' y='-1' width='2' height='2'/>");
  return Svg(QStringLiteral("<defs><marker id='m' markerUnits='userSpaceOnUse' markerWidth='10' markerHeight='10'>%1"
                            "</marker></defs><polyline points='%2' fill='none' stroke='black' marker-start='url(#m)' "
                            "marker-mid='url(#m)' marker-end='url(#m)'/>")
                 .arg(shapes, Points));
}

TEST(GenerateControlsTest, MarkedPolylineGetsMarkerControlsAtItsVertices) {
  std::vector<TSVGElementType> order;
  const auto doc = GenerateDocument(MarkedPolyline(QStringLiteral("10,10 50,10 50,50"), 1), 100, 100,
                                    [&](TSVGElement* Element, TControl*) { order.push_back(Element->SVGType()); });
  const std::vector<QWidget*> controls = doc.Controls();
  ASSERT_EQ(controls.size(), 5u);  // the root, the polyline, one marker rect per vertex
  const TPointF vertices[] = {{10, 10}, {50, 10}, {50, 50}};
  for (int i = 0; i < 3; ++i) {
    // The polyline's own control is at index 1, ahead of its markers, although its callback runs
    // after theirs.
    auto* marker = dynamic_cast<TCSVGPath*>(controls[static_cast<std::size_t>(2 + i)]);
    ASSERT_NE(marker, nullptr);
    const TRectF b = marker->Data().GetBounds();
    EXPECT_NEAR((b.Left + b.Right) / 2, vertices[i].X, 1e-3) << i;
    EXPECT_NEAR((b.Top + b.Bottom) / 2, vertices[i].Y, 1e-3) << i;
    EXPECT_EQ(marker->parentWidget(), doc.Panel.get());
  }
  // The marker content is made while the polyline is placed, before its callback.
  const std::vector<TSVGElementType> expected = {etDoc, etRectangle, etRectangle, etRectangle, etPolyline};
  EXPECT_EQ(order, expected);
}

// The inner line refers to the marker it is part of. Without a check for a marker already in use,
// generating it would recurse without end.
TEST(GenerateControlsTest, MarkerCarryingItselfStops) {
  const auto doc =
      GenerateDocument(Svg("<defs><marker id='m' markerUnits='userSpaceOnUse'>"
                           "<line x1='0' y1='0' x2='5' y2='0' stroke='black' marker-start='url(#m)'/></marker></defs>"
                           "<line x1='10' y1='10' x2='50' y2='10' stroke='black' marker-start='url(#m)'/>"));
  // The root, the line, and the marker's line once (its own marker is refused).
  EXPECT_EQ(doc.Controls().size(), 3u);
}

// A use element gets a layout control and its target is generated after it. The rectangle in defs
// has no control of its own, so the single path here comes from the reference.
TEST(GenerateControlsTest, UseGeneratesItsTargetAndStopsAtCycles) {
  {
    const auto doc = GenerateDocument(Svg("<defs><rect id='r' width='5' height='5'/></defs><use href='#r' x='10'/>"));
    QStringList kinds;
    for (QWidget* c : doc.Controls()) kinds << Kind(c);
    EXPECT_EQ(kinds.join(' '), QStringLiteral("layout layout path"));
  }
  {
    // Two groups that use each other: each is generated once per use chain.
    const auto doc =
        GenerateDocument(Svg("<g id='a'><rect width='1' height='1'/><use href='#b'/></g>"
                             "<g id='b'><rect width='2' height='2'/><use href='#a'/></g>"));
    // The bound is deliberately loose: it shows that the cycle ends after a few controls without
    // fixing how many each chain makes.
    EXPECT_LT(doc.Controls().size(), 20u);
  }
}

// One polyline with 6000 vertices and two shapes per marker asks for 12000 marker controls. Few
// elements are written in the document, so the budget has to count what is generated and not what
// was read.
TEST(GenerateControlsTest, BudgetStopsManyMarkedVertices) {
  QString points;
  for (int i = 0; i < 6000; ++i) points += QStringLiteral("%1,%2 ").arg(i % 100).arg(i / 100);
  EXPECT_THROW(GenerateDocument(MarkedPolyline(points, 2)), ESVGException);
}

TEST(GenerateControlsTest, BudgetStopsAGeneration) {
  QString body;
  // Here the controls come from plain elements: 10000 rectangles and the root, without markers or
  // references to multiply them.
  for (int i = 0; i < 10000; ++i) body += QStringLiteral("<rect width='1' height='1'/>");
  try {
    GenerateDocument(Svg(body));
    FAIL() << "no exception";
  } catch (const ESVGException& e) {
    // The text is compared so that another ESVGException, such as one from loading, does not pass
    // for the budget error.
    EXPECT_STREQ(e.what(), "The SVG document generates too many controls");
  }
}

}  // namespace
}  // namespace mevane
