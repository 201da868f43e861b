/*
 * Turns the text of keyword properties into enums, flags, style sets and numbers. Most parsers
 * trim the text and hand it to TakeInherit first: when that returns false, the caller's Default is
 * the answer, otherwise the text is matched against keywords or passed to a lookup. Parsers
 * without an Inherit argument call their lookup directly and turn its "none" value into Default.
 * Font sizes also use the unit splitting and the finite check of the length parsers.
 */
#include "svg/values/svgkeywords.h"

#include <cmath>

#include "graphics/geometry/numberformat.h"
#include "svg/values/svglengths.h"
#include "svg/values/svgtokens.h"

namespace mevane {

namespace {

// Splits a font-family list at the commas outside quotes.
QStringList SplitFamilies(const QString& text) {
  // The quotes stay in each entry for Unquote to strip later: 'A, B', serif gives the entries 'A,
  // B' and serif with its leading blank. An unclosed quote takes the rest of the text into one
  // entry, and empty entries are kept.
  QStringList families;
  QString current;
  QChar quote;
  for (const QChar c : text) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u',') {
      families.append(current);
      current.clear();
      continue;
    }
    current += c;
  }
  families.append(current);
  return families;
}

// Removes one matching pair of quotes and the blanks inside it. The size test keeps a lone quote
// character from counting as both ends.
QString Unquote(const QString& text) {
  QString t = Trim(text);
  if (t.size() >= 2 && (t.front() == u'"' || t.front() == u'\'') && t.back() == t.front())
    t = Trim(t.mid(1, t.size() - 2));
  return t;
}


}  // namespace

namespace {
// A keyword read by Lookup; the default for empty text and for "inherit",
// which also sets Inherit.
template <typename T>
T ParseKeyword(const QString& Text, T Default, bool& Inherit, T (*Lookup)(const QString&)) {
  // Default is used only when TakeInherit returns false; whatever Lookup gives for a word it does
  // not know is returned as it is.
  const QString text = Trim(Text);
  return TakeInherit(text, Inherit) ? Lookup(text) : Default;
}
}  // namespace

TSVGColorInterpolation ParseColorInterpolation(const QString& Text, TSVGColorInterpolation Default, bool& Inherit) {
  return ParseKeyword(Text, Default, Inherit, StrToColorInterpolation);
}

TSVGColorRendering ParseColorRendering(const QString& Text, TSVGColorRendering Default, bool& Inherit) {
  return ParseKeyword(Text, Default, Inherit, StrToColorRendering);
}

TSVGShapeRendering ParseShapeRendering(const QString& Text, TSVGShapeRendering Default, bool& Inherit) {
  return ParseKeyword(Text, Default, Inherit, StrToShapeRendering);
}

TSVGTextRendering ParseTextRendering(const QString& Text, TSVGTextRendering Default, bool& Inherit) {
  return ParseKeyword(Text, Default, Inherit, StrToTextRendering);
}

TSVGFillRule ParseFillRule(const QString& Text, TSVGFillRule Default, bool& Inherit) {
  return ParseKeyword(Text, Default, Inherit, StrToFillRule);
}

// "start" has no test of its own: it shares the leading result with every other word that is not
// matched here.
TSVGTextAlign ParseTextAnchor(const QString& Text, TSVGTextAlign Default, bool& Inherit) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  if (text == QLatin1String("middle")) return staCenter;
  if (text == QLatin1String("end")) return staTrailing;
  return staLeading;
}

// "butt" and unmatched words give 0, the flat cap; Default does not come back once TakeInherit has
// accepted the text.
std::uint8_t ParseLineCap(const QString& Text, std::uint8_t Default, bool& Inherit) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  if (text == QLatin1String("round")) return 2;
  if (text == QLatin1String("square")) return 1;
  return 0;
}

TGPStrokeJoin ParseLineJoin(const QString& Text, TGPStrokeJoin Default, bool& Inherit) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  if (text == QLatin1String("bevel")) return sjBevel;
  if (text == QLatin1String("round")) return sjRound;
  return sjMiter;
}

// Only "visible" gives true, so "hidden", "scroll" and "auto" all count as not visible. The
// comparison is case-sensitive.
bool ParseOverflow(const QString& Text, bool Default, bool& Inherit) {
  const QString text = Trim(Text);
  return TakeInherit(text, Inherit) ? text == QLatin1String("visible") : Default;
}

bool ParseVisibility(const QString& Text, bool Default, bool& Inherit) {
  const QString text = Trim(Text);
  return TakeInherit(text, Inherit) ? text == QLatin1String("visible") : Default;
}

// The test runs the other way from ParseVisibility: everything except "none" is displayed, so
// "inline", "block" and unknown words give true.
bool ParseDisplay(const QString& Text, bool Default, bool& Inherit) {
  const QString text = Trim(Text);
  return TakeInherit(text, Inherit) ? text != QLatin1String("none") : Default;
}

