#pragma once
// Element kinds that are never drawn for themselves: "clipPath", whose
// children's outlines clip the elements that name it (in their user space,
// or with clipPathUnits="objectBoundingBox" in fractions of the clipped
// element's bounding box); "marker", a small
// drawing placed at the vertices of lines, paths, polylines and polygons;
// "metadata" and "script", which keep their XML text and do nothing with it
// (a script is never run).
//
// Which vertices get which marker is the referencing element's walk
// (WalkMarkerVertices); a marker turns a vertex, its neighbours and the
// stroke width into its content's matrix: the viewBox is fitted into
// markerWidth x markerHeight (times the stroke width for strokeWidth
// units; without a viewBox the content is scaled by that factor), the
// reference point is moved onto the vertex, the content is turned by the
// angle, and the referencing element's matrix applies last. A marker whose
// content carries the same marker ends there (the marker is in use).
//
// Main thread only.

#include <QString>
#include <memory>

#include "graphics/canvas/gpregion.h"
#include "svg/elements/svgcontainers.h"
#include "svg/elements/svgelement.h"
#include "svg/elements/svggraphic.h"

namespace mevane {

class TSVGClipPath : public TSVGGraphicElement {
 public:
  using TSVGGraphicElement::TSVGGraphicElement;
  ~TSVGClipPath() override;

  // clipPathUnits: user space (the default) or the clipped element's box.
  TSVGCoordinateSystemUnit Units() const { return FUnits; }
  void SetUnits(TSVGCoordinateSystemUnit Value);
  // What the content is mapped by before the clipped element's drawing
  // matrix: the identity in user space; the box's fractions onto Box.
  TMatrix ContentMatrix(const TRectF& Box) const;

  void ReadAttributes(const TXMLNode& Node) override;
  void AssignProperties(const TPersistent* Source) override;
  void Clear() override;

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override {
    return std::make_unique<TSVGClipPath>(aOwner);
  }
  TSVGElementType SVGType() const override { return etClipPath; }
  bool IsRendered() override { return false; }
  // Shapes, text and use; everything else is kept out of the clip.
  int CreateChild(const TXMLNode& Node) override;
  // The clip area in the clip path's own user space, refilled on every call
  // and kept by the clip path.
  TAMGPRegion* GetClipPath(TGPCanvas& Canvas) override;

 private:
  std::unique_ptr<TAMGPRegion> FRegion;
  TSVGCoordinateSystemUnit FUnits = csuUserSpaceOnUse;
};

class TSVGMarker : public TSVGCustomViewBox, public ISVGMarker {
 public:
  explicit TSVGMarker(ISVGOwner* aOwner);
  using TSVGCustomViewBox::Draw;
  using TSVGCustomViewBox::GenerateControls;

  bool AutomaticOrientation() const { return FAutomaticOrientation; }
  void SetAutomaticOrientation(bool Value);
  // The reference point in the marker's content coordinates.
  float GetRefX() const;
  float GetRefY() const;
  void SetRefX(float Value);
  void SetRefY(float Value);
  TSVGMarkerUnit Units() const { return FUnits; }
  void SetUnits(TSVGMarkerUnit Value);
  float GetMarkerWidth() const;
  float GetMarkerHeight() const;
  void SetMarkerWidth(float Value);
  void SetMarkerHeight(float Value);
  // Radians.
  float Orientation() const { return FOrientation; }
  void SetOrientation(float Value);

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override { return std::make_unique<TSVGMarker>(aOwner); }
  TSVGElementType SVGType() const override { return etMarker; }
  void ReadAttributes(const TXMLNode& Node) override;
  void AssignProperties(const TPersistent* Source) override;
  void Clear() override;

  // The content's matrix at a vertex; false when the marker draws nothing
  // (an empty viewport or viewBox).
  bool VertexMatrix(const TPointF& aPoint, const TMatrix& aMatrix, float StrokeWidth, float Angle,
                    TMatrix& Result) const;
  // Draws the content at aPoint, turned by Angle (radians); the canvas
  // pen's thickness is the referencing element's stroke width.
  void Draw(const TPointF& aPoint, const TMatrix& aMatrix, const TRectF& aRect, TGPCanvas& Canvas, float Angle);

