/*
 * Loads an SVG document from a file, a stream, text or parsed XML and holds what its whole tree
 * shares: the id registry, style rules, unit factors, options and the budgets of a load and a
 * render. The load paths end in LoadFromXML for a node, which clears the old content, resets the
 * counters, keeps the source, reads the tree and applies the style rules last, all in one update
 * bracket. A nested svg is a TSVGDocument too, so shared state is reached through RootDocument,
 * and load budgets climb on through FLoadParent. Draw opens a TRenderScope on the root, so nested
 * draws share one reference budget.
 */
#include "svg/elements/svgdocument.h"

#include <fcntl.h>
#include <libxml/tree.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "svg/elements/svgcascade.h"
#include "svg/elements/svgelementclasses.h"
#include "svg/elements/svgimage.h"
#include "svg/values/svgtokens.h"

namespace mevane {

namespace {

// Closes a descriptor on every exit path.
class TFileDescriptor {
 public:
  // Takes over the descriptor. A negative one is accepted, so the result of open can be wrapped
  // first and tested afterwards.
  explicit TFileDescriptor(int Fd) : FFd(Fd) {}
  ~TFileDescriptor() {
    if (FFd >= 0) ::close(FFd);
  }
  // Copying is ruled out because two owners would close the same number twice, and the second
  // close could hit a descriptor opened in between.
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const { return FFd; }

 private:
  int FFd;
};

QStringList UserLanguages() {
  QStringList languages = QLocale::system().uiLanguages();
  // Language tags are written with hyphens, so en_US has to become en-US before it is compared
  // with a document's ranges.
  for (QString& language : languages) language.replace(u'_', u'-');
  return languages;
}

// A stream's bytes up to one past the document cap. Where the stream knows
// its size, only what is left is asked for: asking for the whole cap makes
// Qt allocate (and give back) that much for every load.
QByteArray ReadCapped(QIODevice& Stream) {
  // The extra byte lets a stream that is too long be told apart from one that ends exactly at the
  // cap.
  constexpr qint64 limit = TXMLDocument::MaxDocumentSize + 1;
  // A sequential device has no meaningful size; 0 then selects the full limit below, as it does
  // when nothing seems to be left.
  const qint64 left = Stream.isSequential() ? 0 : Stream.size() - Stream.pos();
  return Stream.read(left > 0 ? std::min(left, limit) : limit);
}

}  // namespace

QByteArray ReadRegularFile(const QString& FileName, qint64 MaxSize) {
  const QByteArray name = QFile::encodeName(FileName);
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  TFileDescriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0)
    throw ESVGException(FormatMessage("Cannot open file \"%s\": %s", name.constData(), std::strerror(errno)));
  struct stat info {};
  // The check is made on the open descriptor, not on the name, so the file that was tested is the
  // file that is read.
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
    throw ESVGException(FormatMessage("\"%s\" is not a regular file", name.constData()));
  // Tested before the buffer is sized, so an oversized file costs no memory.
  if (info.st_size > MaxSize) throw ESVGException(FormatMessage("The file \"%s\" is too large", name.constData()));
  QByteArray data;
  data.resize(static_cast<qsizetype>(info.st_size));
  qsizetype done = 0;
  // One read may deliver less than was asked for, so the loop goes on from done until the buffer
  // is full or the file ends.
  while (done < data.size()) {
    const ssize_t n = ::read(fd.Get(), data.data() + done, static_cast<size_t>(data.size() - done));
    // A signal that interrupts the read is no error; the same piece is requested again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw ESVGException(FormatMessage("Cannot read file \"%s\": %s", name.constData(), std::strerror(errno)));
    if (n == 0) break;  // the file shrank while it was read
    done += n;
  }
  // Cuts off the part a shrinking file left unfilled. A file that grew is read only up to the size
  // fstat reported.
  data.truncate(done);
  return data;
}

// ---- construction ---------------------------------------------------------------------

