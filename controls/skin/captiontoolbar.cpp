#include "controls/skin/captiontoolbar.h"

#include <QAction>
#include <QPainter>
#include <numeric>

#include "controls/skin/formskin.h"
#include "controls/skin/skindata.h"

namespace mevane {

namespace {

constexpr int kButtonWidth = 20;
constexpr int kToolbarHeight = 20;
// The two splitters and the pop-down arrow beside the entries.
constexpr int kChromeWidth = 30;
constexpr int kGrowBy = 5;
constexpr int kDisabledOpacity = 100;

}  // namespace

// ---- TFormCaptionPlugin ----

TFormCaptionPlugin::TFormCaptionPlugin(TskForm* AOwner) : FOwner(AOwner) {}

bool TFormCaptionPlugin::HandleMessage(TCaptionMessage Message, TPoint WindowPoint) {
  const TPoint P{WindowPoint.X - FOffset.X, WindowPoint.Y - FOffset.Y};
  switch (Message) {
    case cmHitTest:
      HitTest(P);
      break;
    case cmMouseMove:
      MouseMove(P);
      break;
    case cmLButtonDown:
      MouseDown(Qt::LeftButton, P);
      break;
    case cmLButtonUp:
      MouseUp(Qt::LeftButton, P);
      break;
  }
  return true;
}

void TFormCaptionPlugin::HitTest(TPoint) {}
void TFormCaptionPlugin::MouseMove(TPoint) {}
void TFormCaptionPlugin::MouseDown(Qt::MouseButton, TPoint) {}
void TFormCaptionPlugin::MouseUp(Qt::MouseButton, TPoint) {}
void TFormCaptionPlugin::MouseLeave() {}

void TFormCaptionPlugin::Repaint() {
  if (FOwner) FOwner->RepaintFrame();
}

void TFormCaptionPlugin::Resize() {
  UpdateBorder();
  Repaint();
}

void TFormCaptionPlugin::UpdateBorder() {
  TRect R;
  CalcSize(R);
  FBorder = R;
}

// ---- item geometry ----

int ToolbarItemAt(int X, const std::vector<int>& Widths) {
  constexpr int splitter = skElementWidth;
  if (X <= splitter) return -1;
  const int count = static_cast<int>(Widths.size());
  int edge = splitter;
  for (int k = 0; k < count; ++k) {
    const int next = edge + Widths[static_cast<std::size_t>(k)];
    if (X >= edge && (X < next || (k == count - 1 && X == next))) return k;
    edge = next;
  }
  if (X <= edge + splitter) return -1;
  return count;
}

// ---- TcpToolbar ----

TcpToolbar::TcpToolbar(TskForm* AOwner) : TFormCaptionPlugin(AOwner) { UpdateBorder(); }

TcpToolbar::~TcpToolbar() {
  for (TcpToolButton& item : FItems) QObject::disconnect(item.SaveEvent);
}

void TcpToolbar::Add(QAction* Action, int AImageIndex) {
  if (FItems.size() == FItems.capacity()) FItems.reserve(FItems.size() + kGrowBy);
  TcpToolButton item;
  item.Action = Action;
  item.Enabled = true;
  item.Visible = true;
  item.ImageIndex = AImageIndex;
  item.Width = kButtonWidth;
  item.Fade = 255;
  if (Action) {
    // The action is the connection's context: the connection ends with it.
    item.SaveEvent = QObject::connect(Action, &QAction::changed, Action, [this, Action] { ActionChanged(Action); });
  }
  FItems.push_back(std::move(item));
  Resize();
}

void TcpToolbar::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  const auto at = FItems.begin() + Index;
  QObject::disconnect(at->SaveEvent);
  FItems.erase(at);
  FHotIndex = -1;
  FPressedIndex = -1;
  Resize();
}

int TcpToolbar::IndexOf(const QAction* Action) const {
  for (int i = 0; i < Count(); ++i) {
    if (FItems[static_cast<std::size_t>(i)].Action == Action) return i;
  }
  return -1;
}

