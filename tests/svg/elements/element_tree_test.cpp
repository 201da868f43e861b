// The element base: ids and the registry, core attributes, conditional
// processing, tree tests, update counting and view matrices.

#include <gtest/gtest.h>

#include "tests/svg/elements/element_testutil.h"

namespace mevane::testing {
namespace {

// Generated ids must stay unique after a rename. With "ID#0" given up for "logo", two entries
// remain, and a number taken from that count would collide with b.
TEST(ElementRegistry, GeneratedIdsAndReadIds) {
  TFakeOwner owner;
  auto a = std::make_unique<TTestShape>(&owner);
  auto b = std::make_unique<TTestShape>(&owner);
  EXPECT_EQ(a->ID(), QStringLiteral("ID#0"));
  EXPECT_EQ(b->ID(), QStringLiteral("ID#1"));
  a->SetID(QStringLiteral("logo"));
  EXPECT_EQ(owner.Registry.Find(QStringLiteral("logo")), a.get());
  EXPECT_EQ(owner.Registry.Find(QStringLiteral("ID#0")), nullptr) << "the generated entry goes";
  // The count is 2 again; a count-based "ID#1" would take b's entry over.
  auto c = std::make_unique<TTestShape>(&owner);
  EXPECT_NE(c->ID(), QStringLiteral("ID#1"));
  EXPECT_EQ(owner.Registry.Find(QStringLiteral("ID#1")), b.get());
  EXPECT_EQ(owner.Registry.Find(c->ID()), c.get());
}

// An id maps to one element at a time, and a later claim replaces the entry without an error.
// Renaming or destroying an element may therefore remove an entry only if it still points to that
// element; otherwise first, on leaving "x", would unregister second.
TEST(ElementRegistry, TakeOverAndDestruction) {
  TFakeOwner owner;
  auto first = std::make_unique<TTestShape>(&owner);
  auto second = std::make_unique<TTestShape>(&owner);
  first->SetID(QStringLiteral("x"));
  second->SetID(QStringLiteral("x"));
  EXPECT_EQ(owner.Registry.Find(QStringLiteral("x")), second.get()) << "the last to claim an id owns it";
  first->SetID(QStringLiteral("y"));
  EXPECT_EQ(owner.Registry.Find(QStringLiteral("x")), second.get()) << "the old holder leaves the new entry alone";
  first.reset();
  EXPECT_EQ(owner.Registry.Find(QStringLiteral("y")), nullptr) << "a destroyed element unregisters";
  second.reset();
  EXPECT_EQ(owner.Registry.Count(), 0);
}

// With soEnforceUniqueID a duplicate has to be refused before the old id is given up. After the
// exception both elements are still found under the ids they had.
TEST(ElementRegistry, EnforcedUniqueIdsRaiseAndKeepTheOldId) {
  TFakeOwner owner;
  owner.FOptions.Include(soEnforceUniqueID);
  auto a = std::make_unique<TTestShape>(&owner);
  auto b = std::make_unique<TTestShape>(&owner);
  a->SetID(QStringLiteral("x"));
  const QString old = b->ID();
  try {
    b->SetID(QStringLiteral("x"));
    ADD_FAILURE() << "no error";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "Duplicates not allowed");
  }
  EXPECT_EQ(b->ID(), old);
  EXPECT_EQ(owner.Registry.Find(old), b.get());
  EXPECT_EQ(owner.Registry.Find(QStringLiteral("x")), a.get());
}

TEST(ElementRegistry, ChildrenUnregisterWhenTheTreeGoes) {
  auto tree = BuildTree(R"(<svg><g id="g"><rect id="r"/></g><rect id="dup"/><rect id="dup"/></svg>)");
  // The four are g, r and the two dup rectangles; the root is not counted. Depth starts at 1 for
  // the root's children, which puts r at 2.
  EXPECT_EQ(tree->Owner.LoadedElements, 4);
  EXPECT_EQ(tree->Owner.MaxDepth, 2);
  EXPECT_EQ((*tree)[QStringLiteral("dup")], tree->Root->Items()[2]) << "the one read last";
  // Deleting g destroys its child r as well, so both ids have to leave the registry.
  tree->Root->Items().Delete(0);
  EXPECT_EQ(tree->Owner.Registry.Find(QStringLiteral("r")), nullptr);
  EXPECT_EQ(tree->Owner.Registry.Find(QStringLiteral("g")), nullptr);
  tree->Root.reset();
  EXPECT_EQ(tree->Owner.Registry.Count(), 0);
}

TEST(ElementCore, AttributeListsTitleAndDescription) {
  auto tree = BuildTree(
      "<svg><rect id='a' class='a,b  c' lang='en, fr' requiredFeatures=' f1 f2 '>"
      "<title>T</title><desc>D</desc></rect><rect id='b' class='   '/></svg>");
  TTestShape& a = *(*tree)[QStringLiteral("a")];
  EXPECT_EQ(a.Classes().Lines(), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(a.RequiredFeatures().Lines(), (QStringList{"f1", "f2"}));
  EXPECT_EQ(a.Title(), QStringLiteral("T"));
  EXPECT_EQ(a.Description().Lines(), QStringList{"D"});
  // A class attribute of blanks alone gives an empty list, not one empty name.
  EXPECT_EQ((*tree)[QStringLiteral("b")]->Classes().Count(), 0);
  // The element's list is "en, fr". Case is ignored, but the argument has to be a whole entry: "e"
  // is only part of one, and "en-US" is narrower than the listed "en".
  const struct {
    const char* language;
    bool expected;
  } cases[] = {{"fr", true}, {"EN", true}, {"de", false}, {"e", false}, {"en-US", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(a.HasLanguage(QString::fromUtf8(c.language)), c.expected) << c.language;
  // The match works in the other direction: a listed "en-US" satisfies a question for "en".
  // Clearing the language leaves nothing to match.
  a.SetLanguage(QStringLiteral("en-US"));
  EXPECT_TRUE(a.HasLanguage(QStringLiteral("en")));
  a.SetLanguage(QString());
  EXPECT_FALSE(a.HasLanguage(QStringLiteral("en")));
}

// All required features must be supported, so one unknown name among two blocks drawing, while one
// matching entry in systemLanguage is enough. The fake user language is "en-US", which accepts
// "en" but not the bare prefix "e".
TEST(ElementCore, ConditionalProcessing) {
  const struct {
    const char* attributes;
    bool drawable;
  } cases[] = {
      {"", true},
      {"requiredExtensions='http://example.org/x'", false},
      {"requiredFeatures='http://www.w3.org/TR/SVG11/feature#Shape'", true},
      {"requiredFeatures='http://www.w3.org/TR/SVG11/feature#Shape http://example.org/f'", false},
      {"systemLanguage='de, en'", true},
      {"systemLanguage='de'", false},
      {"systemLanguage='e'", false},
      // lang names the content's language; it is no test.
      {"lang='de'", true},
  };
  for (const auto& c : cases) {
    auto tree = BuildTree(QStringLiteral("<svg><rect id='r' %1/></svg>").arg(QString::fromUtf8(c.attributes)));
    EXPECT_EQ((*tree)[QStringLiteral("r")]->IsDrawable(), c.drawable) << c.attributes;
  }
  TTestShape orphan(nullptr);
  orphan.RequiredFeatures().Add(QStringLiteral("unknown"));
  orphan.SystemLanguages().Add(QStringLiteral("xx"));
  EXPECT_TRUE(orphan.IsDrawable()) << "without an owner the feature and language tests pass";
}

TEST(ElementCore, TreeTests) {
  auto tree = BuildTree("<svg><g id='g'><rect id='a'/><rect id='b'/></g><rect id='c'/></svg>");
  TTestShape* g = (*tree)[QStringLiteral("g")];
  TTestShape* a = (*tree)[QStringLiteral("a")];
  TTestShape* b = (*tree)[QStringLiteral("b")];
  TTestShape* c = (*tree)[QStringLiteral("c")];
  EXPECT_TRUE(g->HasChild(a));
  EXPECT_FALSE(tree->Root->HasChild(a));
  EXPECT_TRUE(tree->Root->HasDescendant(a));
  EXPECT_FALSE(a->HasDescendant(g));
  // The root has no parent and so no siblings, not even itself, whereas an element with a parent
  // counts as its own sibling.
  EXPECT_FALSE(tree->Root->HasSibling(tree->Root.get()));
  EXPECT_TRUE(a->HasSibling(a));
  EXPECT_TRUE(b->HasPreceding(a));
  EXPECT_FALSE(a->HasPreceding(b));
  EXPECT_TRUE(a->HasPreceding(g)) << "an ancestor";
  // Only earlier siblings and ancestors count as preceding. The rectangle a comes before c in the
  // document, but it sits inside c's sibling g.
  EXPECT_FALSE(c->HasPreceding(a));
  EXPECT_EQ(a->SVGTypeName(), QStringLiteral("rect"));
}

TEST(ElementCore, ChangesReachTheOwnerOnceAfterNestedUpdates) {
  TFakeOwner owner;
  TTestShape shape(&owner);
  // The counter restarts here so that reports made during construction stay out of the figures
  // below.
  owner.Changes = 0;
  shape.BeginUpdate();
  shape.BeginUpdate();
  shape.Brush().SetColor(0xFFFF0000u);
  shape.EndUpdate();
  // The inner EndUpdate only lowers the nesting level; the change is reported when the outermost
  // one closes, and then once.
  EXPECT_EQ(owner.Changes, 0);
  shape.EndUpdate();
  EXPECT_EQ(owner.Changes, 1);
  shape.SetTitle(QStringLiteral("t"));
  EXPECT_EQ(owner.Changes, 2);
}

TEST(ElementCore, FitToRectAndClone) {
  TTestShape shape(nullptr);
  // A shape without size has nothing to divide the target by, so the result is the identity
  // instead of an infinite scale.
  EXPECT_EQ(shape.FitToRect(TRectF{0, 0, 100, 100}), IdentityMatrix) << "zero bounds";
  shape.SetWidth(10);
  shape.SetHeight(20);
  // Each axis is scaled on its own: 100 / 10 gives 10 across and 100 / 20 gives 5 down, so the
  // aspect ratio is not kept. The shape starts at 0, which makes the shift the target's left edge,
  // 10.
  const TMatrix m = shape.FitToRect(TRectF{10, 10, 110, 110});
  EXPECT_FLOAT_EQ(m.m11, 10);
  EXPECT_FLOAT_EQ(m.m22, 5);
  EXPECT_FLOAT_EQ(m.m31, 10);

  auto tree = BuildTree("<svg><g id='g' class='k'><rect id='a' width='5'/></g></svg>");
  // The copy can keep the id "g" because it registers with another owner. That owner is declared
  // before the copy and so outlives it, as unregistering needs.
  TFakeOwner other;
  auto copy = (*tree)[QStringLiteral("g")]->Clone(&other);
  EXPECT_EQ(copy->ID(), QStringLiteral("g"));
  EXPECT_EQ(other.Registry.Find(QStringLiteral("g")), copy.get());
  ASSERT_EQ(copy->Items().Count(), 1);
  EXPECT_EQ(copy->Items()[0]->Parent(), copy.get());
  EXPECT_FLOAT_EQ(dynamic_cast<TSVGGraphicElement*>(copy->Items()[0])->Width(), 5);
}

}  // namespace
}  // namespace mevane::testing

namespace mevane::testing {
namespace {

TEST(ElementLoad, CapsFailTheLoadClearlyOrDropTheExcess) {
  QString attributes;
  // The names are all different, a0, a1 and so on, so the error comes from the number of
  // attributes and not from a repeated one.
  for (int i = 0; i < TXMLDocument::MaxAttributesPerElement + 1; ++i) attributes += QStringLiteral(" a%1='1'").arg(i);
  EXPECT_THROW(BuildTree(QStringLiteral("<svg><rect%1/></svg>").arg(attributes)), EXMLError);
  // A style text past the declaration cap keeps its first declarations and
  // drops the rest; the file loads.
  QString declarations = QStringLiteral("fill: blue;");
  // The loop starts at 1 because fill already takes the first place. It fills the list exactly to
  // MaxDeclarations, and stroke becomes the first declaration past the cap.
  for (int i = 1; i < TSVGStyle::MaxDeclarations; ++i) declarations += QStringLiteral("x%1: 1;").arg(i);
  declarations += QStringLiteral("stroke: red");
  auto capped = BuildTree(QStringLiteral("<svg><rect id='r' style='%1'/></svg>").arg(declarations));
  TTestShape& r = *(*capped)[QStringLiteral("r")];
  EXPECT_EQ(r.InlineStyle().StyleValues().Count(), TSVGStyle::MaxDeclarations);
  EXPECT_EQ(r.Brush().Color(), 0xFF0000FFu);
  EXPECT_EQ(r.Pen().Kind(), bkNone) << "the declaration past the cap is dropped";
  // A bad transform blanks only itself.
  auto tree = BuildTree("<svg><rect id='a' transform='spin(3)' width='2'/></svg>");
  EXPECT_EQ((*tree)[QStringLiteral("a")]->Matrix(), IdentityMatrix);
  EXPECT_FLOAT_EQ((*tree)[QStringLiteral("a")]->Width(), 2);
}

// An entity in an attribute value is expanded into the text, but one in the content stays a node
// of its own. That node has an empty local name, and the replacement rectangle is its child, so a
// reader of the tree has to descend through it.
TEST(ElementLoad, EntityReferencesShowTheirContent) {
  auto xml = TXMLDocument::Parse(
      "<!DOCTYPE svg [<!ENTITY r '<rect id=\"e\"/>'><!ENTITY ns 'http://www.w3.org/2000/svg'>]>"
      "<svg xmlns='&ns;'>&r;</svg>");
  const TXMLNode root = xml->DocumentElement();
  EXPECT_EQ(root.NamespaceURI(), QStringLiteral("http://www.w3.org/2000/svg"));
  const auto children = root.ChildNodes();
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0].NodeType(), TXMLNodeType::ntEntityReference);
  EXPECT_TRUE(children[0].LocalName().isEmpty());
  ASSERT_EQ(children[0].ChildNodes().size(), 1u);
  EXPECT_EQ(children[0].ChildNodes()[0].LocalName(), QStringLiteral("rect"));
}

}  // namespace
}  // namespace mevane::testing

