#pragma once
// Caption accelerators of the GDI+-painted buttons ("&Play": P clicks it).
// One filter per window, made by the first button shown in it:
// - a bare character key (Shift allowed) that the focused control left
//   unaccepted reaches the window, where the filter offers it to the
//   buttons;
// - Alt with a character works as a window shortcut for each accelerator
//   the window's buttons carry, so it clicks even where the focused control
//   would take the character (a line edit).
// The buttons are asked in tab order; the first whose accelerator matches
// (any case) and that can take the focus clicks. Main thread only.

#include <QChar>
#include <QHash>
#include <QObject>

class QShortcut;
class QWidget;

namespace mevane {

class TGPAcceleratorFilter : public QObject {
  Q_OBJECT

 public:
  // The filter of Window, made and installed on first use (owned by Window).
  static TGPAcceleratorFilter* ForWindow(QWidget* Window);
  // Makes the Alt shortcuts match the accelerators the window's buttons
  // carry now.
  void Refresh();
  // Offers Key to the window's buttons in tab order; answers whether one
  // clicked.
  bool Dispatch(QChar Key);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  explicit TGPAcceleratorFilter(QWidget* Window);
  QWidget* FWindow;
  QHash<char16_t, QShortcut*> FShortcuts;
};

}  // namespace mevane
