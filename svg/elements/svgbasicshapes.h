#pragma once
// The basic shapes: circle, ellipse, line, path, rect, polyline and polygon.
// Each reads its geometry attributes, builds the cached outline (FShape, in
// user coordinates) that the graphic element's pipeline fills and strokes,
// knows its bounds, and writes its outline into a generated path control.
// Line, path, polyline and polygon also hand their vertices to the markers.
//
// Geometry lives in the graphic element's X, Y, Width and Height (with
// their percentage flags); only the path, the rectangle and the polyline
// keep fields of their own. Bounds are always normalised (left <= right,
// top <= bottom), also under a mirroring matrix, so that every shape counts
// in the bounds of its group.
//
// Main thread only.

#include <cmath>
#include <memory>

#include "graphics/geometry/pathdata.h"
#include "svg/elements/svggraphic.h"

namespace mevane {

// The bounds of R's four corners under M.
TRectF TransformedBounds(const TMatrix& M, const TRectF& R);

class TSVGCircle : public TSVGGraphicElement {
 public:
  using TSVGGraphicElement::GetBoundsRect;
  using TSVGGraphicElement::TSVGGraphicElement;

  float CenterX() const { return X(); }
  void SetCenterX(float Value) { SetX(Value); }
  float CenterY() const { return Y(); }
  void SetCenterY(float Value) { SetY(Value); }
  // The radius; a percentage of the nearest viewport's normalised diagonal
  // (sqrt(w^2 + h^2) / sqrt(2)).
  float Radius() const;
  void SetRadius(float Value) { SetWidth(Value); }

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override { return std::make_unique<TSVGCircle>(aOwner); }
  TSVGElementType SVGType() const override { return etCircle; }
  void ReadAttributes(const TXMLNode& Node) override;
  TRectF GetBoundsRect() override;
  TRectF GetBoundsRect(const TMatrix& aMatrix) override;
  // Width and Height hold the same radius.
  void SetWidthValue(float Value) override;
  void SetHeightValue(float Value) override;
  TAMGPPath& BuildShape() override;
  bool DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) override;
  void AssignToControl(TControl* Dest) override;
};

class TSVGEllipse : public TSVGGraphicElement {
 public:
  using TSVGGraphicElement::GetBoundsRect;
  using TSVGGraphicElement::TSVGGraphicElement;

  float CenterX() const { return X(); }
  void SetCenterX(float Value) { SetX(Value); }
  float CenterY() const { return Y(); }
  void SetCenterY(float Value) { SetY(Value); }
  float RadiusX() const { return Width(); }
  void SetRadiusX(float Value) { SetWidth(Value); }
  float RadiusY() const { return Height(); }
  void SetRadiusY(float Value) { SetHeight(Value); }

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override {
    return std::make_unique<TSVGEllipse>(aOwner);
  }
  TSVGElementType SVGType() const override { return etEllipse; }
  void ReadAttributes(const TXMLNode& Node) override;
  TRectF GetBoundsRect() override;
  TRectF GetBoundsRect(const TMatrix& aMatrix) override;
  TAMGPPath& BuildShape() override;
  bool DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) override;
  void AssignToControl(TControl* Dest) override;
};

// The end point is not stored: the width and height fields hold the offsets
// from start to end and may be negative; Width and Height read their sizes.
class TSVGLine : public TSVGGraphicElement {
 public:
  using TSVGGraphicElement::GetBoundsRect;
  using TSVGGraphicElement::TSVGGraphicElement;

  float StartX() const { return X(); }
  void SetStartX(float Value) { SetX(Value); }
  float StartY() const { return Y(); }
  void SetStartY(float Value) { SetY(Value); }
  float GetEndX() const { return X() + FWidth; }
  float GetEndY() const { return Y() + FHeight; }
  float Width() const override { return std::fabs(FWidth); }
  float Height() const override { return std::fabs(FHeight); }
  // Width := Value - X (and Height likewise), without Changed.
  void SetEndX(float Value);
  void SetEndY(float Value);

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override { return std::make_unique<TSVGLine>(aOwner); }
  TSVGElementType SVGType() const override { return etLine; }
  void ReadAttributes(const TXMLNode& Node) override;
  TRectF GetBoundsRect() override;
  TRectF GetBoundsRect(const TMatrix& aMatrix) override;
  TAMGPPath& BuildShape() override;
  bool DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) override;
  void AssignToControl(TControl* Dest) override;
  void PlaceControl(TControl* Control, TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                    TRectF& aRect) override;

 private:
  TFPoints Vertices() const;
};

