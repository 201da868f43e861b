#pragma once
// The text elements: "text" and "tspan" (TSVGText), and "tref"
// (TSVGTextRef), which draws another text element found by id. A text
// element draws one run of characters with its resolved font at its own x,
// y, anchored by text-anchor; a tspan is a child text drawn the same way in
// its parent's coordinates. There is no flow between runs, no per-character
// positioning and no text on a path.
//
// Fonts: the system substitutes a family for any name, so a font-family
// list takes its first family that the system really has (its resolved name
// matches), else its generic family as the system resolves it.
//
// Main thread only.

#include <QString>
#include <memory>

#include "svg/elements/svgcontainers.h"
#include "svg/elements/svggraphic.h"

namespace mevane {

// The family name to ask the font layer for, from a CSS font-family list.
QString ResolveFontFamily(const QString& FamilyList);

class TSVGText : public TSVGGraphicElement {
 public:
  using TSVGGraphicElement::GetBoundsRect;
  using TSVGGraphicElement::TSVGGraphicElement;

  QString Text() const { return FText; }
  void SetText(const QString& Value);

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override { return std::make_unique<TSVGText>(aOwner); }
  TSVGElementType SVGType() const override { return etText; }
  void ReadAttributes(const TXMLNode& Node) override;
  // An estimate that needs no canvas: one em per character.
  TRectF GetBoundsRect() override;
  TRectF GetBoundsRect(const TMatrix& aMatrix) override;
  void AssignProperties(const TPersistent* Source) override;
  void Clear() override;
  void ApplyStyle(const TSVGStyle& aStyle) override;
  int CreateChild(const TXMLNode& Node) override;
  void BeginDraw(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) override;
  bool DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) override;
  TAMGPPath& BuildShape() override;
  void AssignToControl(TControl* Dest) override;
  void PlaceControl(TControl* Control, TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                    TRectF& aRect) override;

 private:
  QString FText;
};

// Draws the text element its reference names at its own x, y (plus the
// text's); anything else, or an unresolved reference, draws nothing.
class TSVGTextRef : public TSVGUse {
 public:
  using TSVGUse::TSVGUse;

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override {
    return std::make_unique<TSVGTextRef>(aOwner);
  }
  TSVGElementType SVGType() const override { return etTRef; }
  void PaintElement(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) override;
};

}  // namespace mevane
