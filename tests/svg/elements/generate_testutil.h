#pragma once
// Helpers of the control-generation tests: documents generated onto a panel.
// The program's application object and GDI+ session come from the
// environment document_testutil.cpp registers (tests/svg/svgtestenv.h).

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
