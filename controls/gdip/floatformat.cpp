#include "controls/gdip/floatformat.h"

#include <QLocale>
#include <cmath>
#include <cstdio>

#include "platform/core/exceptions.h"

namespace mevane {

namespace {

// Above these a format asks for more text than any tool tip shows.
constexpr int kMaxWidth = 4096;
constexpr int kMaxPrecision = 18;

[[noreturn]] void Invalid(const QString& Format) {
  throw EConvertError(FormatMessage("Format '%s' invalid or incompatible with argument", Format.toUtf8().constData()));
}

// Reads a decimal number at Pos; -1 when there is none.
int ReadNumber(const QString& Format, qsizetype& Pos, int Limit) {
  if (Pos >= Format.size() || !Format[Pos].isDigit()) return -1;
  long long value = 0;
  while (Pos < Format.size() && Format[Pos].isDigit()) {
    value = value * 10 + Format[Pos].digitValue();
    if (value > Limit) Invalid(Format);
    ++Pos;
  }
  return static_cast<int>(value);
}

QString Scientific(double Value, int Precision, const QLocale& Locale, bool General) {
  char buffer[64];
  if (General)
    std::snprintf(buffer, sizeof buffer, "%.*G", Precision, Value);
  else
    std::snprintf(buffer, sizeof buffer, "%.*E", Precision > 0 ? Precision - 1 : 0, Value);
  QString text = QString::fromLatin1(buffer);
  const qsizetype e = text.indexOf(QLatin1Char('E'));
  if (!General && e >= 0) {
    // The exponent takes at least three digits ("1.50E+002").
    QString digits = text.mid(e + 2);
    while (digits.size() < 3) digits.prepend(QLatin1Char('0'));
    text = text.left(e + 2) + digits;
  }
  text.replace(QLatin1Char('.'), Locale.decimalPoint());
  return text;
}

QString FormatOne(QChar Type, int Precision, double Value) {
  if (std::isnan(Value)) return QStringLiteral("NAN");
  if (std::isinf(Value)) return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  QLocale locale;
  switch (Type.toLower().unicode()) {
    case 'f':
      locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
      return locale.toString(Value, 'f', Precision < 0 ? 2 : Precision);
    case 'n':
      locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
      return locale.toString(Value, 'f', Precision < 0 ? 2 : Precision);
    case 'e':
      return Scientific(Value, Precision < 0 ? 15 : Precision, locale, false);
    case 'g':
      return Scientific(Value, Precision < 0 ? 15 : std::max(Precision, 1), locale, true);
    case 'm':
      return locale.toCurrencyString(Value, QString(), Precision < 0 ? 2 : Precision);
    default:
      return {};
  }
}

}  // namespace

QString FormatFloat(const QString& Format, double Value) {
  QString result;
  int nextArgument = 0;
  qsizetype pos = 0;
  while (pos < Format.size()) {
    const QChar c = Format[pos++];
    if (c != QLatin1Char('%')) {
      result += c;
      continue;
    }
    if (pos < Format.size() && Format[pos] == QLatin1Char('%')) {
      result += QLatin1Char('%');
      ++pos;
      continue;
    }
    // [index ":"] ["-"] [width] ["." precision] type
    qsizetype start = pos;
    int number = ReadNumber(Format, pos, kMaxWidth);
    if (pos < Format.size() && Format[pos] == QLatin1Char(':')) {
      if (number < 0) number = 0;
      nextArgument = number;
      ++pos;
      start = pos;
      number = -1;
    } else {
      pos = start;
    }
    const bool left = pos < Format.size() && Format[pos] == QLatin1Char('-');
    if (left) ++pos;
    const int width = ReadNumber(Format, pos, kMaxWidth);
    int precision = -1;
    if (pos < Format.size() && Format[pos] == QLatin1Char('.')) {
      ++pos;
      precision = std::max(ReadNumber(Format, pos, kMaxWidth), 0);
      precision = std::min(precision, kMaxPrecision);
    }
    if (pos >= Format.size()) Invalid(Format);
    const QChar type = Format[pos++];
    if (!QStringLiteral("efgnmEFGNM").contains(type) || nextArgument != 0) Invalid(Format);
    ++nextArgument;
    QString text = FormatOne(type, precision, Value);
    if (width > text.size()) text = left ? text.leftJustified(width) : text.rightJustified(width);
    result += text;
  }
  return result;
}

}  // namespace mevane
