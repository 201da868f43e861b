#pragma once
// Colours, opacities and url() references of SVG attribute and CSS text.
// Unreadable text keeps the caller's default.

#include <QString>

#include "graphics/gdiplus/gptypes.h"

namespace mevane {

// "#rgb", "#rrggbb", "rgb(r, g, b)" (numbers or percentages), a colour
// keyword or "Null"; "none" sets IsNone. Unreadable text keeps Default.
TAMGPColor ParseColor(const QString& Text, TAMGPColor Default, bool& IsNone, bool& Inherit);
// The id of "url(#id)" or "uri(#id)" (the reference may be quoted), else
// empty. Fallback receives the text after the closing parenthesis: the
// paint to use when the id names no paint server ("url(#g) green").
QString ExtractURLId(const QString& Text, QString* Fallback = nullptr);
QString ParsePaintURI(const QString& Text, const QString& Default, bool& Inherit);

// Red, green and blue of Color with the alpha Round(Opacity x 255), the
// opacity clamped to 0 .. 1 (NaN counts as 1).
TAMGPColor ColorWithOpacity(TAMGPColor Color, float Opacity);

}  // namespace mevane
