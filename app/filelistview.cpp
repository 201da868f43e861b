#include "app/filelistview.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace mevane {

TFileListView::TFileListView(QWidget* parent) : QTreeWidget(parent) {
  setAcceptDrops(true);
  setDropIndicatorShown(false);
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
  return item ? indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

void TFileListView::dragEnterEvent(QDragEnterEvent* event) {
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
