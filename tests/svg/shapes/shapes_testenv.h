#pragma once
// One application object and one GDI+ session for the widget tests, and a
// helper that paints a widget with its children into an image.

#include <QImage>
#include <QWidget>

namespace mevane::testing {

// Renders Widget (and its visible children) onto a transparent image of its
// size, premultiplied ARGB.
QImage RenderWidget(QWidget& Widget);

inline int Alpha(QRgb P) { return qAlpha(P); }

}  // namespace mevane::testing
