// The style cascade: presentation attributes, then the matching rules by
// specificity (ties in source order), then the style attribute; CSS
// selector matching with the rightmost compound as the element.

#include <gtest/gtest.h>

#include "svg/elements/svgcascade.h"
#include "tests/svg/elements/element_testutil.h"

namespace mevane::testing {
namespace {

// Builds small SVG trees from text and a list of selector and declaration pairs, then reads the
// resulting brush, pen, font and opacity back from the shapes. The cascade tests cover which
// declaration wins, the score a selector gets and the matching of language ranges. The inheritance
// tests add a paint server after the tree is built and check which box it is asked for. Each test
// builds its own trees, so enabling a rule or calling a setter in one does not reach another.
constexpr TAMGPColor Red = 0xFFFF0000u;
constexpr TAMGPColor Green = 0xFF008000u;
constexpr TAMGPColor Blue = 0xFF0000FFu;

// The rules are listed in source order, which decides between equal scores, so swapping two pairs
// can change the expected fill.
struct TCascadeCase {
  const char* name;
  const char* svg;  // the element under test has id "t"
  std::vector<std::pair<QString, QString>> rules;
  TAMGPColor fill;
};

// The expected 0xFF000000 is the fill of a shape that no declaration reached. Rows for selectors
// that must not match give their rule red, so a wrong match shows up as red instead of black.
TEST(Cascade, OutcomeTable) {
  const TCascadeCase cases[] = {
      {"a rule beats the attribute", "<rect id='t' fill='red'/>", {{"rect", "fill: green"}}, Green},
      {"the style attribute beats every rule",
       "<rect id='t' class='a b c d e f g h i j' style='fill: blue'/>",
       {{"#t.a.b.c.d.e.f.g.h.i.j", "fill: green"}},
       Blue},
      {"an id beats ten classes",
       "<rect id='t' class='a b c d e f g h i j'/>",
       {{"#t", "fill: green"}, {".a.b.c.d.e.f.g.h.i.j", "fill: red"}},
       Green},
      {"a class beats a name", "<rect id='t' class='k'/>", {{".k", "fill: green"}, {"rect", "fill: red"}}, Green},
      {"equal specificity: the later rule",
       "<rect id='t' class='a b'/>",
       {{".a", "fill: red"}, {".b", "fill: green"}},
       Green},
      {"equal specificity: the later rule (reversed)",
       "<rect id='t' class='a b'/>",
       {{".b", "fill: green"}, {".a", "fill: red"}},
       Red},
      {"no rule: the attribute", "<rect id='t' fill='blue'/>", {{"circle", "fill: red"}}, Blue},
      {"descendant", "<g class='p'><g><rect id='t'/></g></g>", {{".p rect", "fill: green"}}, Green},
      {"descendant names the element, not an ancestor",
       "<g id='g'><rect id='t'/></g>",
       {{"rect g", "fill: red"}},
       0xFF000000u},
      {"child", "<g class='p'><rect id='t'/></g>", {{"g > rect", "fill: green"}}, Green},
      {"child does not reach a grandchild",
       "<g class='p'><g><rect id='t'/></g></g>",
       {{".p > rect", "fill: red"}},
       0xFF000000u},
      {"adjacent sibling", "<rect id='s'/><rect id='t'/>", {{"#s + rect", "fill: green"}}, Green},
      {"adjacent sibling is not the previous one's",
       "<rect id='t'/><rect id='s'/>",
       {{"#t + rect", "fill: red"}},
       0xFF000000u},
      {"universal below a group", "<g><rect id='t'/></g>", {{"g *", "fill: green"}}, Green},
      {"attribute presence", "<rect id='t' rx='2'/>", {{"[rx]", "fill: green"}, {"[ry]", "fill: red"}}, Green},
      {"attribute value as written",
       "<rect id='t' fill='red' data-k='a b'/>",
       {{"[fill=red]", "fill: green"}, {"[data-k~=b]", "stroke: blue"}},
       Green},
      {"[id] needs an id attribute",
       "<g><rect class='x'/><rect id='t' class='x'/></g>",
       {{"[id].x", "fill: green"}},
       Green},
      {":lang with whole subtags",
       "<g lang='en-US'><rect id='t'/></g>",
       {{":lang(en)", "fill: green"}, {":lang(e)", "fill: red"}},
       Green},
      {"an unsupported pseudo-class drops only its rule",
       "<rect id='t'/>",
       {{"rect:hover", "fill: red"}, {"rect", "fill: green"}},
       Green},
      {"a malformed selector drops only its rule",
       "<rect id='t'/>",
       {{"rect[fill", "fill: red"}, {"rect", "fill: green"}},
       Green},
      {"class names ignore letter case", "<rect id='t' class='Big'/>", {{".big", "fill: green"}}, Green},
      {"element names do not", "<rect id='t'/>", {{"RECT", "fill: red"}}, 0xFF000000u},
      {"a disabled rule takes no part", "<rect id='t'/>", {{"rect", "fill: red"}}, 0xFF000000u},
  };
  // A later visibility declaration does not undo display: none.
  {
    // The attribute and the rule set different properties, so the rule cannot win over display by
    // specificity; the element has to stay undrawable although it is visible.
    auto tree = BuildTree("<svg><rect id='t' display='none'/></svg>", {{"rect", "visibility: visible"}});
    EXPECT_FALSE((*tree)[QStringLiteral("t")]->IsDrawable());
  }
  for (const auto& c : cases) {
    // Passing false leaves the cascade to the ApplyStyles call below, so that a rule can still be
    // disabled before it is read.
    auto tree = BuildTree(QStringLiteral("<svg>%1</svg>").arg(QString::fromUtf8(c.svg)), c.rules, false);
    // The row is found by its name. If the row is renamed, its rule stays enabled, the shape turns
    // red and the row fails.
    if (std::string(c.name) == "a disabled rule takes no part") tree->Owner.Rules[0]->SetEnabled(false);
    tree->Root->ApplyStyles();
    TTestShape* t = (*tree)[QStringLiteral("t")];
    // The assertion guards the dereference below; when it fails it leaves the test, so the
    // remaining rows do not run.
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(t->Brush().Color(), c.fill) << c.name;
  }
}

// A name adds 1, a class 1000 and an id 1000000, so rect.a.b#t gives 1 + 2 * 1000 + 1000000 =
// 1002001. Ancestor compounds add to the score as well: svg rect gives 2. No match is -1, and 0 is
// a real match by the universal selector, so callers must test for a negative score and not for
// zero.
TEST(Cascade, SpecificityAndScores) {
  auto tree = BuildTree("<svg><rect id='t' class='a b'/></svg>");
  TTestShape& t = *(*tree)[QStringLiteral("t")];
  const struct {
    const char* selector;
    int score;
  } cases[] = {{"rect", 1},
               {".a", 1000},
               {"#t", 1000000},
               {"*", 0},
               {"*.a", 1000},
               {"#t.a.b rect", -1},
               {"svg rect", 2},
               {"svg > g rect", -1},
               {"rect.a.b#t", 1002001},
               {"circle", -1},
               {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(t.Matches(QString::fromUtf8(c.selector)), c.score) << c.selector;
  // Crafted selectors do not overflow: each count saturates.
  QString many;
  // The same class repeated counts every time: 30 * 1000 = 30000, still far below the weight of
  // one id.
  for (int i = 0; i < 30; ++i) many += QStringLiteral(".a");
  EXPECT_EQ(t.Matches(many), 30000);
}

// Shape a sets no paint of its own and takes fill, stroke and width from the group, while b shows
// that an explicit none stops the inherited stroke. For c both the rule and the style attribute
// name a paint server before the final none.
TEST(Cascade, InheritanceAndPaintServerReferences) {
  auto tree = BuildTree(
      "<svg><g fill='red' stroke='blue' stroke-width='3'><rect id='a'/><rect id='b' fill='inherit' "
      "stroke='none'/></g><rect id='c' style='fill: url(#g); fill: none'/></svg>",
      {{"#c", "fill: url(#g)"}});
  TTestShape& a = *(*tree)[QStringLiteral("a")];
  EXPECT_EQ(a.Brush().Color(), Red);
  EXPECT_EQ(a.Pen().Color(), Blue);
  EXPECT_FLOAT_EQ(a.Pen().Thickness(), 3);
  EXPECT_EQ((*tree)[QStringLiteral("b")]->Pen().Kind(), bkNone);
  // A later fill replaces the reference (no sticky paint server).
  TTestShape& c = *(*tree)[QStringLiteral("c")];
  // A null and an empty QString compare equal, so either form of a cleared reference passes.
  EXPECT_EQ(c.Brush().URI(), QString());
  EXPECT_EQ(c.Brush().Kind(), bkNone);
}

// Code that reads Opacity() cannot count on an upper limit of 1: the attribute value 2 comes back
// as 2, and just the value passed through SetOpacity is cut, here from 5 to 1.
TEST(Cascade, OpacityFromAStyleIsNotClampedButTheSetterClamps) {
  auto tree = BuildTree("<svg><rect id='t' opacity='2'/></svg>");
  TTestShape& t = *(*tree)[QStringLiteral("t")];
  EXPECT_FLOAT_EQ(t.Opacity(), 2);
  t.SetOpacity(5);
  EXPECT_FLOAT_EQ(t.Opacity(), 1);
}

TEST(Cascade, EffectivePropertiesAsStyleText) {
  auto tree = BuildTree("<svg><rect id='t' fill='#ff0000' stroke-width='5%' clip-path='url(#c)'/></svg>");
  TSVGStyle style;
  style.Assign((*tree)[QStringLiteral("t")]);
  // The digits are those of 0.05 as a 32-bit float, whose nearest value is about 0.0500000007. A
  // change of storage type or of printed precision changes this text.
  EXPECT_EQ(style.GetStyleProp(ipStrokeWidth), QStringLiteral("0.0500000007%"));
  EXPECT_EQ(style.GetStyleProp(ipClipPath), QStringLiteral("url(#c)"));
  EXPECT_FALSE(style.GetStyleProp(ipFill).isEmpty());
  // The element has no display attribute, so this is the text written for the default.
  EXPECT_EQ(style.GetStyleProp(ipDisplay), QStringLiteral("visible"));
}

// The tag comes first and the range second, and the order matters: en covers en-US, but en-US does
// not cover en. A range has to end where a subtag ends, so e fails against en-US, and an empty
// range matches nothing.
TEST(Cascade, LanguageRanges) {
  const struct {
    const char* tag;
    const char* range;
    bool match;
  } cases[] = {{"en-US", "en", true}, {"en-US", "EN", true}, {"en", "en-US", false},
               {"en-US", "e", false}, {"en", "", false},     {"fr", "fr", true}};
  for (const auto& c : cases)
    EXPECT_EQ(LanguageRangeMatches(QString::fromUtf8(c.tag), QString::fromUtf8(c.range)), c.match)
        << c.tag << " " << c.range;
}

}  // namespace
}  // namespace mevane::testing

namespace mevane::testing {
namespace {

// A paint server for the tests: a hatch brush, remembering the box it was
// asked for.
class TTestServer : public TTestGroup, public ISVGPaintServer {
 public:
  using TTestGroup::TTestGroup;
  // Returning true reports that the brush was set. The box is recorded on each call, so a test can
  // tell for which element the server was asked.
  bool ApplyPaintServer(TAMGPBrush& Target, const TMatrix&, const TRectF& aRect) override {
    Target.SetKind(bkHatchFill);
    Asked.push_back(aRect);
    return true;
  }
  // Grows by one entry per request, in call order; back() is therefore the box of the latest
  // resolution and has to be read before another brush is fetched.
  std::vector<TRectF> Asked;
};

TEST(Inheritance, PaintServersResolveForEachElementsOwnBox) {
  auto tree = BuildTree(
      "<svg><g id='g' fill='url(#p)' stroke='url(#p)'><rect id='a' width='10' height='5'/>"
      "<rect id='b' x='20' width='4' height='4' fill='green'/><g><rect id='deep' width='2' height='3'/></g></g>"
      "<rect id='c' fill='url(#missing)'/></svg>");
  auto server = std::make_unique<TTestServer>(&tree->Owner);
  server->SetID(QStringLiteral("p"));
  // The raw pointer is taken before the move below hands ownership to the tree; it stays valid as
  // long as the tree keeps the server.
  TTestServer* p = server.get();
  // The server joins the tree after the styles were applied, so url(#p) has to be looked up when a
  // brush is read and not while the cascade runs.
  tree->Root->Items().Add(std::move(server));
  TTestShape& a = *(*tree)[QStringLiteral("a")];
  EXPECT_EQ(a.Brush().Kind(), bkHatchFill);
  ASSERT_FALSE(p->Asked.empty());
  EXPECT_EQ(p->Asked.back(), (TRectF{0, 0, 10, 5}));
  EXPECT_EQ(a.Pen().Kind(), bkHatchFill) << "a stroke server fills the pen's brush and kind";
  EXPECT_EQ((*tree)[QStringLiteral("b")]->Brush().Kind(), bkSolid) << "its own fill replaces the inherited server";
  EXPECT_EQ((*tree)[QStringLiteral("deep")]->Brush().Kind(), bkHatchFill) << "inherited over two levels";
  // The box is that of the rect two levels down, not of the group that declares the fill or of the
  // shape asked before.
  EXPECT_EQ(p->Asked.back(), (TRectF{0, 0, 2, 3}));
  EXPECT_EQ((*tree)[QStringLiteral("c")]->Brush().Kind(), bkSolid) << "an unresolved server is ignored";
}

// The keyword larger multiplies the inherited size by 1.2: 20 becomes 24 below the group, and 11,
// the size without any declaration, becomes 13.2 at the root. Opacity is not passed down as a
// property but enters the absolute value as a product, 1 * 0.5.
TEST(Inheritance, PropertyTable) {
  auto tree = BuildTree(
      "<svg><g id='g' visibility='hidden' font-size='20' font-weight='bold' text-anchor='end' opacity='0.5'>"
      "<rect id='a' font-size='larger'/></g><rect id='root-larger' font-size='larger'/>"
      "</svg>");
  TTestShape& g = *(*tree)[QStringLiteral("g")];
  TTestShape& a = *(*tree)[QStringLiteral("a")];
  EXPECT_FALSE(g.IsDrawable());
  EXPECT_FALSE(a.Visible()) << "visibility is inherited";
  EXPECT_TRUE(a.IsRendered()) << "but gates nothing below the group";
  EXPECT_FLOAT_EQ(a.Font().Size(), 24);
  EXPECT_TRUE(a.Font().Style().Contains(fsBold));
  EXPECT_EQ(a.TextAlign(), staTrailing);
  EXPECT_FLOAT_EQ(a.Opacity(), 1) << "opacity is not inherited";
  EXPECT_FLOAT_EQ(a.GetAbsoluteOpacity(), 0.5f);
  EXPECT_FLOAT_EQ((*tree)[QStringLiteral("root-larger")]->Font().Size(), 11 * 1.2f);
  TTestShape clip(nullptr);
  // The shape has no owner or parent, so the style is applied to it directly, without a tree or
  // rules.
  clip.ApplyStyle(TSVGStyle(QString(), QStringLiteral("clip: rect(1 2 3 4); font-family: Serif; fill: red")));
  const QString family = clip.Font().Name();
  clip.Clear();
  EXPECT_EQ(clip.Font().Name(), family) << "Clear keeps the font name";
  // The clip values are written in the CSS order top, right, bottom, left and come back negated as
  // left, top, right, bottom: 1 2 3 4 becomes -4, -1, -2, -3.
  EXPECT_EQ(clip.ClipRect(), (TRectF{-4, -1, -2, -3})) << "and the clip values";
  EXPECT_EQ(clip.Brush().Color(), 0xFF000000u);
  EXPECT_EQ(clip.Inherits(), DefaultInheritedProperties());
}

}  // namespace
}  // namespace mevane::testing