class TSVGPath : public TSVGGraphicElement {
 public:
  explicit TSVGPath(ISVGOwner* aOwner);
  ~TSVGPath() override;
  using TSVGGraphicElement::GetBoundsRect;

  TAMPathData& Data() { return *FData; }
  const TAMPathData& Data() const { return *FData; }
  void SetData(const TAMPathData& Value) { FData->Assign(Value); }

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override { return std::make_unique<TSVGPath>(aOwner); }
  TSVGElementType SVGType() const override { return etPath; }
  void ReadAttributes(const TXMLNode& Node) override;
  TRectF GetBoundsRect() override;
  TRectF GetBoundsRect(const TMatrix& aMatrix) override;
  void AssignProperties(const TPersistent* Source) override;
  void Clear() override;
  // Under clip-rule evenodd each figure toggles the area it covers: the
  // library's regions fill every path non-zero, so the figures are combined
  // one by one.
  void CloneShape(TAMGPRegion& Region, const TMatrix& aMatrix, const TRectF& aRect) override;
  TAMGPPath& BuildShape() override;
  bool DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) override;
  void AssignToControl(TControl* Dest) override;
  void PlaceControl(TControl* Control, TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                    TRectF& aRect) override;

 private:
  std::unique_ptr<TAMPathData> FData;
};

class TSVGRectangle : public TSVGGraphicElement {
 public:
  using TSVGGraphicElement::GetBoundsRect;
  using TSVGGraphicElement::TSVGGraphicElement;

  // The corner radii: a percentage of the nearest viewport's width (RX) or
  // height (RY), limited to half the width or height.
  float GetRX() const;
  float GetRY() const;
  void SetRX(float Value);
  void SetRY(float Value);
  bool RXIsPercent() const { return FRXIsPercent; }
  bool RYIsPercent() const { return FRYIsPercent; }

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override {
    return std::make_unique<TSVGRectangle>(aOwner);
  }
  TSVGElementType SVGType() const override { return etRectangle; }
  TRectF GetBoundsRect(const TMatrix& aMatrix) override;
  void ReadAttributes(const TXMLNode& Node) override;
  void AssignProperties(const TPersistent* Source) override;
  void Clear() override;
  TAMGPPath& BuildShape() override;
  bool DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) override;
  void AssignToControl(TControl* Dest) override;

 private:
  float ResolvedRX() const;
  float ResolvedRY() const;

  float FRX = 0;
  float FRY = 0;
  bool FRXIsPercent = false;
  bool FRYIsPercent = false;
};

class TSVGPolyline : public TSVGGraphicElement {
 public:
  using TSVGGraphicElement::GetBoundsRect;
  using TSVGGraphicElement::TSVGGraphicElement;

  const TFPoints& Points() const { return FPoints; }
  // Copies the points and calls Changed.
  virtual void SetPoints(const TFPoints& Value);

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override {
    return std::make_unique<TSVGPolyline>(aOwner);
  }
  TSVGElementType SVGType() const override { return etPolyline; }
  void ReadAttributes(const TXMLNode& Node) override;
  TRectF GetBoundsRect() override;
  TRectF GetBoundsRect(const TMatrix& aMatrix) override;
  void AssignProperties(const TPersistent* Source) override;
  void Clear() override;
  TAMGPPath& BuildShape() override;
  bool DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) override;
  void AssignToControl(TControl* Dest) override;
  void PlaceControl(TControl* Control, TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                    TRectF& aRect) override;

 protected:
  virtual bool Closed() const { return false; }
  // The outline as path data (closed for a polygon).
  void OutlineData(TAMPathData& Data) const;

  TFPoints FPoints;
};

// A polyline whose outline is closed; markers still get the points only.
class TSVGPolygon : public TSVGPolyline {
 public:
  using TSVGPolyline::TSVGPolyline;

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override {
    return std::make_unique<TSVGPolygon>(aOwner);
  }
  TSVGElementType SVGType() const override { return etPolygon; }
  void SetPoints(const TFPoints& Value) override;
  void Clear() override;

 protected:
  bool Closed() const override { return true; }
};

}  // namespace mevane
