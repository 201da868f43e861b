/*
 * Checks the reading of Singles from text and the writing of numbers by a picture, both with a
 * point as decimal mark whatever the locale. TryStrToFloat answers with a bool and writes its
 * output only on success, while StrToFloat raises for the same bad text. FormatFloat rounds to the
 * places of the picture and may choose among sections for positive, negative and zero values.
 */
#include "graphics/geometry/numberformat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <limits>

using namespace mevane;

TEST(NumberFormat, ReadsInvariantNumbers) {
  // Spaces around the number and a missing digit on one side of the point are accepted. A value
  // too small for a Single, such as 1e-60, reads as 0.
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"0", 0},
      {"1.5", 1.5f},
      {"-2.25", -2.25f},
      {"+3", 3},
      {".5", 0.5f},
      {"5.", 5},
      {"1e3", 1000},
      {"1E-2", 0.01f},
      {"2.5e+1", 25},
      {" 7 ", 7},
      {"1e-60", 0},
      {"-0", -0.0f},
      {"3.4028234e38", 3.4028234e38f},
  };
  for (const auto& c : cases) {
    float v = -99;
    EXPECT_TRUE(TryStrToFloat(QString::fromLatin1(c.text), v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(NumberFormat, RefusesWhatIsNotASingle) {
  // Unlike values that are too small, those beyond the largest Single are refused. The last text
  // is a full-width digit one, which does not count as a digit.
  for (const char* text : {"",    " ",   "nan",   "NaN",  "inf",  "-inf",  "infinity",         "1e", "1e+", ".", "-",
                           "+-1", "1,5", "1.5.5", "0x10", "1e39", "-1e39", "1e99999999999999", "5a", "１"}) {
    float v = 42;
    EXPECT_FALSE(TryStrToFloat(QString::fromUtf8(text), v)) << text;
    EXPECT_EQ(v, 42) << text;
  }
  EXPECT_THROW(StrToFloat(u"abc"), EConvertError);
  try {
    StrToFloat(u"abc");
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
  }
}

TEST(NumberFormat, TextToSingleRoundsHalvesToEven) {
  // 1 + 2^-24 lies exactly between 1 and the next Single 1 + 2^-23.
  float v = 0;
  ASSERT_TRUE(TryStrToFloat(u"1.000000059604644775390625", v));
  EXPECT_EQ(v, 1.0f);
  // 1 + 3 * 2^-24 lies between 1 + 2^-23 and 1 + 2^-22: even is 1 + 2^-22.
  ASSERT_TRUE(TryStrToFloat(u"1.000000178813934326171875", v));
  // The constant is 2^-23, the step between Singles just above 1, so twice that is 2^-22.
  EXPECT_EQ(v, 1.0f + 2 * 1.1920929e-7f);
}

TEST(NumberFormat, IgnoresTheUserLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because the next setlocale call may overwrite the text behind the pointer.
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    // The test command compiles the locale and names its folder in LOCPATH.
    if (std::getenv("LOCPATH")) FAIL() << "the German locale of LOCPATH is missing";
    GTEST_SKIP() << "no German locale (run through tools/test.sh)";
  }
  // German writes a comma as decimal mark, so a parser that followed the locale would stop at the
  // point.
  float v = 0;
  EXPECT_TRUE(TryStrToFloat(u"1.5", v));
  EXPECT_EQ(v, 1.5f);
  EXPECT_EQ(FormatFloat("0.#########", 1.5), "1.5");
  // The locale belongs to the whole process and would otherwise stay German for the tests that
  // follow.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberFormat, FormatsPictures) {
  // A 0 in the picture forces a digit and a # allows one. The section is chosen after rounding:
  // 0.01 shown with one place is 0.0, so the third section prints zero. With 0.00E+00, 12345
  // becomes 1.2345 times 10^4, cut to two places and a two-digit exponent: 1.23E+04.
  const struct {
    const char* picture;
    double value;
    const char* text;
  } cases[] = {
      {"0.#########", 0, "0"},
      {"0.#########", 1.5, "1.5"},
      {"0.#########", -1.5, "-1.5"},
      {"0.#########", 10, "10"},
      {"0.#########", 123456789, "123456789"},
      {"0.#########", 0.1f, "0.100000001"},  // a Single's own digits
      {"0.#########", 1e-10, "0"},
      {"0.#########", -1e-10, "0"},                  // no "-0"
      {"0.#########", 0.0009765625, "0.000976563"},  // 2^-10: a tie rounds away from zero
      {"0.#########", -0.0009765625, "-0.000976563"},
      {"0.00", 1.5, "1.50"},
      {"0.00", 2, "2.00"},
      {"0.00", 0.125, "0.13"},
      {"0.00", 0.995, "0.99"},  // the double lies just below the tie
      {"#.##", 0.5, ".5"},
      {"#", 0, ""},
      {"000", 7, "007"},
      {"0", 99.5, "100"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"0.00;(0.00)", -3.5, "(3.50)"},
      {"0.0;-0.0;'zero'", 0.01, "zero"},
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.###E-0", 0.00012345, "1.234E-4"},  // the double lies below the tie
      {"0.##E+0", 0.000125, "1.25E-4"},
      {"'x='0.0", 2, "x=2.0"},
      {"", 1.5, "1.5"},
      {"0.###", 1e20, "1E20"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(QString::fromLatin1(c.picture), c.value), QString::fromLatin1(c.text))
        << c.picture << " " << c.value;
}
