#pragma once
// Caption plug-ins: objects that a caption skin (TskForm) draws into its
// caption and hands the caption's mouse messages over their area.
// TFormCaptionPlugin is their base; TcpToolbar, the one kind there is, is a
// row of small buttons bound to actions, framed by splitter lines and ending
// in a pop-down arrow, drawn from the skin's sprite.
//
// The skin owns its plug-ins; a plug-in keeps a plain pointer to its skin
// (null for a plug-in without one, which then repaints nothing). An action on
// the toolbar is not owned: the toolbar holds it by QPointer, and an entry
// whose action was destroyed draws no action icon and clicks nothing. While an
// action is listed the toolbar follows its changed() signal through a
// connection of its own per entry, which Delete and the destructor drop again;
// the action's other receivers are never touched. Main thread only.

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <Qt>
#include <functional>
#include <vector>

#include "platform/core/types.h"

class QPainter;

namespace mevane {

class TskForm;

// The caption's mouse messages a plug-in receives.
enum TCaptionMessage { cmHitTest, cmMouseMove, cmLButtonDown, cmLButtonUp };

class TFormCaptionPlugin {
 public:
  explicit TFormCaptionPlugin(TskForm* AOwner);
  virtual ~TFormCaptionPlugin() = default;
  TFormCaptionPlugin(const TFormCaptionPlugin&) = delete;
  TFormCaptionPlugin& operator=(const TFormCaptionPlugin&) = delete;

  // The plug-in's size as (0, 0, width, height).
  const TRect& Border() const { return FBorder; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  // The plug-in's top-left corner in window coordinates; X is -1 until the
  // skin has placed the plug-in. The skin renews it from the current caption
  // whenever it hit-tests or paints.
  TPoint Offset() const { return FOffset; }
  void SetOffset(TPoint Value) { FOffset = Value; }
  TskForm* Owner() const { return FOwner; }

  // Paints the plug-in with its top-left corner at the painter's origin.
  virtual void Paint(QPainter& DC) = 0;
  virtual void CalcSize(TRect& R) = 0;
  // Hands a caption mouse message at WindowPoint (window coordinates) to
  // HitTest, MouseMove, MouseDown or MouseUp, relative to Offset; True.
  virtual bool HandleMessage(TCaptionMessage Message, TPoint WindowPoint);
  virtual void HitTest(TPoint P);
  virtual void MouseMove(TPoint P);
  virtual void MouseDown(Qt::MouseButton Button, TPoint P);
  virtual void MouseUp(Qt::MouseButton Button, TPoint P);
  virtual void MouseLeave();

 protected:
  // Asks the skin to repaint its frame.
  void Repaint();
  // Measures the plug-in again (CalcSize), then repaints.
  void Resize();
  // Measures the plug-in without repainting. A derived constructor calls it
  // once its object is complete: CalcSize cannot run from this base's
  // constructor.
  void UpdateBorder();

 private:
  TPoint FOffset{-1, 0};
  TRect FBorder;
  TskForm* FOwner;
  bool FVisible = true;
};

struct TcpToolButton {
  QPointer<QAction> Action;
  bool Enabled = false;
  bool Visible = false;
  int ImageIndex = -1;
  quint16 Width = 0;
  quint16 Fade = 0;
  // The toolbar's connection to the action's changed(): only this one is
  // dropped when the entry goes.
  QMetaObject::Connection SaveEvent;
};

// The item of a toolbar point's x, for entries of the given widths: -1 on the
// splitters, the entry's index on an entry, the count on the pop-down arrow.
int ToolbarItemAt(int X, const std::vector<int>& Widths);

class TcpToolbar : public TFormCaptionPlugin {
 public:
  // The image list the entries' images come from (not owned): the icon at an
  // index, a null icon when there is none.
  using TImageList = std::function<QIcon(int Index)>;

  explicit TcpToolbar(TskForm* AOwner);
  // Drops the connections of every listed action.
  ~TcpToolbar() override;

  // Adds a 20-wide button for Action (not owned) with the image AImageIndex.
  void Add(QAction* Action, int AImageIndex);
  // Removes the entry; indexes outside the list are ignored. No item stays
  // hot or pressed, since the entries after it move down.
  void Delete(int Index);
  int IndexOf(const QAction* Action) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  const TcpToolButton& Items(int Index) const { return FItems.at(static_cast<std::size_t>(Index)); }

  const TImageList& Images() const { return FImages; }
  void SetImages(TImageList Value);

  int HotIndex() const { return FHotIndex; }
  int PressedIndex() const { return FPressedIndex; }
  // The item under a point relative to the toolbar (x only).
  int ItemAt(TPoint P) const;
  // Triggers the entry's action; the count (the pop-down arrow) and any
  // index outside 0..count do nothing.
  void Click(int Index);

  void Paint(QPainter& DC) override;
  // (0, 0, 30 + the sum of the entries' widths, 20).
  void CalcSize(TRect& R) override;
  void HitTest(TPoint P) override;
  void MouseMove(TPoint P) override;
  void MouseDown(Qt::MouseButton Button, TPoint P) override;
  void MouseUp(Qt::MouseButton Button, TPoint P) override;
  void MouseLeave() override;

 private:
  void ActionChanged(const QAction* Action);
  QImage EntryImage(const TcpToolButton& Item) const;

  std::vector<TcpToolButton> FItems;
  int FHotIndex = -1;
  TImageList FImages;
  int FPressedIndex = -1;
};

}  // namespace mevane
