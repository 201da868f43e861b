#include "tests/svg/shapes/shapes_testenv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "platform/gdiplus/gdiplus_startup.h"

namespace mevane::testing {

namespace {

class TWidgetEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QApplication::instance()) app_ = std::make_unique<QApplication>(argc_, argv_);
    session_ = std::make_unique<TGdiplusSession>();
  }
  void TearDown() override {
    session_.reset();
    app_.reset();
  }

 private:
  int argc_ = 1;
  char name_[18] = "svg_shapes_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<TGdiplusSession> session_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new TWidgetEnvironment);  // gtest owns it

}  // namespace

QImage RenderWidget(QWidget& Widget) {
  QImage image(Widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  Widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

}  // namespace mevane::testing
