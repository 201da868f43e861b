// The style cascade: presentation attributes, then the matching rules by
// specificity (ties in source order), then the style attribute; CSS
// selector matching with the rightmost compound as the element.

#include <gtest/gtest.h>

#include "svg/elements/svgcascade.h"
#include "tests/svg/elements/testutil_s1.h"

namespace mevane::testing {
namespace {

constexpr TAMGPColor Red = 0xFFFF0000u;
constexpr TAMGPColor Green = 0xFF008000u;
constexpr TAMGPColor Blue = 0xFF0000FFu;

struct TCascadeCase {
  const char* name;
  const char* svg;  // the element under test has id "t"
  std::vector<std::pair<QString, QString>> rules;
  TAMGPColor fill;
};

TEST(Cascade, OutcomeTable) {
  const TCascadeCase cases[] = {
      {"a rule beats the attribute", "<rect id='t' fill='red'/>", {{"rect", "fill: green"}}, Green},
      {"the style attribute beats every rule", "<rect id='t' class='a b c d e f g h i j' style='fill: blue'/>",
       {{"#t.a.b.c.d.e.f.g.h.i.j", "fill: green"}}, Blue},
      {"an id beats ten classes", "<rect id='t' class='a b c d e f g h i j'/>",
       {{"#t", "fill: green"}, {".a.b.c.d.e.f.g.h.i.j", "fill: red"}}, Green},
      {"a class beats a name", "<rect id='t' class='k'/>", {{".k", "fill: green"}, {"rect", "fill: red"}}, Green},
      {"equal specificity: the later rule", "<rect id='t' class='a b'/>",
       {{".a", "fill: red"}, {".b", "fill: green"}}, Green},
      {"equal specificity: the later rule (reversed)", "<rect id='t' class='a b'/>",
       {{".b", "fill: green"}, {".a", "fill: red"}}, Red},
      {"no rule: the attribute", "<rect id='t' fill='blue'/>", {{"circle", "fill: red"}}, Blue},
      {"descendant", "<g class='p'><g><rect id='t'/></g></g>", {{".p rect", "fill: green"}}, Green},
      {"descendant names the element, not an ancestor", "<g id='g'><rect id='t'/></g>",
       {{"rect g", "fill: red"}}, 0xFF000000u},
      {"child", "<g class='p'><rect id='t'/></g>", {{"g > rect", "fill: green"}}, Green},
      {"child does not reach a grandchild", "<g class='p'><g><rect id='t'/></g></g>",
       {{".p > rect", "fill: red"}}, 0xFF000000u},
      {"adjacent sibling", "<rect id='s'/><rect id='t'/>", {{"#s + rect", "fill: green"}}, Green},
      {"adjacent sibling is not the previous one's", "<rect id='t'/><rect id='s'/>", {{"#t + rect", "fill: red"}},
       0xFF000000u},
      {"universal below a group", "<g><rect id='t'/></g>", {{"g *", "fill: green"}}, Green},
      {"attribute presence", "<rect id='t' rx='2'/>", {{"[rx]", "fill: green"}, {"[ry]", "fill: red"}}, Green},
      {"attribute value as written", "<rect id='t' fill='red' data-k='a b'/>",
       {{"[fill=red]", "fill: green"}, {"[data-k~=b]", "stroke: blue"}}, Green},
      {"[id] needs an id attribute", "<g><rect class='x'/><rect id='t' class='x'/></g>",
       {{"[id].x", "fill: green"}}, Green},
      {":lang with whole subtags", "<g lang='en-US'><rect id='t'/></g>",
       {{":lang(en)", "fill: green"}, {":lang(e)", "fill: red"}}, Green},
      {"an unsupported pseudo-class drops only its rule", "<rect id='t'/>",
       {{"rect:hover", "fill: red"}, {"rect", "fill: green"}}, Green},
      {"a malformed selector drops only its rule", "<rect id='t'/>",
       {{"rect[fill", "fill: red"}, {"rect", "fill: green"}}, Green},
      {"class names ignore letter case", "<rect id='t' class='Big'/>", {{".big", "fill: green"}}, Green},
      {"element names do not", "<rect id='t'/>", {{"RECT", "fill: red"}}, 0xFF000000u},
      {"a disabled rule takes no part", "<rect id='t'/>", {{"rect", "fill: red"}}, 0xFF000000u},
  };
  for (const auto& c : cases) {
    auto tree = BuildTree(QStringLiteral("<svg>%1</svg>").arg(QString::fromUtf8(c.svg)), c.rules, false);
    if (std::string(c.name) == "a disabled rule takes no part") tree->Owner.Rules[0]->SetEnabled(false);
    tree->Root->ApplyStyles();
    TTestShape* t = (*tree)[QStringLiteral("t")];
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(t->Brush().Color(), c.fill) << c.name;
  }
}

TEST(Cascade, SpecificityAndScores) {
  auto tree = BuildTree("<svg><rect id='t' class='a b'/></svg>");
  TTestShape& t = *(*tree)[QStringLiteral("t")];
  const struct {
    const char* selector;
    int score;
  } cases[] = {{"rect", 1},          {".a", 1000},        {"#t", 1000000}, {"*", 0},
               {"*.a", 1000},        {"#t.a.b rect", -1}, {"svg rect", 2},  {"svg > g rect", -1}, {"rect.a.b#t", 1002001},
               {"circle", -1},       {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(t.Matches(QString::fromUtf8(c.selector)), c.score) << c.selector;
  // Crafted selectors do not overflow: each count saturates.
  QString many;
  for (int i = 0; i < 30; ++i) many += QStringLiteral(".a");
  EXPECT_EQ(t.Matches(many), 30000);
}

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
  EXPECT_EQ(c.Brush().URI(), QString());
  EXPECT_EQ(c.Brush().Kind(), bkNone);
}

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
  EXPECT_EQ(style.GetStyleProp(ipStrokeWidth), QStringLiteral("0.0500000007%"));
  EXPECT_EQ(style.GetStyleProp(ipClipPath), QStringLiteral("url(#c)"));
  EXPECT_FALSE(style.GetStyleProp(ipFill).isEmpty());
  EXPECT_EQ(style.GetStyleProp(ipDisplay), QStringLiteral("visible"));
}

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