namespace mevane::testing {
namespace {

// A plain element kind (text only, no drawing), as metadata is.
class TPlainElement : public TSVGElement {
 public:
  using TSVGElement::TSVGElement;
  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override {
    return std::make_unique<TPlainElement>(aOwner);
  }
};

TEST(ElementCore, PlainElementsAreNotDrawnAndAssignOnlyFromElements) {
  // The session is declared first and so ends last, after the canvas and the bitmap that depend on
  // GDI+.
  TGdiplusSession session;
  TAMGPBitmap bitmap(4, 4);
  TGPCanvas canvas(bitmap);
  TPlainElement plain(nullptr);
  EXPECT_THROW(plain.Draw(canvas, TRectF{0, 0, 4, 4}), EAbstractError);
  // Even the universal selector yields -1 for this element.
  EXPECT_EQ(plain.Matches(QStringLiteral("*")), -1);
  // A kind that does not state its type reports its class name in place of a tag name.
  EXPECT_EQ(plain.SVGTypeName(), QStringLiteral("TPlainElement"));
  TSVGStyle style;
  // A style is no element, so Assign refuses it with a conversion error.
  EXPECT_THROW(plain.Assign(&style), EConvertError);
  TPlainElement other(nullptr);
  other.Classes().Add(QStringLiteral("k"));
  other.Items().Add(std::make_unique<TPlainElement>(nullptr));
  plain.Assign(&other);
  EXPECT_EQ(plain.Classes().Lines(), QStringList{"k"});
  ASSERT_EQ(plain.Items().Count(), 1);
  EXPECT_NE(plain.Items()[0], other.Items()[0]) << "children are copied, never shared";
  // The copied child must point to its new parent; a pointer carried over from other would dangle
  // once other is destroyed.
  EXPECT_EQ(plain.Items()[0]->Parent(), &plain);
}

}  // namespace
}  // namespace mevane::testing
