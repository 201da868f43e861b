#pragma once
// The structural elements: the group base TSVGCustomGroup with "g"
// (TSVGGroup), "switch" (TSVGSwitch) and "defs" (TSVGDefs); the view-box base
// TSVGCustomViewBox, which maps a viewBox into a viewport and from which the
// document, "symbol", "image", "marker" and "pattern" derive; and "use"
// (TSVGUse), which draws another element of the same file, found by id, as if
// it were its child.
//
// Viewports are composed in user space: a nested svg, or a symbol drawn by a
// use, maps its viewBox onto its own x, y, width and height in the space of
// the incoming matrix, and that matrix then applies, so rotation, skew and
// mirroring carry through. A viewBox with a negative extent is an error that
// voids it (the element behaves as if it had none); a zero extent disables
// the element's rendering.
//
// A use borrows its target while drawing, measuring or generating controls
// from it: the target's parent link points at the use for that time, so
// inherited properties resolve through the use. A reference that names the
// use itself or one of its ancestors does not resolve, an element already
// being drawn is skipped, and the owner document bounds how many elements a
// render may draw through references (without that, ten groups that each use
// the previous one ten times would draw 10^10 elements).
//
// Main thread only.

#include <QString>
#include <memory>

#include "svg/elements/svggraphic.h"
#include "svg/values/aspectratio.h"

namespace mevane {

// A coordinate of a generated control: rounded, NaN as 0, and kept within
// the extent a control may have.
int ControlCoordinate(float Value);

class TSVGCustomGroup : public TSVGGraphicElement {
 public:
  explicit TSVGCustomGroup(ISVGOwner* aOwner);

  using TSVGGraphicElement::GetBoundsRect;
  // The element's own box joined with every child's bounds (cached).
  TRectF GetBoundsRect() override;
  TRectF GetBoundsRect(const TMatrix& aMatrix) override;
  TSVGElementType SVGType() const override { return etGroup; }
  int CreateChild(const TXMLNode& Node) override;
  void Changed() override;

 protected:
  // Joins R into FBoundsRect (R normalised first; an empty box is replaced).
  void UniteBounds(const TRectF& R);

  bool FCalcBR = true;
  TRectF FBoundsRect;
};

class TSVGGroup : public TSVGCustomGroup {
 public:
  using TSVGCustomGroup::TSVGCustomGroup;
  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override;
  TSVGElementType SVGType() const override { return etGroup; }
};

// Draws only its first child that passes the conditional tests.
class TSVGSwitch : public TSVGCustomGroup {
 public:
  using TSVGCustomGroup::TSVGCustomGroup;
  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override;
  TSVGElementType SVGType() const override { return etSwitch; }
  void GenerateChildControls(TControl* Control, const TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                             const TRectF& aRect) override;
  void DrawChildren(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) override;
  // Without the visibility test: the chosen child shows by its own.
  bool IsDrawable() override { return IsRendered(); }
  // The child the switch renders: the first graphic child whose features,
  // extensions and languages all pass; nil when none does.
  TSVGGraphicElement* ChosenChild();
};

// Never drawn in place; its children are reached through references.
class TSVGDefs : public TSVGCustomGroup {
 public:
  using TSVGCustomGroup::TSVGCustomGroup;
  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override;
  TSVGElementType SVGType() const override { return etDefs; }
  bool IsRendered() override { return false; }
};

class TSVGCustomViewBox : public TSVGCustomGroup {
 public:
  explicit TSVGCustomViewBox(ISVGOwner* aOwner);

  TRectF ViewBox() const { return FViewBox; }
  // Stores the box (a negative extent voids it, as if none were given).
  void SetViewBox(const TRectF& Value);
  bool ViewBoxSpecified() const { return FViewBoxSpecified; }
  TSVGPreserveAspectRatio& AspectRatio() const { return *FAspectRatio; }
  void SetAspectRatio(const TSVGPreserveAspectRatio& Value) { FAspectRatio->Assign(&Value); }

  // The mapping of ViewBox into Viewport by A: scale (both axes alike unless
  // A's Align is saNone), then the alignment offset. An extent that is not
  // positive scales by 1 on its axis.
  static TMatrix ViewportFit(const TRectF& Viewport, const TRectF& ViewBox, const TSVGPreserveAspectRatio& A);

