#pragma once
// Helpers of the element-base tests: a fake owner document, a test-only
// element kind with a fixed outline, a test container that creates them
// from XML, a viewport kind, and a small bitmap to draw on.

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

#include "graphics/canvas/gpcanvas.h"
#include "graphics/gdiplus/gpimage.h"
#include "platform/gdiplus/gdiplus_startup.h"
#include "svg/elements/svggraphic.h"
#include "svg/values/svgstyle.h"
#include "svg/values/xmlnode.h"

namespace mevane::testing {

// The owner contract with plain fields; records the events it relays.
class TFakeOwner : public ISVGOwner {
 public:
  TSVGElementRegistry Registry;
  TSVGOptions FOptions{soSkipUnknownXML, soApplyClipping};
  std::vector<std::unique_ptr<TSVGStyle>> Rules;
  QStringList Features{QStringLiteral("http://www.w3.org/TR/SVG11/feature#Shape")};
  QStringList Languages{QStringLiteral("en-US")};
  int Changes = 0;
  // "drawing <id>" / "drawn <id>" in order.
  QStringList Log;
  int LoadedElements = 0;
  int MaxDepth = 0;

  TSVGStyle& AddRule(const QString& Selector, const QString& Body);

  TSVGElementRegistry& AllItems() override { return Registry; }
  TSVGOptions Options() const override { return FOptions; }
  TSVGUnitFactors GetUnitFactors() const override { return DefaultUnitFactors; }
  bool SupportsFeature(const QString& Feature) override { return Features.contains(Feature); }
  bool SupportsLanguage(const QString& Language) override;
  void Changed() override { ++Changes; }
  int StyleRuleCount() const override { return static_cast<int>(Rules.size()); }
  TSVGStyle* StyleRule(int Index) const override { return Rules[static_cast<std::size_t>(Index)].get(); }
  TSVGShapeRendering DefaultShapeRendering() const override { return srnGeometricPrecision; }
  TSVGColorRendering DefaultColorRendering() const override { return clrnAuto; }
  TSVGTextRendering DefaultTextRendering() const override { return txrnAuto; }
  TSVGColorInterpolation DefaultColorInterpolation() const override { return sciSRGB; }
  void DoDrawing(TObject* Sender, const TMatrix&, TGPCanvas&, const TRectF&) override;
  void DoDrawn(TObject* Sender, const TMatrix&, TGPCanvas&, const TRectF&) override;
  void DoParsingNode(TObject*, const TXMLNode&) override {}
  void DoParsedNode(TSVGElement*) override {}
  void ReadStyleElement(const TXMLNode&) override {}
  void NoteLoadedElement(int Depth) override;
};

// A drawable kind whose outline is the rectangle (X, Y, Width, Height).
// It records the canvas state it is painted with and can be made to fail.
class TTestShape : public TSVGGraphicElement {
 public:
  using TSVGGraphicElement::TSVGGraphicElement;
  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override { return std::make_unique<TTestShape>(aOwner); }
  TSVGElementType SVGType() const override { return etRectangle; }
  TAMGPPath& BuildShape() override;
  bool DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) override;
  int CreateChild(const TXMLNode& Node) override;

  // What the last DrawShape saw.
  TMatrix SeenMatrix;
  float SeenFillOpacity = -1;
  float SeenStrokeOpacity = -1;
  float SeenPenWidth = -1;
  TGPBrushKind SeenPenKind = bkSolid;
  TAMGPColor SeenBrushColor = 0;
  int Draws = 0;
  bool Throw = false;
  // Drawn again from inside its own drawing (a reference cycle).
  TSVGGraphicElement* DrawInside = nullptr;
};

// A group kind: "g" and "rect" children (as TTestShape) and "svg" (a
// viewport of the given width and height).
class TTestGroup : public TTestShape {
 public:
  using TTestShape::TTestShape;
  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override { return std::make_unique<TTestGroup>(aOwner); }
  TSVGElementType SVGType() const override { return etGroup; }
  TAMGPPath& BuildShape() override { return TSVGGraphicElement::BuildShape(); }
};

class TTestViewport : public TTestGroup {
 public:
  using TTestGroup::TTestGroup;
  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override {
    return std::make_unique<TTestViewport>(aOwner);
  }
  TSVGElementType SVGType() const override { return etDoc; }
  bool EstablishesViewport() const override { return true; }
  TPointF ViewportSize() const override { return {Width(), Height()}; }
};

// A parsed document and the tree built from its root with a fake owner
// (the root is a TTestViewport); the cascade has run.
struct TTestTree {
  TFakeOwner Owner;
  std::unique_ptr<TXMLDocument> Xml;
  std::unique_ptr<TTestViewport> Root;
  // The element registered under Id (a TTestShape), or nil.
  TTestShape* operator[](const QString& Id);
};
std::unique_ptr<TTestTree> BuildTree(const QString& Svg, const std::vector<std::pair<QString, QString>>& Rules = {},
                                     bool ApplyStyles = true);

// A Width x Height bitmap cleared to transparent, with its canvas.
struct TTestSurface {
  TGdiplusSession Session;
  TAMGPBitmap Bitmap;
  std::unique_ptr<TGPCanvas> Canvas;
  TTestSurface(int Width, int Height);
  // Ends the canvas (so the pixels are final) and reads one pixel.
  TAMGPColor Pixel(int X, int Y);
};

inline int Alpha(TAMGPColor C) { return static_cast<int>(C >> 24); }

// Pixels inside uniform areas of Expected (5 x 5 neighbourhoods within 8
// per channel: away from every edge, which two renderers anti-alias and
// place a pixel apart) that Actual paints more than Tolerance otherwise.
int InteriorMismatches(const QImage& Actual, const QImage& Expected, int Tolerance = 24);

}  // namespace mevane::testing
