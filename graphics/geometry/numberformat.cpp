/*
 * Reads Singles from text and writes doubles as text, with the separators taken from the settings
 * argument rather than from any locale. Reading rewrites the text into plain characters, checks
 * its shape, and then converts it. Writing splits a picture into sections, parses them into
 * tokens, rounds the value as a string of decimal digits and lays those digits over the tokens of
 * the chosen section. Rounding has to come before rendering, because rendering places digits but
 * never rounds them. No state is kept between calls.
 */
#include "graphics/geometry/numberformat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace mevane {

const TFormatSettings InvariantFormat{};

namespace {

// ---- reading -------------------------------------------------------------

// The decimal order of magnitude of a validated number text without sign:
// positive when its value is at least 1, used to tell overflow from underflow.
long long DecimalOrder(std::string_view text) {
  // Counting starts at the first non-zero digit, so leading zeros add no order: "007" gives 1,
  // "120.5" gives 3 and "0.004" gives -2.
  long long digitsBeforePoint = 0;
  long long leadingFractionZeros = 0;
  bool seenPoint = false, seenNonZero = false;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    const char c = text[i];
    if (c == '.') {
      seenPoint = true;
    } else if (!seenPoint) {
      if (c != '0' || seenNonZero) ++digitsBeforePoint, seenNonZero = true;
    } else if (!seenNonZero) {
      if (c == '0')
        ++leadingFractionZeros;
      else
        seenNonZero = true;
    }
  }
  long long exponent = 0;
  if (i < text.size()) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // The cap keeps an exponent with very many digits from overflowing. The caller looks only at
    // the sign of the sum, which the cap leaves intact for any mantissa of ordinary length.
    for (; i < text.size(); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000000LL);
    if (negative) exponent = -exponent;
  }
  return (digitsBeforePoint > 0 ? digitsBeforePoint : -leadingFractionZeros) + exponent;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// [sign]digits[.digits][(e|E)[sign]digits] with at least one mantissa digit.
bool IsNumberText(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // Digits on both sides of the point share one count, so "5." and ".5" pass while "." and "+"
  // fail.
  std::size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == s.size();
}

}  // namespace

bool TryStrToFloat(QStringView Text, float& Value, const TFormatSettings& Settings) {
  std::string s;
  s.reserve(static_cast<std::size_t>(Text.size()));
  for (const QChar qc : Text) {
    const char16_t c = qc.unicode();
    // The separator is tested first: with ',' as separator "1,5" reads as 1.5 and "1.5" is
    // refused. The 0x80 test must come before the narrowing cast, which would otherwise turn
    // U+0131 into the digit '1'.
    if (c == Settings.DecimalSeparator)
      s += '.';
    else if (c == u'.' || c >= 0x80)
      return false;
    else
      s += static_cast<char>(c);
  }
  // Only spaces are trimmed; a tab stays in and fails the shape check. Empty or blank text ends
  // here, and the shape check then refuses a lone sign, so number[0] and body are usable below.
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const std::string_view number = std::string_view(s).substr(first, s.find_last_not_of(' ') - first + 1);
  if (!IsNumberText(number)) return false;

  const bool negative = number[0] == '-';
  // from_chars accepts no leading '+', so the sign is cut off here and applied at the end; "-0"
  // therefore reads as negative zero.
  const std::string_view body = number.substr((number[0] == '+' || number[0] == '-') ? 1 : 0);
  float result = 0;
  // Converting straight to float rounds once. A detour through double would round twice and could
  // land on the neighbouring Single.
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), result);
  // from_chars reports too large and too small with the same error and leaves result as it was, so
  // the order decides: "1e39" has order 40 and fails, "1e-50" has order -49 and becomes 0.
  if (ec == std::errc::result_out_of_range) {
    if (DecimalOrder(body) > 0) return false;  // beyond single precision
    result = 0;                                // below it: reads as zero
  } else if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(result)) {
    return false;
  }
  Value = negative ? -result : result;
  return true;
}

float StrToFloat(QStringView Text, const TFormatSettings& Settings) {
  float value = 0;
  if (!TryStrToFloat(Text, value, Settings))
    throw EConvertError(FormatMessage("'%s' is not a valid floating point value", Text.toUtf8().constData()));
  return value;
}

