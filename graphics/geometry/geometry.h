#pragma once
// Points, rectangles, vectors and 3 x 3 matrices of the vector stack, in
// single precision. Matrices act on row vectors: (x, y, w) x M, translation
// in m31/m32, and A x B applies A first. Transforming a point ignores the
// third column: there is no projective division.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/sets.h"
#include "platform/core/types.h"

namespace mevane {

struct TPointF {
  float X = 0;
  float Y = 0;
  friend bool operator==(const TPointF&, const TPointF&) = default;
};

struct TRectF {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
  float Width() const { return Right - Left; }
  float Height() const { return Bottom - Top; }
  friend bool operator==(const TRectF&, const TRectF&) = default;
};

struct TVector {
  float X = 0;
  float Y = 0;
  float W = 0;
  friend bool operator==(const TVector&, const TVector&) = default;
};

struct TMatrix {
  float m11 = 1, m12 = 0, m13 = 0;
  float m21 = 0, m22 = 1, m23 = 0;
  float m31 = 0, m32 = 0, m33 = 1;
  friend bool operator==(const TMatrix&, const TMatrix&) = default;
};

using TFPoints = std::vector<TPointF>;
using TCanvasPoints = std::vector<TPoint>;
using TAMPolygons = std::vector<TFPoints>;
using TPointPolygons = std::vector<TCanvasPoints>;

enum class TAMCorner : std::uint8_t { crTopLeft, crTopRight, crBottomLeft, crBottomRight };
using TAMCorners = TSet<TAMCorner, 4>;
enum class TAMCornerType : std::uint8_t { ctRound, ctBevel, ctInnerRound, ctInnerLine };
enum class TAMSide : std::uint8_t { sdTop, sdLeft, sdBottom, sdRight };
using TAMSides = TSet<TAMSide, 4>;

class TAMTransform;
// Asks a transform's owner for its shape rectangle (preset to 0, 0, 0, 0).
using TAMGetRectEvent = std::function<void(TAMTransform* Sender, TRectF& aRect)>;

inline constexpr TMatrix IdentityMatrix{};

TPointF MakePointF(float X, float Y);
TPointF PointToPointF(const TPoint& P);
// Rounds each coordinate to the nearest integer, halves to even; throws
// EInvalidOp for NaN, infinities and coordinates outside the integer range.
TPoint PointFToPoint(const TPointF& P);
// Equal within max(min(|a|, |b|) * 1e-4, 1e-4) per coordinate.
bool SamePointF(const TPointF& A, const TPointF& B);
// The comparison of SamePointF with a fixed tolerance (1E-40 in the callers:
// exact equality for any normal value).
bool SameValue(float A, float B, float Epsilon);

TRectF MakeRectF(float Left, float Top, float Right, float Bottom);
TRectF RectToRectF(const TRect& R);
TRect RectFToRect(const TRectF& R);
TPointF RectFCenter(const TRectF& R);
bool OffsetRectF(TRectF& R, float DX, float DY);
// Moves R into Bounds, centred on whole units; R is changed and returned.
TRectF CenterRectF(TRectF& R, const TRectF& Bounds);
// Scales R down (or up with Enlarge) to fit Bounds and centres it; returns
// the ratio by which R was divided.
float FitRectF(TRectF& R, const TRectF& Bounds, bool Enlarge);
TRectF MapRectToViewport(const TMatrix& M, const TRectF& R, const TRectF& Viewport);

TVector MakeVector(float X, float Y, float W);
TVector PointFToVector(const TPointF& P, float W);
TPointF VectorToPointF(const TVector& V);
float VectorSqrLength(const TVector& V);
TVector VectorNormalize(const TVector& V);
TVector TransformVector(const TMatrix& M, const TVector& V);
// Transforms the two corners; the result is not re-normalised.
TRectF TransformRectF(const TMatrix& M, const TRectF& R);

TMatrix MatrixMultiply(const TMatrix& A, const TMatrix& B);
TMatrix RotationMatrix(float Angle);  // radians
TMatrix RotationMatrixAt(const TPointF& Center, float Angle);
TMatrix ScalingMatrix(float SX, float SY);
TMatrix TranslationMatrix(float DX, float DY);
bool IsIdentityMatrix(const TMatrix& M);
// How much M scales lengths, in double precision: the square root of the
// size of its determinant, right under rotation, skew and mirrors.
double LengthScale(const TMatrix& M);

// The turning direction of a closed polygon that is convex and winds round
// once: 1 or -1, the sign of its signed area; 0 for anything else (a dent,
// a second turn, no area). Bezier control points may stand in the list: a
// curve is convex where its control polygon is.
int ConvexTurn(const std::vector<TPointF>& Points);

// A colour as the class library writes it: its name ("clRed") when it is
// one of the standard colours, otherwise "$" and eight hexadecimal digits.
QString ColorToText(std::int32_t Color);

}  // namespace mevane
