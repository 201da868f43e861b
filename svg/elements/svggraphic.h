#pragma once
// TSVGGraphicElement: the base of every element that is drawn or supplies
// drawing state (shapes, text, containers, the document, paint servers, clip
// paths, markers). It holds the SVG presentation properties, the inherit set
// (which properties come from the graphic parent), the element's own
// declarations, the resolution of fill, stroke and font against the parent
// and the paint servers, the style cascade, and the drawing pipeline.
//
// Implementation files: svggraphic.cpp (properties, ApplyStyle, resolution,
// attributes, copying), svgcascade.cpp (ApplyStyles, Matches, AssignTo a
// style), svgdrawing.cpp (the drawing pipeline, markers, child loading).
//
// How an element kind plugs in:
// - geometry: override ReadAttributes (call the inherited one first),
//   GetBoundsRect() and GetBoundsRect(const TMatrix&), and BuildShape, which
//   refills FShape from the geometry when FShapeCacheChanged is set (clear
//   the flag) and returns it. DrawShape paints FShape; path-like kinds call
//   DrawMarkers after painting.
// - containers: override CreateChild (make the child with CreateSVGElement
//   of svgelementclasses.h, add it to Items(), return its index; fall back to
//   the inherited one for names they do not create).
// - paint servers, clip paths and markers implement the small interfaces
//   below; the base finds them by id in the owner's registry at the moment
//   of use.
// - drawing the content of another element (use, marker, pattern) goes
//   through that element's Draw, which refuses an element that is already
//   being drawn and a nesting deeper than MaxDrawDepth; TSVGUseScope marks
//   an element in use for other walks (bounds, generation) the same way.
//
// Main thread only.

#include <QString>
#include <memory>

#include "graphics/canvas/gpcanvas.h"
#include "graphics/canvas/gpregion.h"
#include "graphics/gdiplus/gppath.h"
#include "svg/elements/svgcascade.h"
#include "svg/elements/svgelement.h"
#include "svg/values/svgpaint.h"
#include "svg/values/svgstyle.h"

