// Reading an icon store's stored form: the store against the least any
// reader has to do with the same stream (inflate it, walk its items and load
// each text into a document), for a small and a large count of tiny items.
// Reading is linear when the ratio (store / walk) stays the same from the
// small count to the large one; the program prints both ratios as min /
// median / max over several rounds, in alternating order.
//
// Usage: mevane_iconstore_bench [rounds]

#include <QApplication>
#include <QElapsedTimer>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/appbench.h"
#include "controls/svg/svgimages.h"
#include "controls/svg/svgimagesstream.h"
#include "platform/gdiplus/gdiplus_startup.h"

using namespace mevane;
using mevane::bench::Of;
using mevane::bench::Stats;

namespace {

// Count items, each a one-letter name and a tiny document.
QByteArray Stream(int Count) {
  std::vector<TSVGImagesStreamItem> items;
  items.reserve(static_cast<std::size_t>(Count));
  for (int i = 0; i < Count; ++i) items.push_back({QStringLiteral("i"), QByteArrayLiteral("<svg/>")});
  return WriteSVGImagesStream(items);
}

double Seconds(const std::function<void()>& Work) {
  QElapsedTimer timer;
  timer.start();
  Work();
  return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  if (rounds <= 0) {
    std::fprintf(stderr, "usage: %s [rounds]\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const TGdiplusSession gdiplus;

  for (const int count : {1000, static_cast<int>(MaxSVGImagesStreamItems)}) {
    const QByteArray stored = Stream(count);
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
      const auto store = [&] {
        TSVGImages images;
        images.ReadImages(stored);
        if (images.Count() != count) std::exit(2);
      };
      const auto walk = [&] {
        TSVGDocument scratch(nullptr);
        int read = 0;
        DecodeSVGImagesPayload(InflateSVGImagesStream(stored), [&](TSVGImagesStreamItem&& Item) {
          LoadDocumentText(scratch, Item.Source);
          TSVGDocument kept(nullptr);
          LoadDocumentText(kept, scratch.Source.data());
          ++read;
        });
        if (read != count) std::exit(2);
      };
      double storeTime = 0, walkTime = 0;
      if (round % 2 == 0) {
        storeTime = Seconds(store);
        walkTime = Seconds(walk);
      } else {
        walkTime = Seconds(walk);
        storeTime = Seconds(store);
      }
      ratios.push_back(storeTime / walkTime);
    }
    const Stats s = Of(ratios);
    std::printf("%6d items: store / walk %.2f / %.2f / %.2f (min / median / max)\n", count, s.min, s.median, s.max);
  }
  return 0;
}