// Only the italic flag is decided here; the other styles in Default, such as bold, pass through.
// Default is a copy, so the caller's own set does not change.
TFontStyles ParseFontStyle(const QString& Text, TFontStyles Default, bool& Inherit) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  if (text == QLatin1String("italic") || text == QLatin1String("oblique")) return Default.Include(fsItalic);
  return Default.Exclude(fsItalic);
}

TFontStyles ParseFontWeight(const QString& Text, TFontStyles Default, bool& Inherit) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  const int index = StrToFontWeightIndex(text);
  // 1 normal, 2 bold, 3 bolder, 4 lighter, 5 .. 13 the weights 100 .. 900.
  if (index == 2 || index == 3 || index >= 9) return Default.Include(fsBold);
  // The split lies between 400 (index 8, not bold) and 500 (index 9, bold). "bolder" and "lighter"
  // simply set or clear the flag, whatever Default held. An index outside these ranges leaves
  // Default as it is.
  if (index == 1 || index == 4 || (index >= 5 && index <= 8)) return Default.Exclude(fsBold);
  return Default;
}

std::int16_t ParseCursor(const QString& Text, std::int16_t Default, bool& Inherit) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  QString keyword = text;
  // For url("a.cur"), pointer the lookup gets the last entry, pointer. A comma inside the address
  // does no harm, as the pieces before the last are dropped. Text with any other start is looked
  // up whole.
  if (StartsText(text, QLatin1String("url(\""))) {
    const QStringList items = CleanTokens(SplitText(text, QStringLiteral(",")));
    keyword = items.isEmpty() ? QString() : items.back();
  }
  return CursorValue(StrToCursorIndex(keyword));
}

QString ParseFontFamily(const QString& Text, const QString& Default, bool& Inherit) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  // The first family of the list is the one asked for: the font layer
  // substitutes a family it does not have, so later ones would never count.
  for (const QString& entry : SplitFamilies(text)) {
    // Unquoting comes before the generic lookup, so a quoted generic name is treated like a bare
    // one. Entries that are empty after it are skipped, and a list with nothing else gives
    // Default.
    const QString family = Unquote(entry);
    if (family.isEmpty()) continue;
    const QString substitute = GenericFamilySubstitute(family);
    return substitute.isEmpty() ? family : substitute;
  }
  return Default;
}

float ParseFontSize(const QString& Text, bool& Inherit, const TSVGUnitFactors& Factors, float ParentSize,
                    float Default) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  QString number;
  // The unit is cut off first, so "12px" leaves "12" to be matched as a keyword and then read as a
  // number.
  TSVGUnit unit = SplitUnit(text, number);
  float size = Default;
  if (const int index = StrToFontSizeIndex(number); index != 0) {
    size = FontSizeValue(index);
    // A keyword size is complete in itself, so any unit split from the text is dropped before the
    // factor is applied.
    unit = suNone;
  } else if (number == QLatin1String("larger")) {
    // "larger" and "smaller" are steps of 1.2 from the parent's size: 10 becomes 12, and 12
    // becomes 10.
    size = ParentSize * 1.2f;
    unit = suNone;
  } else if (number == QLatin1String("smaller")) {
    size = ParentSize / 1.2f;
    unit = suNone;
  } else {
    TryStrToFloat(number, size);
  }
  // A product that overflows to infinity, or is not a number, gives Default instead.
  return Finite(size * Factors[unit], Default);
}

// muNone is the lookup's mark for no match, so it is never returned unless Default itself is
// muNone. The two parsers below follow the same pattern.
TSVGMarkerUnit ParseMarkerUnits(const QString& Text, TSVGMarkerUnit Default) {
  const TSVGMarkerUnit value = StrToMarkerUnit(Trim(Text));
  return value == muNone ? Default : value;
}

TSVGCoordinateSystemUnit ParseCoordinateUnits(const QString& Text, TSVGCoordinateSystemUnit Default) {
  const TSVGCoordinateSystemUnit value = StrToCoordinateUnit(Trim(Text));
  return value == csuNone ? Default : value;
}

TSVGGradientSpread ParseSpreadMethod(const QString& Text, TSVGGradientSpread Default) {
  const TSVGGradientSpread value = StrToGradientSpread(Trim(Text));
  return value == gsNone ? Default : value;
}

// The default branch takes staTrailing together with any value not named above, so every input has
// a result.
TGPStringAlignment TextAlignToStringAlignment(TSVGTextAlign Align) {
  switch (Align) {
    case staLeading:
      return saLeading;
    case staCenter:
      return saCenter;
    default:
      return saTrailing;
  }
}

}  // namespace mevane