namespace mevane {

class TAMPathData;
class TSVGGraphicElement;

// A gradient or pattern: fills Target (a brush, or a pen's brush) for the
// client element's matrix and rectangle and sets its kind. False when it
// supplies nothing (Target then keeps its colour and kind).
class ISVGPaintServer {
 public:
  virtual ~ISVGPaintServer() = default;
  virtual bool ApplyPaintServer(TAMGPBrush& Target, const TMatrix& aMatrix, const TRectF& aRect) = 0;
  // The paint of a brush that resolved to a tile (kind bkBitmap), made for
  // drawing: aMatrix maps the client's user space to the canvas, and the
  // tile carries Opacity in its pixels (the library paints a texture as it
  // is). Nothing by default.
  virtual bool ApplyTile(TAMGPBrush& /*Target*/, const TMatrix& /*aMatrix*/, const TRectF& /*aRect*/,
                         float /*Opacity*/) {
    return false;
  }
};

// The opacity to hand the canvas for a paint of the given kind: a tile
// already carries its opacity (ISVGPaintServer::ApplyTile), so it gets 1.
inline float PaintOpacity(TGPBrushKind Kind, float Opacity) { return Kind == bkBitmap ? 1.0f : Opacity; }

// A marker: draws itself at a vertex. aPoint is the vertex; the direction
// comes from the neighbouring points (NextPoint at the start, PrevPoint at
// the end, both at a mid vertex).
class ISVGMarker {
 public:
  virtual ~ISVGMarker() = default;
  virtual void DrawStartMarker(const TPointF& aPoint, const TPointF& NextPoint, const TRectF& aRect, TGPCanvas& Canvas,
                               const TMatrix& aMatrix) = 0;
  virtual void DrawMidMarker(const TPointF& PrevPoint, const TPointF& aPoint, const TRectF& aRect, TGPCanvas& Canvas,
                             const TMatrix& aMatrix, const TPointF& NextPoint) = 0;
  virtual void DrawEndMarker(const TPointF& PrevPoint, const TPointF& aPoint, const TRectF& aRect, TGPCanvas& Canvas,
                             const TMatrix& aMatrix) = 0;
  // The control counterparts (control generation); nothing by default.
  virtual void GenerateStartMarker(TControl* /*Parent*/, const TPointF& /*aPoint*/, const TPointF& /*NextPoint*/,
                                   const TSVGControlElementEvent& /*Callback*/, const TRectF& /*aRect*/,
                                   const TMatrix& /*aMatrix*/, float /*StrokeWidth*/) {}
  virtual void GenerateMidMarker(TControl* /*Parent*/, const TPointF& /*PrevPoint*/, const TPointF& /*aPoint*/,
                                 const TPointF& /*NextPoint*/, const TSVGControlElementEvent& /*Callback*/,
                                 const TRectF& /*aRect*/, const TMatrix& /*aMatrix*/, float /*StrokeWidth*/) {}
  virtual void GenerateEndMarker(TControl* /*Parent*/, const TPointF& /*PrevPoint*/, const TPointF& /*aPoint*/,
                                 const TSVGControlElementEvent& /*Callback*/, const TRectF& /*aRect*/,
                                 const TMatrix& /*aMatrix*/, float /*StrokeWidth*/) {}
};

// The vertices where markers go, for drawing and for control generation.
enum class TSVGMarkerPosition { mpStart, mpMid, mpEnd };
using TSVGMarkerVisit =
    std::function<void(TSVGMarkerPosition Position, const TPointF& A, const TPointF& B, const TPointF& C)>;
// Path data: vertices are the move, line and close entries and the end
// points of curves; the direction points of a vertex are its neighbouring
// entries (so a curve's control points give its tangents). Start and end
// need a neighbour that differs from the vertex, else they are not visited.
void WalkMarkerVertices(const TAMPathData& Path, const TSVGMarkerVisit& Visit);
void WalkMarkerVertices(const TFPoints& Points, const TSVGMarkerVisit& Visit);

// The markers an element's start, mid and end URIs name in an owner's
// registry (nil where a URI is empty or names no marker).
struct TSVGMarkers {
  ISVGMarker* Start = nullptr;
  ISVGMarker* Mid = nullptr;
  ISVGMarker* End = nullptr;
  bool Any() const { return Start || Mid || End; }
};
class TSVGGraphicElement;
TSVGMarkers FindMarkers(const TSVGGraphicElement& Element, ISVGOwner& Owner);

// Marks an element in use while it lives; Entered() is false (and nothing is
// marked) when the element already is in use or the nesting of scopes is
// deeper than TSVGGraphicElement::MaxDrawDepth.
class TSVGUseScope {
 public:
  explicit TSVGUseScope(TSVGGraphicElement& Element);
  ~TSVGUseScope();
  TSVGUseScope(const TSVGUseScope&) = delete;
  TSVGUseScope& operator=(const TSVGUseScope&) = delete;
  bool Entered() const { return FElement != nullptr; }

 private:
  TSVGGraphicElement* FElement = nullptr;
};

class TSVGGraphicElement : public TSVGElement {
 public:
  // Nested drawings deeper than this are skipped (the canvas refuses
  // 512 nested saves).
  static constexpr int MaxDrawDepth = 160;

  explicit TSVGGraphicElement(ISVGOwner* aOwner);
  ~TSVGGraphicElement() override;

