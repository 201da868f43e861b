#include "controls/svg/mainicons.h"

#include <QFile>

#include "graphics/geometry/pathdata.h"

// The resource is compiled into this library; a static library's resource
// registers only when asked to.
static void InitMainIconsResource() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(mainicons);
    return true;
  }();
  (void)registered;
}

namespace mevane {

QByteArray MainWindowIconsStream() {
  InitMainIconsResource();
  QFile file(QStringLiteral(":/icons/SVGImages1.Images"));
  if (!file.open(QIODevice::ReadOnly)) throw EReadError("The program's icons are missing from its resources");
  return file.readAll();
}

}  // namespace mevane
