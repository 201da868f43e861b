#include "controls/gdip/gpaccelerators.h"

#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QShortcut>
#include <QWidget>
#include <vector>

#include "controls/gdip/gpbutton.h"

namespace mevane {

namespace {

// The window's buttons in tab order.
std::vector<QPointer<TGPButton>> ButtonsInTabOrder(QWidget* Window) {
  std::vector<QPointer<TGPButton>> buttons;
  QWidget* w = Window;
  do {
    if (auto* button = qobject_cast<TGPButton*>(w)) buttons.emplace_back(button);
    w = w->nextInFocusChain();
  } while (w && w != Window);
  return buttons;
}

}  // namespace

TGPAcceleratorFilter::TGPAcceleratorFilter(QWidget* Window) : QObject(Window), FWindow(Window) {
  setObjectName(QStringLiteral("TGPAcceleratorFilter"));
  Window->installEventFilter(this);
}

TGPAcceleratorFilter* TGPAcceleratorFilter::ForWindow(QWidget* Window) {
  if (!Window) return nullptr;
  if (auto* existing = Window->findChild<TGPAcceleratorFilter*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
  return new TGPAcceleratorFilter(Window);  // owned by Window
}

void TGPAcceleratorFilter::Refresh() {
  QSet<char16_t> keys;
  for (const QPointer<TGPButton>& button : ButtonsInTabOrder(FWindow)) {
    if (!button->isVisibleTo(FWindow)) continue;
    const QChar key = CaptionHotkey(button->Caption());
    if (!key.isNull()) keys.insert(key.toUpper().unicode());
  }
  for (auto it = FShortcuts.begin(); it != FShortcuts.end();) {
    if (keys.contains(it.key())) {
      ++it;
      continue;
    }
    delete it.value();
    it = FShortcuts.erase(it);
  }
  for (char16_t key : keys) {
    if (FShortcuts.contains(key)) continue;
    auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key))), FWindow);
    connect(shortcut, &QShortcut::activated, this, [this, key] { Dispatch(QChar(key)); });
    FShortcuts.insert(key, shortcut);
  }
}

bool TGPAcceleratorFilter::Dispatch(QChar Key) {
  for (const QPointer<TGPButton>& button : ButtonsInTabOrder(FWindow))
    if (button && button->DialogChar(Key)) return true;
  return false;
}

bool TGPAcceleratorFilter::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != FWindow || Event->type() != QEvent::KeyPress) return QObject::eventFilter(Watched, Event);
  // A key press reaching the window was left unaccepted by the focused
  // control (or the window itself has the focus).
  const auto* key = static_cast<QKeyEvent*>(Event);
  const Qt::KeyboardModifiers other = key->modifiers() & ~(Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier);
  if (other != Qt::NoModifier || key->text().size() != 1 || !key->text()[0].isPrint()) return false;
  return Dispatch(key->text()[0]);
}

}  // namespace mevane
