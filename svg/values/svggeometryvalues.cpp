/*
 * Reads the SVG attributes that describe geometry: number lists, points, view boxes, transforms,
 * angles, aspect ratios and clip rectangles. Each reader splits its text into tokens and converts
 * them one by one. What bad input does differs: malformed transforms raise exceptions, while a
 * view box with the wrong number of parts leaves the target as it was and an unreadable angle
 * gives the default. The transform helpers each build one matrix, and StrToTransform combines
 * these in text order.
 */
#include "svg/values/svggeometryvalues.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "graphics/geometry/numberformat.h"
#include "svg/values/svglengths.h"
#include "svg/values/svgtokens.h"

namespace mevane {

namespace {

constexpr float DegToRad = static_cast<float>(std::numbers::pi / 180.0);

// One transform's arguments as numbers (a bad number raises EConvertError).
std::vector<float> TransformArgs(const QString& args) {
  std::vector<float> numbers;
  for (const QString& part : CleanTokens(SplitNumberList(Trim(args), QStringLiteral(", "))))
    numbers.push_back(StrToFloat(part));
  return numbers;
}

// Marked noreturn so that the parsers below can end with this call and need no return value after
// it.
[[noreturn]] void TransformError(const char* kind, const QString& args) {
  throw ESVGException(FormatMessage("Invalid %s transformation matrix: %s", kind, args.toUtf8().constData()));
}

TMatrix ParseMatrixArgs(const QString& args) {
  const auto n = TransformArgs(args);
  // Exactly six numbers are required. They fill the matrix row by row, so the last two, the
  // translation, land in m31 and m32.
  if (n.size() != 6) throw ESVGException(FormatMessage("Invalid matrix: %s", args.toUtf8().constData()));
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
  // A single number moves along x only.
  if (n.size() == 1) return TranslationMatrix(n[0], 0);
  if (n.size() == 2) return TranslationMatrix(n[0], n[1]);
  TransformError("translate", args);
}

TMatrix ParseScaleArgs(const QString& args) {
  const auto n = TransformArgs(args);
  // A single number scales both axes alike.
  if (n.size() == 1) return ScalingMatrix(n[0], n[0]);
  if (n.size() == 2) return ScalingMatrix(n[0], n[1]);
  TransformError("scale", args);
}

TMatrix ParseRotateArgs(const QString& args) {
  const auto n = TransformArgs(args);
  if (n.size() == 1) return RotationMatrix(n[0] * DegToRad);
  // With three numbers the second and third are the centre of the rotation; with one it is the
  // origin. Two numbers are an error.
  if (n.size() == 3) return RotationMatrixAt(MakePointF(n[1], n[2]), n[0] * DegToRad);
  TransformError("rotation", args);
}

TMatrix ParseSkewArgs(const QString& args, bool skewX) {
  const auto n = TransformArgs(args);
  TMatrix m;
  // skewX makes x depend on y through m21, skewY makes y depend on x through m12. An angle of 45
  // degrees gives a factor of about 1. Numbers after the first are ignored.
  if (!n.empty()) (skewX ? m.m21 : m.m12) = std::tan(n[0] * DegToRad);
  return m;
}

// Names are matched with exact case, so "skewx" is refused like any unknown name.
TMatrix ParseOneTransform(const QString& name, const QString& args) {
  if (name == QLatin1String("matrix")) return ParseMatrixArgs(args);
  if (name == QLatin1String("translate")) return ParseTranslateArgs(args);
  if (name == QLatin1String("scale")) return ParseScaleArgs(args);
  if (name == QLatin1String("rotate")) return ParseRotateArgs(args);
  if (name == QLatin1String("skewX")) return ParseSkewArgs(args, true);
  if (name == QLatin1String("skewY")) return ParseSkewArgs(args, false);
  throw ESVGException(FormatMessage("Invalid transformation: %s", name.toUtf8().constData()));
}


}  // namespace

void ParseNumberList(const QString& Text, const TSVGUnitFactors& Factors, float Lower, float Upper,
                     std::vector<float>& Values) {
  Values.clear();
  for (const QString& item : CleanTokens(SplitNumberList(Text, QStringLiteral(", "))))
    Values.push_back(ParseLengthOrPercent(item, Factors, 0.0f, Lower, Upper));
  // Repeated through a resize: inserting a vector's own range into it is undefined.
  if (const std::size_t count = Values.size(); count % 2 == 1) {
    Values.resize(2 * count);
    // The iterators are taken after the resize, which may have moved the storage.
    std::copy_n(Values.begin(), count, Values.begin() + static_cast<std::ptrdiff_t>(count));
  }
}

void StrToPoints(const QString& Text, TFPoints& Points) {
  Points.clear();
  const QStringList numbers = CleanTokens(SplitNumberList(Trim(Text), QStringLiteral(", ")));
  // A coordinate without a partner makes the whole list invalid, and Points stays empty.
  if (numbers.size() % 2 == 1) return;
  // Collected in a local list, so a number that throws leaves Points empty and not half filled.
  TFPoints points;
  points.reserve(static_cast<std::size_t>(numbers.size() / 2));
  for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
    points.push_back(MakePointF(StrToFloat(numbers[i]), StrToFloat(numbers[i + 1])));
  Points = std::move(points);
}

void StrToViewBox(const QString& Text, const TSVGUnitFactors& Factors, TRectF& Rect) {
  const QStringList parts = CleanTokens(SplitText(Trim(Text), QStringLiteral(", ")));
  if (parts.size() != 4) return;
  // Only satisfies ParseLength; the result is not used.
  bool inherit = false;
  const float x = ParseLength(parts[0], inherit, Factors, 0);
  const float y = ParseLength(parts[1], inherit, Factors, 0);
  const float w = ParseLength(parts[2], inherit, Factors, 0);
  const float h = ParseLength(parts[3], inherit, Factors, 0);
  // The text gives a size but the rectangle takes edges: "10 20 100 50" becomes 10, 20, 110, 70.
  Rect = MakeRectF(x, y, x + w, y + h);
}

void StrToTransform(const QString& Text, TMatrix& M) {
  // Text without any transform therefore yields the identity.
  M = IdentityMatrix;
  const QString text = Trim(Text);
  bool first = true;
  qsizetype start = 0;
  qsizetype p = text.indexOf(u'(');
  while (p >= 0) {
    const qsizetype q = text.indexOf(u')', p);
    // An unclosed parenthesis ends the reading; the transforms before it remain in M.
    if (q < 0) break;
    QString name = Trim(text.mid(start, p - start));
    // Transforms may be separated by blanks and at most one comma.
    if (!first && name.startsWith(u',')) name = Trim(name.mid(1));
    const TMatrix n = ParseOneTransform(name, text.mid(p + 1, q - p - 1));
    // In SVG the rightmost transform acts on a point first, so each new matrix is the first
    // operand. For "translate(10) scale(2)" the scale is multiplied with the translation, in that
    // order.
    M = first ? n : MatrixMultiply(n, M);
    first = false;
    // The next name is taken from here. In "translate(5), scale(2)" the first ")" is at 11, so the
    // name is cut from ", scale" and loses its comma above.
    start = q + 1;
    p = text.indexOf(u'(', start);
  }
}

float ParseAngle(const QString& Text, bool& IsAuto, float Default) {
  const QString text = Trim(Text);
  // Empty text leaves IsAuto as the caller set it.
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
  // The second word selects the unit: "200 grad" gives pi. Without one, or with any other word,
  // the number counts as degrees.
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
  // "defer" is a prefix only if something follows it; standing alone it is passed on as the
  // alignment.
  const bool defer = parts.size() >= 2 && parts[0] == QLatin1String("defer");
  Target.SetDefer(defer);
  if (defer) {
    Target.SetAlign(StrToSVGAlign(parts[1]));
    // Any word other than "slice", or none, switches slicing off, so no earlier setting survives.
    Target.SetSlice(parts.size() >= 3 && parts[2] == QLatin1String("slice"));
  } else {
    Target.SetAlign(StrToSVGAlign(parts[0]));
    Target.SetSlice(parts.size() >= 2 && parts[1] == QLatin1String("slice"));
  }
}

TRectF ParseClip(const QString& Text, const TRectF& Default, bool& Inherit, const TSVGUnitFactors& Factors) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return Default;
  if (text == QLatin1String("auto")) return TRectF{};
  if (!(StartsText(text, QLatin1String("rect(")) && text.endsWith(u')'))) return Default;
  // CSS writes the four edges with commas; older text with blanks only.
  const QStringList parts = CleanTokens(SplitText(text.mid(5, text.size() - 6), QStringLiteral(", ")));
  float edges[4] = {0, 0, 0, 0};  // top, right, bottom, left
  // Missing edges stay 0 and those after the fourth are ignored.
  for (qsizetype i = 0; i < parts.size() && i < 4; ++i) edges[i] = StrToLength(parts[i], Factors, 0);
  // CSS order is turned into left, top, right, bottom: "rect(1, 2, 3, 4)" gives 4, 1, 2, 3. The
  // values are edges already, so nothing is added as it is for a view box.
  return MakeRectF(edges[3], edges[0], edges[1], edges[2]);
}

}  // namespace mevane
