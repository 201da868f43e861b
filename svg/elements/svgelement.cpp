/*
 * Implements the base SVG node together with the list that owns its children and the registry that
 * finds elements by id. An element made with an owner registers itself in its constructor, may be
 * renamed while reading XML or copying properties, and unregisters in its destructor, so the owner
 * has to outlive it. Child lists report additions and removals through ItemsNotify, which
 * maintains the parent pointers that the tree tests and the view box lookup climb. Changes to the
 * string lists pass through ObjectChanged, which an open update records and EndUpdate later hands
 * to the children. Changed then carries the news to the owner.
 */
#include "svg/elements/svgelement.h"

#include <charconv>
#include <iterator>
#include <utility>

#include "graphics/canvas/gpcanvas.h"
#include "svg/elements/svgcascade.h"
#include "svg/values/svgtokens.h"
#include "svg/values/svgxmlreaders.h"

namespace mevane {

namespace {

// Shared by ReadAttributes for the list attributes and by HasLanguage for "lang", so both split
// their text by the same rule.
const QString CoreSeparators = QStringLiteral(", ");

}  // namespace

// ---- TSVGElementRegistry ---------------------------------------------------------

void TSVGElementRegistry::Add(const QString& Key, TSVGElement* Element) {
  // QHash-style insertion would replace the existing entry, so a taken key has to be refused
  // before the insert.
  if (FItems.contains(Key)) throw EListError("Duplicates not allowed");
  FItems.insert(Key, Element);
}

// A taken key passes to the new element. The earlier holder keeps its id text but can no longer be
// found under it.
void TSVGElementRegistry::AddOrSetValue(const QString& Key, TSVGElement* Element) { FItems.insert(Key, Element); }

// The pointer comparison matters after AddOrSetValue: if A holds "x" and B then takes "x",
// destroying A must leave B's entry in place. An unknown key is ignored.
void TSVGElementRegistry::Remove(const QString& Key, const TSVGElement* Element) {
  const auto found = FItems.find(Key);
  if (found != FItems.end() && found.value() == Element) FItems.erase(found);
}

// On a miss Element keeps whatever value it had, so callers must look at the result first.
bool TSVGElementRegistry::TryGetValue(const QString& Key, TSVGElement*& Element) const {
  const auto found = FItems.constFind(Key);
  if (found == FItems.constEnd()) return false;
  Element = found.value();
  return true;
}

TSVGElement* TSVGElementRegistry::Find(const QString& Key) const { return FItems.value(Key, nullptr); }

// Forgets the entries without freeing elements, which belong to their child lists. Numbering
// starts again from the count.
void TSVGElementRegistry::Clear() {
  FItems.clear();
  FNextNumber = 0;
}

// With three entries and FNextNumber at 0, the first candidate is "ID#3". If a document already
// uses that id, the loop goes on to "ID#4", and the next call starts at 5.
QString TSVGElementRegistry::NextGeneratedID() {
  // The count alone repeats once entries were removed; the number only grows.
  FNextNumber = std::max<qint64>(FNextNumber, Count());
  QString id;
  do {
    char digits[24];
    // The number advances on every try, including collisions, which is what lets the loop end. 24
    // characters hold any 64-bit value, at most 20 with a sign, and to_chars writes no terminator,
    // hence the explicit length below.
    const char* const end = std::to_chars(std::begin(digits), std::end(digits), FNextNumber++).ptr;
    id = QStringLiteral("ID#");
    id.append(QLatin1String(digits, static_cast<qsizetype>(end - digits)));
  } while (FItems.contains(id));
  return id;
}

// ---- TSVGElementList -------------------------------------------------------------

TSVGElementList::~TSVGElementList() { Clear(); }

TSVGElement* TSVGElementList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError::IndexOutOfBounds(Index);
  return FItems[static_cast<std::size_t>(Index)].get();
}

int TSVGElementList::IndexOf(const TSVGElement* Item) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Item) return static_cast<int>(i);
  return -1;
}

int TSVGElementList::Add(std::unique_ptr<TSVGElement> Item) {
  Insert(Count(), std::move(Item));
  return Count() - 1;
}

