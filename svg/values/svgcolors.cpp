/*
 * Turns SVG colour, paint and opacity text into ARGB values and reference ids. ParseColor settles
 * "inherit" and "none" first, then picks one of three readers by the form of the text:
 * hexadecimal, rgb() or keyword. Each reader reports failure by returning false, and the caller's
 * default is then used. ExtractURLId takes references apart, and ParsePaintURI adds inheritance
 * and a default to it. The only lasting state is the keyword table, filled on first use and
 * constant afterwards.
 */
#include "svg/values/svgcolors.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>

#include "graphics/geometry/numberformat.h"
#include "platform/core/rounding.h"
#include "svg/values/svgtokens.h"
#include "svg/values/svgtypes.h"

namespace mevane {

namespace {

// The 147 colour keywords of SVG 1.1 (both the gray and the grey spellings)
// as opaque ARGB values.
struct NamedColor {
  // Must be lower case, because the look-up lowers the searched name but not this one.
  const char* Name;
  // Laid out as 0xAARRGGBB: 0xFFF0F8FF is alpha FF, red F0, green F8, blue FF.
  std::uint32_t Color;
};
// The order of the entries does not matter, since they are copied into a hash before use.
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
  // Built once, on the first call; the language makes the initialisation of a local static safe
  // when several threads arrive together.
  static const QHash<QString, TAMGPColor> table = [] {
    QHash<QString, TAMGPColor> t;
    for (const auto& entry : ColorKeywords) t.insert(QString::fromLatin1(entry.Name), entry.Color);
    // The key is lower case like the others, so "Null" and "NULL" match as well. Alpha 0 makes it
    // fully transparent.
    t.insert(QStringLiteral("null"), 0u);
    return t;
  }();
  const auto found = table.constFind(name.toLower());
  // An unknown name leaves color untouched.
  if (found == table.constEnd()) return false;
  color = *found;
  return true;
}

// An rgb() component: a number, or a percentage of 255, rounded and limited
// to 0 .. 255 (300 and 120 % give 255, -5 gives 0).
bool ReadColorComponent(const QString& part, std::uint32_t& component) {
  const QString text = Trim(part);
  const bool percent = text.endsWith(u'%');
  float number = 0;
  if (!TryStrToFloat(percent ? text.chopped(1) : text, number)) return false;
  // "50%" gives 50 * 255 / 100 = 127.5 before rounding, while a plain 50 stays 50.
  const double value = percent ? static_cast<double>(number) * 255.0 / 100.0 : number;
  // Needed before the clamp: NaN would pass through it and has no defined conversion to an
  // integer. Infinities are refused here too, not limited to 255.
  if (!std::isfinite(value)) return false;
  // The limit keeps the value within one byte, so the shifts in ReadRgbColor cannot spill into a
  // neighbouring channel.
  component = Round<std::uint32_t>(std::clamp(value, 0.0, 255.0));
  return true;
}

// Reads the digits into an array first, because whether they are doubled depends on how many there
// are. On failure color is not written.
bool ReadHexColor(const QString& text, TAMGPColor& color) {
  // The letters and digits after "#" (others are dropped), each of which
  // must be a hexadecimal digit; three of them are doubled one by one.
  std::array<int, 14> digits{};
  qsizetype count = 0;
  // Starts at 1 to step over the "#", which the caller has already seen.
  for (qsizetype i = 1; i < text.size(); ++i) {
    const QChar c = text[i];
    // Punctuation and blanks are skipped, so "#ff-88-00" reads like "#ff8800". Letters outside a
    // to f still make the text invalid.
    if (!c.isLetterOrNumber()) continue;
    const char16_t u = c.unicode();
    const int d = u >= u'0' && u <= u'9'   ? u - u'0'
                  : u >= u'a' && u <= u'f' ? u - u'a' + 10
                  : u >= u'A' && u <= u'F' ? u - u'A' + 10
                                           : -1;
    // More than 14 digits would not fit the 64-bit number being read.
    if (d < 0 || count == static_cast<qsizetype>(digits.size())) return false;
    digits[static_cast<std::size_t>(count++)] = d;
  }
  if (count == 0) return false;
  // "FF" in front: six digits give an opaque colour; the low 32 bits count.
  std::uint64_t value = 0xFF;
  // Appends one hexadecimal digit on the right. "FF" plus 14 digits makes 16, exactly 64 bits, so
  // nothing overflows.
  const auto add = [&value](int d) { value = value * 16 + static_cast<std::uint64_t>(d); };
  for (qsizetype i = 0; i < count; ++i) {
    add(digits[static_cast<std::size_t>(i)]);
    // "#f80" becomes FF, ff, 88, 00, that is 0xFFFF8800, the same as "#ff8800".
    if (count == 3) add(digits[static_cast<std::size_t>(i)]);
  }
  // With eight digits the leading "FF" is cut off and the first two digits become the alpha:
  // "#80ff0000" gives 0x80FF0000.
  color = static_cast<TAMGPColor>(value & 0xFFFFFFFFull);
  return true;
}

bool ReadRgbColor(const QString& text, TAMGPColor& color) {
  // The caller has checked for "rgb(" and ")", four characters and one. For "rgb(1,2,3)", ten
  // characters long, this takes five from position 4: "1,2,3".
  const QString inside = text.mid(4, text.size() - 5);
  const QStringList parts = inside.split(u',');
  std::uint32_t rgb[3] = {0, 0, 0};
  // Components that are absent stay 0, and those after the third are not read. One unreadable
  // component rejects the whole colour.
  for (qsizetype i = 0; i < parts.size() && i < 3; ++i)
    if (!ReadColorComponent(parts[i], rgb[i])) return false;
  // The result is opaque: 255, 128, 0 gives 0xFFFF8000.
  color = 0xFF000000u | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
  return true;
}

}  // namespace

