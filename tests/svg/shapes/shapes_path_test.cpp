// The displayed path of the path shapes per wrap mode, the shape rectangle,
// tiling bounds, opacity and the defaults of the control classes.
#include <gtest/gtest.h>

#include <cmath>

#include "svg/shapes/gppathshape.h"
#include "svg/shapes/gptextshape.h"
#include "svg/shapes/svgcontrols.h"
#include "tests/svg/shapes/shapes_testenv.h"

namespace mevane {
namespace {

// One row of the wrap mode table. Path is given in its own coordinates, Expected in those of the
// control.
struct TWrapCase {
  const char* Name;
  TAMPathWrapMode Mode;
  TRectF Path;      // a rectangle outline
  float Stroke;     // 0: no stroke
  TRectF Expected;  // bounds of the displayed path on a 100 x 100 control
};

class WrapModeTest : public ::testing::TestWithParam<TWrapCase> {};

TEST_P(WrapModeTest, DisplayedPathBounds) {
  const TWrapCase& c = GetParam();
  QWidget parent;
  TCGPPathShape shape(&parent);
  shape.resize(100, 100);
  // A new shape has a solid stroke, so the unstroked cases must switch the kind off; leaving the
  // thickness alone would still inset the shape rectangle.
  if (c.Stroke > 0) {
    shape.Stroke().SetThickness(c.Stroke);
  } else {
    shape.Stroke().SetKind(bkNone);
  }
  shape.SetWrapMode(c.Mode);
  TAMPathData data;
  data.AddRectangle(c.Path);
  shape.SetData(data);
  // Nothing is painted here: Current() must reflect the properties set above by itself.
  const TRectF b = shape.Current().GetBounds();
  EXPECT_NEAR(b.Left, c.Expected.Left, 1e-3) << c.Name;
  EXPECT_NEAR(b.Top, c.Expected.Top, 1e-3) << c.Name;
  EXPECT_NEAR(b.Right, c.Expected.Right, 1e-3) << c.Name;
  EXPECT_NEAR(b.Bottom, c.Expected.Bottom, 1e-3) << c.Name;
}

// For the rows without their own arithmetic: "stretch stroke 10" insets 100 by 5 on each side,
// leaving 5 to 95. "tile stroked" moves the path to the origin, 0 to 30, then by half its stroke
// of 2, giving 1 to 31. "fit" centres 10 x 20 at (100 - 10) / 2 = 45 and (100 - 20) / 2 = 40. "fit
// larger" scales 400 x 200 by 0.25 to 100 x 50, which leaves 25 above and below.
INSTANTIATE_TEST_SUITE_P(
    Modes, WrapModeTest,
    ::testing::Values(
        // 10 x 20 stretched onto 100 x 100: scale (10, 5).
        TWrapCase{"stretch", TAMPathWrapMode::pwStretch, {5, 5, 15, 25}, 0, {0, 0, 100, 100}},
        // Stroke 1: the shape rectangle is inset by 1 (98 wide), the path moves by 0.5.
        TWrapCase{"stretch stroked", TAMPathWrapMode::pwStretch, {5, 5, 15, 25}, 1, {0.5, 0.5, 98.5, 98.5}},
        // A wide stroke insets by half its width.
        TWrapCase{"stretch stroke 10", TAMPathWrapMode::pwStretch, {0, 0, 10, 10}, 10, {5, 5, 95, 95}},
        TWrapCase{"tile", TAMPathWrapMode::pwTile, {40, 50, 70, 80}, 0, {0, 0, 30, 30}},
        TWrapCase{"tile stroked", TAMPathWrapMode::pwTile, {40, 50, 70, 80}, 2, {1, 1, 31, 31}},
        // The path stays where the document puts it, stroked or not.
        TWrapCase{"original", TAMPathWrapMode::pwOriginal, {-5, 7, 15, 25}, 0, {-5, 7, 15, 25}},
        TWrapCase{"original stroked", TAMPathWrapMode::pwOriginal, {-5, 7, 15, 25}, 3, {-5, 7, 15, 25}},
        // Smaller than the shape rectangle: centred, unscaled, not shifted by the stroke.
        TWrapCase{"fit", TAMPathWrapMode::pwFit, {0, 0, 10, 20}, 0, {45, 40, 55, 60}},
        TWrapCase{"fit stroked", TAMPathWrapMode::pwFit, {0, 0, 10, 20}, 2, {45, 40, 55, 60}},
        TWrapCase{"fit larger", TAMPathWrapMode::pwFit, {0, 0, 400, 200}, 0, {0, 25, 100, 75}}),
    [](const auto& Info) {
      // gtest accepts only letters, digits and underscores in these names and needs them unique,
      // so "fit larger" becomes "fit_larger". A new row needs a name that stays distinct after
      // this.
      std::string name = Info.param.Name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

// A horizontal line has no height, a vertical one no width and the last case neither, so a plain
// stretch would divide by zero. The displayed path must still have finite points and start at the
// origin.
TEST(PathShapeTest, LinesStayFiniteWhenStretched) {
  QWidget parent;
  TCGPPathShape shape(&parent);
  shape.Stroke().SetKind(bkNone);
  for (const auto& [from, to] : {std::pair{TPointF{10, 10}, TPointF{50, 10}}, std::pair{TPointF{7, 3}, TPointF{7, 60}},
                                 std::pair{TPointF{4, 4}, TPointF{4, 4}}}) {
    TAMPathData data;
    data.MoveTo(from);
    data.LineTo(to);
    shape.SetData(data);
    for (const TAMPathPoint& p : shape.Current().Points()) {
      EXPECT_TRUE(std::isfinite(p.Point.X));
      EXPECT_TRUE(std::isfinite(p.Point.Y));
    }
    const TRectF b = shape.Current().GetBounds();
    EXPECT_FLOAT_EQ(b.Left, 0);
    EXPECT_FLOAT_EQ(b.Top, 0);
  }
}

TEST(PathShapeTest, RebuildsOnSizeStrokeAndTransform) {
  QWidget parent;
  TCGPPathShape shape(&parent);
  shape.Stroke().SetKind(bkNone);
  TAMPathData data;
  data.AddRectangle({0, 0, 10, 10});
  shape.SetData(data);
  // The data was set before the resize and is not set again, so the new bounds show that a size
  // change alone renews the displayed path.
  shape.resize(50, 40);
  EXPECT_FLOAT_EQ(shape.Current().GetBounds().Right, 50);
  EXPECT_FLOAT_EQ(shape.Current().GetBounds().Bottom, 40);
  shape.Stroke().SetKind(bkSolid);
  // A stroke of 4 insets the rectangle by 2 on each side, so the width of 50 leaves 2 to 48.
  shape.Stroke().SetThickness(4);
  EXPECT_FLOAT_EQ(shape.Current().GetBounds().Left, 2);
  EXPECT_FLOAT_EQ(shape.Current().GetBounds().Right, 48);

  TCSVGPath original(&parent);
  original.SetData(data);
  // Current() already includes the own transform: 0 to 10 becomes 5 to 15. Code that draws this
  // path must not apply the transform again.
  original.Transform().Position().SetX(5);
  EXPECT_FLOAT_EQ(original.Current().GetBounds().Left, 5);
  EXPECT_FLOAT_EQ(original.Current().GetBounds().Right, 15);

  // Empty data must clear the displayed path instead of leaving the previous one in place.
  shape.SetData(TAMPathData());
  EXPECT_TRUE(shape.Current().IsEmpty());
}

// The extra tile covers the remainder at the far edge. The last two cases would ask for about 100
// million and 32769 tiles, so the limit is what keeps the work of building a tiled path finite in
// practice.
TEST(PathShapeTest, TileCountIsBounded) {
  struct TCase {
    float Extent, Tile;
    int Expected;
  };
  const TCase cases[] = {
      {100, 30, 4},        // Round(3.33) + 1
      {100, 40, 3},        // Round(2.5) = 2 (halves to even) + 1
      {100, 0, 1},         // a zero extent: one tile
      {100, -5, 1},        //
      {100, NAN, 1},       //
      {100, INFINITY, 1},  //
      {100, 1e-6f, TCGPCustomPath::MaxTilesPerAxis},
      {16384, 0.5f, TCGPCustomPath::MaxTilesPerAxis},
  };
  for (const TCase& c : cases) EXPECT_EQ(TCGPCustomPath::TileCount(c.Extent, c.Tile), c.Expected) << c.Tile;
}

TEST(ShapeTest, OpacityIsLimitedAndIgnoresNaN) {
  QWidget parent;
  TCGPShape shape(&parent);
  // The order matters: NaN comes last and expects the 0.25 set just before it, which shows that it
  // is ignored rather than turned into a limit.
  const std::pair<float, float> cases[] = {{1.5f, 1}, {-1, 0}, {0.25f, 0.25f}, {NAN, 0.25f}};
  for (const auto& [in, out] : cases) {
    shape.SetOpacity(in);
    EXPECT_FLOAT_EQ(shape.Opacity(), out) << in;
  }
}

TEST(ShapeTest, Defaults) {
  QWidget parent;
  TCGPShape shape(&parent);
  EXPECT_EQ(shape.Fill().Kind(), bkSolid);
  EXPECT_EQ(shape.Fill().Color(), 0xFF0F0000u);
  EXPECT_EQ(shape.Stroke().Kind(), bkSolid);
  EXPECT_EQ(shape.Stroke().Color(), 0xFF000000u);
  EXPECT_EQ(shape.width(), 100);
  EXPECT_EQ(shape.height(), 100);
  EXPECT_TRUE(shape.InterceptMouse());
  EXPECT_FALSE(shape.autoFillBackground());
  // With this attribute Qt hands mouse events to the widget beneath, so whether a shape wants the
  // mouse is told by InterceptMouse instead.
  EXPECT_TRUE(shape.testAttribute(Qt::WA_TransparentForMouseEvents));
  // A thin stroke insets by 1.
  shape.Stroke().SetThickness(1);
  // Half of this stroke would be 0.5, yet the inset is 1, as in the "stretch stroked" case.
  EXPECT_EQ(shape.ShapeRect(), MakeRectF(1, 1, 99, 99));
  // The thickness is still 1; the kind alone decides that there is no inset.
  shape.Stroke().SetKind(bkNone);
  EXPECT_EQ(shape.ShapeRect(), MakeRectF(0, 0, 100, 100));

  EXPECT_EQ(TCGPPathShape(&parent).WrapMode(), TAMPathWrapMode::pwStretch);
  EXPECT_EQ(TCSVGPath(&parent).WrapMode(), TAMPathWrapMode::pwOriginal);
  TCSVGLayout layout(&parent);
  EXPECT_FALSE(layout.InterceptMouse());
  // The point lies within the layout's rectangle, so the refusal does not come from its position.
  EXPECT_FALSE(layout.HitTest(5, 5));
}

TEST(ShapeTest, AbsoluteMatrixAppliesTheOwnTransformFirst) {
  QWidget window;
  TCGPShape outer(&window);
  outer.Transform().Scale().SetX(2);
  outer.Transform().Scale().SetY(2);
  TCGPShape inner(&outer);
  inner.Transform().Position().SetX(5);
  // Scaling first would give 1 x 2 + 5 = 7 for X, so the value 12 pins down the order in which the
  // two matrices are combined.
  const TPointF p = VectorToPointF(TransformVector(inner.AbsoluteMatrix(), MakeVector(1, 1, 1)));
  EXPECT_FLOAT_EQ(p.X, 12);  // (1 + 5) x 2
  EXPECT_FLOAT_EQ(p.Y, 2);
  // Below a plain widget only the own transform counts.
  EXPECT_EQ(outer.AbsoluteMatrix(), outer.Matrix());
  // Matrix() leaves out the scale of the outer shape; only AbsoluteMatrix() goes up through the
  // parents.
  EXPECT_EQ(inner.Matrix(), inner.Transform().Matrix());
}

TEST(ShapeTest, PointInObjectUsesClientCoordinates) {
  QWidget parent;
  parent.resize(300, 300);
  TCGPShape shape(&parent);
  shape.setGeometry(50, 60, 100, 100);
  // The points are chosen to tell the two coordinate systems apart. In the parent's coordinates
  // the shape covers 50 to 150 by 60 to 160, so (120, 120) would be inside and (99.9, 0) outside,
  // the opposite of what is expected here.
  EXPECT_TRUE(shape.PointInObject(10.7f, 10.2f));
  EXPECT_TRUE(shape.PointInObject(99.9f, 0.0f));
  EXPECT_FALSE(shape.PointInObject(120, 120));
  EXPECT_FALSE(shape.PointInObject(-1.5f, 5.0f));
}

TEST(TextShapeTest, DefaultsAndWrapFlags) {
  QWidget parent;
  TCGPText text(&parent);
  TCSVGText svgText(&parent);
  EXPECT_EQ(text.Text(), QStringLiteral("CGPText"));
  EXPECT_EQ(svgText.Text(), QStringLiteral("CSVGText"));
  // Generated text wraps by default, so the flag has to be absent without any format having been
  // set.
  EXPECT_FALSE(svgText.Format().Flags().Contains(sffNoWrap));
  // A plain text shape keeps whatever flags its format is given.
  TAMGPStringFormat noWrap(nullptr);
  noWrap.SetFlags(TGPStringFormatFlags{sffNoWrap});
  text.SetFormat(noWrap);
  EXPECT_TRUE(text.Format().Flags().Contains(sffNoWrap));
  text.SetText(QStringLiteral("abc"));
  EXPECT_EQ(text.Text(), QStringLiteral("abc"));
}

}  // namespace
}  // namespace mevane