  // ISVGMarker
  void DrawStartMarker(const TPointF& aPoint, const TPointF& NextPoint, const TRectF& aRect, TGPCanvas& Canvas,
                       const TMatrix& aMatrix) override;
  void DrawMidMarker(const TPointF& PrevPoint, const TPointF& aPoint, const TRectF& aRect, TGPCanvas& Canvas,
                     const TMatrix& aMatrix, const TPointF& NextPoint) override;
  void DrawEndMarker(const TPointF& PrevPoint, const TPointF& aPoint, const TRectF& aRect, TGPCanvas& Canvas,
                     const TMatrix& aMatrix) override;

  // The angles the three positions use (radians); false at a start or end
  // whose direction cannot be formed under automatic orientation.
  bool StartAngle(const TPointF& aPoint, const TPointF& NextPoint, float& Angle) const;
  float MidAngle(const TPointF& PrevPoint, const TPointF& aPoint, const TPointF& NextPoint) const;
  bool EndAngle(const TPointF& PrevPoint, const TPointF& aPoint, float& Angle) const;

  // Control generation: the content's controls at one vertex, into Parent
  // (in place a marker gets only its hidden layout control, as it draws
  // nothing there).
  void GenerateControlsAt(TControl* Parent, const TPointF& aPoint, const TSVGControlElementEvent& Callback,
                          const TRectF& aRect, const TMatrix& aMatrix, float StrokeWidth, float Angle);
  void GenerateStartMarker(TControl* Parent, const TPointF& aPoint, const TPointF& NextPoint,
                           const TSVGControlElementEvent& Callback, const TRectF& aRect, const TMatrix& aMatrix,
                           float StrokeWidth) override;
  void GenerateMidMarker(TControl* Parent, const TPointF& PrevPoint, const TPointF& aPoint, const TPointF& NextPoint,
                         const TSVGControlElementEvent& Callback, const TRectF& aRect, const TMatrix& aMatrix,
                         float StrokeWidth) override;
  void GenerateEndMarker(TControl* Parent, const TPointF& PrevPoint, const TPointF& aPoint,
                         const TSVGControlElementEvent& Callback, const TRectF& aRect, const TMatrix& aMatrix,
                         float StrokeWidth) override;

 protected:
  bool DrawnInPlace() const override { return false; }

 private:
  // The extent percentages of the marker's own attributes resolve against.
  TPointF OwnPercentBase() const;
  void SetDefaults();

  float FRefX = 0;
  float FRefY = 0;
  float FMarkerHeight = 3;
  float FMarkerWidth = 3;
  TSVGMarkerUnit FUnits = muStrokeWidth;
  float FOrientation = 0;
  bool FAutomaticOrientation = false;
  bool FRefXIsPercent = false;
  bool FRefYIsPercent = false;
  bool FMarkerHeightIsPercent = false;
  bool FMarkerWidthIsPercent = false;
};

// Keeps the element's XML text; never drawn, never run.
class TSVGMetadata : public TSVGElement {
 public:
  using TSVGElement::TSVGElement;

  QString XML() const { return FXML; }
  void SetXML(const QString& Value) { FXML = Value; }

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override {
    return std::make_unique<TSVGMetadata>(aOwner);
  }
  TSVGElementType SVGType() const override { return etMetadata; }
  // The core attributes, then the whole element's XML text, tags included.
  void ReadAttributes(const TXMLNode& Node) override;

 private:
  QString FXML;
};

class TSVGScript : public TSVGMetadata {
 public:
  using TSVGMetadata::TSVGMetadata;

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override { return std::make_unique<TSVGScript>(aOwner); }
  TSVGElementType SVGType() const override { return etScript; }
};

}  // namespace mevane