// A null item is ignored without notification. Index may equal Count, which appends: with three
// children 3 is valid and 4 raises, and the rejected item is freed with the parameter.
void TSVGElementList::Insert(int Index, std::unique_ptr<TSVGElement> Item) {
  if (!Item) return;
  if (Index < 0 || Index > Count()) throw EListError::IndexOutOfBounds(Index);
  // Taken before the move, which leaves Item empty while the notification still needs the pointer.
  TSVGElement* item = Item.get();
  FItems.insert(FItems.begin() + Index, std::move(Item));
  FOwner->ItemsNotify(item, TSVGElement::iaAdded);
}

void TSVGElementList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError::IndexOutOfBounds(Index);
  // The slot is erased before the item is freed, so code running in its destructor never meets a
  // half-dead child in the list. The owner is told last, when the item has also left the registry.
  std::unique_ptr<TSVGElement> item = std::move(FItems[static_cast<std::size_t>(Index)]);
  FItems.erase(FItems.begin() + Index);
  TSVGElement* freed = item.get();
  item.reset();
  // The pointer only tells which item it was; it is not dereferenced.
  FOwner->ItemsNotify(freed, TSVGElement::iaRemoved);
}

// Unlike Delete, the notification gets a live item and can reset its parent. The item keeps its
// owner and its registry entry, so it can still be found by id while detached.
std::unique_ptr<TSVGElement> TSVGElementList::Extract(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError::IndexOutOfBounds(Index);
  std::unique_ptr<TSVGElement> item = std::move(FItems[static_cast<std::size_t>(Index)]);
  FItems.erase(FItems.begin() + Index);
  FOwner->ItemsNotify(item.get(), TSVGElement::iaExtracted);
  return item;
}

// Sends no ItemsNotify, so callers that need a change event must raise it themselves, as
// TSVGElement::Clear does through EndUpdate.
void TSVGElementList::Clear() {
  while (!FItems.empty()) {
    // Last first: the children go in the reverse of their creation.
    std::unique_ptr<TSVGElement> item = std::move(FItems.back());
    // Shrinking the list before the item is freed keeps it consistent while the child's destructor
    // runs.
    FItems.pop_back();
    item.reset();
  }
}

// ---- TSVGElement ------------------------------------------------------------------

TSVGElement::TSVGElement(ISVGOwner* aOwner) : FItems(this), FOwner(aOwner) {
  for (TStrings* strings :
       {&FDescription, &FClasses, &FSystemLanguages, &FRequiredExtensions, &FRequiredFeatures})
    BindStrings(*strings);
  // The self-owner mark is not set yet at this point, so SetID sees the owner as foreign and
  // registers the generated id.
  if (FOwner) SetID(FOwner->AllItems().NextGeneratedID());
}

// The raised count makes any late ObjectChanged merely set a bit instead of walking the children
// or calling the owner. Children are freed here, while all members of this element still exist.
TSVGElement::~TSVGElement() {
  ++FUpdateCount;
  FItems.Clear();
  if (FOwner && !FID.isEmpty() && ForeignOwner()) FOwner->AllItems().Remove(FID, this);
}

// The callback captures this. That holds because the lists are members and the element can be
// neither copied nor moved.
void TSVGElement::BindStrings(TStrings& Strings) {
  Strings.OnChange = [this](TObject*) { ObjectChanged(TSVGChangedObject::coOther); };
}

// Keeps a document that is its own owner from notifying or querying itself without end; callers
// treat null as having nobody to ask.
ISVGOwner* TSVGElement::ForeignOwner() const {
  if (!FOwner || FSelfOwner == FOwner) return nullptr;
  return FOwner;
}

ISVGOwner* TSVGElement::OwnerDocument() const { return FOwner ? FOwner : FSelfOwner; }

