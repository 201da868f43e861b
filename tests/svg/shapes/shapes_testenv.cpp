/*
 * Registers the shared SVG environment during static initialisation, before gtest runs the tests,
 * and paints widgets into images for pixel checks.
 */
#include "tests/svg/shapes/shapes_testenv.h"

#include "tests/svg/svgtestenv.h"

namespace mevane::testing {

namespace {

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new TSVGTestEnvironment("svg_shapes_tests"));  // gtest owns it

}  // namespace

QImage RenderWidget(QWidget& Widget) {
  QImage image(Widget.size(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so they are cleared before painting.
  image.fill(Qt::transparent);
  Widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

}  // namespace mevane::testing