// IsNone becomes true for "none" and false once any other text is examined as a colour, even an
// unreadable one. When TakeInherit returns false for other text, IsNone keeps its value.
TAMGPColor ParseColor(const QString& Text, TAMGPColor Default, bool& IsNone, bool& Inherit) {
  const QString text = Trim(Text);
  const bool parse = TakeInherit(text, Inherit);
  // This comparison is case-sensitive, unlike the look-up of colour keywords.
  const bool none = text == QLatin1String("none");
  if (none) IsNone = true;
  if (!parse || none) return Default;
  IsNone = false;
  TAMGPColor color = Default;
  bool read;
  // Text that starts with "rgb(" but has no closing parenthesis goes on to the keyword look-up,
  // finds no entry there and yields Default.
  if (text.startsWith(u'#'))
    read = ReadHexColor(text, color);
  else if (StartsText(text, QLatin1String("rgb(")) && text.endsWith(u')'))
    read = ReadRgbColor(text, color);
  else
    read = LookupColorName(text, color);
  // A colour that cannot be read is ignored like an unknown colour name.
  return read ? color : Default;
}

QString ExtractURLId(const QString& Text, QString* Fallback) {
  // Cleared first, so that every early return below leaves it empty.
  if (Fallback) Fallback->clear();
  const QString text = Trim(Text);
  if (!(StartsText(text, QLatin1String("url(")) || StartsText(text, QLatin1String("uri(")))) return {};
  const qsizetype size = text.size();
  auto skipBlanks = [&](qsizetype i) {
    while (i < size && text[i].isSpace()) ++i;
    return i;
  };
  // Both accepted prefixes are four characters long, so the reference starts at position 4 or
  // after the blanks there.
  qsizetype i = skipBlanks(4);
  QString reference;
  qsizetype close;
  if (i < size && (text[i] == u'"' || text[i] == u'\'')) {
    // The closing quote must be the same character as the opening one. Inside the quotes a ")" is
    // part of the reference and does not end it.
    const qsizetype end = text.indexOf(text[i], i + 1);
    if (end < 0) return {};
    reference = text.mid(i + 1, end - i - 1);
    close = skipBlanks(end + 1);
    if (close >= size || text[close] != u')') return {};
  } else {
    // Without quotes the first ")" ends the reference.
    close = text.indexOf(u')', i);
    if (close < 0) return {};
    reference = Trim(text.mid(i, close - i));
  }
  // Only references within the document count: "#" and at least one more character. "url(#)" and
  // "url(a.svg#b)" both give an empty id.
  if (reference.size() < 2 || reference[0] != u'#') return {};
  // For "url(#g) green" the parenthesis is at position 6, so the fallback is "green" and the
  // returned id is "g".
  if (Fallback) *Fallback = Trim(text.mid(close + 1));
  return reference.mid(1);
}

QString ParsePaintURI(const QString& Text, const QString& Default, bool& Inherit) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  // Any fallback paint after the reference is ignored here; a caller that needs it uses
  // ExtractURLId directly.
  const QString id = ExtractURLId(text);
  return id.isEmpty() ? Default : id;
}

TAMGPColor ColorWithOpacity(TAMGPColor Color, float Opacity) {
  // NaN is tested first, because std::clamp would hand it through unchanged.
  const float opacity = std::isnan(Opacity) ? 1.0f : std::clamp(Opacity, 0.0f, 1.0f);
  const auto alpha = static_cast<TAMGPColor>(Round<int>(opacity * 255.0));
  // The alpha of Color is replaced, not multiplied: 0x80FF0000 with opacity 0.2 has alpha 51 and
  // gives 0x33FF0000.
  return (alpha << 24) | (Color & 0x00FFFFFFu);
}

}  // namespace mevane
