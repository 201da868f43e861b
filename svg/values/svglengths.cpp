/*
 * Reads a length by splitting off its unit, converting the number and multiplying it by that
 * unit's factor. The percentage parsers handle a trailing "%" themselves, without the factors, and
 * pass other text to StrToLength. Overloads with an Inherit argument settle empty text and
 * "inherit" first, then call the plain form. Results go through Finite, so an overflow ends as the
 * default.
 */
#include "svg/values/svglengths.h"

#include <cmath>

#include "graphics/geometry/numberformat.h"
#include "svg/values/svgtokens.h"

namespace mevane {

TSVGUnit SplitUnit(const QString& text, QString& number) {
  const TSVGUnit unit = text.size() > 1 ? StrToSVGUnit(QStringView(text).right(2)) : suNone;
  // The number of characters to cut: "50%" loses one and "12px" two, while a text without a known
  // unit stays whole.
  const qsizetype keyword = unit == suNone ? 0 : unit == suPercent ? 1 : 2;
  number = text.left(text.size() - keyword);
  return unit;
}

float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }


float StrToLength(const QString& Text, const TSVGUnitFactors& Factors, float Default) {
  const QString text = Trim(Text);
  if (text.isEmpty()) return Default;
  QString number;
  const TSVGUnit unit = SplitUnit(text, number);
  float value = Default;
  // Infinity becomes a large finite number; a real infinity would be turned into Default by Finite
  // below.
  if (SameText(number, QLatin1String("infinity")))
    value = 100000000.0f;
  else if (SameText(number, QLatin1String("-infinity")))
    value = -100000000.0f;
  else
    TryStrToFloat(number, value);
  return Finite(value * Factors[unit], Default);
}

float ParseLength(const QString& Text, bool& Inherit, const TSVGUnitFactors& Factors, float Default) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  return StrToLength(text, Factors, Default);
}

float ParseLengthOrPercent(const QString& Text, const TSVGUnitFactors& Factors, float Default, float Lower,
                           float Upper) {
  const QString text = Trim(Text);
  if (text.isEmpty()) return Default;
  if (!text.endsWith(u'%')) return StrToLength(text, Factors, Default);
  float v = 0;
  if (!TryStrToFloat(text.chopped(1), v)) return Default;
  // With bounds 10 and 30, "50%" gives 10 + 20 * 50 / 100 = 20. Nothing is clamped: "150%" of 0 ..
  // 1 gives 1.5.
  return Finite(Lower + (Upper - Lower) * v / 100.0f, Default);
}

float ParseLengthOrPercent(const QString& Text, bool& Inherit, const TSVGUnitFactors& Factors, float Default,
                           float Lower, float Upper) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  return ParseLengthOrPercent(text, Factors, Default, Lower, Upper);
}

float ParseLengthOrFraction(const QString& Text, bool& IsPercent, const TSVGUnitFactors& Factors, float Default) {
  const QString text = Trim(Text);
  if (text.isEmpty()) return Default;
  // Set only for text that is not empty; otherwise the caller's IsPercent stays as it was.
  IsPercent = text.endsWith(u'%');
  if (!IsPercent) return StrToLength(text, Factors, Default);
  float v = 0;
  if (!TryStrToFloat(text.chopped(1), v)) return Default;
  return Finite(v / 100.0f, Default);
}

float ParseLengthOrFraction(const QString& Text, bool& Inherit, bool& IsPercent, const TSVGUnitFactors& Factors,
                            float Default) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  return ParseLengthOrFraction(text, IsPercent, Factors, Default);
}

}  // namespace mevane
