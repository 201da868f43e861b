#include <gtest/gtest.h>

#include "graphics/geometry/pathdata.h"

using namespace mevane;
using K = TAMPathPointKind;

namespace {

std::vector<TAMPathPoint> Parse(const char* text) {
  TAMPathData p;
  p.SetData(QString::fromLatin1(text));
  return p.Points();
}

// Compact expectation: the kinds as letters and the points.
struct Expect {
  const char* text;
  const char* kinds;  // M L C Z per entry
  std::vector<TPointF> points;
};

QString Kinds(const std::vector<TAMPathPoint>& entries) {
  QString s;
  for (const TAMPathPoint& e : entries) s += QLatin1Char("MLCZ"[static_cast<int>(e.Kind)]);
  return s;
}

}  // namespace

TEST(PathText, ParsesCommands) {
  const Expect cases[] = {
      {"M10,10 20,20 30,10z", "MLLZ", {{10, 10}, {20, 20}, {30, 10}, {10, 10}}},
      {"M0 0L10-5", "ML", {{0, 0}, {10, -5}}},
      {"M0,0 L.5.5", "ML", {{0, 0}, {0.5f, 0.5f}}},
      {"M0 0 H10 20", "MLL", {{0, 0}, {10, 0}, {20, 0}}},
      {"M0 0 H10 2", "MLL", {{0, 0}, {10, 0}, {2, 0}}},  // the last single value counts
      {"M0 0 V1 2 3", "MLLL", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {"M0 0 h5 v5 h-5", "MLLL", {{0, 0}, {5, 0}, {5, 5}, {0, 5}}},
      {"M1 1 .5 .5", "ML", {{1, 1}, {0.5f, 0.5f}}},  // a further pair is a line, also after "."
      {"m10 10 l5 0", "ML", {{10, 10}, {15, 10}}},
      {"m1 1 2 2 3 3", "MLL", {{1, 1}, {3, 3}, {6, 6}}},
      {"M0 0 L10 0 Z 5 5", "MLZ", {{0, 0}, {10, 0}, {0, 0}}},  // numbers after Z end the text
      {"M5 5 L6 6 zM1 1", "MLZM", {{5, 5}, {6, 6}, {5, 5}, {1, 1}}},
      {"M5 5 L6 6 z l1 0", "MLZL", {{5, 5}, {6, 6}, {5, 5}, {6, 5}}},  // after Z the figure start is current
      {"M0 0 C1 2 3 4 5 6", "MCCC", {{0, 0}, {1, 2}, {3, 4}, {5, 6}}},
      {"M1 1 c1 1 2 2 3 3 1 0 1 0 1 0", "MCCCCCC", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {5, 4}, {5, 4}}},
      {"M0 0 Q3 3 6 0", "MCCC", {{0, 0}, {2, 2}, {4, 2}, {6, 0}}},
      {"M0\t0\nL1\r1", "ML", {{0, 0}, {1, 1}}},
      {"M 1 , 2 L 3 ,4", "ML", {{1, 2}, {3, 4}}},
      {"M1e1 2E-1", "M", {{10, 0.2f}}},
      {"", "", {}},
      {"   ", "", {}},
      // Malformed: everything before the first bad command stays.
      {"M1,+2", "", {}},
      {"M1 1 L1e+5 0", "M", {{1, 1}}},
      {"M1 1 L2 2 3", "ML", {{1, 1}, {2, 2}}},
      {"M1 1 L", "M", {{1, 1}}},  // a command without its numbers adds nothing
      {"M1 1 # L2 2", "M", {{1, 1}}},
      {"10 10 L5 5", "", {}},                  // no command before the numbers
      {"M1 1 L2,,2", "ML", {{1, 1}, {2, 2}}},  // a point may sit between any commas
      {"M1 1 Lnan 0", "M", {{1, 1}}},
      {"M1 1 L1e39 0", "M", {{1, 1}}},
  };
  for (const Expect& c : cases) {
    const std::vector<TAMPathPoint> entries = Parse(c.text);
    EXPECT_EQ(Kinds(entries), QString::fromLatin1(c.kinds)) << c.text;
    if (entries.size() != c.points.size()) continue;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_FLOAT_EQ(entries[i].Point.X, c.points[i].X) << c.text << " #" << i;
      EXPECT_FLOAT_EQ(entries[i].Point.Y, c.points[i].Y) << c.text << " #" << i;
    }
  }
}

TEST(PathText, SmoothCurvesReflectOnlyCubicControls) {
  const struct {
    const char* text;
    TPointF firstControl;  // of the S segment, entry 7 (after M and one 3-entry curve)
  } cases[] = {
      {"M0 0 C0 10 10 10 10 0 S20 -10 20 0", {10, -10}}, {"M0 0 C0 10 10 10 10 0 s10 -10 10 0", {10, -10}},
      {"M0 0 Q5 10 10 0 S20 -10 20 0", {10, 0}},       // after Q: the current point
      {"M0 0 A5 5 0 0 1 10 0 S20 -10 20 0", {10, 0}},  // after A too
      {"M0 0 L5 0 L10 0 L10 0 S20 -10 20 0", {10, 0}},
  };
  for (const auto& c : cases) {
    TAMPathData p;
    p.SetData(QString::fromLatin1(c.text));
    ASSERT_GE(p.Count(), 4) << c.text;
    const TAMPathPoint first = p.GetPoint(p.Count() - 3);
    EXPECT_EQ(first.Kind, K::ppCurveTo) << c.text;
    EXPECT_NEAR(first.Point.X, c.firstControl.X, 1e-4) << c.text;
    EXPECT_NEAR(first.Point.Y, c.firstControl.Y, 1e-4) << c.text;
  }
}

