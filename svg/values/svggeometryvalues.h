#pragma once
// Number lists, points, view boxes, transform lists, angles, aspect ratios
// and clip rectangles of SVG attribute text. Transform lists raise
// ESVGException (or EConvertError for a bad number), point lists EConvertError.

#include <QString>

#include "graphics/geometry/geometry.h"
#include "svg/values/aspectratio.h"
#include "svg/values/svgtypes.h"

namespace mevane {

// Dash arrays: an odd count is repeated once (a b c becomes a b c a b c).
void ParseNumberList(const QString& Text, const TSVGUnitFactors& Factors, float Lower, float Upper,
                     std::vector<float>& Values);
// Pairs of numbers; an odd count gives no points.
void StrToPoints(const QString& Text, TFPoints& Points);
// Four numbers x y w h; anything else leaves Rect unchanged.
void StrToViewBox(const QString& Text, const TSVGUnitFactors& Factors, TRectF& Rect);
// A transform list; transforms may be separated by blanks and one comma.
void StrToTransform(const QString& Text, TMatrix& M);
// Radians; "auto" sets IsAuto.
float ParseAngle(const QString& Text, bool& IsAuto, float Default);
void ParsePreserveAspectRatio(const QString& Text, TSVGPreserveAspectRatio& Target);
// "auto", or "rect(top right bottom left)" (blanks or commas between).
TRectF ParseClip(const QString& Text, const TRectF& Default, bool& Inherit, const TSVGUnitFactors& Factors);

}  // namespace mevane
