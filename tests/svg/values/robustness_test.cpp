// Seeded random and mutated attribute, style and selector text through every
// parser: none may crash, hang or raise anything but its documented errors.

#include <gtest/gtest.h>

#include <random>

#include "graphics/geometry/numberformat.h"
#include "svg/values/selector.h"
#include "svg/values/svgpaint.h"
#include "svg/values/svgstyle.h"
#include "svg/values/svgcolors.h"
#include "svg/values/svggeometryvalues.h"
#include "svg/values/svgkeywords.h"
#include "svg/values/svglengths.h"
#include "svg/values/svgtokens.h"

namespace mevane {
namespace {

// MutatedValidText walks through these by index modulo their number, so an added entry is used
// without further changes. With 26 entries and 20000 rounds, each is mutated about 769 times.
const char* const Seeds[] = {"12px",
                             "50%",
                             "-1.5e-3in",
                             "translate(10,20) rotate(45 1 2) scale(2)",
                             "matrix(1 0 0 1 5 6)",
                             "skewX(30),skewY(-5)",
                             "#f0a",
                             "#FF00FF",
                             "rgb(10%, 20, 30.5)",
                             "url(#grad)",
                             "url(\"c.cur\"), pointer",
                             "defer xMidYMid slice",
                             "rect(1px, 2px 3px, 4px)",
                             "'Times New Roman', serif",
                             "larger",
                             "x-large",
                             "fill: red; stroke: url(#a); font-family: 'a;b'",
                             "/* c */ opacity: .5 ;",
                             "g > rect.a #b [fill^='x']",
                             "text:lang(en) *.x + y",
                             "0,0 10-5 20,1e1",
                             "5 10 15",
                             "100 grad",
                             "inherit",
                             "none",
                             "auto"};

// The generator is passed by reference so that successive calls advance one sequence; a copy would
// yield the same text again. The alphabet favours the marks the parsers act on, and a length of 0
// is possible, so empty text is covered too.
QString RandomText(std::mt19937& random) {
  static const QString alphabet = QString::fromUtf8(
      "0123456789.eE+-,% ()#[]=^$*|~:;'\"/\\<>!@&?{}abcdefghilmnoprstuvxyzARGBNULinfty\t\n\r\u00e9\u20ac");
  const int length = std::uniform_int_distribution<int>(0, 48)(random);
  QString text;
  for (int i = 0; i < length; ++i)
    text += alphabet[std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(random)];
  // Hits about one text in 21. An unpaired surrogate is not valid UTF-16, so conversions meet text
  // they can't represent faithfully.
  if (std::uniform_int_distribution<int>(0, 20)(random) == 0) text += QChar(0xD800);  // lone surrogate
  return text;
}

QString Mutate(std::mt19937& random, QString text) {
  const int edits = std::uniform_int_distribution<int>(1, 4)(random);
  for (int i = 0; i < edits; ++i) {
    const QString piece = RandomText(random).left(3);
    // The position may equal the size, which lets an insertion append.
    const qsizetype at = text.isEmpty() ? 0 : std::uniform_int_distribution<qsizetype>(0, text.size())(random);
    switch (std::uniform_int_distribution<int>(0, 2)(random)) {
      case 0:
        text.insert(at, piece);
        break;
      case 1:
        text.remove(at, piece.size());
        break;
      default:
        // Doubles the tail: "abcd" cut at 2 becomes "abcdcd". A cut at 0 doubles the whole text,
        // so four edits can lengthen it sixteenfold at most, apart from inserted pieces.
        text = text.left(at) + text.mid(at).repeated(2);
        break;
    }
  }
  return text;
}

// Results are mostly ignored, since returning at all is what counts here. Calls outside the try
// blocks must not raise on any text; an exception from them ends the test as a failure. A parser
// added to the library has to be called here to be covered by the three tests below.
void FeedEveryParser(const QString& text) {
  const TSVGUnitFactors& f = DefaultUnitFactors;
  bool inherit = false, flag = false;
  StrToLength(text, f, 1);
  ParseLength(text, inherit, f, 1);
  ParseLengthOrPercent(text, inherit, f, 1, 0, 1);
  ParseLengthOrFraction(text, inherit, flag, f, 1);
  std::vector<float> values;
  ParseNumberList(text, f, 0, 1, values);
  TRectF rect;
  StrToViewBox(text, f, rect);
  ParseAngle(text, flag, 0);
  TSVGPreserveAspectRatio ratio;
  ParsePreserveAspectRatio(text, ratio);
  ParseClip(text, rect, inherit, f);
  ParseColor(text, 0, flag, inherit);
  ExtractURLId(text);
  ParsePaintURI(text, QString(), inherit);
  ParseCursor(text, 0, inherit);
  ParseFontFamily(text, QString(), inherit);
  ParseFontSize(text, inherit, f, 12, 12);
  ParseFontStyle(text, {}, inherit);
  ParseFontWeight(text, {}, inherit);
  ParseTextAnchor(text, staLeading, inherit);
  ParseLineCap(text, 0, inherit);
  ParseLineJoin(text, sjMiter, inherit);
  ParseMarkerUnits(text, muNone);
  TStrings strings;
  SplitToStrings(strings, text, QStringLiteral(", "));
  strings.SetDelimitedText(text);
  strings.DelimitedText();
  TSVGStyle style;
  style.AddStyle(text);
  // Whatever the text, a stored declaration must have the form name=value, because later lookups
  // by name rely on it.
  for (const QString& line : style.StyleValues().Lines()) EXPECT_TRUE(line.contains(u'=')) << line.toStdString();
  StripComments(text);
  TSVGFont font(nullptr);
  ParseTextDecoration(text, font, inherit);
  TSVGPen pen(nullptr);
  TSVGStyleProperties inherits;
  ParseStrokeDash(text, text, pen, f, inherits);
  // Each throwing parser has its own try block, so an expected error in one doesn't skip the next.
  // Any other exception type escapes and fails the test.
  try {
    TFPoints points;
    StrToPoints(text, points);
  } catch (const EConvertError&) {
  }
  try {
    TMatrix m;
    StrToTransform(text, m);
  } catch (const EConvertError&) {
  } catch (const ESVGException&) {
  }
  try {
    TokenizeSelector(text);
  } catch (const ESVGException&) {
  }
}

TEST(ParserRobustness, RandomText) {
  // A fixed seed repeats the same texts on each run with the same standard library, so a failure
  // can be reproduced. An added or removed draw in the helpers changes all texts after it.
  std::mt19937 random(1226);
  for (int i = 0; i < 20000; ++i) ASSERT_NO_FATAL_FAILURE(FeedEveryParser(RandomText(random)));
}

TEST(ParserRobustness, MutatedValidText) {
  std::mt19937 random(2612);
  for (int i = 0; i < 20000; ++i) {
    const QString seed = QString::fromUtf8(Seeds[i % std::size(Seeds)]);
    ASSERT_NO_FATAL_FAILURE(FeedEveryParser(Mutate(random, seed)));
  }
}

// Up to 240000 characters of one repeated pattern, mostly left unclosed. A scan that restarts at
// each mark would take time growing with the square of the length, and recursion per bracket could
// exhaust the stack. The transform line is valid throughout and instead chains 20000 matrices.
TEST(ParserRobustness, LongHostileText) {
  FeedEveryParser(QString(200000, u'('));
  FeedEveryParser(QStringLiteral("/*").repeated(50000));
  FeedEveryParser(QStringLiteral("translate(1)").repeated(20000));
  FeedEveryParser(QStringLiteral("1e-").repeated(30000));
  FeedEveryParser(QStringLiteral("[a=").repeated(30000));
}

}  // namespace
}  // namespace mevane