namespace {

// ---- writing -------------------------------------------------------------

// A decimal value 0.Digits x 10^Exponent; Digits has no trailing zeros and
// is empty for zero.
struct TDecimal {
  std::string Digits;
  int Exponent = 0;
};

// Forty significant digits, correctly rounded: far more than a double holds,
// so the half-away-from-zero rounding below sees the value's own digits and
// no tie that an earlier rounding made up.
TDecimal ToDecimal(double value) {
  char buffer[96];
  // 2.675 is stored as 2.67499999999999982..., and this many digits show it, so two fraction
  // digits give 2.67. The value must be finite, because the code below relies on finding an
  // exponent; GeneralFormat and FormatFloat sort out the rest beforehand.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 39);
  const std::string text(buffer, result.ptr);
  TDecimal d;
  const std::size_t e = text.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (IsDigit(text[i])) d.Digits += text[i];
  // The text has its point after the first digit, TDecimal before it, hence the + 1: 12.5 is
  // 1.25e+01 in the text and gets Exponent 2.
  d.Exponent = std::atoi(text.c_str() + e + 1) + 1;
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  if (d.Digits.empty()) d.Exponent = 0;
  return d;
}

// Keeps `keep` leading digits, rounding half away from zero.
void RoundDigits(TDecimal& d, long long keep) {
  if (keep >= static_cast<long long>(d.Digits.size())) return;
  // The cut lies to the left of the tenths of the digit string: 0.004 at one fraction digit has
  // Exponent -2 and keep -1, which is less than half a unit and so becomes zero.
  if (keep < 0) {
    d = {};
    return;
  }
  // The first dropped digit alone settles the direction. With keep 0 a value can still round up:
  // 0.5 without fraction digits becomes "1" with Exponent 1.
  const bool up = d.Digits[static_cast<std::size_t>(keep)] >= '5';
  d.Digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    std::size_t i = d.Digits.size();
    while (i > 0 && d.Digits[i - 1] == '9') d.Digits[--i] = '0';
    // The carry ran through every kept digit: "996" cut to two becomes "00", then "100" with
    // Exponent one higher, and the zeros are stripped below.
    if (i == 0) {
      d.Digits.insert(d.Digits.begin(), '1');
      ++d.Exponent;
    } else {
      ++d.Digits[i - 1];
    }
  }
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  if (d.Digits.empty()) d.Exponent = 0;
}

QString DecimalPointText(const TFormatSettings& s) { return QString(QChar(s.DecimalSeparator)); }

// The general form: up to fifteen significant digits, fixed or with an
// exponent, used for values a picture cannot hold.
QString GeneralFormat(double value, const TFormatSettings& settings) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  TDecimal d = ToDecimal(value);
  RoundDigits(d, 15);
  if (d.Digits.empty()) return QStringLiteral("0");
  QString out = value < 0 ? QStringLiteral("-") : QString();
  const QString digits = QString::fromLatin1(d.Digits.c_str());
  // Exponent counts the digits before the point, so 1E15 (Exponent 16) already takes the exponent
  // form, while 0.0001 (Exponent -3) is still written out.
  if (d.Exponent > 15 || d.Exponent < -3) {
    out += digits.left(1);
    if (digits.size() > 1) out += DecimalPointText(settings) + digits.mid(1);
    out += QStringLiteral("E%1").arg(d.Exponent - 1);
  } else if (d.Exponent <= 0) {
    out += QStringLiteral("0") + DecimalPointText(settings) + QString(-d.Exponent, QLatin1Char('0')) + digits;
  } else {
    // Trailing zeros were stripped from Digits, so 1200 arrives as "12" with Exponent 4 and is
    // padded back here.
    out += digits.left(d.Exponent).leftJustified(d.Exponent, QLatin1Char('0'));
    if (digits.size() > d.Exponent) out += DecimalPointText(settings) + digits.mid(d.Exponent);
  }
  return out;
}

struct TToken {
  enum Kind { Literal, IntDigit, Point, FracDigit, Exponent } kind;
  QString text = {};     // Literal
  bool zero = false;     // IntDigit / FracDigit: "0" rather than "#"
  QChar expLetter = {};  // Exponent
  bool expAlwaysSign = false;
  int expDigits = 0;
};

struct TSection {
  std::vector<TToken> tokens;
  int intDigits = 0, fracDigits = 0;
  int minInt = 0, minFrac = 0;
  bool grouping = false, scientific = false, empty = true;
};