  // ---- presentation properties (resolved through the inherit set)
  QString ClipURI() const { return FClipURI; }
  void SetClipURI(const QString& Value);
  TSVGFillRule ClipRule() const;
  void SetClipRule(TSVGFillRule Value);
  TSVGFillRule FillRule() const;
  void SetFillRule(TSVGFillRule Value);
  TSVGColorInterpolation ColorInterpolation() const;
  void SetColorInterpolation(TSVGColorInterpolation Value);
  TSVGColorRendering ColorRendering() const;
  void SetColorRendering(TSVGColorRendering Value);
  TSVGShapeRendering ShapeRendering() const;
  void SetShapeRendering(TSVGShapeRendering Value);
  TSVGTextRendering TextRendering() const;
  void SetTextRendering(TSVGTextRendering Value);
  std::int16_t Cursor() const;
  void SetCursor(std::int16_t Value);
  TSVGTextAlign TextAlign() const;
  void SetTextAlign(TSVGTextAlign Value);
  float Opacity() const;
  void SetOpacity(float Value);
  bool Overflow() const;
  void SetOverflow(bool Value);
  bool Visible() const;
  void SetVisible(bool Value);
  QString MarkerStartURI() const;
  void SetMarkerStartURI(const QString& Value);
  QString MarkerMidURI() const;
  void SetMarkerMidURI(const QString& Value);
  QString MarkerEndURI() const;
  void SetMarkerEndURI(const QString& Value);
  // The resolved fill, stroke and font (cached; see GetBrush).
  TSVGBrush& Brush() { return *GetBrush(); }
  void SetBrush(const TSVGBrush& Value);
  TSVGPen& Pen() { return *GetPen(); }
  void SetPen(const TSVGPen& Value);
  TSVGFont& Font() { return *GetFont(); }
  void SetFont(const TSVGFont& Value);
  // The element's own declarations (presentation attributes and the
  // "style" attribute). Setting it makes the given declarations the
  // element's style-attribute declarations.
  TSVGStyle& Style() const { return FStyle; }
  void SetStyle(const TSVGStyle& Value);
  // The declarations as written: presentation attributes (every attribute
  // of the node) and the "style" attribute; the cascade applies the first
  // below every rule and the second above.
  TSVGStyle& AttributeStyle() const { return FAttributeStyle; }
  TSVGStyle& InlineStyle() const { return FInlineStyle; }

  // Geometry: a percentage is stored as a fraction and read against the
  // nearest viewport's size (width for X and Width, height for Y and Height).
  float X() const;
  void SetX(float Value);
  float Y() const;
  void SetY(float Value);
  float Width() const;
  void SetWidth(float Value) { SetWidthValue(Value); }
  float Height() const;
  void SetHeight(float Value) { SetHeightValue(Value); }
  bool XIsPercent() const { return FXIsPercent; }
  bool YIsPercent() const { return FYIsPercent; }
  bool WidthIsPercent() const { return FWidthIsPercent; }
  bool HeightIsPercent() const { return FHeightIsPercent; }
  TMatrix Matrix() const { return FMatrix; }
  void SetMatrix(const TMatrix& Value);
  TSVGStyleProperties Inherits() const { return FInherits; }
  void SetInherits(const TSVGStyleProperties& Value) { FInherits = Value; }
  TRectF ClipRect() { return GetClipRect(); }
  // The clip path named by clip-path (an element of type etClipPath), or nil.
  TSVGGraphicElement* ClipURIElement() const;

  // Opacity times every graphic ancestor's.
  float GetAbsoluteOpacity() const;
  TSVGGraphicElement* GetGraphicParent() const;
  // The nearest ancestor that establishes a viewport (percentages resolve
  // against its size), or nil.
  TSVGElement* GetNearestViewport() const;
  // The size percentages resolve against: the nearest viewport's, else
  // (0, 0) when there is none.
  TPointF PercentBase() const;
  // What a stroke-width fraction is multiplied by: the nearest viewport's
  // normalised diagonal, sqrt(w^2 + h^2) / sqrt(2); 1 without a viewport.
  float StrokePercentBase() const;

