#pragma once
// TSVGElement: the base of every node of a loaded SVG document. It owns the
// element tree below it (ordered children), its identity (the id, entered in
// the owner's registry), the core attributes ("id", "lang", "class",
// "requiredFeatures", "requiredExtensions", "systemLanguage", "title" and
// "desc" children), conditional processing, update counting with change
// notification up to the document, reading from an XML node, assign and
// clone, the view matrices, and the tree tests the selector matcher uses.
//
// Ownership: an element is owned by exactly one child list, its parent's
// (the root by whoever made it). Adding to a list makes the list's element
// the parent; deleting frees; extracting hands the element back with no
// parent. Every element made with an owner is registered under a generated
// id at construction, re-registered when its id changes and unregistered
// when it is destroyed, so the registry never hands out a freed element.
//
// Overloads: several virtuals come in overloads (GetBoundsRect, Draw,
// GetViewMatrix). A class that overrides one of them adds
// "using Base::Name;" so the others stay visible.
//
// Main thread only; nothing is locked. Implementation: svgelement.cpp; the
// control-generation virtuals are defined in svggenerate.cpp.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/geometry/geometry.h"
#include "platform/core/classes.h"
#include "svg/elements/svgowner.h"
#include "svg/values/stringlist.h"
#include "svg/values/svgtypes.h"
#include "svg/values/xmlnode.h"

class QWidget;

namespace mevane {

class TCanvas;
class TGPCanvas;
class TSVGCustomViewBox;
class TSVGElement;
class TSVGGraphicElement;

// A class-library control: generated controls are widgets.
using TControl = QWidget;
// Called for each generated control: the element, then its control.
using TSVGControlElementEvent = std::function<void(TSVGElement* Element, TControl* Control)>;

// What kind of owned object reported a change (ObjectChanged): graphic
// elements mark their resolved brush, pen or font stale by it.
enum class TSVGChangedObject { coOther, coBrush, coPen, coFont };

// The class library's abstract-method error.
class EAbstractError : public Exception {
 public:
  EAbstractError() : Exception("Abstract Error") {}
};

// The child list of an element; owns the children.
class TSVGElementList {
 public:
  explicit TSVGElementList(TSVGElement* aOwner) : FOwner(aOwner) {}
  ~TSVGElementList();
  TSVGElementList(const TSVGElementList&) = delete;
  TSVGElementList& operator=(const TSVGElementList&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  // Raises EListError for an index outside 0 .. Count - 1.
  TSVGElement* Items(int Index) const;
  TSVGElement* operator[](int Index) const { return Items(Index); }
  int IndexOf(const TSVGElement* Item) const;

  // The list's element becomes the item's parent; answers the index.
  int Add(std::unique_ptr<TSVGElement> Item);
  void Insert(int Index, std::unique_ptr<TSVGElement> Item);
  // Frees the item.
  void Delete(int Index);
  // Takes the item out without freeing it; its parent becomes nil.
  std::unique_ptr<TSVGElement> Extract(int Index);
  // Frees every item, last first.
  void Clear();

  class const_iterator {
   public:
    using Base = std::vector<std::unique_ptr<TSVGElement>>::const_iterator;
    explicit const_iterator(Base It) : FIt(It) {}
    TSVGElement* operator*() const { return FIt->get(); }
    const_iterator& operator++() {
      ++FIt;
      return *this;
    }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

   private:
    Base FIt;
  };
  const_iterator begin() const { return const_iterator(FItems.begin()); }
  const_iterator end() const { return const_iterator(FItems.end()); }

 private:
  TSVGElement* FOwner;
  std::vector<std::unique_ptr<TSVGElement>> FItems;
};

class TSVGElement : public TPersistent {
 public:
  explicit TSVGElement(ISVGOwner* aOwner);
  ~TSVGElement() override;
  TSVGElement(const TSVGElement&) = delete;
  TSVGElement& operator=(const TSVGElement&) = delete;

