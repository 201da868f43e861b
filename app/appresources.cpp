#include "app/appresources.h"

#include <QFile>

// The resources live in a static library; the explicit initialiser keeps the
// linker from dropping them. Registered once.
static void InitAppResources() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(app);
    return true;
  }();
  (void)registered;
}

namespace mevane {

QByteArray LogoSVG() {
  InitAppResources();
  QFile logo(QStringLiteral(":/logo.svg"));
  return logo.open(QIODevice::ReadOnly) ? logo.readAll() : QByteArray();
}

}  // namespace mevane
