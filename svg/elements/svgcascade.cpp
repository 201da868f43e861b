/*
 * Decides which style rules apply to a graphic element, applies them in cascade order, and turns
 * an element's effective properties back into style text. Selector text becomes a chain of
 * compounds, which is matched from its right end: first the element itself, then its parents or
 * earlier siblings. ApplyStyles parses the owner's rules in the outermost call and shares them
 * with nested calls through a thread-local pointer. Selector text that cannot be parsed yields no
 * selector, so its rule stays in the list but matches nothing.
 */
#include "svg/elements/svgcascade.h"

#include <algorithm>

#include "graphics/geometry/geometry.h"
#include "svg/elements/svggraphic.h"
#include "svg/values/selector.h"
#include "svg/values/svgkeywords.h"
#include "svg/values/svgtokens.h"

namespace mevane {

namespace {

// A selector longer than this is not matched (each compound may walk the
// ancestors).
constexpr std::size_t MaxCompounds = 32;
// Backtracking steps one match may take before it gives up (no match).
constexpr int MaxMatchSteps = 20000;

// Relies on the order of the token enum: the value tests must stay contiguous, from sttPrefixMatch
// to sttContainsWord.
bool IsValueTest(TSVGSelectorTokenType Type) { return Type >= sttPrefixMatch && Type <= sttContainsWord; }

TSVGSimpleSelector Simple(TSVGSelectorTokenType Type, const QString& Value) {
  TSVGSimpleSelector test;
  test.Type = Type;
  test.Value = Value;
  return test;
}

// The attribute as written on the element (its presentation attributes
// hold every attribute of the node); false when it is absent.
bool WrittenAttribute(const TSVGGraphicElement& Element, const QString& Name, QString& Value) {
  const TStrings& values = Element.AttributeStyle().StyleValues();
  for (int i = 0; i < values.Count(); ++i) {
    if (values.Names(i) == Name) {
      Value = values.ValueFromIndex(i);
      return true;
    }
  }
  return false;
}

// The language of the element's content: its own lang, else the nearest
// ancestor's.
QString ContentLanguage(const TSVGElement& Element) {
  // With no language on the whole parent chain the result is empty, which leaves a language test
  // no tag to match.
  for (const TSVGElement* e = &Element; e; e = e->Parent())
    if (!e->Language().isEmpty()) return e->Language();
  return {};
}

// An element without a parent, such as a root, is not a first child.
bool IsFirstChild(const TSVGElement& Element) {
  const TSVGElement* parent = Element.Parent();
  return parent && !parent->Items().Empty() && parent->Items()[0] == &Element;
}

// Steps over siblings that are not graphic elements, so they do not come between two elements in a
// follower test. For the first item the loop would start at -1 and does not run.
TSVGGraphicElement* PreviousSibling(const TSVGElement& Element) {
  const TSVGElement* parent = Element.Parent();
  if (!parent) return nullptr;
  const int index = parent->Items().IndexOf(&Element);
  for (int i = index - 1; i >= 0; --i)
    if (auto* g = dynamic_cast<TSVGGraphicElement*>(parent->Items()[i])) return g;
  return nullptr;
}

bool SimpleMatches(const TSVGSimpleSelector& Test, const TSVGGraphicElement& Element) {
  switch (Test.Type) {
    case sttString:
      return Element.SVGTypeName() == Test.Value;
    case sttIDHashChar:
      return Element.ID() == Test.Value;
    case sttClassChar:
      return Element.Classes().IndexOf(Test.Value) >= 0;
    case sttHasAttribute: {
      QString actual;
      if (!WrittenAttribute(Element, Test.Value, actual)) return false;
      // sttNone means that the selector asked for presence alone, so a written but empty attribute
      // matches too.
      return Test.Operator == sttNone || TSVGGraphicElement::MatchAttributeValue(Test.Operator, Test.Operand, actual);
    }
    case sttColonChar:
      if (Test.Operator == sttLanguage) {
        // The language may be a list: with "en, de" each tag is tested against the range and one
        // match is enough.
        const QStringList tags = CleanTokens(SplitText(ContentLanguage(Element), QStringLiteral(", ")));
        return std::any_of(tags.begin(), tags.end(),
                           [&](const QString& tag) { return LanguageRangeMatches(tag, Test.Operand); });
      }
      // Parse stores just two kinds of colon test, so one without the language operator is
      // first-child.
      return IsFirstChild(Element);
    default:
      return false;
  }
}

bool CompoundMatches(const TSVGCompound& Compound, const TSVGGraphicElement& Element) {
  return std::all_of(Compound.Tests.begin(), Compound.Tests.end(),
                     [&](const TSVGSimpleSelector& t) { return SimpleMatches(t, Element); });
}

// Tests Element against compound Index, then looks for an element that fits compound Index - 1.
// The combinator stored in a compound links it to the one on its left. Steps is shared by the
// whole recursion, so it limits the total work of one match and not its depth.
bool MatchFrom(const std::vector<TSVGCompound>& Compounds, std::size_t Index, const TSVGGraphicElement& Element,
               int& Steps) {
  if (++Steps > MaxMatchSteps) return false;
  if (!CompoundMatches(Compounds[Index], Element)) return false;
  if (Index == 0) return true;
  switch (Compounds[Index].Combinator) {
    case sttHasChild: {
      auto* parent = dynamic_cast<const TSVGGraphicElement*>(Element.Parent());
      return parent && MatchFrom(Compounds, Index - 1, *parent, Steps);
    }
    case sttHasFollower: {
      const TSVGGraphicElement* previous = PreviousSibling(Element);
      return previous && MatchFrom(Compounds, Index - 1, *previous, Steps);
    }
    default:
      // A descendant step has to try further ancestors when the nearest fit fails later on. Take
      // "a > b c" for a c inside b inside b inside a: the inner b has no a as its parent, the
      // outer one has, so the second try succeeds. The walk ends at the first ancestor that is not
      // a graphic element.
      for (const TSVGElement* e = Element.Parent(); e; e = e->Parent()) {
        const auto* ancestor = dynamic_cast<const TSVGGraphicElement*>(e);
        if (!ancestor) break;
        if (MatchFrom(Compounds, Index - 1, *ancestor, Steps)) return true;
        // Once the budget is spent each further call fails at once; returning here also ends the
        // ancestor loops of the callers.
        if (Steps > MaxMatchSteps) return false;
      }
      return false;
  }
}

// The rules of the active cascade run, read once for the whole tree.
struct TCompiledRule {
  // Not owned: the pointer comes from the owner's rule list and must stay valid for the whole run.
  TSVGStyle* Style;
  std::optional<TSVGSelector> Selector;
};
// Points at a local vector of the outermost ApplyStyles call and is null outside such a run. Being
// thread-local, it keeps runs on different threads apart.
thread_local const std::vector<TCompiledRule>* ActiveRules = nullptr;

}  // namespace

// Packs the three counts into one number that sorts like the triple: 1 ID, 2 others and 3 names
// give 1002003. The clamp keeps a field from spilling into the next, and the largest result,
// 999999999, still fits a 32-bit int.
int TSVGSpecificity::Packed() const {
  auto field = [](int v) { return std::clamp(v, 0, 999); };
  return field(IDs) * 1000000 + field(Others) * 1000 + field(Names);
}

// A range matches the whole tag or a leading part that ends at a hyphen, ignoring case: "en"
// matches "EN" and "en-US" but not "eng". The size check up front keeps the index in the last line
// within the tag.
bool LanguageRangeMatches(const QString& Tag, const QString& Range) {
  if (Range.isEmpty() || Tag.size() < Range.size()) return false;
  if (!Tag.startsWith(Range, Qt::CaseInsensitive)) return false;
  return Tag.size() == Range.size() || Tag[Range.size()] == u'-';
}

// Builds the compounds from left to right and counts the specificity along the way. One token that
// cannot be used rejects the whole selector, so a partly understood rule is not applied more
// widely than written.
std::optional<TSVGSelector> TSVGSelector::Parse(const QString& Text) {
  TSVGSelectorTokens tokens;
  try {
    tokens = TokenizeSelector(Text);
  } catch (const ESVGException&) {
    return std::nullopt;
  }
  if (tokens.empty()) return std::nullopt;
  TSVGSelector selector;
  std::vector<TSVGCompound>& compounds = selector.FCompounds;
  std::vector<bool> universal;  // per compound: "*" stands in it
  compounds.emplace_back();
  universal.push_back(false);
  TSVGSpecificity& score = selector.FSpecificity;
  auto current = [&]() -> TSVGCompound& { return compounds.back(); };
  // Grows both vectors together, since they share one index. The combinator goes into the new,
  // right-hand compound, where MatchFrom reads it.
  auto startCompound = [&](TSVGSelectorTokenType combinator) {
    compounds.push_back({combinator, {}});
    universal.push_back(false);
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TSVGSelectorToken& token = tokens[i];
    switch (token.TokenType) {
      case sttNone:
        break;
      case sttString:
        current().Tests.push_back(Simple(sttString, token.Value));
        ++score.Names;
        break;
      case sttIDHashChar:
        if (token.Value.isEmpty()) return std::nullopt;
        current().Tests.push_back(Simple(sttIDHashChar, token.Value));
        ++score.IDs;
        break;
      case sttClassChar:
        if (token.Value.isEmpty()) return std::nullopt;
        current().Tests.push_back(Simple(sttClassChar, token.Value));
        ++score.Others;
        break;
      case sttHasAttribute: {
        if (token.Value.isEmpty()) return std::nullopt;
        TSVGSimpleSelector test = Simple(sttHasAttribute, token.Value);
        // The comparison arrives as a token of its own after the attribute name. It must be
        // consumed here, because the default case rejects a value test that stands alone.
        if (i + 1 < tokens.size() && IsValueTest(tokens[i + 1].TokenType)) {
          test.Operator = tokens[i + 1].TokenType;
          test.Operand = tokens[i + 1].Value;
          ++i;
        }
        current().Tests.push_back(test);
        ++score.Others;
        break;
      }
      case sttColonChar:
        // ":lang" needs the language token that follows it; without one it falls through to the
        // rejection below.
        if (token.Value == QLatin1String("lang") && i + 1 < tokens.size() && tokens[i + 1].TokenType == sttLanguage) {
          TSVGSimpleSelector test = Simple(sttColonChar, token.Value);
          test.Operator = sttLanguage;
          test.Operand = Trim(tokens[i + 1].Value);
          current().Tests.push_back(test);
          ++i;
        } else if (token.Value == QLatin1String("first-child")) {
          current().Tests.push_back(Simple(sttColonChar, token.Value));
        } else {
          // A state (hover, focus ...) or a pseudo-class we do not know:
          // never true for a drawing.
          return std::nullopt;
        }
        ++score.Others;
        break;
      case sttUniversalChar:
        // After a complete compound, "*" is the next compound of a
        // descendant step.
        if (!current().Tests.empty() || universal.back()) startCompound(sttHasDescendant);
        universal.back() = true;
        break;
      case sttHasDescendant:
      case sttHasChild:
      case sttHasFollower:
        // Rejects a combinator with nothing on its left, as in "> a" or "a > > b".
        if (current().Tests.empty() && !universal.back()) return std::nullopt;
        startCompound(token.TokenType);
        // The combinator token can carry the type name that follows it, which then counts like a
        // name token of its own.
        if (!token.Value.isEmpty()) {
          current().Tests.push_back(Simple(sttString, token.Value));
          ++score.Names;
        }
        break;
      default:
        return std::nullopt;  // a value test without an attribute, a stray language
    }
  }
  // A trailing combinator, as in "a >", leaves a compound without tests. CompoundMatches would
  // accept any element for it, so it is allowed only where "*" was written.
  for (std::size_t c = 0; c < compounds.size(); ++c)
    if (compounds[c].Tests.empty() && !universal[c]) return std::nullopt;
  if (compounds.size() > MaxCompounds) return std::nullopt;
  return selector;
}

bool TSVGSelector::Matches(const TSVGGraphicElement& Element) const {
  // Without this check the size minus one below would wrap around for an empty selector.
  if (FCompounds.empty()) return false;
  int steps = 0;
  return MatchFrom(FCompounds, FCompounds.size() - 1, Element, steps);
}

// ---- the graphic element's part -------------------------------------------------------------

bool TSVGGraphicElement::MatchSelector(const TSVGSelector& Selector) { return Selector.Matches(*this); }

// Returns -1 when the text does not parse or does not match. A result of 0 is a match, as for "*",
// so callers must test for a negative value.
int TSVGGraphicElement::Matches(const QString& Selector) {
  const std::optional<TSVGSelector> selector = TSVGSelector::Parse(Selector);
  if (!selector || !selector->Matches(*this)) return -1;
  return selector->Specificity().Packed();
}

bool TSVGGraphicElement::MatchAttributeValue(TSVGSelectorTokenType TokenType, const QString& Expected,
                                             const QString& Actual) {
  switch (TokenType) {
    case sttExactMatch:
      return Actual == Expected;
    case sttContainsWord: {
      // The actual value is split at white space, so an operand that is empty or contains a space
      // can never equal one of its words.
      if (Expected.isEmpty() || Expected.contains(u' ')) return false;
      const QStringList words = CleanTokens(SplitText(Actual, QStringLiteral(" \t\r\n")));
      return words.contains(Expected);
    }
    case sttDashMatch:
      // The hyphen is part of the comparison: "en" accepts "en" and "en-US" but not "english".
      return Actual == Expected || Actual.startsWith(Expected + u'-');
    case sttPrefixMatch:
      // An empty operand is refused here and in the next two cases, because each string starts
      // with, ends with and contains the empty string.
      return !Expected.isEmpty() && Actual.startsWith(Expected);
    case sttSuffixMatch:
      return !Expected.isEmpty() && Actual.endsWith(Expected);
    case sttSubstringMatch:
      return !Expected.isEmpty() && Actual.contains(Expected);
    default:
      return false;
  }
}

// Sorts each entry of the element's own style into one of two layers. With the attribute
// fill="red", an own value of red goes below the rules; an own value of blue goes above them, as
// does any property that the style attribute names.
void TSVGGraphicElement::SplitOwnStyle(TSVGStyle& BelowRules, TSVGStyle& AboveRules) const {
  const TStrings& own = FStyle.StyleValues();
  const TStrings& attributes = FAttributeStyle.StyleValues();
  const TStrings& styleAttribute = FInlineStyle.StyleValues();
  BelowRules.StyleValues().BeginUpdate();
  AboveRules.StyleValues().BeginUpdate();
  for (int i = 0; i < own.Count(); ++i) {
    const QString name = own.Names(i);
    const int attribute = attributes.IndexOfName(name);
    const bool asWritten = attribute >= 0 && styleAttribute.IndexOfName(name) < 0 &&
                           attributes.ValueFromIndex(attribute) == own.ValueFromIndex(i);
    (asWritten ? BelowRules : AboveRules).StyleValues().Add(own.Strings(i));
  }
  BelowRules.StyleValues().EndUpdate();
  AboveRules.StyleValues().EndUpdate();
}

void TSVGGraphicElement::ApplyStyles() {
  // The outermost call reads the owner's rules once for the whole tree.
  std::vector<TCompiledRule> compiled;
  const std::vector<TCompiledRule>* const outer = ActiveRules;
  // A nested call finds the list already set and reuses it. Without an owner document there are no
  // rules, and just the element's own styles are applied.
  if (!outer && OwnerDocument()) {
    ISVGOwner* owner = OwnerDocument();
    compiled.reserve(static_cast<std::size_t>(std::max(0, owner->StyleRuleCount())));
    for (int i = 0; i < owner->StyleRuleCount(); ++i) {
      TSVGStyle* rule = owner->StyleRule(i);
      if (rule) compiled.push_back({rule, TSVGSelector::Parse(rule->Name())});
    }
    ActiveRules = &compiled;
  }
  // Puts the previous pointer back on every way out, exceptions included. It is declared after the
  // vector and so destroyed before it, which keeps ActiveRules from outliving the rules it points
  // to.
  struct TRestore {
    const std::vector<TCompiledRule>* saved;
    ~TRestore() { ActiveRules = saved; }
  } restore{outer};

  BeginUpdate();
  try {
    // Presentation attributes rank below every rule, the "style" attribute
    // above; rules by specificity, equal ones in source order (last wins).
    struct TMatched {
      TSVGSpecificity Score;
      std::size_t Order;
      TSVGStyle* Style;
    };
    std::vector<TMatched> matched;
    if (ActiveRules) {
      for (std::size_t i = 0; i < ActiveRules->size(); ++i) {
        const TCompiledRule& rule = (*ActiveRules)[i];
        if (!rule.Style->Enabled() || !rule.Selector || !rule.Selector->Matches(*this)) continue;
        matched.push_back({rule.Selector->Specificity(), i, rule.Style});
      }
    }
    // Styles are applied in this order, so a later one overrides. The sort must be stable to keep
    // source order among equals: rules ".a", "#b", ".c" are applied as ".a", ".c", "#b".
    std::stable_sort(matched.begin(), matched.end(),
                     [](const TMatched& a, const TMatched& b) { return a.Score < b.Score; });
    // After an edit the own style replaces the two written sources, split so that changed values
    // still win over the rules.
    if (FStyleEdited) {
      TSVGStyle below, above;
      SplitOwnStyle(below, above);
      ApplyStyle(below);
      for (const TMatched& m : matched) ApplyStyle(*m.Style);
      ApplyStyle(above);
    } else {
      ApplyStyle(FAttributeStyle);
      for (const TMatched& m : matched) ApplyStyle(*m.Style);
      ApplyStyle(FInlineStyle);
    }
    // Runs while ActiveRules is still set and the update is still open, so ApplyStyles calls made
    // from here share the parsed rules.
    TSVGElement::ApplyStyles();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---- effective properties as style text ------------------------------------------------------

void TSVGGraphicElement::AssignTo(TPersistent* Dest) const {
  auto* style = dynamic_cast<TSVGStyle*>(Dest);
  if (!style) {
    TSVGElement::AssignTo(Dest);
    return;
  }
  // Resolution updates caches only; the element's values stay as they are.
  auto* self = const_cast<TSVGGraphicElement*>(this);
  TSVGBrush& brush = self->Brush();
  TSVGPen& pen = self->Pen();
  TSVGFont& font = self->Font();
  // Properties in this set are left out of the text, so inherited values do not become the
  // element's own.
  const TSVGStyleProperties inherits = FInherits;
  auto put = [&](TSVGStyleProperty p, const QString& text) {
    if (!inherits.Contains(p)) style->SetStyleProp(p, text);
  };
  // Nine significant digits are enough to read a float back unchanged.
  auto number = [](double v) { return QString::number(v, 'g', 9); };
  auto url = [](const QString& id) { return QStringLiteral("url(#%1)").arg(id); };
  const TRectF clip = self->ClipRect();
  // The order is top, right, bottom, left, as in the CSS rect() notation.
  put(ipClip, QStringLiteral("rect(%1 %2 %3 %4)")
                  .arg(number(clip.Top), number(clip.Right), number(clip.Bottom), number(clip.Left)));
  if (!FClipURI.isEmpty()) put(ipClipPath, url(FClipURI));
  put(ipClipRule, FillRuleName(ClipRule()));
  put(ipColor, ColorToText(static_cast<std::int32_t>(brush.Color())));
  put(ipColorInterpolation, ColorInterpolationName(FColorInterpolation));
  put(ipColorRendering, ColorRenderingName(FColorRendering));
  put(ipCursor, CursorName(CursorToCursorIndex(Cursor())));
  put(ipDisplay, FDisplayed && Visible() ? QStringLiteral("visible") : QStringLiteral("hidden"));
  put(ipFill, brush.URI().isEmpty() ? ColorToText(static_cast<std::int32_t>(brush.Color())) : url(brush.URI()));
  put(ipFillOpacity, number(brush.Opacity()));
  put(ipFillRule, FillRuleName(FillRule()));
  put(ipFontFamily, font.Name());
  {
    QString size;
    // A size with a keyword is written as that keyword. Otherwise it is compared with the
    // parent's: with a parent of 20, a size of 24 becomes "larger". The comparison is exact, so a
    // size slightly off is written as a number.
    if (FontSizeToIndex(font.Size()) != 0) {
      size = FontSizeName(FontSizeToIndex(font.Size()));
    } else if (TSVGGraphicElement* parent = GetGraphicParent()) {
      const float parentSize = parent->Font().Size();
      if (parentSize * 1.2f == font.Size())
        size = QStringLiteral("larger");
      else if (parentSize / 1.2f == font.Size())
        size = QStringLiteral("smaller");
    }
    put(ipFontSize, size.isEmpty() ? number(font.Size()) : size);
  }
  if (font.Style().Contains(fsItalic)) put(ipFontStyle, QStringLiteral("italic"));
  if (font.Style().Contains(fsBold)) put(ipFontWeight, QStringLiteral("bold"));
  if (!MarkerEndURI().isEmpty()) put(ipMarkerEnd, url(MarkerEndURI()));
  if (!MarkerMidURI().isEmpty()) put(ipMarkerMid, url(MarkerMidURI()));
  if (!MarkerStartURI().isEmpty()) put(ipMarkerStart, url(MarkerStartURI()));
  // One opacity can stand for fill and stroke only when both are equal; with 0.5 and 0.8 just the
  // two separate properties are written.
  if (pen.Opacity() == brush.Opacity()) put(ipOpacity, number(brush.Opacity()));
  put(ipOverflow, Overflow() ? QStringLiteral("visible") : QStringLiteral("hidden"));
  put(ipStroke, pen.URI().isEmpty() ? ColorToText(static_cast<std::int32_t>(pen.Color())) : url(pen.URI()));
  {
    QStringList dashes;
    for (const float d : pen.DashArray()) dashes << number(d);
    put(ipStrokeDasharray, dashes.join(u','));
  }
  put(ipStrokeDashOffset, number(pen.DashOffset()));
  put(ipStrokeLinecap, pen.EndCap() == 1   ? QStringLiteral("square")
                       : pen.EndCap() == 2 ? QStringLiteral("round")
                                           : QStringLiteral("butt"));
  put(ipStrokeLineJoin, pen.Join() == sjBevel   ? QStringLiteral("bevel")
                        : pen.Join() == sjRound ? QStringLiteral("round")
                                                : QStringLiteral("miter"));
  put(ipStrokeOpacity, number(pen.Opacity()));
  put(ipStrokeWidth, number(pen.Thickness()) + (pen.ThicknessIsPercent ? QStringLiteral("%") : QString()));
  put(ipTextAnchor, TextAnchorName(TextAlignToAnchorIndex(FTextAlign)));
  QString decoration;
  // A single keyword is written, the first that applies in this order: a font with both overline
  // and underline gives "overline".
  if (font.ExtendStyles().Contains(fsOverline))
    decoration = QStringLiteral("overline");
  else if (font.ExtendStyles().Contains(fsBlink))
    decoration = QStringLiteral("blink");
  else if (font.Style().Contains(fsUnderline))
    decoration = QStringLiteral("underline");
  else if (font.Style().Contains(fsStrikeOut))
    decoration = QStringLiteral("line-through");
  if (!decoration.isEmpty()) put(ipTextDecoration, decoration);
}

}  // namespace mevane