  using TSVGCustomGroup::Draw;
  using TSVGCustomGroup::GetBoundsRect;
  using TSVGCustomGroup::GetViewMatrix;
  TRectF GetBoundsRect() override;
  TRectF GetBoundsRect(const TMatrix& aMatrix) override;
  void ReadAttributes(const TXMLNode& Node) override;
  void PlaceControl(TControl* Control, TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                    TRectF& aRect) override;
  // The content's controls, only where the content is drawn: a kind drawn
  // only through references gets none in place (its own layout control is
  // hidden, as IsDrawable is false there).
  void GenerateChildControls(TControl* Control, const TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                             const TRectF& aRect) override;
  void AssignProperties(const TPersistent* Source) override;
  void Clear() override;
  // The matrix that maps this element's user space into aRect.
  TMatrix GetViewMatrix(const TMatrix& OldTransformation, const TRectF& aRect) override;
  // A viewBox with a zero extent disables rendering, and so does being a
  // kind that is drawn only through references (outside such a use).
  bool IsRendered() override;
  // Through the rendering gate: the viewport mapping, then the paint
  // sequence.
  void Draw(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) override;
  bool EstablishesViewport() const override { return true; }
  TPointF ViewportSize() const override;
  TSVGCustomViewBox* GetNearestViewBox() override;

  // The matrix for the content: a root document maps its viewBox (device
  // corners by aMatrix) as GetViewMatrix says; every other view box maps its
  // viewBox onto its own x, y, width and height in aMatrix's space.
  TMatrix ContentMatrix(const TMatrix& aMatrix);
  // The content drawn without the in-place test (marker and pattern content,
  // a symbol for a use): the content matrix, then the drawability gate.
  void DrawViewBoxContent(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect);
  // The content mapped onto Viewport (in aMatrix's space) instead of the
  // element's own box: a symbol or svg drawn by a use.
  void DrawInViewport(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& Viewport, const TRectF& aRect);

 protected:
  // False for the kinds that SVG draws only through references (symbol;
  // marker and pattern in their own files): they draw nothing in place.
  virtual bool DrawnInPlace() const { return true; }
  // The user-space matrix of the content for Viewport.
  TMatrix ViewportMatrix(const TRectF& Viewport) const;
  // True while a use element has borrowed this element.
  bool BorrowedByUse() const;

  std::unique_ptr<TSVGPreserveAspectRatio> FAspectRatio;
  TRectF FViewBox;
  bool FViewBoxSpecified = false;
};

class TSVGSymbol : public TSVGCustomViewBox {
 public:
  using TSVGCustomViewBox::TSVGCustomViewBox;
  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override;
  TSVGElementType SVGType() const override { return etSymbol; }
  void ReadAttributes(const TXMLNode& Node) override;

 protected:
  bool DrawnInPlace() const override { return false; }
};

class TSVGUse : public TSVGGraphicElement {
 public:
  explicit TSVGUse(ISVGOwner* aOwner);

  QString Reference() const { return FReference; }
  void SetReference(const QString& Value);
  // The element the reference names in the owner's registry: a graphic
  // element that is neither this use nor one of its ancestors; else nil.
  TSVGGraphicElement* Target() const;

  // Sets the target's parent link to the use while it lives and restores
  // the previous one afterwards (also when an exception passes).
  class TBorrow {
   public:
    TBorrow(TSVGUse& Use, TSVGGraphicElement& Target);
    ~TBorrow();
    TBorrow(const TBorrow&) = delete;
    TBorrow& operator=(const TBorrow&) = delete;

   private:
    TSVGGraphicElement& FTarget;
    TSVGElement* FPrevious;
  };

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override;
  TSVGElementType SVGType() const override { return etUse; }
  using TSVGGraphicElement::GetBoundsRect;
  TRectF GetBoundsRect() override;
  TRectF GetBoundsRect(const TMatrix& aMatrix) override;
  void ReadAttributes(const TXMLNode& Node) override;
  void AssignProperties(const TPersistent* Source) override;
  void Clear() override;
  TControl* GenerateControls(TControl* Parent, const TMatrix& aMatrix, const TRectF& aRect,
                             const TSVGControlElementEvent& Callback) override;
  using TSVGGraphicElement::GenerateControls;
  // Draws the target; false when the reference does not resolve.
  bool DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) override;
  // Without the visibility test: the target shows by its own, inherited
  // from the use while it is borrowed.
  bool IsDrawable() override { return IsRendered(); }

 protected:
  // The viewport of a symbol or svg target in the use's user space: the
  // use's x and y, its width and height (or the target's when zero).
  TRectF TargetViewport(TSVGGraphicElement& Target);

  QString FReference;
};

}  // namespace mevane
