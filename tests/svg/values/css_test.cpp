/*
 * Pins down the text side of the CSS support with literal expectations: selectors turn into flat
 * token lists, comments are cut out, and declarations or XML attributes end up as name=value lines
 * in a string list. The table tests stream the input text into the failure message, which
 * identifies a broken row. The other tests mostly drive one object through a sequence of steps, so
 * list contents and change counters carry over from check to check, and moving a statement alters
 * what the later ones expect.
 */
#include <gtest/gtest.h>

#include "svg/values/aspectratio.h"
#include "svg/values/selector.h"
#include "svg/values/svgstyle.h"
#include "svg/values/xmlnode.h"

namespace mevane {
namespace {

using Tokens = TSVGSelectorTokens;

// A combinator token carries the type name that follows it: "g > rect" gives g, then sttHasChild
// with "rect". When something other than a name follows, its text stays empty and the next part
// gets its own token, as in "g > .x". "g *" differs: the universal token follows g directly, with
// no descendant token between them.
TEST(SelectorTokenizer, Table) {
  const struct {
    const char* selector;
    Tokens tokens;
  } cases[] = {
      {"rect", {{sttString, "rect"}}},
      {" rect ", {{sttString, "rect"}}},
      {"g rect", {{sttString, "g"}, {sttHasDescendant, "rect"}}},
      {"g\n\trect", {{sttString, "g"}, {sttHasDescendant, "rect"}}},
      {"g > rect", {{sttString, "g"}, {sttHasChild, "rect"}}},
      {"g>rect", {{sttString, "g"}, {sttHasChild, "rect"}}},
      {"g + rect", {{sttString, "g"}, {sttHasFollower, "rect"}}},
      {"g >", {{sttString, "g"}, {sttHasChild, ""}}},
      {"#logo.big", {{sttIDHashChar, "logo"}, {sttClassChar, "big"}}},
      {"rect#a", {{sttString, "rect"}, {sttIDHashChar, "a"}}},
      {"*", {{sttUniversalChar, ""}}},
      {"*.x", {{sttUniversalChar, ""}, {sttClassChar, "x"}}},
      {"[fill]", {{sttHasAttribute, "fill"}}},
      {"[ fill ]", {{sttHasAttribute, "fill"}}},
      {"[fill=red]", {{sttHasAttribute, "fill"}, {sttExactMatch, "red"}}},
      {"[class~='x']", {{sttHasAttribute, "class"}, {sttContainsWord, "x"}}},
      {"[id^=\"a\"]", {{sttHasAttribute, "id"}, {sttPrefixMatch, "a"}}},
      {"[id$=a]", {{sttHasAttribute, "id"}, {sttSuffixMatch, "a"}}},
      {"[id*=a]", {{sttHasAttribute, "id"}, {sttSubstringMatch, "a"}}},
      {"[lang|=en]", {{sttHasAttribute, "lang"}, {sttDashMatch, "en"}}},
      {"rect[fill=red]", {{sttString, "rect"}, {sttHasAttribute, "fill"}, {sttExactMatch, "red"}}},
      {"text:lang(en)", {{sttString, "text"}, {sttColonChar, "lang"}, {sttLanguage, "en"}}},
      {":first-child", {{sttColonChar, "first-child"}}},
      // A blank before a compound keeps the descendant combinator.
      {".a .b", {{sttClassChar, "a"}, {sttHasDescendant, ""}, {sttClassChar, "b"}}},
      {".a.b", {{sttClassChar, "a"}, {sttClassChar, "b"}}},
      {"#a rect", {{sttIDHashChar, "a"}, {sttHasDescendant, "rect"}}},
      {"g #x", {{sttString, "g"}, {sttHasDescendant, ""}, {sttIDHashChar, "x"}}},
      {"g [fill]", {{sttString, "g"}, {sttHasDescendant, ""}, {sttHasAttribute, "fill"}}},
      {"g > .x", {{sttString, "g"}, {sttHasChild, ""}, {sttClassChar, "x"}}},
      {"g *", {{sttString, "g"}, {sttUniversalChar, ""}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TokenizeSelector(QString::fromUtf8(c.selector)), c.tokens) << c.selector;
}

// The message quotes the whole trimmed selector rather than the part that failed, so "g [x!" is
// reported in full although "g" was read without trouble. ADD_FAILURE is non-fatal, so a selector
// that wrongly passes doesn't keep the rest from being tried.
TEST(SelectorTokenizer, MalformedAttributeTestsRaise) {
  for (const char* selector : {"[fill$red]", "[fill", "[a^", "[a~", "[", "g [x!", "[a|b]"}) {
    try {
      TokenizeSelector(QString::fromUtf8(selector));
      ADD_FAILURE() << selector << " did not raise";
    } catch (const ESVGException& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid selector: " + QString::fromUtf8(selector).trimmed().toStdString());
    }
  }
  // An unclosed value runs to the end of the text.
  EXPECT_EQ(TokenizeSelector(QStringLiteral("[a=b")), (Tokens{{sttHasAttribute, "a"}, {sttExactMatch, "b"}}));
}

TEST(StripComments, RemovesClosedCommentsOnly) {
  const std::pair<const char*, const char*> cases[] = {{"a/*x*/b/*y*/c", "abc"}, {"a/*x", "a/*x"},      {"/**/", ""},
                                                       {"a/*/b*/c", "ac"},       {"a//**/*b*/c", "ac"}, {"", ""}};
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(StripComments(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

// Names match without regard to case and the later declaration wins; an empty value removes the
// entry. Semicolons inside quotes or url(...) don't end a declaration, and an unclosed quote takes
// the rest of the text. Declarations with an unusable name are dropped singly: of the six in the
// "a=b" row, -x and --v survive.
TEST(StyleDeclarations, AddStyleTable) {
  const struct {
    const char* text;
    QStringList lines;
  } cases[] = {
      {"fill: red ; stroke:blue;", {"fill=red", "stroke=blue"}},
      {"fill:red;fill:blue", {"fill=blue"}},
      {"fill:red;fill:", {}},
      {"/* only a comment */", {}},
      {"fill", {}},
      {"FILL:red;fill:blue", {"fill=blue"}},
      {"font-family: 'a;b', c; fill: red", {"font-family='a;b', c", "fill=red"}},
      {"font-family: \"x;y\"", {"font-family=\"x;y\""}},
      {"fill: url(data:image/png;base64,AAA); stroke: red", {"fill=url(data:image/png;base64,AAA)", "stroke=red"}},
      {"fill:/* c */red", {"fill=red"}},
      {"a=b: red; :red; 1x: red; bad name: red; -x: red; --v: 1", {"-x=red", "--v=1"}},
      {"stroke-width: 2px ; ; opacity:.5", {"stroke-width=2px", "opacity=.5"}},
      {"fill: 'unclosed; stroke: red", {"fill='unclosed; stroke: red"}},
  };
  for (const auto& c : cases) {
    // AddStyle merges into what the style already holds, so every row needs a fresh object.
    TSVGStyle style;
    style.AddStyle(QString::fromUtf8(c.text));
    EXPECT_EQ(style.StyleValues().Lines(), c.lines) << c.text;
  }
}

TEST(StyleDeclarations, PropertiesNotificationsAndText) {
  TSVGStyle style(QStringLiteral("rect"), QStringLiteral("fill:red"));
  int changes = 0;
  // The handler is attached after construction, so the declarations given to the constructor
  // aren't counted.
  style.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &style);
    ++changes;
  };
  EXPECT_EQ(style.fill(), QStringLiteral("red"));
  EXPECT_EQ(style.stroke(), QString());
  EXPECT_EQ(style.ToString(), QStringLiteral("rect { fill=red\r\n }"));
  style.Setstroke_width(QStringLiteral("3"));
  EXPECT_EQ(style.GetStyleProp(ipStrokeWidth), QStringLiteral("3"));
  EXPECT_EQ(changes, 1);
  // Three edits in one text: fill is replaced, opacity is appended, and the empty stroke-width
  // removes the 3 set above.
  style.AddStyle(QStringLiteral("fill:blue; opacity:0.5; stroke-width:"));
  EXPECT_EQ(changes, 2) << "one declaration text, one notification";
  EXPECT_EQ(style.StyleValues().Lines(), (QStringList{"fill=blue", "opacity=0.5"}));
  // The repeated SetEnabled(false) changes nothing and stays silent, so these three calls add two
  // notifications, from 2 to 4.
  style.SetEnabled(false);
  style.SetEnabled(false);
  style.SetName(QStringLiteral("g"));
  EXPECT_EQ(changes, 4);
  style.Setfill(QString());
  EXPECT_EQ(style.fill(), QString());

  TSVGStyle copy;
  copy.Assign(&style);
  EXPECT_EQ(copy.Name(), QStringLiteral("g"));
  EXPECT_TRUE(copy.Enabled()) << "Enabled is not copied";
  EXPECT_EQ(copy.StyleValues().Lines(), style.StyleValues().Lines());
  TStrings lines;
  // Lines travel both ways between a style and a plain list: the stroke added to the list becomes
  // readable as a property once the style takes the list back. A source of an unrelated type
  // raises EConvertError.
  lines.Assign(&copy);
  EXPECT_EQ(lines.Lines(), style.StyleValues().Lines());
  lines.Add(QStringLiteral("stroke=red"));
  copy.Assign(&lines);
  EXPECT_EQ(copy.stroke(), QStringLiteral("red"));
  TSVGPreserveAspectRatio other;
  EXPECT_THROW(copy.Assign(&other), EConvertError);
}

// Loading replaces earlier content, so "old" disappears. Attribute names lose their prefix (x:tag
// becomes tag), an empty width is kept, and the style attribute is stored as one raw line. Its
// declarations take effect through the AddStyle call that follows; that order lets the blue of the
// style text override the red of the attribute.
TEST(StyleDeclarations, FromXMLAttributesThenStyleText) {
  const auto doc = TXMLDocument::Parse(
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:x='urn:x'>"
      "<rect fill='red' x:tag='1' style='fill: blue; stroke: green' width=''/></svg>");
  const TXMLNode rect = doc->DocumentElement().ChildNodes().at(0);
  TSVGStyle style;
  style.SetStyle(QStringLiteral("old:1"));
  style.LoadFromXML(rect);
  EXPECT_EQ(style.StyleValues().Lines(),
            (QStringList{"fill=red", "tag=1", "style=fill: blue; stroke: green", "width="}));
  style.AddStyle(rect.GetAttribute(QStringLiteral("style")));
  EXPECT_EQ(style.fill(), QStringLiteral("blue"));
  EXPECT_EQ(style.stroke(), QStringLiteral("green"));
}

TEST(StringList, NameValueLinesAndDelimitedText) {
  TStrings list;
  // The name lookup ignores case, and the second call rewrites the whole line, including the
  // spelling of the name. Setting a null value deletes the line.
  list.SetValues(QStringLiteral("Fill"), QStringLiteral("red"));
  list.SetValues(QStringLiteral("fill"), QStringLiteral("blue"));
  EXPECT_EQ(list.Lines(), QStringList{"fill=blue"});
  EXPECT_EQ(list.Values(QStringLiteral("FILL")), QStringLiteral("blue"));
  EXPECT_EQ(list.IndexOfName(QStringLiteral("stroke")), -1);
  list.SetValues(QStringLiteral("fill"), QString());
  EXPECT_EQ(list.Count(), 0);

  // Blanks around items are dropped, quotes protect inner blanks, and a doubled quote stands for
  // one. The trailing comma yields a fifth, empty item, and writing the list back restores that
  // comma. Quotes return just where an item needs them.
  list.SetDelimitedText(QStringLiteral(" a, \"b c\" , \"d\"\"e\",f,"));
  EXPECT_EQ(list.Lines(), (QStringList{"a", "b c", "d\"e", "f", ""}));
  EXPECT_EQ(list.DelimitedText(), QStringLiteral("a,\"b c\",\"d\"\"e\",f,"));
  list.SetDelimitedText(QStringLiteral("a b"));
  EXPECT_EQ(list.Lines(), (QStringList{"a", "b"})) << "blanks separate unless delimiting is strict";
  // Both settings must be in place before SetDelimitedText, which splits with the values it finds.
  // They persist, so they are set back below before the next check.
  list.SetStrictDelimiter(true);
  list.SetDelimiter(u';');
  list.SetDelimitedText(QStringLiteral("a b;c"));
  EXPECT_EQ(list.Lines(), (QStringList{"a b", "c"}));
  // A NUL separates like the other control characters instead of stalling the reader.
  list.SetStrictDelimiter(false);
  list.SetDelimiter(u',');
  list.SetDelimitedText(QStringLiteral("a") + QChar(0) + QStringLiteral("b,c"));
  EXPECT_EQ(list.Lines(), (QStringList{"a", "b", "c"}));
  // Reading accepts both line endings; writing puts CR LF after every line, the last included.
  list.SetText(QStringLiteral("x\r\ny\nz"));
  EXPECT_EQ(list.Text(), QStringLiteral("x\r\ny\r\nz\r\n"));
  // Three lines are held, so 3 is the first index past the end.
  EXPECT_THROW(list.Strings(3), EListError);
  EXPECT_THROW(list.Delete(-1), EListError);
}

// Notifications wait for the outermost EndUpdate. The inner pair merely raises and lowers the
// nesting depth, so the counter is still 0 after it, and the two additions are then reported as
// one change.
TEST(StringList, UpdatesBundleNotifications) {
  TStrings list;
  int changes = 0;
  list.OnChange = [&](TObject*) { ++changes; };
  list.BeginUpdate();
  list.Add(QStringLiteral("a"));
  list.Add(QStringLiteral("b"));
  list.BeginUpdate();
  list.EndUpdate();
  EXPECT_EQ(changes, 0);
  list.EndUpdate();
  EXPECT_EQ(changes, 1);
  list.BeginUpdate();
  list.EndUpdate();
  EXPECT_EQ(changes, 1) << "an update without a change stays silent";
}

}  // namespace
}  // namespace mevane
