/*
 * Checks the position and transform types: what they store, when their change callbacks fire, and
 * which matrix a transform builds from its parts. Points are sent through the built matrix, so
 * most checks concern the mapping and not single cells. A transform listens to the parts it hands
 * out, so changing one through its reference also raises OnChanged.
 */
#include "graphics/geometry/transform.h"

#include <gtest/gtest.h>

using namespace mevane;

namespace {
void ExpectMaps(const TMatrix& m, TPointF from, TPointF to) {
  // The third component 1 makes this a point, so translations in the matrix take effect.
  const TVector v = TransformVector(m, {from.X, from.Y, 1});
  EXPECT_NEAR(v.X, to.X, 1e-5);
  EXPECT_NEAR(v.Y, to.Y, 1e-5);
}
}  // namespace

TEST(Position, StoredValuesAndNotifications) {
  TAMPosition p({0.5f, 0.5f});
  int changes = 0;
  p.OnChange = [&](TAMPosition*) { ++changes; };
  EXPECT_FALSE(p.XStored());
  p.SetPoint({0.5f, 0.7f});
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(p.XStored());
  EXPECT_TRUE(p.YStored());
  // SetX stays silent for the value already held, while SetPoint below notifies even for its own
  // point.
  p.SetX(0.5f);
  EXPECT_EQ(changes, 1);
  p.SetPoint(p.Point());
  EXPECT_EQ(changes, 2);
  p.SetPointNoChange({0, 0});
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(p.Empty());
  TAMPosition q;
  q.Assign(p);
  p.Assign(q);  // same value: still one notification
  EXPECT_EQ(changes, 3);
  p.SetPoint({3, 4});
  // Reflecting about the normal (0, 1) negates the part along it: (3, 4) becomes (3, -4).
  p.Reflect({0, 1, 0});
  EXPECT_EQ(p.Point(), (TPointF{3, -4}));
  EXPECT_EQ(p.Vector(), (TVector{3, -4, 1}));
}

TEST(Position, ReadsPointText) {
  // A third number is ignored, and unreadable text gives (0, 0) instead of keeping the old (9, 9).
  const struct {
    const char* text;
    TPointF point;
  } cases[] = {{"(1.5,-2)", {1.5f, -2}}, {"(1,5,2)", {1, 5}}, {"(abc,1)", {0, 0}}, {"", {0, 0}},
               {"(7)", {0, 0}},          {"7", {0, 0}},       {"(1,", {0, 0}},     {"( 2 , 3 )", {2, 3}}};
  for (const auto& c : cases) {
    TAMPosition p({9, 9});
    int changes = 0;
    p.OnChange = [&](TAMPosition*) { ++changes; };
    p.ReadPointText(QString::fromLatin1(c.text));
    EXPECT_EQ(p.Point(), c.point) << c.text;
    EXPECT_EQ(changes, 1) << c.text;
  }
}

TEST(Transform, BuildsScaleMoveRotate) {
  TAMTransform t;
  EXPECT_TRUE(IsIdentityMatrix(t.Matrix()));
  int changes = 0;
  t.OnChanged = [&](TAMTransform*) { ++changes; };
  t.SetRotationAngle(90);
  EXPECT_EQ(changes, 1);
  ExpectMaps(t.Matrix(), {1, 0}, {0, 1});
  t.SetRotationAngle(90);
  EXPECT_EQ(changes, 1);

  t.OnGetShapeRect = [](TAMTransform*, TRectF& r) { r = {0, 0, 10, 10}; };
  t.Position().SetX(0);  // unchanged: no rebuild
  EXPECT_EQ(changes, 1);
  // The same point still forces a rebuild, which now sees the rectangle. About its middle (5, 5),
  // the point (5, 0) has offset (0, -5), which turns to (5, 0) and lands on (10, 5).
  t.Position().SetPoint({0, 0});
  ExpectMaps(t.Matrix(), {5, 0}, {10, 5});
  // The rotation centre takes no part: the turn stays about the middle of
  // the shape rectangle, though the matrix is rebuilt.
  t.RotationCenter().SetPoint({0, 0});
  EXPECT_EQ(changes, 3);
  ExpectMaps(t.Matrix(), {5, 0}, {10, 5});

  TAMTransform s;
  s.Scale().SetPoint({2, 3});
  s.Position().SetPoint({10, 20});
  // Scale comes before the move: 1 * 2 + 10 = 12 and 1 * 3 + 20 = 23.
  ExpectMaps(s.Matrix(), {1, 1}, {12, 23});
}

TEST(Transform, SkewStaysOutOfTheMatrix) {
  TAMTransform t;
  int changes = 0;
  t.OnChanged = [&](TAMTransform*) { ++changes; };
  t.Skew().SetPoint({0.5f, 0.25f});
  EXPECT_EQ(changes, 1);
  ExpectMaps(t.Matrix(), {3, 4}, {3, 4});
  // Nor does it reach a product with a later translation.
  ExpectMaps(MatrixMultiply(t.Matrix(), TranslationMatrix(100, 0)), {3, 4}, {103, 4});
  EXPECT_TRUE(t.Skew().XStored());
}

TEST(Transform, AssignNotifiesOnce) {
  TAMTransform a;
  a.Position().SetPoint({1, 2});
  a.Scale().SetPoint({3, 3});
  a.SetRotationAngle(45);
  a.RotationCenter().SetPoint({0.25f, 0.75f});
  TAMTransform b;
  int changes = 0;
  b.OnChanged = [&](TAMTransform*) { ++changes; };
  b.Assign(a);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b.Matrix(), a.Matrix());
  EXPECT_EQ(b.RotationCenter().Point(), (TPointF{0.25f, 0.75f}));
  EXPECT_EQ(b.RotationAngle(), 45);
  b.SetScale(a.Position());
  EXPECT_EQ(b.Scale().Point(), (TPointF{1, 2}));
}
