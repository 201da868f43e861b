/*
 * Holds an editable point that reports its changes, and a transformation made of four such points
 * and an angle. Changing a point runs its OnChange, which the transformation has hooked, so the
 * matrix is rebuilt and OnChanged then tells the owner. The single-coordinate and angle setters
 * skip equal values, while SetPoint notifies regardless.
 */
#include "graphics/geometry/transform.h"

#include <QRegularExpression>
#include <QStringList>
#include <numbers>

#include "graphics/geometry/numberformat.h"

namespace mevane {

TAMPosition::TAMPosition(const TPointF& ADefaultValue)
    : FY(ADefaultValue.Y), FX(ADefaultValue.X), FDefaultValue(ADefaultValue) {}

void TAMPosition::Assign(const TAMPosition& Source) { SetPoint(Source.Point()); }

void TAMPosition::SetX(float Value) {
  if (Value == FX) return;
  FX = Value;
  DoChange();
}

void TAMPosition::SetY(float Value) {
  if (Value == FY) return;
  FY = Value;
  DoChange();
}

bool TAMPosition::XStored() const { return !SameValue(FX, FDefaultValue.X, 1e-40f); }
bool TAMPosition::YStored() const { return !SameValue(FY, FDefaultValue.Y, 1e-40f); }

void TAMPosition::SetPoint(const TPointF& Value) {
  FX = Value.X;
  FY = Value.Y;
  DoChange();
}

void TAMPosition::SetPointNoChange(const TPointF& P) {
  FX = P.X;
  FY = P.Y;
}

void TAMPosition::SetVector(const TVector& V) { SetPoint({V.X, V.Y}); }

void TAMPosition::Reflect(const TVector& Normal) {
  // With point (3, 4) and normal (0, 1), D is 4 and the result is (3, -4). The formula holds only
  // for a normal of length 1.
  const float D = FX * Normal.X + FY * Normal.Y;
  SetVector({FX - 2 * D * Normal.X, FY - 2 * D * Normal.Y, 1});
}

void TAMPosition::ReadPointText(const QString& Text) {
  // "(X,Y)": the parts between the characters "," "(" ")"; the one before
  // "(" is skipped, then X and Y.
  const QStringList parts = Text.split(QRegularExpression(QStringLiteral("[,()]")));
  TPointF value;
  float x = 0, y = 0;
  // Both numbers must parse before value is touched, so "(5,abc)" gives (0, 0) and not (5, 0).
  if (parts.size() >= 3 && TryStrToFloat(parts[1], x) && TryStrToFloat(parts[2], y)) value = {x, y};
  SetPoint(value);
}

void TAMPosition::DoChange() {
  if (OnChange) OnChange(this);
}

TAMTransform::TAMTransform() {
  // Replacing a part's OnChange later would cut that part off from the matrix.
  for (TAMPosition* p : {&FPosition, &FSkew, &FScale, &FRotationCenter})
    p->OnChange = [this](TAMPosition*) { UpdateMatrix(); };
}

TAMTransform::~TAMTransform() = default;

void TAMTransform::Assign(const TAMTransform& Source) {
  if (&Source == this) return;
  // Setting the parts silently keeps OnChanged from seeing a mix of old and new ones.
  FPosition.SetPointNoChange(Source.FPosition.Point());
  FScale.SetPointNoChange(Source.FScale.Point());
  FSkew.SetPointNoChange(Source.FSkew.Point());
  FRotationCenter.SetPointNoChange(Source.FRotationCenter.Point());
  FRotationAngle = Source.FRotationAngle;
  UpdateMatrix();
}

void TAMTransform::SetRotationAngle(float Value) {
  if (Value == FRotationAngle) return;
  FRotationAngle = Value;
  UpdateMatrix();
}

void TAMTransform::UpdateMatrix() {
  // Scale, then move by Position, then rotate. Skew stays out of the
  // matrix: in the third column it would leak into every later product.
  TMatrix M = IdentityMatrix;
  M.m31 = FPosition.X();
  M.m32 = FPosition.Y();
  M.m11 = FScale.X();
  M.m22 = FScale.Y();
  if (FRotationAngle != 0) {
    const float A = FRotationAngle * std::numbers::pi_v<float> / 180;
    TMatrix R;
    if (OnGetShapeRect) {
      // About the middle of the owner's shape; RotationCenter is kept and
      // streamed but takes no part.
      TRectF shape{0, 0, 0, 0};
      OnGetShapeRect(this, shape);
      R = RotationMatrixAt(RectFCenter(shape), A);
    } else {
      R = RotationMatrix(A);
    }
    // The rotation turns the offset too: Position (10, 0) at 90 degrees about the origin ends on
    // the y axis.
    M = MatrixMultiply(M, R);
  }
  // Stored before notifying, so an OnChanged handler that reads Matrix() gets the new one.
  FMatrix = M;
  DoChange();
}

void TAMTransform::DoChange() {
  if (OnChanged) OnChanged(this);
}

}  // namespace mevane