// The new id is entered before the old one is removed. If Add raises on a duplicate, the element
// therefore keeps both its old id and its old entry. Ids are not reported through Changed.
void TSVGElement::SetID(const QString& Value) {
  if (Value == FID) return;
  if (FOwner && ForeignOwner()) {
    TSVGElementRegistry& registry = FOwner->AllItems();
    if (FOwner->Options().Contains(soEnforceUniqueID))
      registry.Add(Value, this);
    else
      registry.AddOrSetValue(Value, this);
    registry.Remove(FID, this);
  }
  FID = Value;
}

void TSVGElement::SetTitle(const QString& Value) {
  if (Value == FTitle) return;
  FTitle = Value;
  Changed();
}

void TSVGElement::SetLanguage(const QString& Value) {
  if (Value == FLanguage) return;
  FLanguage = Value;
  Changed();
}

void TSVGElement::SetItems(const TSVGElementList& Source) {
  // Clearing would empty the source too if it were this element's own list.
  if (&Source == &FItems) return;
  BeginUpdate();
  try {
    FItems.Clear();
    for (TSVGElement* child : Source) FItems.Add(child->Clone(FOwner));
  } catch (...) {
    // The count has to drop on the error path as well, or this element would hold back its object
    // changes for good.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TSVGElement::Assign(const TPersistent* Source) {
  if (const auto* source = dynamic_cast<const TSVGElement*>(Source)) {
    if (source == this) return;
    AssignProperties(source);
    SetItems(source->Items());
    return;
  }
  TPersistent::Assign(Source);
}

void TSVGElement::AssignTo(TPersistent* Dest) const {
  // Controls are no persistent objects here: they are reached through
  // AssignToControl.
  TPersistent::AssignTo(Dest);
}

// Only stores the pointer. Moving an element between lists is done with Extract and Add, which
// call this through ItemsNotify.
void TSVGElement::SetParent(TSVGElement* Value) { FParent = Value; }

TRectF TSVGElement::GetBoundsRect() { return {}; }

TRectF TSVGElement::GetBoundsRect(const TMatrix&) { return {}; }

TSVGUnitFactors TSVGElement::GetUnitFactors() const {
  if (ISVGOwner* owner = ForeignOwner()) return owner->GetUnitFactors();
  return DefaultUnitFactors;
}

void TSVGElement::ReadAttributes(const TXMLNode& Node) {
  QString text;
  // Without an "id" attribute the generated id stays, so the element remains registered.
  if (Node.TryGetAttribute(QStringLiteral("id"), text)) SetID(text);
  ReadAttribute(Node, QStringLiteral("lang"), QString(), text);
  // Title and language are written directly, not through their setters, because LoadFromXML
  // reports one change when its update ends.
  FLanguage = text;
  ReadChildText(Node, QStringLiteral("title"), QString(), text);
  FTitle = text;
  ReadChildText(Node, QStringLiteral("desc"), QString(), text);
  FDescription.SetText(text);
  static const QString names[] = {QStringLiteral("class"), QStringLiteral("requiredFeatures"),
                                  QStringLiteral("requiredExtensions"), QStringLiteral("systemLanguage")};
  // The names are static, but this table points at members of this element and must be built on
  // each call.
  const struct {
    const QString& name;
    TStrings* list;
  } lists[] = {{names[0], &FClasses},
               {names[1], &FRequiredFeatures},
               {names[2], &FRequiredExtensions},
               {names[3], &FSystemLanguages}};
  for (const auto& entry : lists) {
    ReadAttribute(Node, entry.name, QString(), text);
    SplitToStrings(*entry.list, Trim(text), CoreSeparators);
  }
}

// Features must all be supported, any required extension fails the test, and one supported
// language is enough. For "de, en" an owner that supports only "en" passes.
bool TSVGElement::IsDrawable() { return HasFeatures() && HasExtensions() && HasLanguages(); }

void TSVGElement::AssignProperties(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TSVGElement*>(Source);
  if (!source || source == this) return;
  // Copying the id goes through the registry. When both elements share an owner, the copy takes
  // over the entry, or EListError is raised under soEnforceUniqueID.
  SetID(source->ID());
  FTitle = source->FTitle;
  FLanguage = source->FLanguage;
  FAttributes = source->FAttributes;
  FDescription.Assign(&source->FDescription);
  FClasses.Assign(&source->FClasses);
  FSystemLanguages.Assign(&source->FSystemLanguages);
  FRequiredFeatures.Assign(&source->FRequiredFeatures);
  FRequiredExtensions.Assign(&source->FRequiredExtensions);
}

std::unique_ptr<TSVGElement> TSVGElement::Clone(ISVGOwner* aOwner) const {
  // Create gives the copy a generated id when there is an owner; AssignProperties then replaces it
  // with this element's id.
  std::unique_ptr<TSVGElement> copy = Create(aOwner);
  copy->BeginUpdate();
  try {
    copy->AssignProperties(this);
    for (TSVGElement* child : FItems) copy->Items().Add(child->Clone(aOwner));
  } catch (...) {
    copy->EndUpdate();
    throw;
  }
  copy->EndUpdate();
  return copy;
}

QString TSVGElement::SVGTypeName() const {
  const TSVGElementType type = SVGType();
  if (type != etNone) return SVGElementName(type);
  return QString::fromStdString(ClassName());
}

void TSVGElement::ApplyStyles() {
  for (TSVGElement* child : FItems) child->ApplyStyles();
}

// Empties the conditional lists and the children; id, title, description, classes and language
// stay.
void TSVGElement::Clear() {
  BeginUpdate();
  try {
    FRequiredExtensions.Clear();
    FRequiredFeatures.Clear();
    FSystemLanguages.Clear();
    FItems.Clear();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TSVGElement::Reset() {
  for (TSVGElement* child : FItems) child->Reset();
}

void TSVGElement::LoadFromXML(const TXMLNode& Node) {
  BeginUpdate();
  try {
    ReadAttributes(Node);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TSVGElement::Draw(TGPCanvas&, const TRectF&) { throw EAbstractError(); }

void TSVGElement::Draw(const TCanvas& Canvas, const TRect& aRect) {
  TGPCanvas canvas(Canvas);
  Draw(canvas, RectToRectF(aRect));
}

TMatrix TSVGElement::GetViewMatrix(const TRectF& aRect) { return GetViewMatrix(IdentityMatrix, aRect); }

// Ignores the old transformation. With the empty bounds of this base class the result is the
// identity.
TMatrix TSVGElement::GetViewMatrix(const TMatrix&, const TRectF& aRect) { return FitToRect(aRect); }

TSVGCustomViewBox* TSVGElement::GetNearestViewBox() { return FParent ? FParent->GetNearestViewBox() : nullptr; }

int TSVGElement::Matches(const QString&) { return -1; }

bool TSVGElement::HasExtensions() { return FRequiredExtensions.Count() == 0; }

bool TSVGElement::HasFeatures() {
  ISVGOwner* owner = ForeignOwner();
  if (!owner) return true;
  for (const QString& feature : FRequiredFeatures.Lines())
    if (!owner->SupportsFeature(feature)) return false;
  return true;
}

bool TSVGElement::HasLanguage(const QString& aLanguage) {
  const QStringList pieces = CleanTokens(SplitText(FLanguage, CoreSeparators));
  for (const QString& piece : pieces)
    if (LanguageRangeMatches(piece, Trim(aLanguage))) return true;
  return false;
}

bool TSVGElement::HasLanguages() {
  // "lang" names the language of the content; only systemLanguage is a test.
  ISVGOwner* owner = ForeignOwner();
  if (!owner || FSystemLanguages.Count() == 0) return true;
  for (const QString& language : FSystemLanguages.Lines())
    if (owner->SupportsLanguage(language)) return true;
  return false;
}

// Calls without a matching BeginUpdate are ignored. With two nested updates, the first EndUpdate
// only lowers the count from 2 to 1; the second delivers the recorded changes and calls Changed,
// even if nothing was recorded.
void TSVGElement::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (FUpdateCount == 1) {
    // The children hear of the changes while this element still updates,
    // so that a document sends one change event for the whole update.
    if (const unsigned pending = std::exchange(FPendingObjectChanges, 0u)) {
      // Each kind is one bit, numbered by its enum value: brush (2) and font (8) give 10, so each
      // child hears twice, however many values changed. The mask was cleared beforehand, so
      // changes arriving during delivery are recorded anew.
      for (const auto what : {TSVGChangedObject::coOther, TSVGChangedObject::coBrush, TSVGChangedObject::coPen,
                              TSVGChangedObject::coFont})
        if (pending & (1u << static_cast<unsigned>(what)))
          for (TSVGElement* child : FItems) child->ObjectChanged(what);
    }
  }
  if (--FUpdateCount == 0) Changed();
}

// Does not look at FUpdateCount: adding a child inside an update still reaches the owner at once.
// Only ObjectChanged is deferred here.
void TSVGElement::Changed() {
  if (ISVGOwner* owner = ForeignOwner()) owner->Changed();
}

void TSVGElement::ObjectChanged(TSVGChangedObject What) {
  if (FUpdateCount > 0) {
    // Inside an update the subtree hears of it once, at the end, instead
    // of once per changed value.
    FPendingObjectChanges |= 1u << static_cast<unsigned>(What);
    return;
  }
  Changed();
  for (TSVGElement* child : FItems) child->ObjectChanged(What);
}

void TSVGElement::ItemsNotify(TSVGElement* Item, TItemAction Action) {
  switch (Action) {
    case iaAdded:
      Item->SetParent(this);
      break;
    case iaRemoved:
      break;  // already freed
    case iaExtracted:
      Item->SetParent(nullptr);
      break;
  }
  Changed();
}

// Maps TargetRect onto aRect, scaling each axis on its own. With a target at 10,10 sized 50 by 25
// and aRect at 5,0 sized 100 by 100, the scales are 2 and 4, and point 35,20 becomes 25,10, then
// 50,40, then 55,40.
TMatrix TSVGElement::FitToRect(const TRectF& aRect, const TRectF& TargetRect) {
  const float w = TargetRect.Width();
  const float h = TargetRect.Height();
  // Avoids dividing by zero for elements without extent.
  if (w == 0 || h == 0) return IdentityMatrix;
  TMatrix m = TranslationMatrix(-TargetRect.Left, -TargetRect.Top);
  m = MatrixMultiply(m, ScalingMatrix(aRect.Width() / w, aRect.Height() / h));
  return MatrixMultiply(m, TranslationMatrix(aRect.Left, aRect.Top));
}

TMatrix TSVGElement::FitToRect(const TRectF& aRect) { return FitToRect(aRect, GetBoundsRect(IdentityMatrix)); }

// Trusts the parent pointer instead of searching the list, so every change of the list has to keep
// that pointer current.
bool TSVGElement::HasChild(const TSVGElement* aElement) const { return aElement && aElement->FParent == this; }

bool TSVGElement::HasDescendant(const TSVGElement* aElement) const {
  // Up from the element: the same answer as the depth-first search, without
  // walking the whole subtree.
  if (!aElement) return false;
  // Starting at the parent means an element is not its own descendant.
  for (const TSVGElement* p = aElement->FParent; p; p = p->FParent)
    if (p == this) return true;
  return false;
}

// Two roots are not siblings, since a parent is required. An element with a parent counts as its
// own sibling here; HasPreceding rules that case out by its strict index comparison.
bool TSVGElement::HasSibling(const TSVGElement* aElement) const {
  return FParent && aElement && aElement->FParent == FParent;
}

bool TSVGElement::HasAncestor(const TSVGElement* aElement) const { return HasDescendant(aElement); }

// True for an ancestor of this element or an earlier sibling: with children a and b at 0 and 1, b
// has a preceding it. Descendants of an earlier sibling do not count.
bool TSVGElement::HasPreceding(const TSVGElement* aElement) const {
  if (!aElement) return false;
  if (aElement->HasDescendant(this)) return true;
  return HasSibling(aElement) && FParent->FItems.IndexOf(aElement) < FParent->FItems.IndexOf(this);
}

bool TSVGElement::HasFollowing(const TSVGElement* aElement) const { return HasPreceding(aElement); }

}  // namespace mevane
