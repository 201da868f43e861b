// The drawing pipeline: the gate, the paint sequence and its events, the
// canvas state around each element (also after a failure), opacity
// products, stroke widths, clipping, re-entry and the marker walk.

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/geometry/pathdata.h"
#include "svg/values/svggeometryvalues.h"
#include "tests/svg/elements/element_testutil.h"

namespace mevane::testing {
namespace {

// Draws small trees of test shapes onto bitmaps and checks both the pixels and what each shape saw
// on the canvas while it painted: matrix, colours, opacities and pen. The fake owner logs a
// drawing and a drawn event around each element, which shows the order of the walk and what was
// skipped. Most tests go through this helper, which starts at the root with the identity matrix
// and a 64 x 64 box. The marker walk is tested apart from any canvas, on path data and point
// lists.
void DrawTree(TTestTree& Tree, TGPCanvas& Canvas) { Tree.Root->Draw(IdentityMatrix, Canvas, TRectF{0, 0, 64, 64}); }

// The events nest: drawn g comes after both events of its child. The element with display none and
// the one with a required extension leave no event at all, so the gate comes before the first
// event.
TEST(DrawingPipeline, OrderEventsAndTheGate) {
  auto tree = BuildTree(
      "<svg id='root'><g id='g'><rect id='a' width='4' height='4'/><rect id='hidden' display='none'>"
      "</rect></g><rect id='b' width='4' height='4'/><rect id='x' requiredExtensions='e'/></svg>");
  TTestSurface surface(64, 64);
  DrawTree(*tree, *surface.Canvas);
  EXPECT_EQ(tree->Owner.Log, (QStringList{"drawing root", "drawing g", "drawing a", "drawn a", "drawn g", "drawing b",
                                          "drawn b", "drawn root"}));
  EXPECT_EQ((*tree)[QStringLiteral("hidden")]->Draws, 0);
}

TEST(DrawingPipeline, StateIsRestoredForSiblingsAndAfterAFailure) {
  auto tree = BuildTree(
      "<svg><g id='g' fill='red' transform='translate(10,0)'><rect id='a' transform='scale(2)' width='1' "
      "height='1'/></g><rect id='b' width='1' height='1'/></svg>");
  TTestSurface surface(64, 64);
  // A colour that no element uses, so that a fill left behind by the tree would be noticed after
  // the draw.
  surface.Canvas->Fill().SetColor(0xFF123456u);
  DrawTree(*tree, *surface.Canvas);
  TTestShape& a = *(*tree)[QStringLiteral("a")];
  // The child's own transform first, then the group's.
  EXPECT_FLOAT_EQ(a.SeenMatrix.m11, 2);
  // In the opposite order the scale would also act on the translation, and m31 would be 20.
  EXPECT_FLOAT_EQ(a.SeenMatrix.m31, 10);
  EXPECT_EQ(a.SeenBrushColor, 0xFFFF0000u);
  // Black is the shape's own default. Red here would mean a leak from the group before it, and the
  // marker colour would mean the canvas fill was taken over.
  EXPECT_EQ((*tree)[QStringLiteral("b")]->SeenBrushColor, 0xFF000000u) << "the group's fill is undone";
  EXPECT_EQ(surface.Canvas->Fill().Color(), 0xFF123456u) << "the canvas is as before";

  a.Throw = true;
  // The first draw already logged drawn a and drawing b, so without clearing the log the checks
  // below would look at old entries.
  tree->Owner.Log.clear();
  // Elements without rendering properties draw in smoothing mode 5, so 1 can be read afterwards
  // only if the mode was put back.
  surface.Canvas->SetSmoothingMode(1);
  // The exception passes through the group and the root up to the caller, so each level has to
  // undo its canvas state while unwinding.
  EXPECT_THROW(DrawTree(*tree, *surface.Canvas), ESVGException);
  EXPECT_EQ(surface.Canvas->Fill().Color(), 0xFF123456u);
  EXPECT_EQ(surface.Canvas->SmoothingMode(), 1) << "every element's modes undone";
  EXPECT_TRUE(tree->Owner.Log.contains(QStringLiteral("drawn a"))) << "the end step runs after a failure";
  EXPECT_FALSE(tree->Owner.Log.contains(QStringLiteral("drawing b")));
}

// The fill gets group, element and fill opacity, 0.5 * 0.5 * 0.5 = 0.125; the stroke leaves out
// fill-opacity and gets 0.25. On an empty surface this gives an alpha of about 32, and the
// tolerance of 2 allows for rounding.
TEST(DrawingPipeline, OpacityProducts) {
  auto tree = BuildTree(
      "<svg><g opacity='0.5'><rect id='t' x='8' y='8' width='48' height='48' opacity='0.5' fill='#0000ff' "
      "fill-opacity='0.5' stroke='none'/></g></svg>");
  TTestSurface surface(64, 64);
  DrawTree(*tree, *surface.Canvas);
  TTestShape& t = *(*tree)[QStringLiteral("t")];
  EXPECT_FLOAT_EQ(t.SeenFillOpacity, 0.125f);
  EXPECT_FLOAT_EQ(t.SeenStrokeOpacity, 0.25f);
  EXPECT_NEAR(Alpha(surface.Pixel(32, 32)), 0.125 * 255, 2);
}

// The width is scaled by the square root of the matrix's area factor: scale(4,1) gives sqrt(4) = 2
// and so a width of 4, and a rotation gives 1. A percentage refers to the viewport's diagonal
// divided by sqrt(2): for 300 x 400 that is 500 / 1.414 = 353.6, and 10% of it is 35.36. A
// resulting width of zero means no pen at all.
TEST(DrawingPipeline, StrokeWidths) {
  const struct {
    const char* svg;
    float width;
    bool strokes;
  } cases[] = {
      {"<rect id='t' stroke='red' stroke-width='2' transform='scale(3)'/>", 6, true},
      // A rotation keeps the width (the old factor gave 0 under rotate(90)).
      {"<rect id='t' stroke='red' stroke-width='2' transform='rotate(90)'/>", 2, true},
      {"<rect id='t' stroke='red' stroke-width='2' transform='scale(4,1)'/>", 4, true},
      {"<rect id='t' stroke='red' stroke-width='0'/>", 0, false},
      {"<rect id='t' stroke='red' transform='scale(0)'/>", 0, false},
      {"<svg width='300' height='400'><rect id='t' stroke='red' stroke-width='10%'/></svg>",
       0.1f * 500 / std::sqrt(2.0f), true},
  };
  for (const auto& c : cases) {
    auto tree = BuildTree(QStringLiteral("<svg>%1</svg>").arg(QString::fromUtf8(c.svg)));
    TTestShape& t = *(*tree)[QStringLiteral("t")];
    // The rows give no size, so each shape gets the same 10 x 10 box before it is drawn.
    t.SetWidth(10);
    t.SetHeight(10);
    TTestSurface surface(16, 16);
    DrawTree(*tree, *surface.Canvas);
    EXPECT_EQ(t.SeenPenKind != bkNone, c.strokes) << c.svg;
    // Rows without a stroke are checked by the pen kind alone; their width is not compared.
    if (c.strokes) EXPECT_NEAR(t.SeenPenWidth, c.width, 1e-3) << c.svg;
  }
}

// Lengths refer to the inner svg and not to the root: 50% of 200 is 100, 100% of 100 is 100, and x
// is 10% of 200, which is 20.
TEST(DrawingPipeline, PercentagesAgainstTheNearestViewport) {
  auto tree = BuildTree(
      "<svg><svg width='200' height='100'><rect id='t' width='50%' height='100%' x='10%'/></svg>"
      "<rect id='loose' width='50%'/></svg>");
  TTestShape& t = *(*tree)[QStringLiteral("t")];
  EXPECT_FLOAT_EQ(t.Width(), 100);
  EXPECT_FLOAT_EQ(t.Height(), 100);
  EXPECT_FLOAT_EQ(t.X(), 20);
  // While the percent flag is set, the number passed in is taken as a fraction of the viewport: 2
  // means 200%, and 2 * 200 = 400.
  t.SetWidth(2);
  EXPECT_TRUE(t.WidthIsPercent());
  EXPECT_FLOAT_EQ(t.Width(), 400) << "the flag stays";
  // The root viewport has no size here: 50% of 0.
  EXPECT_FLOAT_EQ((*tree)[QStringLiteral("loose")]->Width(), 0);
}

// A clip path kind for the test: type etClipPath, its children give the area.
class TTestClip : public TTestGroup {
 public:
  using TTestGroup::TTestGroup;
  TSVGElementType SVGType() const override { return etClipPath; }
};

// The clip covers 16 x 16 of a 64 x 64 rect. The point (8, 8) lies in both, while (40, 40) lies in
// the rect alone, so transparency there can come only from the clip.
TEST(DrawingPipeline, Clipping) {
  for (const bool visibleChild : {true, false}) {
    auto tree = BuildTree("<svg><rect id='t' width='64' height='64' fill='#0000ff' clip-path='url(#c)'/></svg>");
    auto clip = std::make_unique<TTestClip>(&tree->Owner);
    clip->SetID(QStringLiteral("c"));
    auto area = std::make_unique<TTestShape>(&tree->Owner);
    area->SetWidth(16);
    area->SetHeight(16);
    area->SetVisible(visibleChild);
    clip->Items().Add(std::move(area));
    tree->Root->Items().Add(std::move(clip));
    TTestSurface surface(64, 64);
    DrawTree(*tree, *surface.Canvas);
    const TAMGPColor inside = surface.Pixel(8, 8);
    // The second draw of the same tree goes to a fresh surface, so the clip also has to hold when
    // it is used again.
    TTestSurface again(64, 64);
    DrawTree(*tree, *again.Canvas);
    const TAMGPColor outside = again.Pixel(40, 40);
    EXPECT_EQ(Alpha(outside), 0) << "outside the clip";
    // A clip path without a visible child clips everything away.
    EXPECT_EQ(Alpha(inside), visibleChild ? 255 : 0);
  }
  // A reference that finds nothing must not be treated like an empty clip path: the former leaves
  // the rect whole, the latter hides it.
  auto tree = BuildTree("<svg><rect id='t' width='64' height='64' clip-path='url(#none)'/></svg>");
  TTestSurface surface(64, 64);
  DrawTree(*tree, *surface.Canvas);
  EXPECT_EQ(Alpha(surface.Pixel(40, 40)), 255) << "an unresolved clip path has no effect";
}

TEST(DrawingPipeline, ReEntryIsSkippedAndDepthIsBounded) {
  auto tree = BuildTree("<svg><rect id='t' width='4' height='4'/></svg>");
  TTestShape& t = *(*tree)[QStringLiteral("t")];
  // Without a guard against re-entry this would recurse without end; the count of 1 shows that the
  // inner call does not paint.
  t.DrawInside = &t;  // its content draws itself again
  TTestSurface surface(16, 16);
  DrawTree(*tree, *surface.Canvas);
  EXPECT_EQ(t.Draws, 1);

  // A chain deeper than the bound: the canvas never reaches its 512 saves.
  TFakeOwner owner;
  // The owner is declared before the root, so it is destroyed after the elements that were given
  // its address.
  auto root = std::make_unique<TTestGroup>(&owner);
  TSVGElement* last = root.get();
  for (int i = 0; i < 600; ++i) {
    auto child = std::make_unique<TTestGroup>(&owner);
    // The child is moved into its parent on the next line, so its address is kept here to hang the
    // next level below it.
    TSVGElement* next = child.get();
    last->Items().Add(std::move(child));
    last = next;
  }
  TTestSurface deep(16, 16);
  EXPECT_NO_THROW(root->Draw(IdentityMatrix, *deep.Canvas, TRectF{0, 0, 16, 16}));
}

TEST(DrawingPipeline, QualityModesFromRenderingProperties) {
  const struct {
    const char* attributes;
    int smoothing;
    int compositing;
  } cases[] = {{"", 5, 3},
               {"shape-rendering='crispEdges'", 2, 3},
               {"shape-rendering='optimizeSpeed' color-rendering='optimizeQuality'", 1, 2},
               {"color-interpolation='linearRGB'", 5, 4}};
  for (const auto& c : cases) {
    auto tree = BuildTree(QStringLiteral("<svg><rect id='t' %1/></svg>").arg(QString::fromUtf8(c.attributes)));
    TTestShape& t = *(*tree)[QStringLiteral("t")];
    TTestSurface surface(8, 8);
    int smoothing = -1, compositing = -1;
    tree->Owner.Log.clear();
    t.BeginUpdate();
    surface.Canvas->SaveState();
    // Just the begin step is run, because a complete draw would restore the modes before they
    // could be read.
    t.BeginDraw(IdentityMatrix, *surface.Canvas, TRectF{});
    smoothing = surface.Canvas->SmoothingMode();
    compositing = surface.Canvas->CompositingQuality();
    EXPECT_EQ(smoothing, c.smoothing) << c.attributes;
    EXPECT_EQ(compositing, c.compositing) << c.attributes;
  }
}

TEST(MarkerWalk, PathDataAndPoints) {
  using P = TSVGMarkerPosition;
  // For a mid marker b is the vertex, a the point before it and c the point after it, control
  // points included. For a start marker b is the point that gives the direction.
  struct TVisit {
    P position;
    TPointF a, b, c;
  };
  auto walk = [](const auto& vertices) {
    std::vector<TVisit> visits;
    WalkMarkerVertices(vertices, [&](P p, const TPointF& a, const TPointF& b, const TPointF& c) {
      visits.push_back({p, a, b, c});
    });
    return visits;
  };
  TAMPathData path;
  path.SetData(QStringLiteral("M0 0 L10 0 C10 5 15 10 20 10 L30 10"));
  // The path holds six points, two of them control points, which leaves four vertices and so four
  // visits: (0,0), (10,0), (20,10) and (30,10).
  const auto visits = walk(path);
  // Mid markers at the vertices only: after the line and after the curve,
  // never at a control point.
  ASSERT_EQ(visits.size(), 4u);
  EXPECT_EQ(visits[0].position, P::mpStart);
  EXPECT_EQ(visits[1].position, P::mpMid);
  EXPECT_EQ(visits[1].b, (TPointF{10, 0}));
  EXPECT_EQ(visits[1].c, (TPointF{10, 5})) << "the outgoing tangent is the first control point";
  EXPECT_EQ(visits[2].b, (TPointF{20, 10}));
  EXPECT_EQ(visits[2].a, (TPointF{15, 10}));
  EXPECT_EQ(visits[3].position, P::mpEnd);

  TAMPathData curveFirst;
  curveFirst.SetData(QStringLiteral("M0 0 C1 1 2 2 3 3 L4 4"));
  const auto cv = walk(curveFirst);
  ASSERT_GE(cv.size(), 2u);
  EXPECT_EQ(cv[1].b, (TPointF{3, 3})) << "the first mid marker sits on the fourth entry";

  // The second point equals the first and gives no direction, so the walk has to look on to (5,
  // 0).
  const auto coincident = walk(TFPoints{{0, 0}, {0, 0}, {5, 0}});
  ASSERT_FALSE(coincident.empty());
  EXPECT_EQ(coincident[0].b, (TPointF{5, 0})) << "towards the first point that differs";
  const auto same = walk(TFPoints{{1, 1}, {1, 1}, {1, 1}});
  for (const auto& v : same) EXPECT_EQ(v.position, P::mpMid) << "no start or end without a direction";
}

}  // namespace
}  // namespace mevane::testing
