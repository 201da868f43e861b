// Whole figures: polygons, rectangles, ellipses and elliptic arcs.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/geometry/pathdata.h"

namespace mevane {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kKappa = 0.5522847498f;  // cubic control distance of a quarter circle

}  // namespace

void TAMPathData::AddPolygon(const TCanvasPoints& Poly) {
  // An empty polygon leaves before the update starts, so it adds no entry; Poly[0] below needs at
  // least one point.
  if (Poly.empty()) return;
  TPathUpdateGuard update(*this);
  MoveTo(PointToPointF(Poly[0]));
  for (std::size_t i = 1; i < Poly.size(); ++i) LineTo(PointToPointF(Poly[i]));
  if (Poly.back() == Poly.front()) ClosePath();
}

void TAMPathData::AddPolygon(const TFPoints& Poly) {
  if (Poly.empty()) return;
  TPathUpdateGuard update(*this);
  MoveTo(Poly[0]);
  // The last point is held back: if it repeats the first, the close entry draws that edge and no
  // zero-length line is stored; otherwise it is added as a line and the figure stays open. The
  // integer overload above stores the repeated point as well as the close.
  for (std::size_t i = 1; i + 1 < Poly.size(); ++i) LineTo(Poly[i]);
  if (Poly.back() == Poly.front())
    ClosePath();
  else
    LineTo(Poly.back());
}

void TAMPathData::AddPolygons(const TPointPolygons& Poly) {
  TPathUpdateGuard update(*this);
  for (const TCanvasPoints& p : Poly) AddPolygon(p);
}

void TAMPathData::AddPolygons(const TAMPolygons& Poly) {
  TPathUpdateGuard update(*this);
  for (const TFPoints& p : Poly) AddPolygon(p);
}

void TAMPathData::AddRectangle(const TRectF& ARect) {
  TPathUpdateGuard update(*this);
  MoveTo({ARect.Left, ARect.Top});
  LineTo({ARect.Right, ARect.Top});
  LineTo({ARect.Right, ARect.Bottom});
  LineTo({ARect.Left, ARect.Bottom});
  ClosePath();
}

void TAMPathData::AddRectangle(const TRectF& ARect, float XRadius, float YRadius, const TAMCorners& ACorners,
                               TAMCornerType ACornerType) {
  const float L = ARect.Left, T = ARect.Top, R = ARect.Right, B = ARect.Bottom;
  const float W = R - L, H = B - T;
  // Each axis is limited on its own so that two corners on one side meet at most in its middle: a
  // width of 10 with XRadius 8 gives 5, and the straight line between them shrinks to a point.
  if (W < 2 * XRadius) XRadius = W / 2;
  if (H < 2 * YRadius) YRadius = H / 2;
  // Controls sit half a radius from the corner point, not at the kKappa distance of AddEllipse, so
  // ctRound is slightly flatter than a quarter ellipse.
  const float PX = XRadius / 2, PY = YRadius / 2;

  // One corner from its entry to its exit point: Corner is the rectangle's
  // corner point, Round1/Round2 the ctRound controls, Inner1/Inner2 the
  // ctInnerRound controls (and the ctInnerLine vertices).
  auto corner = [&](TAMCorner which, TPointF Corner, TPointF Exit, TPointF Round1, TPointF Round2, TPointF Inner1,
                    TPointF Inner2) {
    // A corner that is not selected stays square: the path runs to the rectangle's corner point
    // and on to the exit, where the next side expects to start.
    if (!ACorners.Contains(which)) {
      LineTo(Corner);
      LineTo(Exit);
      return;
    }
    switch (ACornerType) {
      case TAMCornerType::ctRound:
        CurveTo(Round1, Round2, Exit);
        break;
      case TAMCornerType::ctBevel:
        LineTo(Exit);
        break;
      case TAMCornerType::ctInnerRound:
        CurveTo(Inner1, Inner2, Exit);
        break;
      case TAMCornerType::ctInnerLine:
        LineTo(Inner1);
        LineTo(Inner2);
        LineTo(Exit);
        break;
    }
  };

  MoveTo({L, T + YRadius});
  corner(TAMCorner::crTopLeft, {L, T}, {L + XRadius, T}, {L, T + PY}, {L + PX, T}, {L + PX, T + YRadius},
         {L + XRadius, T + PY});
  LineTo({R - XRadius, T});
  corner(TAMCorner::crTopRight, {R, T}, {R, T + YRadius}, {R - PX, T}, {R, T + PY}, {R - XRadius, T + PY},
         {R - PX, T + YRadius});
  LineTo({R, B - YRadius});
  corner(TAMCorner::crBottomRight, {R, B}, {R - XRadius, B}, {R, B - PY}, {R - PX, B}, {R - PX, B - YRadius},
         {R - XRadius, B - PY});
  LineTo({L + XRadius, B});
  corner(TAMCorner::crBottomLeft, {L, B}, {L, B - YRadius}, {L + PX, B}, {L, B - PY}, {L + XRadius, B - PY},
         {L + PX, B - YRadius});
  ClosePath();
}

