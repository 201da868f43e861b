#pragma once
// The environment of an SVG test program: one application object (offscreen;
// made only when none exists yet) and one GDI+ session for the whole run,
// then an optional setup of the program's own. Register it once per program:
//   ::testing::AddGlobalTestEnvironment(new TSVGTestEnvironment("name"));

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/gdiplus/gdiplus_startup.h"

namespace mevane::testing {

class TSVGTestEnvironment : public ::testing::Environment {
 public:
  explicit TSVGTestEnvironment(std::string ProgramName, std::function<void()> AfterSetUp = {})
      : name_(std::move(ProgramName)), after_set_up_(std::move(AfterSetUp)) {}

  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance()) app_ = std::make_unique<QApplication>(argc_, argv_);
    session_ = std::make_unique<TGdiplusSession>();
    if (after_set_up_) after_set_up_();
  }
  void TearDown() override {
    session_.reset();
    app_.reset();
  }

 private:
  std::string name_;
  std::function<void()> after_set_up_;
  int argc_ = 1;
  char* argv_[2] = {name_.data(), nullptr};  // QApplication keeps both for its lifetime
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<TGdiplusSession> session_;
};

}  // namespace mevane::testing
