#pragma once
// The text shape controls: a string filled with its font's brush into the
// shape rectangle, laid out by a string format. The text keeps the control's
// absolute matrix (the own transform, then the parent shape's) as the
// canvas's world transform.

#include <QString>
#include <memory>

#include "graphics/gdiplus/gpfont.h"
#include "graphics/gdiplus/gpstringformat.h"
#include "svg/shapes/gpshape.h"

namespace mevane {

class TCGPText : public TCGPShape {
 public:
  // The text starts as the class name without its "T" ("CGPText").
  explicit TCGPText(QWidget* AParent = nullptr) : TCGPText(AParent, "TCGPText") {}
  ~TCGPText() override;

  TAMGPStringFormat& Format() { return *FFormat; }
  const TAMGPStringFormat& Format() const { return *FFormat; }
  void SetFormat(const TAMGPStringFormat& Value) { FFormat->Assign(Value); }
  TAMGPFont& Font() { return *FFont; }
  const TAMGPFont& Font() const { return *FFont; }
  void SetFont(const TAMGPFont& Value) { FFont->Assign(Value); }
  QString Text() const { return FText; }
  void SetText(const QString& Value);

 protected:
  TCGPText(QWidget* AParent, const char* AClassName);
  void PaintShape(TGPCanvas& Canvas, const TMatrix& Matrix, float Opacity) override;

 private:
  std::unique_ptr<TAMGPStringFormat> FFormat;
  QString FText;
  std::unique_ptr<TAMGPFont> FFont;
};

// The text control of generated documents: the text wraps in its rectangle.
class TCSVGText : public TCGPText {
 public:
  explicit TCSVGText(QWidget* AParent = nullptr);
};

}  // namespace mevane
