// Seeded random and mutated inputs for the path text reader and the path
// blob codec: nothing may crash, hang or grow without bound.
#include <gtest/gtest.h>

#include <random>

#include "graphics/geometry/pathdata.h"

using namespace mevane;

namespace {

// Everything a path can be asked after it was read.
void Exercise(TAMPathData& p) {
  TFPoints poly;
  // Results are ignored here and below; what counts is that every query finishes.
  p.GetBounds();
  p.IsEmpty();
  p.GetLength();
  p.Distances();
  p.PointInPath(1, 1);
  p.PointInPathOutline(1, 1, 2);
  p.FlattenToPolygon(poly, 0.25f);
  TAMPathData copy;
  // Feeds the writer's own output back to the reader, so odd coordinates have to survive both.
  // Flatten rewrites its path and so works on the copy, leaving p as it was read for the outline.
  copy.SetData(p.Data());
  copy.Flatten(0.25f);
  TAMPathData outline;
  outline.AddPathOutline(p, 3);
}

// Together the seeds use every command letter in both cases. The blob test takes the second one by
// index, so their order matters.
const char* const kSeeds[] = {
    "M10,10 20,20 30,10z",
    "M0 0 C1 2 3 4 5 6 S7 8 9 10 Q1 1 2 2 T3 3 A5 5 30 1 0 20 20 Z",
    "m1 1 h5 v5 H0 V0 l-1-1 c.5.5.5.5.5.5 s1 1 1 1 q2 2 2 2 t3 3 a1 2 3 0 1 4 5 z",
    "M0,0 a25,25 -30 0150,-25",
    "M1e30 1e30 L-1e30 -1e30 A1e30 1e30 0 1 1 3e38 3e38",
};

}  // namespace

TEST(Robustness, RandomPathText) {
  // The sequence of mt19937 is fixed for a given seed, and plain remainders are used because std
  // distributions may differ between libraries. A failing round can thus be repeated anywhere.
  std::mt19937 rng(20261226);
  const std::string alphabet = "MmLlHhVvCcSsQqTtAaZz0123456789.-+eE ,\t";
  for (int round = 0; round < 4000; ++round) {
    std::string text = kSeeds[rng() % std::size(kSeeds)];
    const int mutations = 1 + static_cast<int>(rng() % 6);
    for (int m = 0; m < mutations; ++m) {
      // Erasing can empty the text, and a remainder by zero is undefined, so the position falls
      // back to 0, where inserting still works.
      const std::size_t at = text.empty() ? 0 : rng() % text.size();
      const char c = alphabet[rng() % alphabet.size()];
      switch (rng() % 3) {
        case 0:
          if (!text.empty()) text[at] = c;
          break;
        case 1:
          text.insert(at, 1, c);
          break;
        default:
          if (!text.empty()) text.erase(at, 1 + rng() % 3);
      }
    }
    TAMPathData p;
    p.SetData(QString::fromLatin1(text.c_str()));
    Exercise(p);
  }
  // Pure noise too.
  for (int round = 0; round < 1000; ++round) {
    std::string text(rng() % 64, ' ');
    for (char& c : text) c = alphabet[rng() % alphabet.size()];
    TAMPathData p;
    p.SetData(QString::fromLatin1(text.c_str()));
    Exercise(p);
  }
}

TEST(Robustness, RandomPathBlobs) {
  std::mt19937 rng(1234);
  TAMPathData source;
  // This seed is rich in curves, so a changed kind byte or count can break a group of three.
  source.SetData(kSeeds[1]);
  const QByteArray valid = source.WritePath();
  int accepted = 0;
  for (int round = 0; round < 5000; ++round) {
    QByteArray blob = valid;
    const int mutations = 1 + static_cast<int>(rng() % 4);
    for (int m = 0; m < mutations; ++m) {
      switch (rng() % 3) {
        case 0:
          if (!blob.isEmpty()) blob[static_cast<qsizetype>(rng() % blob.size())] = static_cast<char>(rng());
          break;
        case 1:
          // The extra 1 lets the cut keep the full length as well as leave nothing.
          blob.truncate(static_cast<qsizetype>(rng() % (blob.size() + 1)));
          break;
        default:
          blob.append(static_cast<char>(rng()));
      }
    }
    TAMPathData p;
    try {
      // EReadError is the one accepted refusal; any other exception escapes and fails the test.
      p.ReadPath(blob);
    } catch (const EReadError&) {
      continue;
    }
    ++accepted;
    Exercise(p);
  }
  EXPECT_GT(accepted, 0);  // mutated coordinates keep the blob valid
}
