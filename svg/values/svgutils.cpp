/*
 * Turns the text of SVG attributes into typed values: colours, lengths, angles, matrices,
 * rectangles, point lists, fonts and keywords. Readers that take an XML node fetch the attribute
 * and hand its text to a parser; the parsers trim it, cut it into tokens with the shared splitting
 * helpers and convert the pieces. Where a property can be inherited, TakeInherit runs first and
 * decides between parsing and returning the caller's default. Unreadable colours, angles and
 * percentages give that default, while a bad number in a transform or a point list raises an
 * exception. Apart from a colour table built on first use, the functions keep no state between
 * calls.
 */
#include "svg/values/svgutils.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "graphics/geometry/numberformat.h"
#include "platform/core/rounding.h"

namespace mevane {

namespace {

// The 147 colour keywords of SVG 1.1 (both the gray and the grey spellings)
// as opaque ARGB values.
struct NamedColor {
  const char* Name;
  std::uint32_t Color;
};
// Names must be written in lower case, because the look-up lowers the searched name before
// comparing. Their order does not matter, since the entries are copied into a hash.
constexpr NamedColor ColorKeywords[] = {
    {"aliceblue", 0xFFF0F8FF},
    {"antiquewhite", 0xFFFAEBD7},
    {"aqua", 0xFF00FFFF},
    {"aquamarine", 0xFF7FFFD4},
    {"azure", 0xFFF0FFFF},
    {"beige", 0xFFF5F5DC},
    {"bisque", 0xFFFFE4C4},
    {"black", 0xFF000000},
    {"blanchedalmond", 0xFFFFEBCD},
    {"blue", 0xFF0000FF},
    {"blueviolet", 0xFF8A2BE2},
    {"brown", 0xFFA52A2A},
    {"burlywood", 0xFFDEB887},
    {"cadetblue", 0xFF5F9EA0},
    {"chartreuse", 0xFF7FFF00},
    {"chocolate", 0xFFD2691E},
    {"coral", 0xFFFF7F50},
    {"cornflowerblue", 0xFF6495ED},
    {"cornsilk", 0xFFFFF8DC},
    {"crimson", 0xFFDC143C},
    {"cyan", 0xFF00FFFF},
    {"darkblue", 0xFF00008B},
    {"darkcyan", 0xFF008B8B},
    {"darkgoldenrod", 0xFFB8860B},
    {"darkgray", 0xFFA9A9A9},
    {"darkgreen", 0xFF006400},
    {"darkgrey", 0xFFA9A9A9},
    {"darkkhaki", 0xFFBDB76B},
    {"darkmagenta", 0xFF8B008B},
    {"darkolivegreen", 0xFF556B2F},
    {"darkorange", 0xFFFF8C00},
    {"darkorchid", 0xFF9932CC},
    {"darkred", 0xFF8B0000},
    {"darksalmon", 0xFFE9967A},
    {"darkseagreen", 0xFF8FBC8F},
    {"darkslateblue", 0xFF483D8B},
    {"darkslategray", 0xFF2F4F4F},
    {"darkslategrey", 0xFF2F4F4F},
    {"darkturquoise", 0xFF00CED1},
    {"darkviolet", 0xFF9400D3},
    {"deeppink", 0xFFFF1493},
    {"deepskyblue", 0xFF00BFFF},
    {"dimgray", 0xFF696969},
    {"dimgrey", 0xFF696969},
    {"dodgerblue", 0xFF1E90FF},
    {"firebrick", 0xFFB22222},
    {"floralwhite", 0xFFFFFAF0},
    {"forestgreen", 0xFF228B22},
    {"fuchsia", 0xFFFF00FF},
    {"gainsboro", 0xFFDCDCDC},
    {"ghostwhite", 0xFFF8F8FF},
    {"gold", 0xFFFFD700},
    {"goldenrod", 0xFFDAA520},
    {"gray", 0xFF808080},
    {"grey", 0xFF808080},
    {"green", 0xFF008000},
    {"greenyellow", 0xFFADFF2F},
    {"honeydew", 0xFFF0FFF0},
    {"hotpink", 0xFFFF69B4},
    {"indianred", 0xFFCD5C5C},
    {"indigo", 0xFF4B0082},
    {"ivory", 0xFFFFFFF0},
    {"khaki", 0xFFF0E68C},
    {"lavender", 0xFFE6E6FA},
    {"lavenderblush", 0xFFFFF0F5},
    {"lawngreen", 0xFF7CFC00},
    {"lemonchiffon", 0xFFFFFACD},
    {"lightblue", 0xFFADD8E6},
    {"lightcoral", 0xFFF08080},
    {"lightcyan", 0xFFE0FFFF},
    {"lightgoldenrodyellow", 0xFFFAFAD2},
    {"lightgray", 0xFFD3D3D3},
    {"lightgreen", 0xFF90EE90},
    {"lightgrey", 0xFFD3D3D3},
    {"lightpink", 0xFFFFB6C1},
    {"lightsalmon", 0xFFFFA07A},
    {"lightseagreen", 0xFF20B2AA},
    {"lightskyblue", 0xFF87CEFA},
    {"lightslategray", 0xFF778899},
    {"lightslategrey", 0xFF778899},
    {"lightsteelblue", 0xFFB0C4DE},
    {"lightyellow", 0xFFFFFFE0},
    {"lime", 0xFF00FF00},
    {"limegreen", 0xFF32CD32},
    {"linen", 0xFFFAF0E6},
    {"magenta", 0xFFFF00FF},
    {"maroon", 0xFF800000},
    {"mediumaquamarine", 0xFF66CDAA},
    {"mediumblue", 0xFF0000CD},
    {"mediumorchid", 0xFFBA55D3},
    {"mediumpurple", 0xFF9370DB},
    {"mediumseagreen", 0xFF3CB371},
    {"mediumslateblue", 0xFF7B68EE},
    {"mediumspringgreen", 0xFF00FA9A},
    {"mediumturquoise", 0xFF48D1CC},
    {"mediumvioletred", 0xFFC71585},
    {"midnightblue", 0xFF191970},
    {"mintcream", 0xFFF5FFFA},
    {"mistyrose", 0xFFFFE4E1},
    {"moccasin", 0xFFFFE4B5},
    {"navajowhite", 0xFFFFDEAD},
    {"navy", 0xFF000080},
    {"oldlace", 0xFFFDF5E6},
    {"olive", 0xFF808000},
    {"olivedrab", 0xFF6B8E23},
    {"orange", 0xFFFFA500},
    {"orangered", 0xFFFF4500},
    {"orchid", 0xFFDA70D6},
    {"palegoldenrod", 0xFFEEE8AA},
    {"palegreen", 0xFF98FB98},
    {"paleturquoise", 0xFFAFEEEE},
    {"palevioletred", 0xFFDB7093},
    {"papayawhip", 0xFFFFEFD5},
    {"peachpuff", 0xFFFFDAB9},
    {"peru", 0xFFCD853F},
    {"pink", 0xFFFFC0CB},
    {"plum", 0xFFDDA0DD},
    {"powderblue", 0xFFB0E0E6},
    {"purple", 0xFF800080},
    {"red", 0xFFFF0000},
    {"rosybrown", 0xFFBC8F8F},
    {"royalblue", 0xFF4169E1},
    {"saddlebrown", 0xFF8B4513},
    {"salmon", 0xFFFA8072},
    {"sandybrown", 0xFFF4A460},
    {"seagreen", 0xFF2E8B57},
    {"seashell", 0xFFFFF5EE},
    {"sienna", 0xFFA0522D},
    {"silver", 0xFFC0C0C0},
    {"skyblue", 0xFF87CEEB},
    {"slateblue", 0xFF6A5ACD},
    {"slategray", 0xFF708090},
    {"slategrey", 0xFF708090},
    {"snow", 0xFFFFFAFA},
    {"springgreen", 0xFF00FF7F},
    {"steelblue", 0xFF4682B4},
    {"tan", 0xFFD2B48C},
    {"teal", 0xFF008080},
    {"thistle", 0xFFD8BFD8},
    {"tomato", 0xFFFF6347},
    {"turquoise", 0xFF40E0D0},
    {"violet", 0xFFEE82EE},
    {"wheat", 0xFFF5DEB3},
    {"white", 0xFFFFFFFF},
    {"whitesmoke", 0xFFF5F5F5},
    {"yellow", 0xFFFFFF00},
    {"yellowgreen", 0xFF9ACD32},
};

// Case-insensitive colour look-up; "Null" is transparent black.
bool LookupColorName(const QString& name, TAMGPColor& color) {
  // Built once, on the first call, and read afterwards; C++ guarantees that the initialisation of
  // a local static runs once even when threads race for it.
  static const QHash<QString, TAMGPColor> table = [] {
    QHash<QString, TAMGPColor> t;
    for (const auto& entry : ColorKeywords) t.insert(QString::fromLatin1(entry.Name), entry.Color);
    // Added apart from the keyword array because it is no SVG colour: its value 0 has zero alpha,
    // where the array entries all carry FF.
    t.insert(QStringLiteral("null"), 0u);
    return t;
  }();
  const auto found = table.constFind(name.toLower());
  // The output is left as it was on a miss, so the caller's preset colour survives.
  if (found == table.constEnd()) return false;
  color = *found;
  return true;
}

// Counts every code up to the space as blank, so tabs, line breaks and other control characters go
// too; a no-break space (U+00A0) does not.
bool IsBlank(QChar c) { return c.unicode() <= u' '; }

// The unit from the last two characters and the number part before it.
TSVGUnit SplitUnit(const QString& text, QString& number) {
  // A single character cannot hold both a number and a unit, so it is taken as unitless.
  const TSVGUnit unit = text.size() > 1 ? StrToSVGUnit(text.right(2)) : suNone;
  // The percent sign is one character long and the other units two: "12px" leaves "12" and "50%"
  // leaves "50". Without a unit the whole text is the number part.
  const qsizetype keyword = unit == suNone ? 0 : unit == suPercent ? 1 : 2;
  number = text.left(text.size() - keyword);
  return unit;
}

// Replaces infinity and NaN, which a multiplication by a unit factor or a percentage range can
// produce from readable input, so that they do not spread into later geometry.
float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// Multiplying by this turns degrees into radians; 180 gives pi.
constexpr float DegToRad = static_cast<float>(std::numbers::pi / 180.0);

// An rgb() component: a number, or a percentage of 255; only the low eight
// bits of the rounded value are kept (300 becomes 44).
bool ReadColorComponent(const QString& part, std::uint32_t& component) {
  const QString text = Trim(part);
  const bool percent = text.endsWith(u'%');
  float number = 0;
  if (!TryStrToFloat(percent ? text.chopped(1) : text, number)) return false;
  // Computed in double, so 20% gives 51 and 100% gives 255 without float rounding on the way.
  const double value = percent ? static_cast<double>(number) * 255.0 / 100.0 : number;
  // A component beyond any sensible colour value cannot be read.
  if (!(std::fabs(value) < 1e15)) return false;
  // The bound just checked keeps the value well inside long long, and its negated form has already
  // turned away NaN. The mask then works on the two's complement bits, so -1 becomes 255.
  const long long rounded = Round<long long>(value);
  component = static_cast<std::uint32_t>(rounded) & 0xFFu;
  return true;
}

// Reads the digits after the leading "#", which the caller has already checked for. The colour is
// written only on success.
bool ReadHexColor(const QString& text, TAMGPColor& color) {
  // Punctuation and blanks between the digits are dropped here. Letters beyond F are kept on
  // purpose of the later conversion, which then fails on them.
  QString digits;
  for (qsizetype i = 1; i < text.size(); ++i)
    if (text[i].isLetterOrNumber()) digits += text[i];
  // The short form repeats each digit: "#f80" becomes "ff8800".
  if (digits.size() == 3) digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
  // "FF" in front: six digits give an opaque colour; the low 32 bits count.
  // More than 14 digits would not fit the 64-bit number being read.
  if (digits.isEmpty() || digits.size() > 14) return false;
  bool ok = false;
  // With six digits, "ff8800" is read as FFff8800, whose top byte is an opaque alpha. With eight
  // digits, "80ff0000" is read as FF80ff0000 and the added FF falls outside the low 32 bits, so
  // the first two digits become the alpha.
  const qulonglong value = (QStringLiteral("FF") + digits).toULongLong(&ok, 16);
  if (!ok) return false;
  color = static_cast<TAMGPColor>(value & 0xFFFFFFFFull);
  return true;
}

bool ReadRgbColor(const QString& text, TAMGPColor& color) {
  // Drops the four characters of "rgb(" and the closing bracket, five in total: "rgb(1,2,3)" has
  // ten characters and leaves the five of "1,2,3". The caller must have checked both ends.
  const QString inside = text.mid(4, text.size() - 5);
  const QStringList parts = inside.split(u',');
  // Components missing from the list stay 0, and those after the third are ignored. One unreadable
  // component rejects the whole colour.
  std::uint32_t rgb[3] = {0, 0, 0};
  for (qsizetype i = 0; i < parts.size() && i < 3; ++i)
    if (!ReadColorComponent(parts[i], rgb[i])) return false;
  color = 0xFF000000u | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
  return true;
}

// One transform's arguments as numbers (a bad number raises EConvertError).
std::vector<float> TransformArgs(const QString& args) {
  // Splitting also happens at signs, so "10-5" yields the two arguments 10 and -5. The callers
  // check the count themselves.
  std::vector<float> numbers;
  for (const QString& part : CleanTokens(SplitNumberList(Trim(args), QStringLiteral(", "))))
    numbers.push_back(StrToFloat(part));
  return numbers;
}

// Marked noreturn so that the parsers below can end in this call without a return statement after
// it.
[[noreturn]] void TransformError(const char* kind, const QString& args) {
  throw ESVGException(FormatMessage("Invalid %s transformation matrix: %s", kind, args.toUtf8().constData()));
}

TMatrix ParseMatrixArgs(const QString& args) {
  const auto n = TransformArgs(args);
  if (n.size() != 6) throw ESVGException(FormatMessage("Invalid matrix: %s", args.toUtf8().constData()));
  // The six numbers follow the SVG order a b c d e f, which is row by row here: the first two rows
  // hold the linear part and the third the translation. "matrix(1 0 0 1 10 20)" therefore moves by
  // (10, 20).
  TMatrix m;
  m.m11 = n[0];
  m.m12 = n[1];
  m.m21 = n[2];
  m.m22 = n[3];
  m.m31 = n[4];
  m.m32 = n[5];
  return m;
}

TMatrix ParseTranslateArgs(const QString& args) {
  const auto n = TransformArgs(args);
  // A missing vertical distance counts as 0.
  if (n.size() == 1) return TranslationMatrix(n[0], 0);
  if (n.size() == 2) return TranslationMatrix(n[0], n[1]);
  TransformError("translate", args);
}

TMatrix ParseScaleArgs(const QString& args) {
  const auto n = TransformArgs(args);
  // A single factor scales both axes alike, unlike translate, where the missing second value is 0.
  if (n.size() == 1) return ScalingMatrix(n[0], n[0]);
  if (n.size() == 2) return ScalingMatrix(n[0], n[1]);
  TransformError("scale", args);
}

TMatrix ParseRotateArgs(const QString& args) {
  const auto n = TransformArgs(args);
  if (n.size() == 1) return RotationMatrix(n[0] * DegToRad);
  // The optional second and third numbers are the centre of the turn: "rotate(90 50 50)" turns
  // about (50, 50). A centre with one coordinate missing gives two numbers and raises the error
  // below.
  if (n.size() == 3) return RotationMatrixAt(MakePointF(n[1], n[2]), n[0] * DegToRad);
  TransformError("rotation", args);
}

TMatrix ParseSkewArgs(const QString& args, bool skewX) {
  const auto n = TransformArgs(args);
  TMatrix m;
  // Skewing along x adds a share of y to x, which is the m21 cell when translation sits in the
  // third row; skewing along y uses m12. An angle of 45 degrees gives a share of 1. Numbers after
  // the first are ignored.
  if (!n.empty()) (skewX ? m.m21 : m.m12) = std::tan(n[0] * DegToRad);
  return m;
}

// Names are compared with their exact case, as SVG requires, so "skewx" raises the exception at
// the end just like an unknown name.
TMatrix ParseOneTransform(const QString& name, const QString& args) {
  if (name == QLatin1String("matrix")) return ParseMatrixArgs(args);
  if (name == QLatin1String("translate")) return ParseTranslateArgs(args);
  if (name == QLatin1String("scale")) return ParseScaleArgs(args);
  if (name == QLatin1String("rotate")) return ParseRotateArgs(args);
  if (name == QLatin1String("skewX")) return ParseSkewArgs(args, true);
  if (name == QLatin1String("skewY")) return ParseSkewArgs(args, false);
  throw ESVGException(FormatMessage("Invalid transformation: %s", name.toUtf8().constData()));
}

// Splits a font-family list at the commas outside quotes.
QStringList SplitFamilies(const QString& text) {
  QStringList families;
  QString current;
  // Holds the quote character that is currently open, or a null character outside quotes. The
  // other kind of quote is ordinary text while one is open.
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
    // Quote characters are kept in the entry, since Unquote removes them later; only separating
    // commas are skipped, by the continue above.
    current += c;
  }
  // The last entry has no comma behind it, so it is added here. Text with an unclosed quote also
  // ends up here, with its later commas inside one entry.
  families.append(current);
  return families;
}

// Removes one matching pair of quotes and the blanks on both sides of it. The length test keeps a
// lone quote character from being taken as its own partner.
QString Unquote(const QString& text) {
  QString t = Trim(text);
  if (t.size() >= 2 && (t.front() == u'"' || t.front() == u'\'') && t.back() == t.front())
    t = Trim(t.mid(1, t.size() - 2));
  return t;
}

}  // namespace