  // ---- properties
  QString ID() const { return FID; }
  void SetID(const QString& Value);
  QString Title() const { return FTitle; }
  void SetTitle(const QString& Value);
  TStrings& Description() const { return FDescription; }
  void SetDescription(const TStrings& Value) { FDescription.Assign(&Value); }
  TStrings& Classes() const { return FClasses; }
  void SetClasses(const TStrings& Value) { FClasses.Assign(&Value); }
  QString Language() const { return FLanguage; }
  void SetLanguage(const QString& Value);
  TStrings& RequiredExtensions() const { return FRequiredExtensions; }
  void SetRequiredExtensions(const TStrings& Value) { FRequiredExtensions.Assign(&Value); }
  TStrings& RequiredFeatures() const { return FRequiredFeatures; }
  void SetRequiredFeatures(const TStrings& Value) { FRequiredFeatures.Assign(&Value); }
  TStrings& SystemLanguages() const { return FSystemLanguages; }
  void SetSystemLanguages(const TStrings& Value) { FSystemLanguages.Assign(&Value); }
  // The style properties an attribute-presence selector may name.
  TSVGStyleProperties Attributes() const { return FAttributes; }
  TRectF BoundsRect() { return GetBoundsRect(); }
  ISVGOwner* Owner() const { return FOwner; }
  // The document whose registry, rules and options apply to this element:
  // its owner, or the element itself when it is a document without one.
  ISVGOwner* OwnerDocument() const;
  TSVGElement* Parent() const { return FParent; }
  // This element as a graphic element, or nil (what a downcast gives).
  TSVGGraphicElement* AsGraphic() const { return FAsGraphic; }
  TSVGElementList& Items() { return FItems; }
  const TSVGElementList& Items() const { return FItems; }
  // Replaces the children by clones of Source's (made with this owner).
  void SetItems(const TSVGElementList& Source);

  // ---- TPersistent
  // Source an element: AssignProperties, then clones of its children.
  void Assign(const TPersistent* Source) override;

  // ---- virtuals of the element tree
  virtual void SetParent(TSVGElement* Value);
  virtual TRectF GetBoundsRect();
  virtual TRectF GetBoundsRect(const TMatrix& aMatrix);
  // The owner's factors; without owner DefaultUnitFactors.
  virtual TSVGUnitFactors GetUnitFactors() const;
  virtual void ReadAttributes(const TXMLNode& Node);
  virtual bool IsDrawable();
  virtual void AssignProperties(const TPersistent* Source);
  // The virtual constructor: a new element of the actual class.
  virtual std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const = 0;
  // A deep copy made with aOwner; the copy takes this element's id.
  virtual std::unique_ptr<TSVGElement> Clone(ISVGOwner* aOwner) const;
  virtual TSVGElementType SVGType() const { return etNone; }
  // The element name of SVGType ("rect"); the class name for etNone.
  QString SVGTypeName() const;
  virtual void ApplyStyles();
  virtual void Clear();
  virtual void Reset();
  virtual void LoadFromXML(const TXMLNode& Node);
  // Raises EAbstractError here; every drawable kind implements it.
  virtual void Draw(TGPCanvas& Canvas, const TRectF& aRect);
  // On a class-library canvas, through a temporary TGPCanvas.
  void Draw(const TCanvas& Canvas, const TRect& aRect);
  virtual TMatrix GetViewMatrix(const TRectF& aRect);
  virtual TMatrix GetViewMatrix(const TMatrix& OldTransformation, const TRectF& aRect);
  TMatrix GetViewMatrix(const TRect& aRect) { return GetViewMatrix(RectToRectF(aRect)); }
  TMatrix GetViewMatrix(const TMatrix& OldTransformation, const TRect& aRect) {
    return GetViewMatrix(OldTransformation, RectToRectF(aRect));
  }
  // The nearest view box with a viewBox of its own, this element included;
  // nil at the root. Here: the parent's.
  virtual TSVGCustomViewBox* GetNearestViewBox();
  // Elements that establish a viewport (svg, and symbol, marker or pattern
  // content) answer true and the size percentages inside them resolve
  // against: the viewBox's width and height when one is given, else their
  // own width and height.
  virtual bool EstablishesViewport() const { return false; }
  virtual TPointF ViewportSize() const { return {}; }
  // The selector's specificity score, -1 when it does not match (graphic
  // elements match; see svggraphic.h).
  virtual int Matches(const QString& Selector);
  virtual bool HasExtensions();
  virtual bool HasFeatures();
  // True when one piece of Language is aLanguage or starts with aLanguage
  // and "-" (whole subtags, letter case ignored).
  virtual bool HasLanguage(const QString& aLanguage);
  // The systemLanguage test.
  virtual bool HasLanguages();

