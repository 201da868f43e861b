// Renders a set of SVG files with our engine (load, DrawSVGToImage into a
// bitmap, free) and with librsvg (load, render into a cairo image surface,
// free), in the same process, on the same files and at the same size. The
// timed span is the same on both sides: from the text to a drawn picture
// with everything freed again, except the target's pixels, which the caller
// of either engine provides (made and freed outside the span). Both sides
// render into premultiplied 32-bit pixels (cairo's image surfaces hold no
// other alpha form); the time our engine takes for a bitmap with straight
// alpha, which libgdiplus converts to and from that form around every
// drawing, is printed beside it. The two pictures are compared: the share of
// pixels that differ beyond a channel tolerance, allowing edges up to a
// pixel apart in half-pixel steps, shows both sides drew the same. The two sides
// alternate within each round so that warm caches and clock changes favour
// neither; every round gives one time ratio per file (ours / librsvg), and the
// benchmark prints the minimum, median and maximum of those ratios. A ratio
// below 1 means our engine was faster.
//
// Run by hand: bench/svg_bench.sh [rounds] [size] [files...]; without files
// it renders the built-in scenes below.

// librsvg's headers come first: glib names a member "signals", which Qt's
// headers define as a keyword.
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <malloc.h>

#include <QBuffer>
#include <QByteArray>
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

#include "graphics/gdiplus/gpimage.h"
#include "graphics/gdiplus/gptypes.h"
#include "platform/gdiplus/gdiplus_startup.h"
#include "svg/elements/svgdocument.h"
#include "svg/elements/svgrender.h"

using namespace mevane;

namespace {

struct TScene {
  std::string Name;
  QByteArray Text;
};

// An icon as the program's icon store holds them: a few paths on a 24 x 24 grid.
QByteArray IconScene() {
  return R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">
<path fill="#336699" d="M12 2 L22 12 L12 22 L2 12 Z"/>
<path fill="none" stroke="#ffffff" stroke-width="2" d="M7 12 L11 16 L17 8"/>
<circle cx="12" cy="12" r="3" fill="#ffcc00" opacity="0.8"/>
</svg>)svg";
}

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

std::vector<TScene> BuiltInScenes() {
  return {{"icon", IconScene()}, {"shapes", ShapesScene()}, {"paint", PaintScene()}};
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

// A size x size bitmap of premultiplied 32-bit pixels, as cairo's surfaces.
class TPremultipliedBitmap : public TAMGPImage {
 public:
  explicit TPremultipliedBitmap(int size) {
    GpBitmap* native = nullptr;
    CheckGPStatus(GdipCreateBitmapFromScan0(size, size, 0, PixelFormat32bppPARGB, nullptr, &native));
    SetNative(native);
  }
};

std::unique_ptr<TAMGPImage> PremultipliedBitmap(int size) { return std::make_unique<TPremultipliedBitmap>(size); }

// Our engine: parse the text, render it into Target, then free the canvas
// and the document. The target is the caller's, as librsvg's caller makes
// the cairo surface: on both sides it is made and freed outside the timed span.
double RenderOurs(const QByteArray& text, TAMGPImage& target) {
  const auto start = std::chrono::steady_clock::now();
  {
    TSVGDocument doc(nullptr);
    LoadOurs(doc, text);
    DrawSVGToImage(target, &doc);
    target.SetCanvas(nullptr);
  }
  return Milliseconds(std::chrono::steady_clock::now() - start);
}

// The same into a size x size bitmap of premultiplied pixels (or, asked for,
// the straight-alpha TAMGPBitmap).
double RenderOurs(const QByteArray& text, int size, bool straightAlpha = false) {
  const std::unique_ptr<TAMGPImage> target =
      straightAlpha ? std::make_unique<TAMGPBitmap>(size, size) : PremultipliedBitmap(size);
  return RenderOurs(text, *target);
}

// Our picture's premultiplied pixels, row after row.
std::vector<std::uint32_t> OurPicture(const QByteArray& text, int size) {
  TSVGDocument doc(nullptr);
  LoadOurs(doc, text);
  const std::unique_ptr<TAMGPImage> image = PremultipliedBitmap(size);
  DrawSVGToImage(*image, &doc);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
  auto* bitmap = reinterpret_cast<GpBitmap*>(image->NativeImage());
  const GpRect whole{0, 0, size, size};
  GpBitmapData data{};
  CheckGPStatus(GdipBitmapLockBits(bitmap, &whole, 1, PixelFormat32bppPARGB, &data));
  for (int y = 0; y < size; ++y)
    std::memcpy(&pixels[static_cast<std::size_t>(y) * size],
                static_cast<const std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride,
                static_cast<std::size_t>(size) * 4);
  CheckGPStatus(GdipBitmapUnlockBits(bitmap, &data));
  return pixels;
}

// librsvg's picture's premultiplied pixels, row after row.
std::vector<std::uint32_t> RsvgPicture(const QByteArray& text, int size) {
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.constData()), text.size(), nullptr);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
  if (handle) rsvg_handle_render_document(handle, cr, &viewport, nullptr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < size; ++y)
    std::memcpy(&pixels[static_cast<std::size_t>(y) * size], cairo_image_surface_get_data(surface) + y * stride,
                static_cast<std::size_t>(size) * 4);
  cairo_surface_destroy(surface);
  if (handle) g_object_unref(handle);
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