QString Trim(const QString& Text) {
  qsizetype first = 0;
  qsizetype last = Text.size();
  while (first < last && IsBlank(Text[first])) ++first;
  while (last > first && IsBlank(Text[last - 1])) --last;
  // Text without outer blanks is returned as it is, which avoids building a new string. For text
  // made of blanks alone the two ends meet and the result is empty.
  return first == 0 && last == Text.size() ? Text : Text.mid(first, last - first);
}

// Tells the caller whether there is a value to parse. "inherit" sets the flag and returns false,
// other text clears the flag and returns true, and empty text returns false with the flag
// untouched, so an earlier decision stands. The comparison is exact, so the text must be trimmed
// first.
bool TakeInherit(const QString& Text, bool& Inherit) {
  if (Text == QLatin1String("inherit"))
    Inherit = true;
  else if (!Text.isEmpty())
    Inherit = false;
  return !Text.isEmpty() && !Inherit;
}

// ---- token helpers ---------------------------------------------------------------

QStringList CleanTokens(const QStringList& Parts) {
  QStringList tokens;
  for (const QString& part : Parts) {
    const QString t = Trim(part);
    if (!t.isEmpty()) tokens.append(t);
  }
  return tokens;
}

// Each character of Separators is a separator of its own, not part of a longer delimiter.
// Neighbouring separators give empty parts, and empty text gives one empty part, so the result is
// never an empty list.
QStringList SplitText(const QString& Text, const QString& Separators) {
  QStringList parts;
  QString current;
  for (const QChar c : Text) {
    if (Separators.contains(c)) {
      parts.append(current);
      current.clear();
    } else {
      current += c;
    }
  }
  parts.append(current);
  return parts;
}

