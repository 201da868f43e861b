#pragma once
// Editable, streamable points and 2-D transformations: TAMPosition is a point
// with a default value (only what differs from it is stored); TAMTransform
// combines position, scale, rotation angle and rotation centre into a
// matrix and notifies its owner after every rebuild.

#include <QString>
#include <functional>
#include <memory>

#include "graphics/geometry/geometry.h"

namespace mevane {

class TAMPosition {
 public:
  using TNotifyEvent = std::function<void(TAMPosition* Sender)>;

  explicit TAMPosition(const TPointF& ADefaultValue = {});
  virtual ~TAMPosition() = default;
  TAMPosition(const TAMPosition&) = delete;
  TAMPosition& operator=(const TAMPosition&) = delete;

  // Takes Source's point, with one notification even when it is the same.
  virtual void Assign(const TAMPosition& Source);

  float X() const { return FX; }
  void SetX(float Value);
  float Y() const { return FY; }
  void SetY(float Value);
  // Streamed only when they differ from the default's coordinate.
  bool XStored() const;
  bool YStored() const;

  TPointF Point() const { return {FX, FY}; }
  void SetPoint(const TPointF& Value);  // always notifies
  void SetPointNoChange(const TPointF& P);
  TVector Vector() const { return {FX, FY, 1}; }
  void SetVector(const TVector& V);
  TPointF DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(const TPointF& Value) { FDefaultValue = Value; }

  bool Empty() const { return FX == 0 && FY == 0; }
  // Mirrors the point at the line through the origin with unit normal Normal.
  void Reflect(const TVector& Normal);

  // Reads the streamed text "(X,Y)"; text it cannot read gives (0, 0).
  void ReadPointText(const QString& Text);

  TNotifyEvent OnChange;

 protected:
  virtual void DoChange();

 private:
  float FY = 0;
  float FX = 0;
  TPointF FDefaultValue;
};

class TAMTransform {
 public:
  using TNotifyEvent = std::function<void(TAMTransform* Sender)>;

  TAMTransform();
  virtual ~TAMTransform();
  TAMTransform(const TAMTransform&) = delete;
  TAMTransform& operator=(const TAMTransform&) = delete;

  // Copies all parts and rebuilds the matrix once.
  virtual void Assign(const TAMTransform& Source);

  const TMatrix& Matrix() const { return FMatrix; }
  float RotationAngle() const { return FRotationAngle; }  // degrees
  void SetRotationAngle(float Value);
  bool RotationAngleStored() const { return FRotationAngle != 0; }

  TAMPosition& Position() { return FPosition; }
  const TAMPosition& Position() const { return FPosition; }
  void SetPosition(const TAMPosition& Value) { FPosition.Assign(Value); }
  TAMPosition& Scale() { return FScale; }
  const TAMPosition& Scale() const { return FScale; }
  void SetScale(const TAMPosition& Value) { FScale.Assign(Value); }
  // Stored and streamed, but not part of the matrix.
  TAMPosition& Skew() { return FSkew; }
  const TAMPosition& Skew() const { return FSkew; }
  void SetSkew(const TAMPosition& Value) { FSkew.Assign(Value); }
  // The rotation centre as a fraction of the owner's shape rectangle.
  TAMPosition& RotationCenter() { return FRotationCenter; }
  const TAMPosition& RotationCenter() const { return FRotationCenter; }
  void SetRotationCenter(const TAMPosition& Value) { FRotationCenter.Assign(Value); }

  TNotifyEvent OnChanged;
  TAMGetRectEvent OnGetShapeRect;

 protected:
  virtual void DoChange();

 private:
  void UpdateMatrix();

  TMatrix FMatrix;
  float FRotationAngle = 0;
  // Declared so that they are destroyed rotation centre first, position last.
  TAMPosition FPosition{TPointF{0, 0}};
  TAMPosition FSkew{TPointF{0, 0}};
  TAMPosition FScale{TPointF{1, 1}};
  TAMPosition FRotationCenter{TPointF{0.5f, 0.5f}};
};

}  // namespace mevane