void TAMPathData::AddEllipse(const TRectF& ARect) {
  const TPointF C = RectFCenter(ARect);
  // Controls lie on the tangents at the four extreme points: a width of 200 has a half axis of 100
  // and puts them about 55.2 from the top and bottom points.
  const float KX = (ARect.Right - ARect.Left) / 2 * kKappa;
  const float KY = (ARect.Bottom - ARect.Top) / 2 * kKappa;
  const float L = ARect.Left, T = ARect.Top, R = ARect.Right, B = ARect.Bottom;
  MoveTo({L, C.Y});
  CurveTo({L, C.Y - KY}, {C.X - KX, T}, {C.X, T});
  CurveTo({C.X + KX, T}, {R, C.Y - KY}, {R, C.Y});
  CurveTo({R, C.Y + KY}, {C.X + KX, B}, {C.X, B});
  CurveTo({C.X - KX, B}, {L, C.Y + KY}, {L, C.Y});
  // An ellipse is a closed shape: strokes join at the start like anywhere else.
  ClosePath();
}

void TAMPathData::AddArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle) {
  AddArcRadians(Center, Radius, StartAngle * kPi / 180, SweepAngle * kPi / 180, true);
}

// Without the lead-in the arc's start point is not stored, so the path must already end there;
// otherwise the first curve begins at whatever point came last.
void TAMPathData::AppendArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle) {
  AddArcRadians(Center, Radius, StartAngle * kPi / 180, SweepAngle * kPi / 180, false);
}

void TAMPathData::AddArcRadians(const TPointF& Center, const TPointF& Radius, float Start, float Sweep, bool LeadIn) {
  // A NaN would pass through the loop into the stored points.
  if (!std::isfinite(Start) || !std::isfinite(Sweep)) return;
  constexpr float k2Pi = 2 * kPi;
  constexpr float kHalfPi = kPi / 2;
  Start = Start - std::trunc(Start / k2Pi) * k2Pi;  // toward zero: a negative start stays negative
  Sweep = std::clamp(Sweep, -k2Pi, k2Pi);
  // A zero sweep has to stop here, because AddArcSegment divides by the sine of half its sweep.
  if (std::fabs(Sweep) < 1e-10f) return;
  float Total = 0;
  bool First = LeadIn;
  bool last = false;
  // At most five pieces: the sweep is clamped to one full turn.
  while (!last) {
    const float Prev = Total;
    float piece;
    if (Sweep >= 0) {
      Total = Prev + kHalfPi;
      // A full quarter is split off only while more than 0.01 radian would remain, so rounding
      // cannot leave a sliver at the end. 200 degrees gives pieces of 90, 90 and 20; 360 gives
      // four quarters, and 90.3 stays one piece.
      if (Total < Sweep - 0.01f) {
        piece = kHalfPi;
      } else {
        piece = Sweep - Prev;
        last = true;
      }
    } else {
      Total = Prev - kHalfPi;
      if (Total > Sweep + 0.01f) {
        piece = -kHalfPi;
      } else {
        piece = Sweep - Prev;
        last = true;
      }
    }
    AddArcSegment(Center.X, Center.Y, Radius.X, Radius.Y, Start, piece, First);
    First = false;
    Start = Start + piece;
  }
}

void TAMPathData::AddArcSegment(float CX, float CY, float RX, float RY, float StartAngle, float Sweep, bool LeadIn) {
  const float T = Sweep / 2;
  const float cosT = std::cos(T), sinT = std::sin(T);
  // The curve is built symmetrically around angle 0, from -T to T. V places its midpoint exactly
  // on the unit circle, and K keeps the controls on the end tangents. For a quarter turn V is
  // about 0.3905 and K about 0.3166, a control distance of 0.5523 as in kKappa.
  const float V = 4 * (1 - cosT) / 3;
  const float K = sinT - V * cosT / sinT;
  const TPointF unit[4] = {{cosT, -sinT}, {cosT + V, -K}, {cosT + V, K}, {cosT, sinT}};
  const float A = T + StartAngle;
  const float cosA = std::cos(A), sinA = std::sin(A);
  TPointF mapped[4];
  for (int i = 0; i < 4; ++i) {
    const TPointF& p = unit[i];
    // Rotation happens on the unit circle, before the radii stretch it. With radii 20 and 10, an
    // angle of 45 degrees gives the offset (14.14, 7.07), which is not on the 45 degree ray.
    mapped[i] = {CX + RX * (p.X * cosA - p.Y * sinA), CY + RY * (p.X * sinA + p.Y * cosA)};
  }
  if (LeadIn) {
    if (FPathData.empty())
      MoveTo(mapped[0]);
    else
      LineTo(mapped[0]);
  }
  CurveTo(mapped[1], mapped[2], mapped[3]);
}

}  // namespace mevane