// Splits like SplitText and then also before a plus or minus sign inside a piece, because SVG lets
// a sign start the next number without a separator. "10-5" gives "10" and "-5".
QStringList SplitNumberList(const QString& Text, const QString& Separators) {
  QStringList numbers;
  for (const QString& piece : SplitText(Text, Separators)) {
    qsizetype start = 0;
    for (qsizetype i = 1; i < piece.size(); ++i) {
      const QChar c = piece[i];
      // A sign right after e or E belongs to an exponent, so "1e-5" stays whole. The scan starts
      // at index 1, so a leading sign does not cut off an empty piece.
      if ((c == u'+' || c == u'-') && piece[i - 1] != u'e' && piece[i - 1] != u'E' && i > start) {
        numbers.append(piece.mid(start, i - start));
        start = i;
      }
    }
    numbers.append(piece.mid(start));
  }
  return numbers;
}

void SplitToStrings(TStrings& Strings, const QString& Text, const QString& Separators) {
  const QString text = Trim(Text);
  if (text.isEmpty()) {
    Strings.Clear();
    return;
  }
  Strings.BeginUpdate();
  for (const QString& part : CleanTokens(SplitText(text, Separators))) Strings.Add(part);
  Strings.EndUpdate();
}

// ---- XML readers -------------------------------------------------------------------

