// Renders SVG files with our engine (load, DrawSVGToImage into a bitmap,
// free) and with librsvg (load, render into a cairo image surface, free), in
// the same process, on the same files and at the same sizes. The headline is
// the program's own case: every place the program draws SVG (its image
// lists, SVG buttons, the SVG picture, svgrender) renders into the
// straight-alpha bitmap TAMGPBitmap, at the image lists' sizes (16, 21 and 32
// pixels) and, for larger pictures, at 256. Beside it is our time for a
// bitmap of premultiplied pixels, the form cairo's image surfaces hold.
//
// The timed span is the same on all sides: from the text to a drawn picture
// whose pixels the caller can read in the target's own form (our bitmap
// locked, cairo's surface flushed), with everything else freed again; the
// target itself is made and freed outside the span, as the caller of either
// engine provides it. The two pictures are compared: the share of pixels
// that differ beyond a channel tolerance, allowing edges up to a pixel apart
// in half-pixel steps, shows both sides drew the same. The three renderings
// take turns in each round, in a rotating order, so that warm caches and
// clock changes favour none; every round gives one time ratio per scene and
// size (ours / librsvg), and the benchmark prints the minimum, median and
// maximum of those ratios. A ratio below 1 means our engine was faster.
//
// Run by hand: bench/svg_bench.sh [rounds] [sizes] [files...], sizes a
// comma-separated list; without files it renders the program's icon set (as
// one scene, every icon in turn, as an image list fills itself) and the
// built-in scenes below.

// librsvg's headers come first: glib names a member "signals", which Qt's
// headers define as a keyword.
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <malloc.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/spread.h"
#include "graphics/gdiplus/gpimage.h"
#include "graphics/gdiplus/gptypes.h"
#include "platform/gdiplus/gdiplus_startup.h"
#include "svg/elements/svgdocument.h"
#include "svg/elements/svgrender.h"

using namespace mevane;
using mevane::bench::Spread;
using mevane::bench::TSpread;