TSVGDocument::TSVGDocument(ISVGOwner* aOwner)
    : TSVGCustomViewBox(aOwner),
      FOptions{soSkipUnknownXML, soUseLocaleForLanguage, soApplyClipping},
      FDefaultAspectRatio(std::make_unique<TSVGPreserveAspectRatio>()),
      FPrefLanguages(std::make_unique<TStrings>()) {
  // The document's own rendering properties start from its defaults, as they do again after Clear.
  FColorInterpolation = FDefaultColorInterpolation;
  FColorRendering = FDefaultColorRendering;
  FShapeRendering = FDefaultShapeRendering;
  FTextRendering = FDefaultTextRendering;
  FDefaultAspectRatio->OnChange = [this](TObject*) { ObjectChanged(TSVGChangedObject::coOther); };
  // Filled before OnChange is attached, so the initial languages do not count as a change.
  FPrefLanguages->SetDelimitedText(UserLanguages().join(u','));
  FPrefLanguages->OnChange = [this](TObject*) { ObjectChanged(TSVGChangedObject::coOther); };
  SetHeight(100);
  SetWidth(100);
  FViewBox = {0, 0, 100, 100};
  // Lengths may be converted before anyone sets a resolution, so the factors are computed here
  // once.
  CalcUnitFactors();
}

TSVGDocument::~TSVGDocument() {
  // The children unregister from the registry as they go: free them while
  // it still exists. Emptied first, it has nothing left for them to look up.
  BeginUpdate();
  FAllItems.Clear();
  Items().Clear();
  // OnRemoveStyle still hears of each rule, while the update opened above holds OnChange back from
  // a document that is going away.
  ClearStyles();
}

std::unique_ptr<TSVGElement> TSVGDocument::Create(ISVGOwner* aOwner) const {
  return std::make_unique<TSVGDocument>(aOwner);
}

TSVGDocument* TSVGDocument::RootDocument() {
  TSVGDocument* doc = this;
  for (int i = 0; i < 100000; ++i) {
    auto* outer = dynamic_cast<TSVGDocument*>(doc->Owner());
    // The climb ends at an owner that is null, is no document or is the document itself. The step
    // count bounds it should the owners form a ring.
    if (!outer || outer == doc) break;
    doc = outer;
  }
  return doc;
}

// The climb changes nothing, so the const overload can share it; the result is const again for the
// caller.
const TSVGDocument* TSVGDocument::RootDocument() const { return const_cast<TSVGDocument*>(this)->RootDocument(); }

// Gives null when the owner is not a document, so callers must be ready to go without one.
TSVGDocument* RootDocumentOf(ISVGOwner* Owner) {
  auto* doc = dynamic_cast<TSVGDocument*>(Owner);
  return doc ? doc->RootDocument() : nullptr;
}

// ---- the owner contract ---------------------------------------------------------------

TSVGElementRegistry& TSVGDocument::AllItems() { return RootDocument()->FAllItems; }
// Nested documents have these fields too, but the root's are the ones that answer, so the whole
// tree follows one set of options and unit factors.
TSVGOptions TSVGDocument::Options() const { return RootDocument()->FOptions; }
TSVGUnitFactors TSVGDocument::GetUnitFactors() const { return RootDocument()->FUnitFactors; }

bool TSVGDocument::SupportsFeature(const QString& Feature) { return SVGFeatureSupported(StrToSVGFeature(Feature)); }

bool TSVGDocument::SupportsLanguage(const QString& Language) {
  const QStringList wanted = CleanTokens(SplitText(Language, QStringLiteral(", ")));
  // A list with no usable entry sets no condition and passes.
  if (wanted.isEmpty()) return true;
  const TSVGDocument* root = RootDocument();
  // With soUseLocaleForLanguage set, the system's languages are fetched at every call and the
  // stored list is ignored.
  const QStringList user =
      root->FOptions.Contains(soUseLocaleForLanguage) ? UserLanguages() : root->FPrefLanguages->Lines();
  // One match between any of the user's languages and any listed range is enough.
  for (const QString& tag : user)
    for (const QString& range : wanted)
      if (LanguageRangeMatches(Trim(tag), range)) return true;
  return false;
}

