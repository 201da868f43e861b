#pragma once
// Formatting one floating-point value with a format text in the class
// library's style ("%.2f", "Position: %8.1f %%"). The format is data (it
// comes from window definitions), so only what one floating argument can
// fill is accepted: specifiers of the types e, f, g, n and m with optional
// index 0 ("%0:f"), left alignment, width and precision, and "%%". Anything
// else (a second argument, "*", the types d, u, x, s, p or an unknown one)
// raises EConvertError "Format '<format>' invalid or incompatible with
// argument". Numbers use the user's locale (decimal and thousands separators).

#include <QString>

namespace mevane {

QString FormatFloat(const QString& Format, double Value);

}  // namespace mevane