namespace {

// One or more documents rendered in turn and timed together.
struct TScene {
  std::string Name;
  std::vector<QByteArray> Texts;
};

// Many small shapes with strokes, nested groups and transforms.
QByteArray ShapesScene() {
  QByteArray s = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 400 400" width="400" height="400">)svg";
  for (int row = 0; row < 20; ++row) {
    s += "<g transform=\"translate(0," + QByteArray::number(row * 20) + ")\">";
    for (int col = 0; col < 20; ++col) {
      const QByteArray x = QByteArray::number(col * 20 + 2);
      const QByteArray colour = QByteArray::number((row * 20 + col) * 40503 % 0xFFFFFF, 16).rightJustified(6, '0');
      if ((row + col) % 3 == 0)
        s += "<rect x=\"" + x + "\" y=\"2\" width=\"16\" height=\"16\" rx=\"3\" fill=\"#" + colour +
             "\" stroke=\"#000\" stroke-width=\"1\"/>";
      else if ((row + col) % 3 == 1)
        s += "<circle cx=\"" + QByteArray::number(col * 20 + 10) + "\" cy=\"10\" r=\"8\" fill=\"#" + colour + "\"/>";
      else
        s += "<path d=\"M" + x + " 18 l8 -16 l8 16 z\" fill=\"#" + colour + "\" fill-opacity=\"0.7\"/>";
    }
    s += "</g>";
  }
  return s + "</svg>";
}

// Gradients, a style sheet, symbols drawn through use, and curves.
QByteArray PaintScene() {
  return R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 200 200" width="200" height="200">
<style>.a { fill: #cc3333; stroke: #331111; stroke-width: 2 } .b { fill: url(#lg) }</style>
<defs>
  <linearGradient id="lg" x1="0" y1="0" x2="1" y2="1">
    <stop offset="0" stop-color="#ffffff"/><stop offset="0.5" stop-color="#3366cc"/><stop offset="1" stop-color="#000033"/>
  </linearGradient>
  <radialGradient id="rg"><stop offset="0" stop-color="#ffff00"/><stop offset="1" stop-color="#ff6600"/></radialGradient>
  <symbol id="star" viewBox="0 0 10 10"><path d="M5 0 L6.2 3.8 L10 3.8 L7 6.2 L8 10 L5 7.6 L2 10 L3 6.2 L0 3.8 L3.8 3.8 Z"/></symbol>
</defs>
<rect class="b" x="0" y="0" width="200" height="200"/>
<ellipse cx="100" cy="100" rx="80" ry="50" fill="url(#rg)" opacity="0.9"/>
<path class="a" d="M20 180 C 60 100, 140 260, 180 180 S 100 20, 20 180 Z"/>
<use xlink:href="#star" x="10" y="10" width="40" height="40" fill="#ffffff"/>
<use xlink:href="#star" x="150" y="10" width="40" height="40" fill="#000000"/>
<polyline points="10,100 30,80 50,100 70,80 90,100" fill="none" stroke="#00aa00" stroke-width="3" stroke-linejoin="round"/>
</svg>)svg";
}

// The program's icon set as one scene, then the scenes above.
std::vector<TScene> BuiltInScenes() {
  TScene icons;
  const QDir folder(QStringLiteral(MEVANE_ICON_FOLDER));
  for (const QFileInfo& info : folder.entryInfoList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name)) {
    QFile file(info.filePath());
    if (file.open(QIODevice::ReadOnly)) icons.Texts.push_back(file.readAll());
  }
  icons.Name = "icons (" + std::to_string(icons.Texts.size()) + ")";
  std::vector<TScene> scenes;
  if (!icons.Texts.empty()) scenes.push_back(std::move(icons));
  scenes.push_back({"shapes", {ShapesScene()}});
  scenes.push_back({"paint", {PaintScene()}});
  return scenes;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Our engine's parse of the text, from a stream as a file would be read.
void LoadOurs(TSVGDocument& doc, const QByteArray& text) {
  QBuffer stream;
  stream.setData(text);
  stream.open(QIODevice::ReadOnly);
  doc.LoadFromStream(stream);
}

// The target of our side: the program's straight-alpha bitmap, or one of
// premultiplied pixels.
std::unique_ptr<TAMGPImage> OurTarget(int size, bool straight) {
  if (straight) return std::make_unique<TAMGPBitmap>(size, size);
  return std::make_unique<TAMGPPremultipliedBitmap>(size, size);
}

// Locks Image's pixels for reading in Format, hands them to Use, unlocks.
template <typename F>
void ReadPixels(TAMGPImage& image, std::int32_t format, F use) {
  auto* bitmap = reinterpret_cast<GpBitmap*>(image.NativeImage());
  const GpRect whole{0, 0, static_cast<int>(image.Width()), static_cast<int>(image.Height())};
  TAMGPBitmapData data{};
  CheckGPStatus(GdipBitmapLockBits(bitmap, &whole, 1, format, &data));
  use(data);
  CheckGPStatus(GdipBitmapUnlockBits(bitmap, &data));
}

std::int32_t FormatOf(bool straight) { return straight ? PixelFormat32bppARGB : PixelFormat32bppPARGB; }

// Our engine: parse the text, render it into Target, free the canvas and
// the document, and read the pixels in the target's own form (for the
// straight-alpha bitmap the library brings them up to date there).
double RenderOurs(const QByteArray& text, TAMGPImage& target, bool straight) {
  const auto start = std::chrono::steady_clock::now();
  {
    TSVGDocument doc(nullptr);
    LoadOurs(doc, text);
    DrawSVGToImage(target, &doc);
    target.SetCanvas(nullptr);
  }
  ReadPixels(target, FormatOf(straight), [](const TAMGPBitmapData&) {});
  return Milliseconds(std::chrono::steady_clock::now() - start);
}

// librsvg: parse the text, render it into Surface, free the context and the
// handle, and flush the surface so that its pixels can be read.
double RenderRsvg(const QByteArray& text, cairo_surface_t* surface, int size) {
  const auto start = std::chrono::steady_clock::now();
  GError* error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.constData()), text.size(), &error);
  if (!handle) {
    std::fprintf(stderr, "librsvg: %s\n", error ? error->message : "cannot load");
    if (error) g_error_free(error);
    std::exit(1);
  }
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
  rsvg_handle_render_document(handle, cr, &viewport, nullptr);
  cairo_destroy(cr);
  g_object_unref(handle);
  cairo_surface_flush(surface);
  return Milliseconds(std::chrono::steady_clock::now() - start);
}

enum TSide { sStraight, sPremultiplied, sRsvg };

// One rendering of every document of Scene by Side, each into a target of its
// own made and freed outside the timed spans; the sum of the spans.
double RenderScene(const TScene& scene, TSide side, int size) {
  double total = 0;
  for (const QByteArray& text : scene.Texts) {
    if (side == sRsvg) {
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
      total += RenderRsvg(text, surface, size);
      cairo_surface_destroy(surface);
    } else {
      const std::unique_ptr<TAMGPImage> target = OurTarget(size, side == sStraight);
      total += RenderOurs(text, *target, side == sStraight);
    }
  }
  return total;
}