void TcpToolbar::SetImages(TImageList Value) {
  FImages = std::move(Value);
  Repaint();
}

void TcpToolbar::ActionChanged(const QAction* Action) {
  bool resize = false;
  for (TcpToolButton& item : FItems) {
    if (item.Action != Action) continue;
    item.Enabled = Action->isEnabled();
    if (item.Visible != Action->isVisible()) {
      item.Visible = Action->isVisible();
      resize = true;
    }
  }
  if (resize) {
    Resize();
  } else {
    Repaint();
  }
}

void TcpToolbar::CalcSize(TRect& R) {
  const int widths = std::accumulate(FItems.begin(), FItems.end(), 0,
                                     [](int sum, const TcpToolButton& item) { return sum + item.Width; });
  R = {0, 0, kChromeWidth + widths, kToolbarHeight};
}

int TcpToolbar::ItemAt(TPoint P) const {
  std::vector<int> widths;
  widths.reserve(FItems.size());
  for (const TcpToolButton& item : FItems) widths.push_back(item.Width);
  return ToolbarItemAt(P.X, widths);
}

void TcpToolbar::Click(int Index) {
  if (Index < 0 || Index >= Count()) return;  // the pop-down arrow, or no item
  if (QAction* action = FItems[static_cast<std::size_t>(Index)].Action) action->trigger();
}

void TcpToolbar::HitTest(TPoint P) { FHotIndex = ItemAt(P); }

void TcpToolbar::MouseMove(TPoint P) {
  const int item = ItemAt(P);
  if (item == FHotIndex) return;
  FHotIndex = item;
  Repaint();
}

void TcpToolbar::MouseDown(Qt::MouseButton Button, TPoint P) {
  if (Button == Qt::LeftButton) FPressedIndex = ItemAt(P);
}

void TcpToolbar::MouseUp(Qt::MouseButton Button, TPoint) {
  if (Button != Qt::LeftButton) return;
  // Every release ends the press, also one over another item.
  const int pressed = FPressedIndex;
  FPressedIndex = -1;
  if (pressed == -1) return;
  Repaint();
  // Last: the action may destroy the toolbar with its skin.
  if (pressed == FHotIndex) Click(pressed);
}

void TcpToolbar::MouseLeave() {
  // The pointer left the toolbar: a press on it is forgotten, like a press
  // on a caption button when the pointer moves off it.
  FHotIndex = -1;
  FPressedIndex = -1;
  Repaint();
}

QImage TcpToolbar::EntryImage(const TcpToolButton& Item) const {
  QIcon icon;
  if (FImages && Item.ImageIndex >= 0) icon = FImages(Item.ImageIndex);
  if (icon.isNull() && Item.Action) icon = Item.Action->icon();
  if (icon.isNull()) return {};
  const QSize size = icon.actualSize(QSize(skGlyphSize, skGlyphSize));
  if (size.isEmpty()) return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, QRect(QPoint(0, 0), size));
  return image;
}

void TcpToolbar::Paint(QPainter& DC) {
  const TRect& border = Border();
  const int top = border.Top;
  const int bottom = border.Bottom;
  int x = border.Left;
  SkinData::DrawElement(DC, steSplitter, {x, top, x + skElementWidth, bottom});
  x += skElementWidth;
  for (int i = 0; i < Count(); ++i) {
    const TcpToolButton& item = FItems[static_cast<std::size_t>(i)];
    const TRect cell{x, top, x + item.Width, bottom};
    if (item.Enabled) {
      const TSkinIndicator state = i == FHotIndex ? (i == FPressedIndex ? siPressed : siHover) : siInactive;
      SkinData::DrawButtonBackground(DC, state, cell, 255);
    }
    SkinData::DrawIcon(DC, cell, item.Enabled ? 255 : kDisabledOpacity, EntryImage(item));
    x += item.Width;
  }
  SkinData::DrawElement(DC, steSplitter, {x, top, x + skElementWidth, bottom});
  x += skElementWidth;
  SkinData::DrawElement(DC, stePopdown, {x, top, x + skElementWidth, bottom});
}

}  // namespace mevane
