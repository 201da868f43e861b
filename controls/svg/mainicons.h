#pragma once
// The program's icon set in the stored form of an icon store: the SVG files
// of resources/icons packed at build time, in the order the main window's
// image indexes count on (0 "add" ... 18 "twitter"). Load it with
// TSVGImages::ReadImages(MainWindowIconsStream()).

#include <QByteArray>

namespace mevane {

// The packed stream, from the program's resources.
QByteArray MainWindowIconsStream();

}  // namespace mevane