// Our picture in the program's bitmap, premultiplied here (as the library
// and cairo round) for the comparison, row after row.
std::vector<std::uint32_t> OurPicture(const QByteArray& text, int size) {
  TSVGDocument doc(nullptr);
  LoadOurs(doc, text);
  TAMGPBitmap image(static_cast<unsigned>(size), static_cast<unsigned>(size));
  DrawSVGToImage(image, &doc);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
  ReadPixels(image, PixelFormat32bppARGB, [&](const TAMGPBitmapData& data) {
    for (int y = 0; y < size; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(data.Scan0) +
                                                               static_cast<std::ptrdiff_t>(y) * data.Stride);
      for (int x = 0; x < size; ++x) {
        const std::uint32_t p = row[x], a = p >> 24;
        std::uint32_t q = p & 0xFF000000;
        for (int c = 0; c < 24; c += 8) q |= ((((p >> c) & 0xFF) * a + 127) / 255) << c;
        pixels[static_cast<std::size_t>(y) * size + x] = q;
      }
    }
  });
  return pixels;
}

// librsvg's picture's premultiplied pixels, row after row.
std::vector<std::uint32_t> RsvgPicture(const QByteArray& text, int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  RenderRsvg(text, surface, size);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < size; ++y)
    std::memcpy(&pixels[static_cast<std::size_t>(y) * size], cairo_image_surface_get_data(surface) + y * stride,
                static_cast<std::size_t>(size) * 4);
  cairo_surface_destroy(surface);
  return pixels;
}

// The share of A's pixels that B, moved by up to one pixel in half-pixel
// steps, does not match within 48 per channel: no pixel of B at the same
// place or one off, nor mean of a 2 x 1, 1 x 2 or 2 x 2 block there.
double DifferingShare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int size) {
  const auto at = [&](int x, int y) -> std::uint32_t {
    return x >= 0 && y >= 0 && x < size && y < size ? b[static_cast<std::size_t>(y) * size + x] : 0;
  };
  int differing = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const std::uint32_t p = a[static_cast<std::size_t>(y) * size + x];
      bool matched = false;
      for (int oy = -1; oy <= 1 && !matched; ++oy)
        for (int ox = -1; ox <= 1 && !matched; ++ox)
          for (int h = 1; h <= 2 && !matched; ++h)
            for (int w = 1; w <= 2 && !matched; ++w) {
              int sum[4] = {0, 0, 0, 0};
              for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i)
                  for (int c = 0; c < 4; ++c) sum[c] += (at(x + ox + i, y + oy + j) >> (8 * c)) & 0xFF;
              matched = true;
              for (int c = 0; c < 4 && matched; ++c)
                matched = std::abs(static_cast<int>((p >> (8 * c)) & 0xFF) - sum[c] / (w * h)) <= 48;
            }
      if (!matched) ++differing;
    }
  return static_cast<double>(differing) / (static_cast<double>(size) * size);
}

// The largest differing share over the scene's documents, both ways round.
double SceneDifference(const TScene& scene, int size) {
  double worst = 0;
  for (const QByteArray& text : scene.Texts) {
    const std::vector<std::uint32_t> ours = OurPicture(text, size);
    const std::vector<std::uint32_t> theirs = RsvgPicture(text, size);
    worst = std::max({worst, DifferingShare(ours, theirs, size), DifferingShare(theirs, ours, size)});
  }
  return worst;
}

// Our load, draw, freeing and read-back apart, into the program's bitmap,
// summed over the scene's documents, for the breakdown line.
void SplitOurs(const TScene& scene, int size, double& load, double& draw, double& free, double& read) {
  load = draw = free = read = 0;
  for (const QByteArray& text : scene.Texts) {
    TAMGPBitmap bitmap(static_cast<unsigned>(size), static_cast<unsigned>(size));
    const auto start = std::chrono::steady_clock::now();
    auto doc = std::make_unique<TSVGDocument>(nullptr);
    LoadOurs(*doc, text);
    const auto loaded = std::chrono::steady_clock::now();
    DrawSVGToImage(bitmap, doc.get());
    const auto drawn = std::chrono::steady_clock::now();
    bitmap.SetCanvas(nullptr);
    doc.reset();
    const auto freed = std::chrono::steady_clock::now();
    ReadPixels(bitmap, PixelFormat32bppARGB, [](const TAMGPBitmapData&) {});
    const auto done = std::chrono::steady_clock::now();
    load += Milliseconds(loaded - start);
    draw += Milliseconds(drawn - loaded);
    free += Milliseconds(freed - drawn);
    read += Milliseconds(done - freed);
  }
}

