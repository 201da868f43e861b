#pragma once
// The application's own resources (the logo), compiled into its library.

#include <QByteArray>

namespace mevane {

// The program's logo as SVG text.
QByteArray LogoSVG();

}  // namespace mevane
