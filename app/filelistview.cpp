/*
 * Tells two kinds of drag apart by their source and passes each to the owner's callbacks. A drag
 * that began in this view is a row move, judged by the row under the pointer; any other drag
 * counts only if it carries local paths. The view never reorders rows itself, that is left to
 * OnDragDrop. Apart from this, an event filter keeps the scroll bar frames in a fixed stacking
 * order.
 */
#include "app/filelistview.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>

namespace mevane {

TFileListView::TFileListView(QWidget* parent) : QTreeWidget(parent) {
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  VerticalBarFrame()->installEventFilter(this);
}

QWidget* TFileListView::HorizontalBarFrame() const { return horizontalScrollBar()->parentWidget(); }
QWidget* TFileListView::VerticalBarFrame() const { return verticalScrollBar()->parentWidget(); }

bool TFileListView::eventFilter(QObject* watched, QEvent* event) {
  // The vertical bar was raised above the horizontal one: back under it.
  if (event->type() == QEvent::ZOrderChange && watched == VerticalBarFrame()) {
    QWidget* const horizontal = HorizontalBarFrame();
    // Later children lie on top. Restacking raises another ZOrderChange for the same frame, and
    // this comparison ends the recursion because the order is then already right.
    if (children().indexOf(watched) > children().indexOf(horizontal)) VerticalBarFrame()->stackUnder(horizontal);
  }
  return QTreeWidget::eventFilter(watched, event);
}

QStringList TFileListView::DroppedPaths(const QMimeData* data) {
  QStringList paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  return paths;
}

int TFileListView::TargetAt(const QPoint& pos) const {
  const QTreeWidgetItem* item = itemAt(pos);
  // Gives -1 for empty space and also for an item that is not at top level.
  return item ? indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

void TFileListView::dragEnterEvent(QDragEnterEvent* event) {
  // A row drag is let in anywhere, as dragMoveEvent decides row by row.
  if (event->source() == this || !DroppedPaths(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TFileListView::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() == this) {
    const int target = TargetAt(event->position().toPoint());
    const bool accept = OnDragOver ? OnDragOver(target) : false;
    event->setAccepted(accept);
    return;
  }
  event->setAccepted(!DroppedPaths(event->mimeData()).isEmpty());
}

void TFileListView::dropEvent(QDropEvent* event) {
  if (event->source() == this) {
    const int target = TargetAt(event->position().toPoint());
    // A copy action, so that the view does not remove the dragged row itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // A drop on empty space is accepted but moves nothing.
    if (target >= 0 && OnDragDrop) OnDragDrop(target);
    return;
  }
  const QStringList paths = DroppedPaths(event->mimeData());
  if (paths.isEmpty()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  if (OnDropFiles) OnDropFiles(paths);
}

}  // namespace mevane