// The mean of Reps renderings, so that the clock's resolution does not
// dominate small files.
double TimePerRender(const TScene& scene, TSide side, int size, int reps) {
  double total = 0;
  for (int i = 0; i < reps; ++i) total += RenderScene(scene, side, size);
  return total / reps;
}

std::vector<int> ParseSizes(const char* text) {
  std::vector<int> sizes;
  for (const QByteArray& part : QByteArray(text).split(',')) {
    bool ok = false;
    const int size = part.trimmed().toInt(&ok);
    if (ok) sizes.push_back(std::clamp(size, 16, 4096));
  }
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  // Freed memory stays in the process. By default the C library gives the
  // top of its heap back to the system and maps blocks this large afresh,
  // depending on the order of frees; a render that then gets fresh pages
  // pays for the system clearing and mapping them (for a clear of a 256 x 256
  // bitmap, more than drawing an icon), which is neither engine's work.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  TGdiplusSession gdiplus;
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  std::vector<int> sizes = argc > 2 ? ParseSizes(argv[2]) : std::vector<int>{};
  if (sizes.empty()) sizes = {16, 21, 32, 256};

  std::vector<TScene> scenes;
  for (int i = 3; i < argc; ++i) {
    QFile file(QString::fromLocal8Bit(argv[i]));
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    scenes.push_back({QFileInfo(file).fileName().toStdString(), {file.readAll()}});
  }
  if (scenes.empty()) scenes = BuiltInScenes();

  std::printf("rounds: %d; ratio = ours / librsvg, one per round (below 1: ours is faster)\n", rounds);
  std::printf("ours: DrawSVGToImage into the program's straight-alpha bitmap, pixels read back\n");
  std::printf("premultiplied: ours into a bitmap of premultiplied pixels, as cairo's surfaces hold\n");
  std::printf("librsvg: rendered into a cairo image surface, flushed\n");
  std::printf("%5s %-14s %9s %9s %6s %6s %6s %10s %6s %6s %6s %7s\n", "size", "scene", "ours ms", "rsvg ms", "min",
              "median", "max", "premul ms", "min", "median", "max", "differ");
  std::vector<std::pair<double, double>> headline;  // per size: straight, premultiplied
  for (const int size : sizes) {
    std::vector<double> straightMedians, premultipliedMedians;
    for (const TScene& scene : scenes) {
      // Warm every side up once (fonts, caches) and choose the repetitions.
      const double first = std::max({RenderScene(scene, sStraight, size), RenderScene(scene, sPremultiplied, size),
                                     RenderScene(scene, sRsvg, size)});
      const int reps = std::clamp(static_cast<int>(20.0 / std::max(first, 0.01)), 1, 200);
      std::vector<double> straight, premultiplied, theirs, straightRatios, premultipliedRatios;
      for (int round = 0; round < rounds; ++round) {
        double times[3] = {0, 0, 0};
        for (int turn = 0; turn < 3; ++turn) {
          const auto side = static_cast<TSide>((round + turn) % 3);
          times[side] = TimePerRender(scene, side, size, reps);
        }
        straight.push_back(times[sStraight]);
        premultiplied.push_back(times[sPremultiplied]);
        theirs.push_back(times[sRsvg]);
        straightRatios.push_back(times[sStraight] / times[sRsvg]);
        premultipliedRatios.push_back(times[sPremultiplied] / times[sRsvg]);
      }
      const TSpread s = Spread(straightRatios), p = Spread(premultipliedRatios);
      straightMedians.push_back(s.median);
      premultipliedMedians.push_back(p.median);
      std::printf("%5d %-14s %9.3f %9.3f %6.2f %6.2f %6.2f %10.3f %6.2f %6.2f %6.2f %6.1f%%\n", size,
                  scene.Name.c_str(), Spread(straight).median, Spread(theirs).median, s.min, s.median, s.max,
                  Spread(premultiplied).median, p.min, p.median, p.max, SceneDifference(scene, size) * 100);
      double load = 0, draw = 0, free = 0, read = 0;
      SplitOurs(scene, size, load, draw, free, read);
      std::printf("%5s %-14s ours: load %.3f ms, draw %.3f ms, free %.3f ms, read %.3f ms\n", "", "", load, draw, free,
                  read);
    }
    headline.emplace_back(Spread(straightMedians).median, Spread(premultipliedMedians).median);
  }
  std::printf("median of the scenes' median ratios, by size (program's bitmap; premultiplied beside):\n");
  for (std::size_t i = 0; i < sizes.size(); ++i)
    std::printf("  %4d px: %.2f  (premultiplied %.2f)\n", sizes[i], headline[i].first, headline[i].second);
  return 0;
}