void ReadAttribute(const TXMLNode& Node, const QString& Name, const QString& Default, QString& Value,
                   const QString& Prefix) {
  // Stays empty when no prefix is given, and the attribute is then looked up without a namespace.
  QString uri;
  if (!Prefix.isEmpty()) {
    uri = Node.FindNamespaceURI(Prefix);
    // An unbound prefix names no namespace, so no attribute can match.
    if (uri.isEmpty()) {
      Value = Default;
      return;
    }
  }
  // The default stands in for a missing attribute only; one that is present supplies its own text,
  // even if that is empty.
  Value = Node.HasAttribute(Name, uri) ? Node.GetAttribute(Name, uri) : Default;
}

// The first child with the name wins and later ones are not looked at. Only direct children are
// searched.
void ReadChildText(const TXMLNode& Node, const QString& Name, const QString& Default, QString& Value) {
  for (const TXMLNode& child : Node.ChildNodes()) {
    if (child.NodeName() == Name) {
      Value = child.Text();
      return;
    }
  }
  Value = Default;
}

float ReadLengthOrPercentAttr(const TXMLNode& Node, const QString& Name, bool& Inherit, const TSVGUnitFactors& Factors,
                              float Default, float Lower, float Upper) {
  // A missing attribute returns before parsing, so Inherit keeps the value the caller gave it.
  if (!Node.HasAttribute(Name)) return Default;
  return ParseLengthOrPercent(Node.GetAttribute(Name), Inherit, Factors, Default, Lower, Upper);
}

