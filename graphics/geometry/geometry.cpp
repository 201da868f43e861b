/*
 * Computes with single-precision points, rectangles, row vectors and 3 x 3 matrices, tests
 * polygons for convexity and turns colours into text. The functions share only constant data;
 * OffsetRectF, CenterRectF and FitRectF change the rectangle passed in, while the others return
 * new values. FitRectF sizes a rectangle and hands it to CenterRectF, which moves it through
 * OffsetRectF. Matrices from the translation, scaling and rotation builders are chained by
 * MatrixMultiply and reach coordinates through TransformVector.
 */
#include "graphics/geometry/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/core/rounding.h"

namespace mevane {

namespace {
// Serves SameValue twice: as the relative factor and as the smallest tolerance, which keeps values
// near zero comparable.
constexpr float kSingleResolution = 1e-4f;
}  // namespace

TPointF MakePointF(float X, float Y) { return {X, Y}; }

TPointF PointToPointF(const TPoint& P) { return {static_cast<float>(P.X), static_cast<float>(P.Y)}; }

TPoint PointFToPoint(const TPointF& P) { return {Round<int>(P.X), Round<int>(P.Y)}; }

bool SameValue(float A, float B, float Epsilon) {
  // Epsilon 0 selects the relative tolerance: 50000 and 50004 count as equal, since 50000 * 1e-4
  // allows a difference of 5.
  if (Epsilon == 0) Epsilon = std::max(std::min(std::fabs(A), std::fabs(B)) * kSingleResolution, kSingleResolution);
  return std::fabs(A - B) <= Epsilon;
}

bool SamePointF(const TPointF& A, const TPointF& B) { return SameValue(A.X, B.X, 0) && SameValue(A.Y, B.Y, 0); }

TRectF MakeRectF(float Left, float Top, float Right, float Bottom) { return {Left, Top, Right, Bottom}; }

TRectF RectToRectF(const TRect& R) {
  return {static_cast<float>(R.Left), static_cast<float>(R.Top), static_cast<float>(R.Right),
          static_cast<float>(R.Bottom)};
}

// Each edge is rounded by itself, so the size can change: Left 0.5 and Right 1.5 become 0 and 2.
TRect RectFToRect(const TRectF& R) {
  return {Round<int>(R.Left), Round<int>(R.Top), Round<int>(R.Right), Round<int>(R.Bottom)};
}

TPointF RectFCenter(const TRectF& R) { return {R.Left + (R.Right - R.Left) / 2, R.Top + (R.Bottom - R.Top) / 2}; }

bool OffsetRectF(TRectF& R, float DX, float DY) {
  R.Left += DX;
  R.Right += DX;
  R.Top += DY;
  R.Bottom += DY;
  return true;
}

TRectF CenterRectF(TRectF& R, const TRectF& Bounds) {
  // R goes to the origin first, so the offsets below depend on sizes alone. Bounds is read after
  // this, so it must not be the same object as R.
  OffsetRectF(R, -R.Left, -R.Top);
  // Whole-unit offsets, rounded in floating point so that no size can
  // overflow an integer conversion.
  const float DY = std::nearbyint(((Bounds.Bottom - Bounds.Top) - (R.Bottom - R.Top)) / 2);
  // A width of 10 in 25 gives 7.5, rounded to 8 in the default rounding mode. An R wider than
  // Bounds gets a negative offset and overhangs on both sides.
  const float DX = std::nearbyint(((Bounds.Right - Bounds.Left) - (R.Right - R.Left)) / 2);
  OffsetRectF(R, DX, DY);
  OffsetRectF(R, Bounds.Left, Bounds.Top);
  return R;
}

float FitRectF(TRectF& R, const TRectF& Bounds, bool Enlarge) {
  const float BW = Bounds.Right - Bounds.Left;
  const float BH = Bounds.Bottom - Bounds.Top;
  // Bounds without area would divide by zero below; R is then left as it was, not even centred.
  if (BW * BH == 0) return 1;
  const float W = R.Right - R.Left;
  const float H = R.Bottom - R.Top;
  // The tighter direction decides, which keeps the proportions: 200 x 100 in 100 x 100 gives 2, so
  // R becomes 100 x 50.
  const float Ratio = std::max(H / BH, W / BW);
  // A rectangle without size has nothing to scale (and Ratio 0 would divide).
  if ((Ratio >= 1 || Enlarge) && Ratio != 0)
    R = MakeRectF(0, 0, W / Ratio, H / Ratio);
  else
    R = MakeRectF(0, 0, W, H);
  CenterRectF(R, Bounds);
  // The ratio is returned even when the size was kept: 50 x 50 in 100 x 100 without Enlarge stays
  // 50 x 50 and yields 0.5.
  return Ratio;
}

TRectF MapRectToViewport(const TMatrix& M, const TRectF& R, const TRectF& Viewport) {
  // Built from the last step backwards: a point is scaled, then moved to the viewport's corner,
  // then transformed by M. With an identity M, (0, 0, 10, 10) lands exactly on the viewport.
  TMatrix P = MatrixMultiply(TranslationMatrix(Viewport.Left, Viewport.Top), M);
  const float W = R.Right - R.Left;
  const float H = R.Bottom - R.Top;
  if (W * H != 0)
    P = MatrixMultiply(ScalingMatrix((Viewport.Right - Viewport.Left) / W, (Viewport.Bottom - Viewport.Top) / H), P);
  return TransformRectF(P, R);
}

TVector MakeVector(float X, float Y, float W) { return {X, Y, W}; }

TVector PointFToVector(const TPointF& P, float W) { return {P.X, P.Y, W}; }

TPointF VectorToPointF(const TVector& V) { return {V.X, V.Y}; }

float VectorSqrLength(const TVector& V) { return V.X * V.X + V.Y * V.Y; }

TVector VectorNormalize(const TVector& V) {
  const float L = std::sqrt(V.X * V.X + V.Y * V.Y);
  // A vector without length has no direction and comes back unchanged. W takes no part in the
  // length and is kept below.
  if (L == 0) return V;
  return {V.X / L, V.Y / L, V.W};
}

// V.W weights the translation: 1 moves a point, 0 leaves m31 and m32 out. The result's W is 1
// whatever came in.
TVector TransformVector(const TMatrix& M, const TVector& V) {
  return {V.X * M.m11 + V.Y * M.m21 + V.W * M.m31, V.X * M.m12 + V.Y * M.m22 + V.W * M.m32, 1};
}

// Left can end up beyond Right: a quarter turn by RotationMatrix takes (0, 0, 10, 20) to (0, 0,
// -20, 10).
TRectF TransformRectF(const TMatrix& M, const TRectF& R) {
  const TVector TL = TransformVector(M, {R.Left, R.Top, 1});
  const TVector BR = TransformVector(M, {R.Right, R.Bottom, 1});
  return {TL.X, TL.Y, BR.X, BR.Y};
}

// The order of the operands matters: translating by 10 and then scaling by 2 takes x = 1 to 22,
// the reverse order to 12.
TMatrix MatrixMultiply(const TMatrix& A, const TMatrix& B) {
  TMatrix C;
  C.m11 = A.m11 * B.m11 + A.m12 * B.m21 + A.m13 * B.m31;
  C.m12 = A.m11 * B.m12 + A.m12 * B.m22 + A.m13 * B.m32;
  C.m13 = A.m11 * B.m13 + A.m12 * B.m23 + A.m13 * B.m33;
  C.m21 = A.m21 * B.m11 + A.m22 * B.m21 + A.m23 * B.m31;
  C.m22 = A.m21 * B.m12 + A.m22 * B.m22 + A.m23 * B.m32;
  C.m23 = A.m21 * B.m13 + A.m22 * B.m23 + A.m23 * B.m33;
  C.m31 = A.m31 * B.m11 + A.m32 * B.m21 + A.m33 * B.m31;
  C.m32 = A.m31 * B.m12 + A.m32 * B.m22 + A.m33 * B.m32;
  C.m33 = A.m31 * B.m13 + A.m32 * B.m23 + A.m33 * B.m33;
  return C;
}

TMatrix RotationMatrix(float Angle) {
  const float S = std::sin(Angle);
  const float C = std::cos(Angle);
  // TMatrix starts as the identity, so just the four rotation elements need setting. A positive
  // angle turns the X axis towards the Y axis.
  TMatrix M;
  M.m11 = C;
  M.m12 = S;
  M.m21 = -S;
  M.m22 = C;
  return M;
}

// Moves Center to the origin, rotates there and moves back, so Center itself stays in place.
TMatrix RotationMatrixAt(const TPointF& Center, float Angle) {
  return MatrixMultiply(MatrixMultiply(TranslationMatrix(-Center.X, -Center.Y), RotationMatrix(Angle)),
                        TranslationMatrix(Center.X, Center.Y));
}

TMatrix ScalingMatrix(float SX, float SY) {
  TMatrix M = IdentityMatrix;
  M.m11 = SX;
  M.m22 = SY;
  return M;
}

TMatrix TranslationMatrix(float DX, float DY) {
  TMatrix M = IdentityMatrix;
  M.m31 = DX;
  M.m32 = DY;
  return M;
}

// Compares exactly, without the tolerance of SameValue, so a product that carries rounding errors
// may not count as the identity.
bool IsIdentityMatrix(const TMatrix& M) { return M == IdentityMatrix; }

// For unequal scales this is their geometric mean: 2 and 8 give 4.
double LengthScale(const TMatrix& M) {
  return std::sqrt(std::fabs(static_cast<double>(M.m11) * M.m22 - static_cast<double>(M.m12) * M.m21));
}

namespace {

struct ColorName {
  std::uint32_t Value;
  const char* Name;
};

// The high byte keeps system colours apart from plain ones: index 0 is 0xFF000000, not black.
constexpr std::uint32_t kSystemColor = 0xFF000000u;

// The standard colours of the class library, values in its $00BBGGRR form;
// system colours are kSystemColor plus the system colour index.
constexpr ColorName kColorNames[] = {
    {0x000000, "clBlack"},
    {0x000080, "clMaroon"},
    {0x008000, "clGreen"},
    {0x008080, "clOlive"},
    {0x800000, "clNavy"},
    {0x800080, "clPurple"},
    {0x808000, "clTeal"},
    {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},
    {0x00FF00, "clLime"},
    {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},
    {0xFF00FF, "clFuchsia"},
    {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"},
    {kSystemColor | 10, "clActiveBorder"},
    {kSystemColor | 2, "clActiveCaption"},
    {kSystemColor | 12, "clAppWorkSpace"},
    {kSystemColor | 1, "clBackground"},
    {kSystemColor | 15, "clBtnFace"},
    {kSystemColor | 20, "clBtnHighlight"},
    {kSystemColor | 16, "clBtnShadow"},
    {kSystemColor | 18, "clBtnText"},
    {kSystemColor | 9, "clCaptionText"},
    {0x20000000, "clDefault"},
    {kSystemColor | 27, "clGradientActiveCaption"},
    {kSystemColor | 28, "clGradientInactiveCaption"},
    {kSystemColor | 17, "clGrayText"},
    {kSystemColor | 13, "clHighlight"},
    {kSystemColor | 14, "clHighlightText"},
    {kSystemColor | 26, "clHotLight"},
    {kSystemColor | 11, "clInactiveBorder"},
    {kSystemColor | 3, "clInactiveCaption"},
    {kSystemColor | 19, "clInactiveCaptionText"},
    {kSystemColor | 24, "clInfoBk"},
    {kSystemColor | 23, "clInfoText"},
    {kSystemColor | 4, "clMenu"},
    {kSystemColor | 30, "clMenuBar"},
    {kSystemColor | 29, "clMenuHighlight"},
    {kSystemColor | 7, "clMenuText"},
    {0x1FFFFFFF, "clNone"},
    {kSystemColor | 0, "clScrollBar"},
    {kSystemColor | 21, "cl3DDkShadow"},
    {kSystemColor | 22, "cl3DLight"},
    {kSystemColor | 5, "clWindow"},
    {kSystemColor | 6, "clWindowFrame"},
    {kSystemColor | 8, "clWindowText"},
};

}  // namespace

QString ColorToText(std::int32_t Color) {
  // System colours are negative as signed integers; unsigned, they match the table, so -16777201
  // (0xFF00000F) gives "clBtnFace".
  const auto value = static_cast<std::uint32_t>(Color);
  for (const ColorName& entry : kColorNames)
    if (entry.Value == value) return QString::fromLatin1(entry.Name);
  // Padded with zeros to eight digits: 0x123456 gives "$00123456".
  return QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

int ConvexTurn(const std::vector<TPointF>& Points) {
  // The edges between distinct points, the closing one included.
  std::vector<std::pair<double, double>> edges;
  edges.reserve(Points.size());
  for (std::size_t i = 0; i < Points.size(); ++i) {
    const TPointF& a = Points[i];
    const TPointF& b = Points[(i + 1) % Points.size()];
    const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    // Repeated points, such as a last point equal to the first, are dropped. A zero edge between
    // two sides would hide the turn from one to the other.
    if (dx != 0 || dy != 0) edges.emplace_back(dx, dy);
  }
  if (edges.size() < 3) return 0;
  int sign = 0;
  double turned = 0;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const auto [ax, ay] = edges[i];
    const auto [bx, by] = edges[(i + 1) % edges.size()];
    // cross is the product of both lengths and the sine of the turn, so the test below, scaled by
    // the lengths, measures the angle whatever the polygon's size.
    const double cross = ax * by - ay * bx, dot = ax * bx + ay * by;
    // Collinear within the floats' noise (a curve's handle along a side)
    // turns neither way; straight back is a spike.
    if (std::fabs(cross) <= 1e-6 * std::hypot(ax, ay) * std::hypot(bx, by)) {
      if (dot < 0) return 0;
      continue;
    }
    const int s = cross > 0 ? 1 : -1;
    // A turn against the earlier ones means a dent.
    if (sign != 0 && s != sign) return 0;
    sign = s;
    // Adds the signed angle between the two edges. The square (0,0), (1,0), (1,1), (0,1) turns
    // four times by pi/2, which makes 2 pi and the result 1; listed backwards it gives -1.
    turned += std::atan2(cross, dot);
  }
  // Once round, not a star that turns twice.
  constexpr double FullTurn = 2 * std::numbers::pi;
  // A five-pointed star drawn in one stroke turns one way throughout but sums to 4 pi, so it
  // yields 0. Points all on one line never set sign and yield 0 too.
  return std::fabs(std::fabs(turned) - FullTurn) < 1e-3 ? sign : 0;
}

}  // namespace mevane
