#pragma once
// What an SVG element needs from the document that owns it, as an interface:
// the element tree is built and tested against any owner that provides these
// operations (the document, or a small fake in tests).
//
// The id registry is a concrete class: the registration rules (generated
// ids, take-over, unregistering) live with the elements, the owner only keeps
// one registry per file. A nested document hands out its outermost
// document's registry, so ids and url(#...) references form one space.
//
// Lifetime: an element keeps a plain pointer to its owner. The owner must
// outlive every element made with it, and must keep its registry alive until
// its own children are freed (the elements unregister as they go).

#include <QHash>
#include <QString>

#include "graphics/geometry/geometry.h"
#include "svg/values/svgtypes.h"

namespace mevane {

class TGPCanvas;
class TSVGElement;
class TSVGStyle;
class TXMLNode;

// Id to element; does not own the elements. Keys are compared exactly.
class TSVGElementRegistry {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError "Duplicates not allowed" when the key is present.
  void Add(const QString& Key, TSVGElement* Element);
  void AddOrSetValue(const QString& Key, TSVGElement* Element);
  // Removes the entry only while it still maps to Element: an element that
  // lost its id to another never removes the new holder's entry.
  void Remove(const QString& Key, const TSVGElement* Element);
  bool TryGetValue(const QString& Key, TSVGElement*& Element) const;
  // The element under Key, or nil.
  TSVGElement* Find(const QString& Key) const;
  bool Contains(const QString& Key) const { return FItems.contains(Key); }
  void Clear();
  // "ID#" and a number that no entry holds: starts at the entry count (so
  // the first element of an empty registry gets "ID#0") and never repeats.
  QString NextGeneratedID();

 private:
  QHash<QString, TSVGElement*> FItems;
  qint64 FNextNumber = 0;
};

// The document as its elements see it.
class ISVGOwner {
 public:
  virtual ~ISVGOwner() = default;

  // The id registry of the whole file.
  virtual TSVGElementRegistry& AllItems() = 0;
  virtual TSVGOptions Options() const = 0;
  virtual TSVGUnitFactors GetUnitFactors() const = 0;
  virtual bool SupportsFeature(const QString& Feature) = 0;
  virtual bool SupportsLanguage(const QString& Language) = 0;
  // The document's own change handling (fires OnChange outside updates).
  virtual void Changed() = 0;

  // The rules of the style sheets that apply to the elements, in source
  // order (the cascade breaks ties by it). Disabled rules may be listed:
  // the cascade skips them.
  virtual int StyleRuleCount() const = 0;
  virtual TSVGStyle* StyleRule(int Index) const = 0;

  // The rendering defaults that replace "auto" while drawing.
  virtual TSVGShapeRendering DefaultShapeRendering() const = 0;
  virtual TSVGColorRendering DefaultColorRendering() const = 0;
  virtual TSVGTextRendering DefaultTextRendering() const = 0;
  virtual TSVGColorInterpolation DefaultColorInterpolation() const = 0;

  // Event relays: every graphic element calls these around its own drawing
  // (with itself as Sender) and while it loads its children.
  virtual void DoDrawing(TObject* Sender, const TMatrix& Matrix, TGPCanvas& Canvas, const TRectF& aRect) = 0;
  virtual void DoDrawn(TObject* Sender, const TMatrix& Matrix, TGPCanvas& Canvas, const TRectF& aRect) = 0;
  virtual void DoParsingNode(TObject* Sender, const TXMLNode& Node) = 0;
  virtual void DoParsedNode(TSVGElement* Element) = 0;

  // Reads a "style" element's text into the style rules.
  virtual void ReadStyleElement(const TXMLNode& Node) = 0;

  // Called by the loader for every element it creates from a node, with
  // the element's nesting depth below the root element (1 for a child of
  // the root); raises ESVGException when the load passes a cap.
  virtual void NoteLoadedElement(int Depth) = 0;

  // True while the document loads for a strict validity check: attribute
  // values that a load otherwise ignores (a transform or point list that
  // cannot be read) then fail the load.
  virtual bool StrictVerification() const { return false; }
};

}  // namespace mevane