float ReadLengthOrPercentAttr(const TXMLNode& Node, const QString& Name, const TSVGUnitFactors& Factors, float Default,
                              float Lower, float Upper) {
  if (!Node.HasAttribute(Name)) return Default;
  return ParseLengthOrPercent(Node.GetAttribute(Name), Factors, Default, Lower, Upper);
}

float ReadLengthOrFractionAttr(const TXMLNode& Node, const QString& Name, bool& IsPercent,
                               const TSVGUnitFactors& Factors, float Default) {
  // IsPercent likewise stays as the caller set it when the attribute is missing.
  if (!Node.HasAttribute(Name)) return Default;
  return ParseLengthOrFraction(Node.GetAttribute(Name), IsPercent, Factors, Default);
}

// A missing attribute empties the list, so points from an earlier read do not remain.
void ReadPointsAttr(const TXMLNode& Node, const QString& Name, TFPoints& Points) {
  if (!Node.HasAttribute(Name)) {
    Points.clear();
    return;
  }
  StrToPoints(Node.GetAttribute(Name), Points);
}

// ---- lengths ----------------------------------------------------------------------------

float StrToLength(const QString& Text, const TSVGUnitFactors& Factors, float Default) {
  const QString text = Trim(Text);
  if (text.isEmpty()) return Default;
  QString number;
  const TSVGUnit unit = SplitUnit(text, number);
  float value = Default;
  // Infinity is mapped to a large finite number, since a real infinity would be replaced by the
  // default in the last step.
  if (SameText(number, QLatin1String("infinity")))
    value = 100000000.0f;
  else if (SameText(number, QLatin1String("-infinity")))
    value = -100000000.0f;
  else
    TryStrToFloat(number, value);
  // The factor table is indexed by the unit and turns the number into the caller's length units.
  return Finite(value * Factors[unit], Default);
}

float ParseLength(const QString& Text, bool& Inherit, const TSVGUnitFactors& Factors, float Default) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  return StrToLength(text, Factors, Default);
}

// A percentage is a position between Lower and Upper, not a share of Upper alone: 25% between 100
// and 300 is 100 + 200 * 25 / 100 = 150. Other text is read as a plain length, without using the
// two bounds.
float ParseLengthOrPercent(const QString& Text, const TSVGUnitFactors& Factors, float Default, float Lower,
                           float Upper) {
  const QString text = Trim(Text);
  if (text.isEmpty()) return Default;
  if (!text.endsWith(u'%')) return StrToLength(text, Factors, Default);
  float v = 0;
  if (!TryStrToFloat(text.chopped(1), v)) return Default;
  return Finite(Lower + (Upper - Lower) * v / 100.0f, Default);
}

float ParseLengthOrPercent(const QString& Text, bool& Inherit, const TSVGUnitFactors& Factors, float Default,
                           float Lower, float Upper) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  // The inherit question is settled here, so the overload called sees only text that holds a
  // value.
  return ParseLengthOrPercent(text, Factors, Default, Lower, Upper);
}