void TSVGDocument::Changed() {
  // A change anywhere may change what a pattern's content draws.
  if (!ForeignOwner()) FTileCache.Clear();
  TSVGCustomViewBox::Changed();
  // Held back while an update is open, so the many changes made during a load do not each reach
  // the handler.
  if (OnChange && UpdateCount() <= 0) OnChange(this);
}

int TSVGDocument::StyleRuleCount() const { return static_cast<int>(RootDocument()->FStyles.size()); }

// The document keeps ownership: the pointer is dead once ClearStyles has run, which Clear,
// SetStyles and a new load all lead to.
TSVGStyle* TSVGDocument::StyleRule(int Index) const {
  const auto& styles = RootDocument()->FStyles;
  if (Index < 0 || Index >= static_cast<int>(styles.size())) throw EListError::IndexOutOfBounds(Index);
  return styles[static_cast<std::size_t>(Index)].get();
}

TSVGShapeRendering TSVGDocument::DefaultShapeRendering() const { return RootDocument()->FDefaultShapeRendering; }
TSVGColorRendering TSVGDocument::DefaultColorRendering() const { return RootDocument()->FDefaultColorRendering; }
TSVGTextRendering TSVGDocument::DefaultTextRendering() const { return RootDocument()->FDefaultTextRendering; }
TSVGColorInterpolation TSVGDocument::DefaultColorInterpolation() const {
  return RootDocument()->FDefaultColorInterpolation;
}

// Event handlers are looked up on the root, so one handler serves the nested documents as well;
// Sender still tells which element is concerned.
void TSVGDocument::DoDrawing(TObject* Sender, const TMatrix& Matrix, TGPCanvas& Canvas, const TRectF& aRect) {
  TSVGDocument* root = RootDocument();
  if (root->OnDrawing) root->OnDrawing(Sender, Matrix, Canvas, aRect);
}

void TSVGDocument::DoDrawn(TObject* Sender, const TMatrix& Matrix, TGPCanvas& Canvas, const TRectF& aRect) {
  TSVGDocument* root = RootDocument();
  if (root->OnDrawn) root->OnDrawn(Sender, Matrix, Canvas, aRect);
}

void TSVGDocument::DoParsingNode(TObject* Sender, const TXMLNode& Node) {
  TSVGDocument* root = RootDocument();
  if (root->OnParsingNode) root->OnParsingNode(Sender, Node);
}

void TSVGDocument::DoParsedNode(TSVGElement* Element) {
  TSVGDocument* root = RootDocument();
  if (root->OnParsedNode) root->OnParsedNode(root, Element);
}

void TSVGDocument::ReadStyleElement(const TXMLNode& Node) {
  TSVGDocument* root = RootDocument();
  const std::vector<TXMLNode> children = Node.ChildNodes();
  // Each CDATA section is parsed as a sheet of its own, so a rule must not span two of them.
  for (const TXMLNode& child : children)
    if (child.NodeType() == TXMLNodeType::ntCData) root->ParseStyleSheet(child.Text());
  // Plain text counts only when it is the sole child. With blanks around a CDATA section there are
  // three children, and just the section is parsed.
  if (children.size() == 1 && children.front().NodeType() == TXMLNodeType::ntText) root->ParseStyleSheet(Node.Text());
}

// A document loaded as an image inside another one is charged to the outermost loader, so
// splitting content over many files does not multiply the budgets. The number of hops is bounded
// by the nesting limit.
TSVGDocument* TSVGDocument::LoadBudgetRoot() {
  TSVGDocument* doc = RootDocument();
  for (int i = 0; i < MaxImageNesting + 1 && doc->FLoadParent; ++i) doc = doc->FLoadParent->RootDocument();
  return doc;
}

