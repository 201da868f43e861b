#pragma once
// Lengths, percentages and fractions of SVG attribute and CSS text. Units
// are recognised from the last two characters of a value; text that cannot
// be read keeps the caller's default.

#include <QString>

#include "svg/values/svgtypes.h"

namespace mevane {

// The unit from the last two characters and the number part before it.
TSVGUnit SplitUnit(const QString& text, QString& number);
// value when it is finite, else fallback.
float Finite(float value, float fallback);

float StrToLength(const QString& Text, const TSVGUnitFactors& Factors, float Default);
float ParseLength(const QString& Text, bool& Inherit, const TSVGUnitFactors& Factors, float Default);
// A percentage maps onto Lower .. Upper (0 .. 1 for opacities).
float ParseLengthOrPercent(const QString& Text, bool& Inherit, const TSVGUnitFactors& Factors, float Default,
                           float Lower, float Upper);
float ParseLengthOrPercent(const QString& Text, const TSVGUnitFactors& Factors, float Default, float Lower,
                           float Upper);
// A percentage gives the fraction v / 100 and sets IsPercent.
float ParseLengthOrFraction(const QString& Text, bool& Inherit, bool& IsPercent, const TSVGUnitFactors& Factors,
                            float Default);
float ParseLengthOrFraction(const QString& Text, bool& IsPercent, const TSVGUnitFactors& Factors, float Default);

}  // namespace mevane
