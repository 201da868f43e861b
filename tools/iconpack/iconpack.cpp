// iconpack OUT.bin ICON.svg...: packs SVG files, in the order given, into the
// stored form of an icon store ("Images"). Each item is named after its
// file's base name and holds the file's bytes unchanged. Run by the build.
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <vector>

#include "controls/svg/svgimagesstream.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: iconpack OUT.bin ICON.svg...\n");
    return 2;
  }
  std::vector<mevane::TSVGImagesStreamItem> items;
  for (int i = 2; i < argc; ++i) {
    const QString name = QString::fromLocal8Bit(argv[i]);
    QFile file(name);
    if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "iconpack: cannot read %s\n", argv[i]);
      return 1;
    }
    items.push_back({QFileInfo(name).completeBaseName(), file.readAll()});
  }
  try {
    const QByteArray stored = mevane::WriteSVGImagesStream(items);
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(stored) != stored.size() || !out.commit()) {
      std::fprintf(stderr, "iconpack: cannot write %s\n", argv[1]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "iconpack: %s\n", e.what());
    return 1;
  }
  return 0;
}