// librsvg: parse the text, render it into a size x size surface, then free
// the context and the handle (the surface, as our bitmap, outside the span).
double RenderRsvg(const QByteArray& text, int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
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
  const double elapsed = Milliseconds(std::chrono::steady_clock::now() - start);
  cairo_surface_destroy(surface);
  return elapsed;
}

// Our load, draw and freeing apart, for the breakdown line.
void SplitOurs(const QByteArray& text, int size, double& load, double& draw, double& free) {
  const std::unique_ptr<TAMGPImage> bitmap = PremultipliedBitmap(size);
  const auto start = std::chrono::steady_clock::now();
  auto doc = std::make_unique<TSVGDocument>(nullptr);
  LoadOurs(*doc, text);
  const auto loaded = std::chrono::steady_clock::now();
  DrawSVGToImage(*bitmap, doc.get());
  const auto drawn = std::chrono::steady_clock::now();
  bitmap->SetCanvas(nullptr);
  doc.reset();
  const auto freed = std::chrono::steady_clock::now();
  load = Milliseconds(loaded - start);
  draw = Milliseconds(drawn - loaded);
  free = Milliseconds(freed - drawn);
}

// Repeats a render until it has taken at least a few milliseconds, so that
// the clock's resolution does not dominate small files.
template <typename F>
double TimePerRender(F render, int reps) {
  double total = 0;
  for (int i = 0; i < reps; ++i) total += render();
  return total / reps;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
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
  const int size = argc > 2 ? std::clamp(std::atoi(argv[2]), 16, 4096) : 256;

  std::vector<TScene> scenes;
  for (int i = 3; i < argc; ++i) {
    QFile file(QString::fromLocal8Bit(argv[i]));
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    scenes.push_back({QFileInfo(file).fileName().toStdString(), file.readAll()});
  }
  if (scenes.empty()) scenes = BuiltInScenes();

  std::printf("rounds: %d, size: %d x %d; ratio = ours / librsvg (below 1: ours is faster)\n", rounds, size, size);
  std::printf("%-24s %10s %10s %8s %8s %8s %12s %9s\n", "file", "ours ms", "rsvg ms", "min", "median", "max",
              "straight ms", "differ");
  std::vector<double> allMedians;
  for (const TScene& scene : scenes) {
    // Warm both sides up once (fonts, caches) and choose the repetitions.
    const double first = std::max(RenderOurs(scene.Text, size), RenderRsvg(scene.Text, size));
    const int reps = std::clamp(static_cast<int>(20.0 / std::max(first, 0.01)), 1, 200);
    std::vector<double> ratios, ours, theirs, straight;
    for (int round = 0; round < rounds; ++round) {
      double a, b;
      if (round % 2 == 0) {
        a = TimePerRender([&] { return RenderOurs(scene.Text, size); }, reps);
        b = TimePerRender([&] { return RenderRsvg(scene.Text, size); }, reps);
      } else {
        b = TimePerRender([&] { return RenderRsvg(scene.Text, size); }, reps);
        a = TimePerRender([&] { return RenderOurs(scene.Text, size); }, reps);
      }
      ours.push_back(a);
      theirs.push_back(b);
      straight.push_back(TimePerRender([&] { return RenderOurs(scene.Text, size, true); }, reps));
      ratios.push_back(b > 0 ? a / b : 0);
    }
    const auto [minIt, maxIt] = std::minmax_element(ratios.begin(), ratios.end());
    const double median = Median(ratios);
    allMedians.push_back(median);
    const std::vector<std::uint32_t> ourPicture = OurPicture(scene.Text, size);
    const std::vector<std::uint32_t> theirPicture = RsvgPicture(scene.Text, size);
    const double differ =
        std::max(DifferingShare(ourPicture, theirPicture, size), DifferingShare(theirPicture, ourPicture, size));
    std::printf("%-24s %10.3f %10.3f %8.2f %8.2f %8.2f %12.3f %8.1f%%\n", scene.Name.c_str(), Median(ours),
                Median(theirs), *minIt, median, *maxIt, Median(straight), differ * 100);
    double load = 0, draw = 0, free = 0;
    SplitOurs(scene.Text, size, load, draw, free);
    std::printf("%-24s ours: load %.3f ms, draw %.3f ms, free %.3f ms\n", "", load, draw, free);
  }
  std::printf("median of the files' median ratios: %.2f\n", Median(allMedians));
  return 0;
}