// A ';' inside quotes does not split. The quotes stay in the pieces because ParseSection needs
// them to recognise the literal text. There is at least one piece, even for an empty format, so
// FormatFloat may index the first section.
std::vector<QString> SplitSections(const QString& format) {
  std::vector<QString> sections(1);
  QChar quote;
  for (const QChar c : format) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u';') {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

// Walks the section once, collecting tokens and counts. "#,##0.0#" yields four integer and two
// fraction placeholders, grouping on, minInt 1 and minFrac 1. The comma leaves no token of its
// own.
TSection ParseSection(const QString& text) {
  TSection s;
  s.empty = text.isEmpty();
  bool afterPoint = false;
  int firstZeroInt = -1, lastZeroFrac = -1;
  auto literal = [&s](const QString& t) {
    if (!s.tokens.empty() && s.tokens.back().kind == TToken::Literal)
      s.tokens.back().text += t;
    else
      s.tokens.push_back({TToken::Literal, t});
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'"' || c == u'\'') {
      // A quote without a partner runs to the end of the section.
      const qsizetype close = text.indexOf(c, i + 1);
      const qsizetype end = close < 0 ? text.size() : close;
      literal(text.mid(i + 1, end - i - 1));
      i = end;
    } else if (c == u'0' || c == u'#') {
      if (s.scientific) {
        literal(c);
      } else if (afterPoint) {
        if (c == u'0') lastZeroFrac = s.fracDigits;
        s.tokens.push_back({TToken::FracDigit, {}, c == u'0'});
        ++s.fracDigits;
      } else {
        if (c == u'0' && firstZeroInt < 0) firstZeroInt = s.intDigits;
        s.tokens.push_back({TToken::IntDigit, {}, c == u'0'});
        ++s.intDigits;
      }
    } else if (c == u'.' && !afterPoint && !s.scientific) {
      afterPoint = true;
      s.tokens.push_back({TToken::Point});
    } else if (c == u'.') {
      // Only the first point counts.
    } else if (c == u',' && !s.scientific) {
      s.grouping = true;
    } else if ((c == u'E' || c == u'e') && i + 1 < text.size() && (text[i + 1] == u'+' || text[i + 1] == u'-') &&
               !s.scientific) {
      TToken t{TToken::Exponent};
      t.expLetter = c;
      t.expAlwaysSign = text[i + 1] == u'+';
      // Skips the letter and the sign, then counts zeros as the minimum exponent width. The step
      // back below offsets the loop's own increment.
      i += 2;
      while (i < text.size() && text[i] == u'0' && t.expDigits < 4) ++t.expDigits, ++i;
      --i;
      s.tokens.push_back(t);
      s.scientific = true;
    } else {
      literal(c);
    }
  }
  // Zeros are required from the leftmost "0" up to the point and from the point to the rightmost
  // "0": "0##" asks for three integer digits, ".#0" for two fraction digits.
  s.minInt = firstZeroInt < 0 ? 0 : s.intDigits - firstZeroInt;
  s.minFrac = lastZeroFrac + 1;
  return s;
}

QString Render(const TSection& s, const TDecimal& d, int shownExponent, const TFormatSettings& settings) {
  // Integer and fraction digits of 0.Digits x 10^Exponent (scientific: the
  // caller has already moved the exponent into shownExponent).
  std::string intPart, fracPart;
  // "12345" with Exponent 3 splits into "123" and "45", "12" with Exponent 4 gives "1200", and "5"
  // with Exponent -1 gives the fraction "05". A value below 1 has no integer digits, so "#.0"
  // shows 0.5 as ".5".
  if (d.Exponent > 0) {
    intPart = d.Digits.substr(0, std::min<std::size_t>(d.Digits.size(), static_cast<std::size_t>(d.Exponent)));
    intPart.resize(static_cast<std::size_t>(d.Exponent), '0');
    if (d.Digits.size() > static_cast<std::size_t>(d.Exponent))
      fracPart = d.Digits.substr(static_cast<std::size_t>(d.Exponent));
  } else {
    fracPart = std::string(static_cast<std::size_t>(-d.Exponent), '0') + d.Digits;
  }
  if (static_cast<int>(fracPart.size()) < s.minFrac) fracPart.resize(static_cast<std::size_t>(s.minFrac), '0');
  if (static_cast<int>(intPart.size()) < s.minInt)
    intPart.insert(0, static_cast<std::size_t>(s.minInt) - intPart.size(), '0');

  const int n = static_cast<int>(intPart.size());
  QString out;
  auto emitIntDigit = [&](int index) {
    out += QLatin1Char(intPart[static_cast<std::size_t>(index)]);
    // Places are counted from the units digit: in 1234567 index 0 has fromRight 7 and index 3 has
    // 4, so separators follow the "1" and the "4".
    const int fromRight = n - index;
    if (s.grouping && fromRight > 1 && (fromRight - 1) % 3 == 0) out += QChar(settings.ThousandSeparator);
  };
  bool intWritten = false;
  auto emitLeadingIntDigits = [&](int upTo) {
    for (int i = 0; i < upTo; ++i) emitIntDigit(i);
    intWritten = true;
  };
  int intIndex = 0, fracIndex = 0;
  for (const TToken& t : s.tokens) {
    switch (t.kind) {
      case TToken::Literal:
        out += t.text;
        break;
      case TToken::IntDigit: {
        // Placeholders align with the right end of the number. With three of them and 12345 the
        // first maps to index 2, so "12" goes out ahead of it; with four and 12 the first two fall
        // below 0 and write nothing. Literals keep their place: "00-00" shows 1234 as "12-34".
        const int digit = n - (s.intDigits - intIndex);  // index into intPart
        if (!intWritten) emitLeadingIntDigits(std::max(digit, 0));
        if (digit >= 0) emitIntDigit(digit);
        ++intIndex;
        break;
      }
      case TToken::Point:
        if (!intWritten) emitLeadingIntDigits(n);
        // The point disappears together with an empty fraction: "0.##" shows 3 as "3".
        if (!fracPart.empty()) out += QChar(settings.DecimalSeparator);
        break;
      case TToken::FracDigit:
        if (fracIndex < static_cast<int>(fracPart.size()))
          out += QLatin1Char(fracPart[static_cast<std::size_t>(fracIndex)]);
        ++fracIndex;
        break;
      case TToken::Exponent: {
        if (!intWritten) emitLeadingIntDigits(n);
        out += t.expLetter;
        if (shownExponent < 0)
          out += u'-';
        else if (t.expAlwaysSign)
          out += u'+';
        out += QString::number(std::abs(shownExponent)).rightJustified(t.expDigits, QLatin1Char('0'));
        break;
      }
    }
  }
  return out;
}