void TSVGDocument::NoteLoadedElement(int Depth) {
  if (Depth > MaxLoadDepth) throw ESVGLimitExceeded("The SVG document is nested too deeply");
  TSVGDocument* budget = LoadBudgetRoot();
  // Counted before the comparison: exactly MaxLoadedElements elements pass and the next one
  // throws. The exception ends the load through the handler in LoadFromXML, which closes the
  // update.
  if (++budget->FLoadedElements > MaxLoadedElements) throw ESVGLimitExceeded("The SVG document has too many elements");
}

// Unlike the element limit this one answers false, so the load can go on without the image. A
// refused image is not counted.
bool TSVGDocument::NoteLoadedImage() {
  TSVGDocument* budget = LoadBudgetRoot();
  if (budget->FLoadedImages >= MaxLoadedImages) return false;
  ++budget->FLoadedImages;
  return true;
}

void TSVGDocument::SetLoadParent(TSVGDocument* Parent, const QString& FileName) {
  FLoadParent = Parent;
  // The chain is copied from the parent's root and then extended. If a.svg shows b.svg, the list
  // for b holds both names, and a reference back to a.svg is found in it. Without a parent a fresh
  // chain begins.
  FLoadingFiles = Parent ? Parent->RootDocument()->FLoadingFiles : QStringList();
  FLoadingFiles.append(FileName);
}

bool TSVGDocument::IsLoadingImageFile(const QString& FileName) const {
  const TSVGDocument* root = RootDocument();
  // A chain that has reached the nesting limit also answers true, so callers have one test for
  // cycles and for depth. Names are compared as text; LoadFromFile enters the canonical path, so
  // other names have to come in that form.
  return root->FLoadingFiles.size() >= MaxImageNesting || root->FLoadingFiles.contains(FileName);
}

std::shared_ptr<TAMGPBitmap> TSVGDocument::SharedImage(const QString& Key) {
  const auto& images = LoadBudgetRoot()->FSharedImages;
  const auto it = images.constFind(Key);
  // The table holds weak references, so it does not keep pixels alive: once the last user is gone,
  // lock gives null and the image has to be decoded again.
  return it == images.constEnd() ? nullptr : it->lock();
}

void TSVGDocument::ShareImage(const QString& Key, const std::shared_ptr<TAMGPBitmap>& Bitmap) {
  // An entry under the same key is replaced, which also renews one whose bitmap has expired.
  LoadBudgetRoot()->FSharedImages.insert(Key, Bitmap);
}

bool TSVGDocument::ImagePixelsAllowed(std::uint64_t Pixels) {
  auto& images = LoadBudgetRoot()->FSharedImages;
  std::uint64_t shown = 0;
  for (auto it = images.begin(); it != images.end();) {
    if (const std::shared_ptr<TAMGPBitmap> bitmap = it->lock()) {
      // Widened before multiplying: 70000 by 70000 is 4.9 billion pixels, more than 32 bits can
      // hold.
      shown += std::uint64_t{bitmap->Width()} * bitmap->Height();
      ++it;
    } else {
      // Expired entries are swept out here. erase returns the next position, so the iterator is
      // advanced in the other branch only.
      it = images.erase(it);
    }
  }
  // Written as a subtraction so that no sum can wrap; the first test keeps the difference from
  // going below zero. With a limit of 100 and 80 shown, a request for 30 fails because 80 exceeds
  // 70.
  return Pixels <= TSVGImage::MaxDocumentImagePixels && shown <= TSVGImage::MaxDocumentImagePixels - Pixels;
}

bool TSVGDocument::NoteReferencedElements(int Count) {
  TSVGDocument* root = RootDocument();
  if (root->FReferencedElements >= MaxReferencedElements) return false;
  // The count is clipped so that the sum stays below twice the limit. With a limit of 100 and 90
  // used, adding 20 gives 110 and false, and since the total stays there, later references in the
  // same render are refused at once.
  root->FReferencedElements += std::min(Count, MaxReferencedElements);
  return root->FReferencedElements <= MaxReferencedElements;
}

