#pragma once
// Number text of path data, SVG and CSS values and streamed points: read and
// written with one fixed format (decimal point "."), whatever the user's
// locale, so stored files read the same everywhere.

#include <QString>

#include "platform/core/exceptions.h"

namespace mevane {

// The separators a number text is read and written with.
struct TFormatSettings {
  char16_t DecimalSeparator = u'.';
  char16_t ThousandSeparator = u',';
};

// The one number format of the vector units.
extern const TFormatSettings InvariantFormat;

// Reads [blanks][sign]digits[.digits][(e|E)[sign]digits][blanks] into a
// Single, rounding halves to even. Fails (false, Value untouched) for empty
// text, "nan", "inf", stray characters and magnitudes beyond single
// precision; magnitudes below its range read as zero.
bool TryStrToFloat(QStringView Text, float& Value, const TFormatSettings& Settings = InvariantFormat);

// TryStrToFloat that throws EConvertError "'<text>' is not a valid floating
// point value".
float StrToFloat(QStringView Text, const TFormatSettings& Settings = InvariantFormat);

// Formats Value with a picture: up to three sections "positive;negative;zero",
// "0" a digit always written, "#" a digit written when significant, the first
// "." the decimal point, "," digit grouping, "E+" "E-" "e+" "e-" an exponent,
// quoted text written as it stands. Digits are rounded half away from zero.
QString FormatFloat(const QString& Format, double Value, const TFormatSettings& Settings = InvariantFormat);

}  // namespace mevane