  // ---- control generation (defined in svggenerate.cpp)
  // Nothing when Dest is a control (graphic elements copy themselves into it).
  virtual void AssignToControl(TControl* Dest);
  virtual void PlaceControl(TControl* Control, TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                            TRectF& aRect);
  virtual void GenerateChildControls(TControl* Control, const TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                                     const TRectF& aRect);
  virtual TControl* CreateControl(TControl* Parent);
  virtual TControl* GenerateControls(TControl* Parent, const TMatrix& aMatrix, const TRectF& aRect,
                                     const TSVGControlElementEvent& Callback);
  TControl* GenerateControls(TControl* Parent, const TRectF& aRect, const TSVGControlElementEvent& Callback);

  // ---- change notification
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  // Tells the owner document (unless this is the owner itself).
  virtual void Changed();
  // A change of an owned object: Changed, then every child's ObjectChanged.
  virtual void ObjectChanged(TSVGChangedObject What);

  // ---- view matrices
  // aRect's box onto TargetRect's: translate, scale, translate; identity
  // when TargetRect has no width or no height.
  static TMatrix FitToRect(const TRectF& aRect, const TRectF& TargetRect);
  TMatrix FitToRect(const TRectF& aRect);

  // ---- tree tests
  bool HasChild(const TSVGElement* aElement) const;
  bool HasDescendant(const TSVGElement* aElement) const;
  bool HasSibling(const TSVGElement* aElement) const;
  bool HasAncestor(const TSVGElement* aElement) const;
  bool HasPreceding(const TSVGElement* aElement) const;
  bool HasFollowing(const TSVGElement* aElement) const;

 protected:
  // TPersistent: nothing for a control; otherwise the conversion error.
  void AssignTo(TPersistent* Dest) const override;

  enum TItemAction { iaAdded, iaRemoved, iaExtracted };
  // The child list's notification, after the list changed.
  virtual void ItemsNotify(TSVGElement* Item, TItemAction Action);
  // The owner, or nil when this element is the owner itself.
  ISVGOwner* ForeignOwner() const;
  // Stores the title without change notification (the "title" child).
  void StoreTitle(const QString& Value) { FTitle = Value; }

  TSVGStyleProperties FAttributes;

  // Marks this element as its own owner (the document) for as long as the
  // mark lives: what a cross-cast of this to ISVGOwner would give, known
  // without one (ForeignOwner and OwnerDocument run for every element on
  // every draw). A document holds the mark as its first member, so it
  // spans exactly the time the element is a document.
  // The same for the graphic-element kind: the element answers AsGraphic
  // while the mark, a graphic element's first member, lives.
  class TGraphicMark {
   public:
    TGraphicMark(TSVGElement& Element, TSVGGraphicElement* Self) : FElement(Element) { FElement.FAsGraphic = Self; }
    ~TGraphicMark() { FElement.FAsGraphic = nullptr; }
    TGraphicMark(const TGraphicMark&) = delete;
    TGraphicMark& operator=(const TGraphicMark&) = delete;

   private:
    TSVGElement& FElement;
  };

  class TSelfOwnerMark {
   public:
    TSelfOwnerMark(TSVGElement& Element, ISVGOwner* Self) : FElement(Element) { FElement.FSelfOwner = Self; }
    ~TSelfOwnerMark() { FElement.FSelfOwner = nullptr; }
    TSelfOwnerMark(const TSelfOwnerMark&) = delete;
    TSelfOwnerMark& operator=(const TSelfOwnerMark&) = delete;

   private:
    TSVGElement& FElement;
  };

 private:
  friend class TSVGElementList;
  ISVGOwner* FSelfOwner = nullptr;
  TSVGGraphicElement* FAsGraphic = nullptr;
  void BindStrings(TStrings& Strings);

  QString FID;
  TSVGElementList FItems;
  QString FTitle;
  mutable TStrings FDescription;
  ISVGOwner* FOwner;
  TSVGElement* FParent = nullptr;
  mutable TStrings FClasses;
  int FUpdateCount = 0;
  QString FLanguage;
  mutable TStrings FSystemLanguages;
  mutable TStrings FRequiredFeatures;
  mutable TStrings FRequiredExtensions;
  // Owned-object changes that arrived inside an update: passed to the
  // children once, at the last EndUpdate.
  unsigned FPendingObjectChanges = 0;
};

}  // namespace mevane
