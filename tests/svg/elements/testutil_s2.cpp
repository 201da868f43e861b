/*
 * Constructing a namespace-scope object registers a gtest environment, so linking this code into a
 * test program is enough to have widgets and GDI+ ready before the first test runs.
 * GenerateDocument registers the element classes, parses the text and generates controls onto a
 * panel it has already sized. The returned struct owns both document and panel, and Controls()
 * reads the live children of that panel.
 */
#include "tests/svg/elements/testutil_s2.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/gdiplus/gdiplus_startup.h"
#include "platform/qt/vclcontrols.h"
#include "svg/elements/svgelementclasses.h"

namespace mevane::testing {

namespace {

class TWidgetEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!QCoreApplication::instance()) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    session_ = std::make_unique<TGdiplusSession>();
  }
  void TearDown() override {
    // Reverse of SetUp. app_ is null when another application object existed first, and that one
    // is left alone.
    session_.reset();
    app_.reset();
  }

 private:
  // QApplication refers to these for its whole life, so they are members declared before app_ and
  // thus destroyed after it.
  int argc_ = 1;
  char name_[18] = "svg_element_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<TGdiplusSession> session_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new TWidgetEnvironment);  // gtest owns it

}  // namespace

std::vector<QWidget*> TGeneratedDocument::Controls() const {
  std::vector<QWidget*> out;
  for (QObject* child : Panel->children())
    if (auto* control = dynamic_cast<TGraphicControl*>(child)) out.push_back(control);
  return out;
}

TGeneratedDocument GenerateDocument(const QString& Svg, int Width, int Height,
                                    const TSVGControlElementEvent& Callback) {
  RegisterSVGElementClasses();
  TGeneratedDocument out;
  out.Document = std::make_unique<TSVGDocument>();
  out.Document->LoadFromText(Svg);
  out.Panel = std::make_unique<QWidget>();
  out.Panel->resize(Width, Height);
  static_cast<TSVGElement&>(*out.Document)
      .GenerateControls(out.Panel.get(), MakeRectF(0, 0, static_cast<float>(Width), static_cast<float>(Height)),
                        Callback);
  return out;
}

}  // namespace mevane::testing