  // ---- overrides of the element base
  using TSVGElement::Draw;
  using TSVGElement::GetBoundsRect;
  void SetParent(TSVGElement* Value) override;
  TRectF GetBoundsRect() override;
  TRectF GetBoundsRect(const TMatrix& aMatrix) override;
  void ReadAttributes(const TXMLNode& Node) override;
  bool IsDrawable() override;
  void AssignProperties(const TPersistent* Source) override;
  void ApplyStyles() override;
  void Clear() override;
  void Reset() override;
  void LoadFromXML(const TXMLNode& Node) override;
  void Draw(TGPCanvas& Canvas, const TRectF& aRect) override;
  int Matches(const QString& Selector) override;
  void Changed() override;
  void ObjectChanged(TSVGChangedObject What) override;
  void AssignToControl(TControl* Dest) override;  // svggenerate.cpp
  void PlaceControl(TControl* Control, TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                    TRectF& aRect) override;  // svggenerate.cpp
  // Marker controls at the vertices of WalkMarkerVertices (nothing without
  // owner or marker URIs).
  void GenerateMarkerControls(TControl* Control, const TAMPathData& Path, const TSVGControlElementEvent& Callback,
                              const TRectF& aRect, const TMatrix& aMatrix);  // svggenerate.cpp
  void GenerateMarkerControls(TControl* Control, const TFPoints& Points, const TSVGControlElementEvent& Callback,
                              const TRectF& aRect, const TMatrix& aMatrix);  // svggenerate.cpp

  // ---- virtuals added by graphic elements
  virtual TSVGBrush* GetBrush();
  virtual TSVGFont* GetFont();
  virtual TSVGPen* GetPen();
  virtual void SetHeightValue(float Value);
  virtual void SetWidthValue(float Value);
  // Adds the outline of this element and of its visible graphic children,
  // transformed, to Region (the clip path's area).
  virtual void CloneShape(TAMGPRegion& Region, const TMatrix& aMatrix, const TRectF& aRect);
  virtual void DrawChildren(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect);
  virtual TRectF GetClipRect();
  // Saves the canvas state, BeginDraw, DrawShape, DrawChildren, EndDraw,
  // restores the state (also when a step fails).
  virtual void PaintElement(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect);
  virtual bool DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect);
  // A child element for Node: its index in Items, or -1.
  virtual int CreateChild(const TXMLNode& Node);
  virtual void LoadChildren(const TXMLNode& Node);
  virtual void SetClip(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect);
  // Brush, pen, font, quality modes, clip and the drawing event (the state
  // is already saved).
  virtual void BeginDraw(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect);
  // The drawn event (the state is restored after it).
  virtual void EndDraw(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect);
  virtual void ValidateShape() { FShapeCacheChanged = false; }
  virtual TAMGPPath& BuildShape();
  virtual void ApplyPen(TGPCanvas& Canvas, const TMatrix& aMatrix, bool ScaleByMatrix);
  virtual void ApplyStyle(const TSVGStyle& aStyle);
  // The drawability gate: PaintElement when IsDrawable, the element is not
  // already being drawn and the nesting allows it.
  virtual void Draw(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect);
  virtual TSVGBrush* GetBrush(const TMatrix& aMatrix, const TRectF& aRect);
  virtual TSVGPen* GetPen(const TMatrix& aMatrix, const TRectF& aRect);
  virtual TAMGPRegion* GetClipPath(TGPCanvas& Canvas);

  // ---- events (forwarded to the owner)
  virtual void DoDrawing(TObject* Sender, const TMatrix& Matrix, TGPCanvas& Canvas, const TRectF& aRect);
  virtual void DoDrawn(TObject* Sender, const TMatrix& Matrix, TGPCanvas& Canvas, const TRectF& aRect);
  virtual void DoParsingNode(TObject* Sender, const TXMLNode& Node);
  virtual void DoParsedNode(TSVGElement* Element);
  virtual int GetSmoothingMode(TSVGShapeRendering ShapeRendering) const;
  virtual TGPTextRenderingHint GetTextRenderingHint(TSVGTextRendering TextRendering) const;
  virtual int GetCompositingQuality(TSVGColorRendering ColorRendering, TSVGColorInterpolation ColorInterpolation) const;