namespace {

// The elements of E's subtree, E included, counted up to Limit.
int SubtreeSize(const TSVGElement& E, int Limit) {
  // Each child receives just the remainder as its limit, so the walk stops early in a huge tree
  // and the result does not exceed a Limit of 1 or more.
  int count = 1;
  for (const TSVGElement* child : E.Items()) {
    if (count >= Limit) break;
    count += SubtreeSize(*child, Limit - count);
  }
  return count;
}

}  // namespace

bool TSVGDocument::NoteReferencedSubtree(const TSVGElement& Subtree) {
  return NoteReferencedElements(SubtreeSize(Subtree, MaxReferencedElements + 1));
}

// ---- settings ----------------------------------------------------------------------------

void TSVGDocument::CalcUnitFactors() {
  // At 96 dpi a point is 96 / 72 = 1.333 pixels, a pica 16 and a millimetre 96 / 25.4 = 3.78. The
  // wide type delays rounding to the final cast.
  const long double dpi = FDPI;
  FUnitFactors[suNone] = 1;
  FUnitFactors[suPixels] = 1;
  FUnitFactors[suPoints] = static_cast<float>(dpi / 72);
  FUnitFactors[suPicas] = static_cast<float>(12 * dpi / 72);
  FUnitFactors[suMillimeters] = static_cast<float>(dpi / 2.54L / 10);
  FUnitFactors[suCentimeters] = static_cast<float>(dpi / 2.54L);
  FUnitFactors[suInches] = static_cast<float>(dpi);
  // Font-relative units and percentages cannot be derived from the resolution alone, so they keep
  // a neutral factor.
  FUnitFactors[suFontSize] = 1;
  FUnitFactors[suFontXHeight] = 1;
  FUnitFactors[suPercent] = 1;
}

void TSVGDocument::SetDPI(int Value) {
  if (Value == FDPI) return;
  // Values under 10 are raised to 10. A viewBox that has already been read keeps the numbers
  // computed with the earlier factors, so the resolution should be set before loading.
  FDPI = std::max(Value, 10);
  CalcUnitFactors();
}

void TSVGDocument::SetOptions(const TSVGOptions& Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  // Reset comes before Changed, so listeners find the document already in its new state.
  Reset();
  Changed();
}

QString TSVGDocument::PreferredLanguage() const { return FPrefLanguages->Lines().join(u','); }

// Sends no notification of its own; the OnChange attached to the list in the constructor covers
// it.
void TSVGDocument::SetPreferredLanguage(const QString& Value) { FPrefLanguages->SetDelimitedText(Value); }

// Sets the default and also the document's current value, which replaces one read from the svg
// element. The setters for the other three defaults work the same way.
void TSVGDocument::SetDefaultShapeRendering(TSVGShapeRendering Value) {
  if (Value == FDefaultShapeRendering) return;
  FDefaultShapeRendering = Value;
  FShapeRendering = Value;
  Changed();
}

void TSVGDocument::SetDefaultColorRendering(TSVGColorRendering Value) {
  if (Value == FDefaultColorRendering) return;
  FDefaultColorRendering = Value;
  FColorRendering = Value;
  Changed();
}

void TSVGDocument::SetDefaultTextRendering(TSVGTextRendering Value) {
  if (Value == FDefaultTextRendering) return;
  FDefaultTextRendering = Value;
  FTextRendering = Value;
  Changed();
}

void TSVGDocument::SetDefaultColorInterpolation(TSVGColorInterpolation Value) {
  if (Value == FDefaultColorInterpolation) return;
  FDefaultColorInterpolation = Value;
  FColorInterpolation = Value;
  Changed();
}

// ---- style rules --------------------------------------------------------------------------

void TSVGDocument::StylesNotify(TSVGStyle* aStyle, bool Added) {
  if (Added) {
    if (OnAddStyle) OnAddStyle(this, aStyle);
  } else if (OnRemoveStyle) {
    OnRemoveStyle(this, aStyle);
  }
  // Reported for additions and removals alike, since either can change how elements look.
  Changed();
}

void TSVGDocument::ClearStyles() {
  while (!FStyles.empty()) {
    // The rule leaves the list before the handler is told but lives until the end of this round,
    // so the handler can still read it.
    std::unique_ptr<TSVGStyle> rule = std::move(FStyles.back());
    FStyles.pop_back();
    StylesNotify(rule.get(), false);
  }
}