TEST(PathText, SmoothQuadraticsReflectOnlyQuadraticControls) {
  // T after Q: control (30, -10), as a cubic 20 + (30 - 20) * 2/3 ...
  TAMPathData p;
  p.SetData("M0 0 Q10 10 20 0 T40 0");
  ASSERT_EQ(p.Count(), 7);
  EXPECT_NEAR(p.GetPoint(4).Point.X, 20 + 10.0f * 2 / 3, 1e-4);
  EXPECT_NEAR(p.GetPoint(4).Point.Y, -10.0f * 2 / 3, 1e-4);
  // T after Z: the control is the current point, a straight segment.
  TAMPathData q;
  q.SetData("M0 0 Q10 10 20 0 Z T40 0");
  ASSERT_EQ(q.Count(), 8);
  EXPECT_EQ(q.GetPoint(5).Point, (TPointF{0, 0}));
  EXPECT_NEAR(q.GetPoint(6).Point.X, 40.0f / 3, 1e-4);
  EXPECT_EQ(q.GetPoint(6).Point.Y, 0);
  // t after t keeps reflecting.
  TAMPathData r;
  r.SetData("M0 0 Q10 10 20 0 t20 0 t20 0");
  ASSERT_EQ(r.Count(), 10);
  EXPECT_NEAR(r.GetPoint(7).Point.Y, 10.0f * 2 / 3, 1e-4);  // control (50, 10)
}

TEST(PathText, ArcsReadOneDigitFlags) {
  TAMPathData p;
  p.SetData("M0,0 a25,25 -30 0150,-25");
  ASSERT_GT(p.Count(), 1);
  EXPECT_EQ(p.LastPoint(), (TPointF{50, -25}));
  TAMPathData line;
  line.SetData("M0 0 A0 5 0 0 1 10 10");  // zero radius: a line
  EXPECT_EQ(line.Points(), (std::vector<TAMPathPoint>{{K::ppMoveTo, {0, 0}}, {K::ppLineTo, {10, 10}}}));
  TAMPathData none;
  none.SetData("M3 4 A5 5 0 0 1 3 4");  // ends where it starts: omitted
  EXPECT_EQ(none.Count(), 1);
}

TEST(PathText, ParsingNotifiesOnce) {
  TAMPathData p;
  int changes = 0;
  p.OnChanged = [&](TAMPathData*) { ++changes; };
  p.SetData("M0 0 L1 1 L2 2 C1 1 1 1 1 1 Z");
  EXPECT_EQ(changes, 1);
  p.SetData("");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(p.Count(), 0);
  p.SetData("M0 0 L1 bad");
  EXPECT_EQ(changes, 3);
}

TEST(PathText, WriterGoldenStrings) {
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"M10,10 20,20 30,10z", "M10,10 L20,20 L30,10 Z "},
      {"M0 0 C1 2 3 4 5 6", "M0,0 C1,2 3,4 5,6 "},
      {"M-1.5 0.25 h-0.5", "M-1.5,0.25 L-2,0.25 "},
      {"M0.1 0", "M0.100000001,0 "},
      {"", ""},
  };
  for (const auto& c : cases) {
    TAMPathData p;
    p.SetData(QString::fromLatin1(c.text));
    EXPECT_EQ(p.Data(), QString::fromLatin1(c.written)) << c.text;
  }
  TAMPathData p;
  p.MoveTo({1.5f, 2});
  p.SetFormatStr("0.00");
  EXPECT_EQ(p.Data(), "M1.50,2.00 ");
  EXPECT_TRUE(p.FormatStrStored());
}

TEST(PathText, ParseWriteRoundTrip) {
  for (const char* text : {"M10 20 C1.25 2 3 4 5 6 L7 8 Z M-3 -4 l1e-3 2 z", "M0.1 0.2 q1 1 2 0 t2 0",
                           "M100000 100000 a50 25 30 1 0 80 10", "M0 0 A10 10 0 1 1 0.0001 0"}) {
    TAMPathData a;
    a.SetData(text);
    TAMPathData b;
    b.SetData(a.Data());
    EXPECT_EQ(a.Points(), b.Points()) << text;
  }
}

TEST(PathText, SplitDataByLength) {
  TAMPathData p;
  p.SetData("M0,0 L10,10 L20,20 C1 1 2 2 3 3");
  // Elements "M0,0 " (5), "L10,10 " (7), "L20,20 " (7), "C1,1 2,2 3,3 " (13).
  EXPECT_EQ(p.SplitDataByLength(10, "|"), "M0,0 L10,10 |L20,20 C1,1 2,2 3,3 |");
  EXPECT_EQ(p.SplitDataByLength(1000, "|"), p.Data());
}

TEST(PathText, AppendParsesIntoTheEnd) {
  TAMPathData p;
  p.MoveTo({1, 1});
  p.Append(QStringLiteral("L2 2 Z"));
  ASSERT_EQ(p.Count(), 3);
  // The appended text was read on its own: its close carries its own start.
  EXPECT_EQ(p.GetPoint(2).Point, (TPointF{0, 0}));
}