// Returns a percentage as a fraction and reports this through IsPercent, because the caller has to
// scale it: "50%" gives 0.5 with the flag set, while "0.5" is a length with the flag cleared.
// Empty text leaves the flag alone.
float ParseLengthOrFraction(const QString& Text, bool& IsPercent, const TSVGUnitFactors& Factors, float Default) {
  const QString text = Trim(Text);
  if (text.isEmpty()) return Default;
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

// ---- lists and geometry -------------------------------------------------------------------

void ParseNumberList(const QString& Text, const TSVGUnitFactors& Factors, float Lower, float Upper,
                     std::vector<float>& Values) {
  // Cleared first, so the result replaces earlier contents and empty text gives an empty list.
  Values.clear();
  for (const QString& item : CleanTokens(SplitNumberList(Text, QStringLiteral(", "))))
    Values.push_back(ParseLengthOrPercent(item, Factors, 0.0f, Lower, Upper));
  // Repeated through a resize: inserting a vector's own range into it is undefined.
  if (const std::size_t count = Values.size(); count % 2 == 1) {
    // A list of odd length is doubled so that its entries pair up, as SVG dash patterns need: 5 3
    // 2 becomes 5 3 2 5 3 2. The iterators are taken after the resize, which may move the storage.
    Values.resize(2 * count);
    std::copy_n(Values.begin(), count, Values.begin() + static_cast<std::ptrdiff_t>(count));
  }
}

void StrToPoints(const QString& Text, TFPoints& Points) {
  // From here on Points is empty unless the whole text is read: an odd count returns at once, and
  // a bad number raises out of the loop before the finished list is moved in.
  Points.clear();
  const QStringList numbers = CleanTokens(SplitNumberList(Trim(Text), QStringLiteral(", ")));
  if (numbers.size() % 2 == 1) return;
  TFPoints points;
  points.reserve(static_cast<std::size_t>(numbers.size() / 2));
  for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
    points.push_back(MakePointF(StrToFloat(numbers[i]), StrToFloat(numbers[i + 1])));
  Points = std::move(points);
}

void StrToViewBox(const QString& Text, const TSVGUnitFactors& Factors, TRectF& Rect) {
  const QStringList parts = CleanTokens(SplitText(Trim(Text), QStringLiteral(", ")));
  // With a wrong number of parts the rectangle is left as the caller passed it.
  if (parts.size() != 4) return;
  // Needed for the call but not used afterwards; a part reading "inherit" simply counts as 0.
  bool inherit = false;
  const float x = ParseLength(parts[0], inherit, Factors, 0);
  const float y = ParseLength(parts[1], inherit, Factors, 0);
  const float w = ParseLength(parts[2], inherit, Factors, 0);
  const float h = ParseLength(parts[3], inherit, Factors, 0);
  // The text gives width and height while the rectangle is built from its edges: "10 20 100 50"
  // with a unit factor of 1 becomes left 10, top 20, right 110, bottom 70.
  Rect = MakeRectF(x, y, x + w, y + h);
}

void StrToTransform(const QString& Text, TMatrix& M) {
  // Set before parsing, so text without a complete transform gives the identity. If a later entry
  // raises, M holds the product of the entries before it.
  M = IdentityMatrix;
  const QString text = Trim(Text);
  bool first = true;
  qsizetype start = 0;
  qsizetype p = text.indexOf(u'(');
  while (p >= 0) {
    const qsizetype q = text.indexOf(u')', p);
    // An unclosed bracket ends the reading and keeps what has been combined so far.
    if (q < 0) break;
    QString name = Trim(text.mid(start, p - start));
    // Transforms may be separated by blanks and at most one comma.
    if (!first && name.startsWith(u',')) name = Trim(name.mid(1));
    // Takes the text between the brackets, without the brackets themselves. A second comma left in
    // front of the name would make it unknown and raise an exception.
    const TMatrix n = ParseOneTransform(name, text.mid(p + 1, q - p - 1));
    // The newer matrix goes on the left: with translation in the third row, points multiply as row
    // vectors, so the entry listed last acts first. "translate(10 0) scale(2)" takes x = 1 to 2
    // and then to 12; the other order would give 22.
    M = first ? n : MatrixMultiply(n, M);
    first = false;
    start = q + 1;
    p = text.indexOf(u'(', start);
  }
}

// Returns radians: "90" and "100 grad" both give about 1.571. The unit is the second
// blank-separated token, and without "grad" or "rad" there the number counts as degrees. Empty
// text leaves IsAuto unchanged.
float ParseAngle(const QString& Text, bool& IsAuto, float Default) {
  const QString text = Trim(Text);
  if (text.isEmpty()) return Default;
  if (text == QLatin1String("auto")) {
    IsAuto = true;
    return Default;
  }
  IsAuto = false;
  const QStringList parts = CleanTokens(SplitText(text, QStringLiteral(" ")));
  float value = 0;
  if (parts.isEmpty() || !TryStrToFloat(parts[0], value)) return Default;
  float result;
  if (parts.size() > 1 && SameText(parts[1], QLatin1String("grad")))
    result = value * static_cast<float>(std::numbers::pi / 200.0);
  else if (parts.size() > 1 && SameText(parts[1], QLatin1String("rad")))
    result = value;
  else
    result = value * DegToRad;
  return Finite(result, Default);
}

void ParsePreserveAspectRatio(const QString& Text, TSVGPreserveAspectRatio& Target) {
  const QStringList parts = CleanTokens(SplitText(Trim(Text), QStringLiteral(" ")));
  if (parts.isEmpty()) return;
  // The length test guarantees that parts[1] exists when the alignment is read after "defer".
  // Empty text has already returned, leaving the target as it was.
  const bool defer = parts.size() >= 2 && parts[0] == QLatin1String("defer");
  Target.SetDefer(defer);
  if (defer) {
    Target.SetAlign(StrToSVGAlign(parts[1]));
    Target.SetSlice(parts.size() >= 3 && parts[2] == QLatin1String("slice"));
  } else {
    Target.SetAlign(StrToSVGAlign(parts[0]));
    Target.SetSlice(parts.size() >= 2 && parts[1] == QLatin1String("slice"));
  }
}

TRectF ParseClip(const QString& Text, const TRectF& Default, bool& Inherit, const TSVGUnitFactors& Factors) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  // "auto" gives a default-constructed rectangle rather than the caller's Default, which is kept
  // for empty, inherited or unrecognised text.
  if (text == QLatin1String("auto")) return TRectF{};
  if (!(StartsText(text, QLatin1String("rect(")) && text.endsWith(u')'))) return Default;
  // CSS writes the four edges with commas; older text with blanks only.
  const QStringList parts = CleanTokens(SplitText(text.mid(5, text.size() - 6), QStringLiteral(", ")));
  float edges[4] = {0, 0, 0, 0};  // top, right, bottom, left
  // Edges missing from the text stay 0, and values after the fourth are ignored. An edge without a
  // readable number has 0 as its default.
  for (qsizetype i = 0; i < parts.size() && i < 4; ++i) edges[i] = StrToLength(parts[i], Factors, 0);
  // CSS lists the edges clockwise from the top, so they are reordered here: "rect(5, 40, 30, 10)"
  // becomes left 10, top 5, right 40, bottom 30 with a unit factor of 1.
  return MakeRectF(edges[3], edges[0], edges[1], edges[2]);
}

