/*
 * Draws a string into the shape rectangle; changes of format and font go through the same
 * ShapeChanged as the base's fill and stroke.
 */
#include "svg/shapes/gptextshape.h"

namespace mevane {

// AClassName needs at least one character, since the first is skipped.
TCGPText::TCGPText(QWidget* AParent, const char* AClassName)
    : TCGPShape(AParent),
      FFormat(std::make_unique<TAMGPStringFormat>(nullptr)),
      FText(QString::fromLatin1(AClassName + 1)),
      FFont(std::make_unique<TAMGPFont>(nullptr)) {
  FFormat->OnChange = [this](TAMGPGraphicsObject* Sender) { ShapeChanged(Sender); };
  FFont->OnChange = [this](TAMGPGraphicsObject* Sender) { ShapeChanged(Sender); };
}

TCGPText::~TCGPText() {
  // Members are destroyed after this body, so handlers that capture this are cut here.
  FFormat->OnChange = nullptr;
  FFont->OnChange = nullptr;
}

void TCGPText::SetText(const QString& Value) {
  if (Value == FText) return;
  FText = Value;
  update();
}

void TCGPText::PaintShape(TGPCanvas& Canvas, const TMatrix& Matrix, float Opacity) {
  if (!IsIdentityMatrix(Matrix)) Canvas.SetMatrix(Matrix);
  Canvas.SetStringFormat(*FFormat);
  Canvas.SetFont(*FFont);
  Canvas.FillText(ShapeRect(), FText, Canvas.StringFormat(), Opacity);
}

TCSVGText::TCSVGText(QWidget* AParent) : TCGPText(AParent, "TCSVGText") {
  TGPStringFormatFlags flags = Format().Flags();
  // This edits a local value; SetFlags has to write it back.
  flags.Exclude(sffNoWrap);
  Format().SetFlags(flags);
}

}  // namespace mevane
