#pragma once
// Helpers of the control-generation tests: a QApplication and a GDI+ session
// for the whole test program (made by a global environment, only when no
// application object exists yet), and documents generated onto a panel.

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "svg/elements/svgdocument.h"

namespace mevane::testing {

// A document loaded from text and the panel its controls were generated on.
struct TGeneratedDocument {
  std::unique_ptr<TSVGDocument> Document;
  std::unique_ptr<QWidget> Panel;
  // The panel's graphic controls in creation (stacking) order.
  std::vector<QWidget*> Controls() const;
};

// Loads Svg and generates its controls onto a fresh Width x Height panel
// (the rectangle form of GenerateControls), calling Callback for each.
TGeneratedDocument GenerateDocument(const QString& Svg, int Width = 100, int Height = 100,
                                    const TSVGControlElementEvent& Callback = {});

}  // namespace mevane::testing