// ---- colours and references -------------------------------------------------------------------

TAMGPColor ParseColor(const QString& Text, TAMGPColor Default, bool& IsNone, bool& Inherit) {
  const QString text = Trim(Text);
  // Called even for "none", so that an explicit "none" clears the Inherit flag before the early
  // return below.
  const bool parse = TakeInherit(text, Inherit);
  const bool none = text == QLatin1String("none");
  if (none) IsNone = true;
  if (!parse || none) return Default;
  // Reached only with text that should name a colour. Empty text and "inherit" return earlier and
  // keep the IsNone the caller passed; unreadable text still clears it, although the default
  // colour is returned.
  IsNone = false;
  TAMGPColor color = Default;
  bool read;
  if (text.startsWith(u'#'))
    read = ReadHexColor(text, color);
  else if (StartsText(text, QLatin1String("rgb(")) && text.endsWith(u')'))
    read = ReadRgbColor(text, color);
  else
    read = LookupColorName(text, color);
  // A colour that cannot be read is ignored like an unknown colour name.
  return read ? color : Default;
}

QString ExtractURLId(const QString& Text) {
  const QString text = Trim(Text);
  if (!(StartsText(text, QLatin1String("url(#")) || StartsText(text, QLatin1String("uri(#"))) || !text.endsWith(u')'))
    return {};
  // Both accepted prefixes are five characters long, so one offset serves them: "url(#grad1)" has
  // 11 characters, and taking 11 - 6 = 5 from position 5 gives "grad1". Text of another form gives
  // an empty string above.
  return text.mid(5, text.size() - 6);
}

QString ParsePaintURI(const QString& Text, const QString& Default, bool& Inherit) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  const QString id = ExtractURLId(text);
  // An empty id means that the text was no local reference, for example a plain colour, so the
  // default is returned.
  return id.isEmpty() ? Default : id;
}

// ---- keyword properties ---------------------------------------------------------------------------

namespace {
// A keyword read by Lookup; the default for empty text and for "inherit",
// which also sets Inherit.
template <typename T>
T ParseKeyword(const QString& Text, T Default, bool& Inherit, T (*Lookup)(const QString&)) {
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

// An unknown word gives the leading alignment, not Default, which is reserved for empty and
// inherited text. The line cap and line join parsers below follow the same rule with their own
// initial values.
TSVGTextAlign ParseTextAnchor(const QString& Text, TSVGTextAlign Default, bool& Inherit) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  if (text == QLatin1String("middle")) return staCenter;
  if (text == QLatin1String("end")) return staTrailing;
  return staLeading;
}

std::uint8_t ParseLineCap(const QString& Text, std::uint8_t Default, bool& Inherit) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  if (text == QLatin1String("round")) return 2;
  if (text == QLatin1String("square")) return 1;
  // "butt" and unknown words share this value.
  return 0;
}

TGPStrokeJoin ParseLineJoin(const QString& Text, TGPStrokeJoin Default, bool& Inherit) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  if (text == QLatin1String("bevel")) return sjBevel;
  if (text == QLatin1String("round")) return sjRound;
  return sjMiter;
}

