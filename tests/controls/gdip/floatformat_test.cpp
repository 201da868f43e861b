/*
 * Holds FormatFloat to two tables: formats with their exact text under an English and a German
 * default locale, and formats it must refuse with EConvertError.
 */
#include "controls/gdip/floatformat.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "platform/core/exceptions.h"

namespace mevane {
namespace {

TEST(FormatFloat, FormatsOneFloatInTheUsersLocale) {
  struct Case {
    const char* Format;
    double Value;
    const char* English;
    const char* German;
  };
  // Without a precision %f gives two decimals, and for %e the precision counts significant digits:
  // 1234.5 with %.3e becomes 1.23E+003, with three exponent digits.
  const Case cases[] = {
      {"%.2f", 50, "50.00", "50,00"},
      {"%f", 1234.5, "1234.50", "1234,50"},
      {"%.0f", 12.4, "12", "12"},
      {"%8.1f", 12.26, "    12.3", "    12,3"},
      {"[%-7.1f]", -1.5, "[-1.5   ]", "[-1,5   ]"},
      {"%n", 1234567.891, "1,234,567.89", "1.234.567,89"},
      {"%.3e", 1234.5, "1.23E+003", "1,23E+003"},
      {"%e", 0.5, "5.00000000000000E-001", "5,00000000000000E-001"},
      {"%g", 0.5, "0.5", "0,5"},
      {"%0:.1f of %%", 7, "7.0 of %", "7,0 of %"},
      {"no number", 3, "no number", "no number"},
      {"%.2f", std::nan(""), "NAN", "NAN"},
  };
  for (const Case& c : cases) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FormatFloat(c.Format, c.Value), c.English) << c.Format;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatFloat(c.Format, c.Value), c.German) << c.Format;
  }
  // The default locale is shared by the whole process; left German, it would reach the tests that
  // run later.
  QLocale::setDefault(QLocale::c());
}

TEST(FormatFloat, RefusesWhatOneFloatCannotFill) {
  // Just one value is on offer: "%f %f" needs two, "%1:f" asks for the second (indexes start at 0,
  // as in "%0:.1f" above), and "%*f" takes its width from an argument.
  for (const char* format :
       {"%s", "%d", "%x", "%u", "%p", "%*f", "%.*f", "%1:f", "%f %f", "%", "%.2", "%z", "%99999f", "%-s"}) {
    try {
      FormatFloat(format, 1);
      ADD_FAILURE() << format << " was accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("Format '") + format + "' invalid or incompatible with argument");
    }
  }
}

}  // namespace
}  // namespace mevane