void TSVGDocument::SetStyles(const std::vector<std::unique_ptr<TSVGStyle>>& Value) {
  // Copies: rules shared with another document could be freed under us.
  std::vector<std::unique_ptr<TSVGStyle>> copies;
  copies.reserve(Value.size());
  for (const auto& rule : Value) {
    auto copy = std::make_unique<TSVGStyle>();
    copy->Assign(rule.get());
    copies.push_back(std::move(copy));
  }
  // The old rules go only after the copies are complete: Value may be this document's own list,
  // and a failed copy leaves the rules as they were.
  ClearStyles();
  for (auto& copy : copies) {
    FStyles.push_back(std::move(copy));
    StylesNotify(FStyles.back().get(), true);
  }
}

TSVGStyle* TSVGDocument::AddStyle(const QString& aName, const QString& aStyles) {
  TSVGDocument* root = RootDocument();
  // Rules are kept on the root even when a nested svg adds them. The list stores pointers, so the
  // returned address stays valid while the list grows.
  root->FStyles.push_back(std::make_unique<TSVGStyle>(aName, aStyles));
  TSVGStyle* rule = root->FStyles.back().get();
  root->StylesNotify(rule, true);
  return rule;
}

void TSVGDocument::ParseStyleSheet(const QString& Text) {
  // Comments go first, since a brace inside one would upset the search for blocks.
  QString text = StripComments(Text);
  qsizetype open = text.indexOf(u'{');
  while (open >= 0) {
    const QString selectors = Trim(text.left(open));
    qsizetype close = -1;
    if (selectors.startsWith(u'@')) {
      // An at-rule: its block (with any blocks inside it) is skipped whole.
      int depth = 0;
      for (qsizetype i = open; i < text.size(); ++i) {
        // Example: in "@media print { a { } } b { }" the depth runs 1, 2, 1, 0, so the block ends
        // at the second closing brace and b is read as the next rule.
        if (text.at(i) == u'{') ++depth;
        if (text.at(i) == u'}' && --depth == 0) {
          close = i;
          break;
        }
      }
      if (close < 0) return;
    } else {
      close = text.indexOf(u'}', open);
      // An unclosed block ends the parsing; rules added before it remain.
      if (close < 0) return;
      const QString body = text.mid(open + 1, close - open - 1);
      // Commas separate selectors; blanks belong to them (descendant combinators).
      for (const QString& part : selectors.split(u',')) {
        const QString selector = Trim(part);
        // A list such as "g, .a" yields two rules with the same body, and an empty part, as after
        // a trailing comma, yields none.
        if (!selector.isEmpty()) AddStyle(selector, body);
      }
    }
    // Continues behind the closing brace, so the text left of the next opening brace is exactly
    // the next selector.
    text = text.mid(close + 1);
    open = text.indexOf(u'{');
  }
}

// ---- conditional processing and drawing --------------------------------------------------

void TSVGDocument::AssignProperties(const TPersistent* Source) {
  if (const auto* doc = dynamic_cast<const TSVGDocument*>(Source)) {
    FDPI = doc->FDPI;
    // Copied together with the resolution, so the two agree without a new calculation.
    FUnitFactors = doc->FUnitFactors;
    FOptions = doc->FOptions;
    FPrefLanguages->Assign(doc->FPrefLanguages.get());
    SetStyles(doc->FStyles);
  }
  TSVGCustomViewBox::AssignProperties(Source);
}