bool ParseOverflow(const QString& Text, bool Default, bool& Inherit) {
  const QString text = Trim(Text);
  // Every word other than "visible" counts as not visible, so "hidden", "scroll" and "auto" all
  // give false.
  return TakeInherit(text, Inherit) ? text == QLatin1String("visible") : Default;
}

bool ParseVisibility(const QString& Text, bool Default, bool& Inherit) {
  const QString text = Trim(Text);
  return TakeInherit(text, Inherit) ? text == QLatin1String("visible") : Default;
}

bool ParseDisplay(const QString& Text, bool Default, bool& Inherit) {
  const QString text = Trim(Text);
  // The test is the reverse of the one for visibility: every value except "none" means that the
  // element is shown, so "block" and "inline" give true.
  return TakeInherit(text, Inherit) ? text != QLatin1String("none") : Default;
}

// Default carries the whole style set, and only italic is switched in it, so a bold style decided
// elsewhere is passed on.
TFontStyles ParseFontStyle(const QString& Text, TFontStyles Default, bool& Inherit) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  if (text == QLatin1String("italic") || text == QLatin1String("oblique")) return Default.Include(fsItalic);
  return Default.Exclude(fsItalic);
}

TFontStyles ParseFontWeight(const QString& Text, TFontStyles Default, bool& Inherit) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  // The dividing line lies between 400 and 500: "400" has index 8 and removes bold, "500" has
  // index 9 and adds it. An index outside the listed ones returns the styles unchanged.
  const int index = StrToFontWeightIndex(text);
  // 1 normal, 2 bold, 3 bolder, 4 lighter, 5 .. 13 the weights 100 .. 900.
  if (index == 2 || index == 3 || index >= 9) return Default.Include(fsBold);
  if (index == 1 || index == 4 || (index >= 5 && index <= 8)) return Default.Exclude(fsBold);
  return Default;
}

std::int16_t ParseCursor(const QString& Text, std::int16_t Default, bool& Inherit) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  QString keyword = text;
  // A quoted cursor image is not loaded; the last entry of the list, which CSS uses as the
  // fallback keyword, is taken instead. The text url("a.cur"), pointer gives "pointer".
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
    const QString family = Unquote(entry);
    // Empty entries, such as one before a leading comma, are passed over. If nothing remains, the
    // default is returned after the loop.
    if (family.isEmpty()) continue;
    const QString substitute = GenericFamilySubstitute(family);
    // An empty substitute means that the family has no replacement and is used under its own name.
    return substitute.isEmpty() ? family : substitute;
  }
  return Default;
}

float ParseFontSize(const QString& Text, bool& Inherit, const TSVGUnitFactors& Factors, float ParentSize,
                    float Default) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  QString number;
  // The unit is split off before the keyword tests, so these compare the number part. It is not
  // const because the keyword branches reset it.
  TSVGUnit unit = SplitUnit(text, number);
  float size = Default;
  if (const int index = StrToFontSizeIndex(number); index != 0) {
    size = FontSizeValue(index);
    // A size from a keyword already is a complete size, so a unit found behind it must not scale
    // it again.
    unit = suNone;
  } else if (number == QLatin1String("larger")) {
    // The relative words step from the parent's size by a factor of 1.2: "larger" makes 12 of a
    // parent size of 10, and "smaller" undoes that.
    size = ParentSize * 1.2f;
    unit = suNone;
  } else if (number == QLatin1String("smaller")) {
    size = ParentSize / 1.2f;
    unit = suNone;
  } else {
    TryStrToFloat(number, size);
  }
  return Finite(size * Factors[unit], Default);
}

TSVGMarkerUnit ParseMarkerUnits(const QString& Text, TSVGMarkerUnit Default) {
  const TSVGMarkerUnit value = StrToMarkerUnit(Trim(Text));
  // The None value of the look-up marks text it did not recognise and is never returned unless the
  // caller passed it as Default. The two parsers that follow work alike, and none of the three
  // treats "inherit" specially.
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

TAMGPColor ColorWithOpacity(TAMGPColor Color, float Opacity) {
  // NaN is handled first because std::clamp cannot bring it into range; it counts as fully opaque.
  // Infinite values are clamped to 0 or 1.
  const float opacity = std::isnan(Opacity) ? 1.0f : std::clamp(Opacity, 0.0f, 1.0f);
  const auto alpha = static_cast<TAMGPColor>(Round<int>(opacity * 255.0));
  // The opacity replaces the alpha that Color had and is not multiplied with it. An opacity of 0.2
  // gives 0.2 * 255 = 51, so 0xFF112233 becomes 0x33112233. The clamp keeps alpha within one byte,
  // so the shift loses nothing.
  return (alpha << 24) | (Color & 0x00FFFFFFu);
}

TGPStringAlignment TextAlignToStringAlignment(TSVGTextAlign Align) {
  switch (Align) {
    case staLeading:
      return saLeading;
    case staCenter:
      return saCenter;
    // Takes staTrailing together with any other value, so the function returns on every path.
    default:
      return saTrailing;
  }
}

}  // namespace mevane
