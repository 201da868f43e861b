#pragma once
// The file list: a report view whose rows are moved by dragging one row onto
// another, and which hands files dropped from a file manager to its owner.
// Only the user's drags and drops fire the events.
//
// The view lays itself out anew whenever rows arrive, and each layout raises
// both scroll bars; a raised bar is repainted even when nothing about it
// changed. The two bars never overlap, so the view keeps the vertical one
// stacked under the horizontal one: the horizontal bar's raise then changes
// nothing, and an intake repaints it only when its range or position moves.

#include <QStringList>
#include <QTreeWidget>
#include <functional>

namespace mevane {

class TFileListView : public QTreeWidget {
 public:
  explicit TFileListView(QWidget* parent = nullptr);

  // Whether a dragged row may be dropped on the row at target (-1: none).
  std::function<bool(int target)> OnDragOver;
  // A dragged row was dropped on the row at target.
  std::function<void(int target)> OnDragDrop;
  // Local files and folders dropped from outside, in drop order.
  std::function<void(const QStringList& paths)> OnDropFiles;

  // The local paths of a drop ("text/uri-list"); other addresses are left out.
  static QStringList DroppedPaths(const QMimeData* data);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int TargetAt(const QPoint& pos) const;
  // The frames that hold the scroll bars (Qt's own children of the view).
  QWidget* HorizontalBarFrame() const;
  QWidget* VerticalBarFrame() const;
};

}  // namespace mevane