// Rounds |value| as the section asks; returns the digits and the exponent to
// show (scientific sections only).
TDecimal RoundForSection(const TSection& s, double value, int& shownExponent) {
  TDecimal d = ToDecimal(value);
  shownExponent = 0;
  if (!s.scientific) {
    // Digits before the point plus the wanted fraction digits: 123.456 with two of them has
    // Exponent 3 and keeps five. The sum is negative for tiny values, which RoundDigits turns into
    // zero.
    RoundDigits(d, static_cast<long long>(d.Exponent) + s.fracDigits);
    return d;
  }
  const int shownInt = std::max(s.intDigits, 1);
  RoundDigits(d, shownInt + s.fracDigits);
  if (!d.Digits.empty()) {
    // Taken after rounding, since a carry raises Exponent: 9.99 in "0.0E+0" becomes "1" with
    // Exponent 2 and shows as "1.0E+1". Three integer placeholders keep three digits before the
    // point: "##0.0E+0" shows 1234.5 as "123.5E+1".
    shownExponent = d.Exponent - shownInt;
    d.Exponent = shownInt;
  }
  return d;
}

}  // namespace

QString FormatFloat(const QString& Format, double Value, const TFormatSettings& Settings) {
  const std::vector<QString> parts = SplitSections(Format);
  std::vector<TSection> sections;
  for (std::size_t i = 0; i < parts.size() && i < 3; ++i) sections.push_back(ParseSection(parts[i]));
  if (sections[0].empty && sections.size() == 1) return GeneralFormat(Value, Settings);

  const bool negative = Value < 0;
  // A negative value without a section of its own uses the first one and gets its '-' at the end.
  // The second section receives no sign and has to mark the value itself, for instance with
  // brackets.
  std::size_t chosen = negative && sections.size() > 1 && !sections[1].empty ? 1 : 0;
  const bool placeholders = sections[chosen].intDigits + sections[chosen].fracDigits > 0;
  if (!std::isfinite(Value) || (!sections[chosen].scientific && std::fabs(Value) >= 1e18 && placeholders))
    return GeneralFormat(Value, Settings);

  int shownExponent = 0;
  TDecimal d = RoundForSection(sections[chosen], Value, shownExponent);
  // Decided on the rounded digits: with "0.00;(0.00);nil" both 0 and -0.001 reach the third
  // section. It is given 0 instead of Value so that a third section with more fraction digits
  // cannot show the remainder.
  if (d.Digits.empty() && sections.size() > 2 && !sections[2].empty) {
    chosen = 2;
    d = RoundForSection(sections[chosen], 0, shownExponent);
  }
  QString out = Render(sections[chosen], d, shownExponent, Settings);
  // A value that rounds to zero is written without a sign.
  if (negative && chosen == 0 && !d.Digits.empty()) out.prepend(u'-');
  return out;
}

}  // namespace mevane
