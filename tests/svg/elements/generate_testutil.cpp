/*
 * Registers the element classes, loads a document from text and generates its controls onto a
 * fresh panel, then hands back both in one struct that owns them.
 */
#include "tests/svg/elements/generate_testutil.h"

#include "platform/qt/vclcontrols.h"
#include "svg/elements/svgelementclasses.h"

namespace mevane::testing {

// Panel keeps ownership of the widgets, so these pointers are valid only while it lives. Children
// that are not graphic controls are skipped.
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