void TSVGDocument::Clear() {
  BeginUpdate();
  try {
    TSVGCustomViewBox::Clear();
    ClearStyles();
    // A nested document registers its elements with the root, so it leaves the registry alone: the
    // root's other elements are still listed there.
    if (!ForeignOwner()) FAllItems.Clear();
    if (ForeignOwner()) {
      // A nested svg without width or height fills its parent's viewport
      // (100 %) on that axis.
      FWidth = FHeight = 1;
      FWidthIsPercent = FHeightIsPercent = true;
    }
    FColorInterpolation = FDefaultColorInterpolation;
    FColorRendering = FDefaultColorRendering;
    FShapeRendering = FDefaultShapeRendering;
    FTextRendering = FDefaultTextRendering;
  } catch (...) {
    // The update has to be closed on this path too; a count left raised would silence OnChange
    // from then on.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TRectF TSVGDocument::GetBoundsRect() {
  // A nested svg reports the place it takes in its parent, even when it has a viewBox; the base
  // would answer with the viewBox.
  if (ForeignOwner()) return {X(), Y(), X() + Width(), Y() + Height()};
  return TSVGCustomViewBox::GetBoundsRect();
}

TMatrix TSVGDocument::GetViewMatrix(const TMatrix& OldTransformation, const TRectF& aRect) {
  // Without a viewBox the default ratio decides. Alignment saNone keeps the old scale; any other
  // fits FViewBox, which then holds the element's own box. Centred without slice, a 100 by 50
  // document in a 200 by 200 rectangle is scaled by 2 and moved down by 50.
  if (!FViewBoxSpecified && FDefaultAspectRatio->Align() == saNone)
    return TSVGCustomViewBox::GetViewMatrix(OldTransformation, aRect);
  const TSVGPreserveAspectRatio& ratio = FViewBoxSpecified ? *FAspectRatio : *FDefaultAspectRatio;
  return ViewportFit(aRect, FViewBox, ratio);
}

// Follows the group's version but passes this as the owner. Groups hand their own Owner() on to
// their children, so the elements further down receive this document as well.
int TSVGDocument::CreateChild(const TXMLNode& Node) {
  const TSVGElementType type = StrToSVGElementType(Node.LocalNameUtf8());
  if (type == etNone) {
    if (Node.NodeType() == TXMLNodeType::ntEntityReference) return Items().Add(std::make_unique<TSVGGroup>(this));
    return TSVGCustomViewBox::CreateChild(Node);
  }
  if (type == etStyle) {
    ReadStyleElement(Node);
    return -1;
  }
  // The elements directly below a (nested) document are its own.
  std::unique_ptr<TSVGElement> child = CreateSVGElement(type, this);
  if (!child) return TSVGGraphicElement::CreateChild(Node);
  return Items().Add(std::move(child));
}

TSVGDocument::TRenderScope::TRenderScope(TSVGDocument& Document) : FRoot(*Document.RootDocument()) {
  // Only the outermost draw starts a new budget. A nested svg raises the nesting to 2 and goes on
  // counting, otherwise each one would renew the allowance.
  if (FRoot.FDrawNesting++ == 0) FRoot.FReferencedElements = 0;
  FRoot.FTileCache.BeginRender();
}

TSVGDocument::TRenderScope::~TRenderScope() {
  --FRoot.FDrawNesting;
  // Pairs with the BeginRender of the constructor, also when drawing ends by an exception.
  FRoot.FTileCache.EndRender();
}

void TSVGDocument::Draw(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  // It needs a name: an unnamed temporary would end the render before the drawing starts.
  const TRenderScope render(*this);
  TSVGCustomViewBox::Draw(aMatrix, Canvas, aRect);
}

// ---- loading ---------------------------------------------------------------------------------

void TSVGDocument::LoadFromFile(const QString& FileName) {
  // Read before any field is touched, so a missing or oversized file leaves the document as it
  // was.
  const QByteArray data = ReadRegularFile(FileName, TXMLDocument::MaxDocumentSize);
  const QFileInfo info(FileName);
  // An image of this file that names the file itself is not loaded again.
  FLoadingFiles = QStringList{info.canonicalFilePath()};
  LoadFromData(data, info.absolutePath());
}

void TSVGDocument::LoadFromStream(QIODevice& Stream) {
  // No file is being loaded: an image may name any file, this one's too.
  FLoadingFiles.clear();
  LoadFromData(ReadCapped(Stream), QString());
}

void TSVGDocument::LoadFromData(const QByteArray& Data, const QString& BaseFolder) {
  FBaseFolder = BaseFolder;
  // Malformed XML leaves by an exception here, before the old tree is cleared.
  const std::unique_ptr<TXMLDocument> xml = TXMLDocument::Parse(Data);
  // The source text is saved from these bytes when it is first read.
  FLoadingBytes = &Data;
  // The bytes belong to the caller, so the pointer must not outlive this call; the destructor
  // resets it after a failed load too.
  struct TForget {
    const QByteArray*& Bytes;
    ~TForget() { Bytes = nullptr; }
  } forget{FLoadingBytes};
  LoadFromXML(*xml);
}

void TSVGDocument::LoadFromText(const QString& Text) {
  QBuffer stream;
  // QBuffer takes new data only while it is closed, so this precedes open.
  stream.setData(Text.toUtf8());
  stream.open(QIODevice::ReadOnly);
  LoadFromStream(stream);
}

void TSVGDocument::LoadFromXML(const TXMLDocument& XML) {
  const TXMLNode root = XML.DocumentElement();
  // Tested before anything is cleared, so a document of another kind is refused with the old
  // content intact. The overload for a node returns silently in that case.
  if (root.IsNull() || root.LocalName() != QLatin1String("svg")) throw ESVGException("Not a valid SVG document");
  LoadFromXML(root);
}

void TSVGDocument::LoadFromXML(const TXMLNode& Node) {
  if (Node.LocalName() != QLatin1String("svg")) return;
  const bool outermost = !ForeignOwner();
  BeginUpdate();
  try {
    Clear();
    if (outermost) {
      FAllItems.Clear();
      FLoadedElements = 0;
      FLoadedImages = 0;
      // With the loaded bytes at hand the source is kept from them; a tree handed in directly has
      // none and is written out as XML instead.
      if (FLoadingBytes)
        Source.SetParsedBytes(*FLoadingBytes);
      else
        Source.setData(SaveXML(Node));
    }
    TSVGCustomViewBox::LoadFromXML(Node);
    // Runs once, at the root and after the whole tree is read, because a style element may follow
    // the elements it matches and nested documents add their rules to the same list.
    if (outermost) ApplyStyles();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---- validity ------------------------------------------------------------------------------------

bool TSVGDocument::IsValidSVG(const TXMLDocument& XML, bool StrictVerification) {
  // The strict check loads everything into a throwaway document, so a limit that is exceeded
  // counts as invalid too. The other check looks just at the name of the root element.
  if (StrictVerification) {
    try {
      TSVGDocument doc(nullptr);
      doc.FStrictVerification = true;
      doc.LoadFromXML(XML);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  const TXMLNode root = XML.DocumentElement();
  return !root.IsNull() && root.LocalName() == QLatin1String("svg");
}

bool TSVGDocument::IsValidSVG(QIODevice& Stream, bool StrictVerification) {
  try {
    // The stream is consumed from its current position, so a caller who wants to load it
    // afterwards has to rewind it.
    const std::unique_ptr<TXMLDocument> xml = TXMLDocument::Parse(ReadCapped(Stream));
    return IsValidSVG(*xml, StrictVerification);
  } catch (const std::exception&) {
    return false;
  }
}

bool TSVGDocument::IsValidSVG(const QString& FileName, bool StrictVerification) {
  try {
    const std::unique_ptr<TXMLDocument> xml =
        TXMLDocument::Parse(ReadRegularFile(FileName, TXMLDocument::MaxDocumentSize));
    return IsValidSVG(*xml, StrictVerification);
  } catch (const std::exception&) {
    return false;
  }
}

// The flag comes first here to keep this overload apart from the one that takes a file name.
bool TSVGDocument::IsValidSVG(bool StrictVerification, const QString& Text) {
  QBuffer stream;
  stream.setData(Text.toUtf8());
  stream.open(QIODevice::ReadOnly);
  return IsValidSVG(stream, StrictVerification);
}

}  // namespace mevane