  // ---- static helpers
  void Draw(const TMatrix& aMatrix, const TCanvas& Canvas, const TRect& aRect);
  // Markers at the vertices (nothing without owner or marker URIs).
  void DrawMarkers(const TAMPathData& Path, const TMatrix& aMatrix, const TRectF& aRect, TGPCanvas& Canvas);
  void DrawMarkers(const TFPoints& Points, const TMatrix& aMatrix, const TRectF& aRect, TGPCanvas& Canvas);
  // Fills and strokes a transformed copy with the fill rule and the
  // absolute opacities.
  void PaintPath(const TAMPathData& Path, const TMatrix& aMatrix, const TRectF& aRect, TGPCanvas& Canvas);
  void PaintPath(TAMGPPath& Path, const TMatrix& aMatrix, const TRectF& aRect, TGPCanvas& Canvas);

  // When Target (a copy of the resolved fill or stroke) is a tile (kind
  // bkBitmap): the tile made for drawing under aMatrix with Opacity; kind
  // bkNone when none can be made.
  void PlaceFillTile(TAMGPBrush& Target, const TMatrix& aMatrix, float Opacity);
  void PlaceStrokeTile(TAMGPPen& Target, const TMatrix& aMatrix, float Opacity);
  // Whether a compiled selector (svgcascade.h) matches this element.
  bool MatchSelector(const TSVGSelector& Selector);
  // CSS attribute-value tests (= ~= |= ^= $= *=), case-sensitive.
  static bool MatchAttributeValue(TSVGSelectorTokenType TokenType, const QString& Expected, const QString& Actual);
  bool IsBeingDrawn() const { return FInUse; }

 protected:
  // Writes the effective properties as style text into a TSVGStyle.
  void AssignTo(TPersistent* Dest) const override;

 private:
  // First: made before and freed after every other member.
  TGraphicMark FGraphicMark{*this, this};

 protected:
  bool FVisible = true;
  TSVGPen FPen{nullptr, bkNone, 0xFF000000u};
  TSVGFont FFont{nullptr};
  TSVGBrush FBrush{nullptr, bkSolid, 0xFF000000u};
  std::int16_t FCursor = 0;
  mutable TSVGStyle FStyle;
  TMatrix FMatrix;
  TSVGTextAlign FTextAlign = staLeading;
  bool FPenChanged = true;
  bool FFontChanged = true;
  bool FBrushChanged = true;
  TSVGFillRule FClipRule = frNonZero;
  TSVGFillRule FFillRule = frNonZero;
  QString FClipURI;
  bool FClippingChanged = true;
  TAMGPRegion* FClipPath = nullptr;  // not owned
  TRectF FClipRect;
  float FOpacity = 1;
  bool FOverflow = true;
  // The cached outline in user coordinates (no owner canvas).
  TAMGPPath FShape{nullptr};
  QString FMarkerEndURI;
  QString FMarkerStartURI;
  QString FMarkerMidURI;
  bool FShapeCacheChanged = false;
  TSVGColorInterpolation FColorInterpolation = sciSRGB;
  TSVGColorRendering FColorRendering = clrnAuto;
  TSVGTextRendering FTextRendering = txrnAuto;
  TSVGShapeRendering FShapeRendering = srnAuto;
  TSVGStyleProperties FInherits;
  float FWidth = 0;
  float FHeight = 0;
  float FX = 0;
  float FY = 0;
  bool FXIsPercent = false;
  bool FYIsPercent = false;
  bool FWidthIsPercent = false;
  bool FHeightIsPercent = false;

 private:
  friend class TSVGUseScope;
  void InitDefaults();
  float ResolvePercent(float Value, bool IsPercent, bool Horizontal) const;
  // The paint-server id in effect for the fill and the stroke: the own one,
  // or the one an inherited paint comes with (from however far up).
  QString FillURI() const;
  QString StrokeURI() const;
  void PlaceTile(const QString& URI, TAMGPBrush& Target, const TMatrix& aMatrix, float Opacity);

  mutable TSVGStyle FAttributeStyle;
  mutable TSVGStyle FInlineStyle;
  bool FInUse = false;
  // display: none, kept apart from FVisible so that a later visibility
  // declaration cannot undo it.
  bool FDisplayed = true;
};

// The inherit set of a new element.
TSVGStyleProperties DefaultInheritedProperties();

}  // namespace mevane
