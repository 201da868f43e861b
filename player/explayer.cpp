// Player control: creation, SDL start-up and the playback commands.
#include "player/explayer.h"

#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QFileInfo>
#include <QPlatformSurfaceEvent>
#include <QTimerEvent>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/hwcontext.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/time.h>
}

#include "platform/core/exceptions.h"
#include "platform/core/thread.h"
#include "player/readthread.h"

namespace mevane {

namespace {

// SDL is started by the first player control and ended by the last one; all
// of this runs on the main thread.
int SDLRefCount = 0;
bool SDLReady = false;
QString SDLInitError;

QString SdlError(const char* format) { return QString::fromStdString(FormatMessage(format, SDL_GetError())); }

void InitSDL() {
  if (++SDLRefCount != 1) return;
  SDLReady = false;
  SDLInitError.clear();
  // The program keeps its own signal handling (Ctrl+C ends it normally).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The control's native window is an X11 window (Qt on xcb); SDL must speak
  // X11 to adopt it, also inside a Wayland session.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0) {
    SDLInitError = SdlError("SDL_Init-Error: %s");
    return;
  }
  // A machine without a sound system still shows pictures: when sound cannot
  // start now, opening the device tries again and reports why it failed.
  SDL_InitSubSystem(SDL_INIT_AUDIO);
  if (!SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1")) {
    SDLInitError = "SDL_SetHint LinearTexturRendering not set";
    return;
  }
  SDL_ShowCursor(SDL_DISABLE);
  SDLReady = true;
}

void DoneSDL() {
  if (SDLRefCount <= 0) return;
  if (--SDLRefCount == 0) {
    avformat_network_deinit();
    SDL_Quit();
    SDLReady = false;
  }
}

// The demuxer's own way of opening files, to which OpenRegularOnly hands on.
std::atomic<decltype(AVFormatContext::io_open)> DefaultIoOpen{nullptr};

// The local path a URL names, without a "file:" prefix.
const char* LocalPath(const char* url) { return std::strncmp(url, "file:", 5) == 0 ? url + 5 : url; }

// Opening a FIFO or a device blocks or never ends; only regular files are
// media. Returns 0 or the error the demuxer gets.
int CheckRegularFile(const char* path) {
  struct stat info{};
  if (::stat(path, &info) != 0) return AVERROR(errno);
  return S_ISREG(info.st_mode) ? 0 : AVERROR(EINVAL);
}

// Every file a demuxer opens beside the one named (playlist entries, reference
// files) passes the same test.
int OpenRegularOnly(AVFormatContext* s, AVIOContext** pb, const char* url, int flags, AVDictionary** options) {
  if (const int err = CheckRegularFile(LocalPath(url)); err == AVERROR(EINVAL)) return err;
  const auto open = DefaultIoOpen.load();
  return open ? open(s, pb, url, flags, options) : AVERROR(EINVAL);
}

bool IsAcceleratedDevice(AVHWDeviceType type) {
  return type == AV_HWDEVICE_TYPE_VAAPI || type == AV_HWDEVICE_TYPE_VDPAU;
}

// Holds back what trying a hardware decoder prints: FFmpeg's messages and
// those a driver's library writes to the standard error itself (a machine
// without the driver is the usual case, not a fault). With FFmpeg's log
// level raised to verbose or beyond everything is let through. Main thread
// only; nothing else of the player writes while it lasts.
class TQuietHardwareProbe {
 public:
  TQuietHardwareProbe() : FLevel(av_log_get_level()) {
    if (FLevel >= AV_LOG_VERBOSE) return;
    av_log_set_level(AV_LOG_QUIET);
    std::fflush(stderr);
    FSavedStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (FSavedStderr >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~TQuietHardwareProbe() {
    if (FLevel >= AV_LOG_VERBOSE) return;
    std::fflush(stderr);
    if (FSavedStderr >= 0) {
      ::dup2(FSavedStderr, STDERR_FILENO);
      ::close(FSavedStderr);
    }
    av_log_set_level(FLevel);
  }
  TQuietHardwareProbe(const TQuietHardwareProbe&) = delete;
  TQuietHardwareProbe& operator=(const TQuietHardwareProbe&) = delete;

 private:
  const int FLevel;
  int FSavedStderr = -1;
};

// Streams beyond this many pixels a second (1080p at 60 frames) get decoder
// threads from the start: timing one thread first would only delay them.
constexpr double kMaxProbedPixelRate = 1920.0 * 1080.0 * 60.0;
// One decoding thread may take up to this share of the playing time.
constexpr double kMaxSingleThreadLoad = 0.5;

}  // namespace

int OpenSoftwareVideoDecoder(AVCodecContext* ctx, const AVCodec* codec, bool oneThread) {
  AVDictionary* options = nullptr;
  av_dict_set(&options, "threads", oneThread ? "1" : "auto", 0);
  ctx->flags2 |= AV_CODEC_FLAG2_FAST;
  const int err = avcodec_open2(ctx, codec, &options);
  av_dict_free(&options);
  return err;
}

TCustomEXPlayerControl::TCustomEXPlayerControl(QWidget* parent) : QWidget(parent) {
  InitSDL();
  setAttribute(Qt::WA_NativeWindow);
  if (SDLReady) {
    // SDL draws into the native window; Qt must not paint over it.
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
  } else {
    setAutoFillBackground(true);
  }
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(26, 33, 43));
  setPalette(pal);
  SetPixelFormat(SDL_PIXELFORMAT_IYUV, AV_PIX_FMT_YUV420P);
}

TCustomEXPlayerControl::~TCustomEXPlayerControl() {
  Stop();
  DestroySDLWindow();
  if (FWatchingNativeWindow && windowHandle()) windowHandle()->removeEventFilter(this);
  FAlive.reset();
  TThread::RemoveQueuedEvents(this);
  DoneSDL();
}

bool TCustomEXPlayerControl::SDLReadyForPaint() { return SDLReady; }

QPaintEngine* TCustomEXPlayerControl::paintEngine() const {
  return SDLReady ? nullptr : QWidget::paintEngine();
}

void TCustomEXPlayerControl::SetMaxAudioFrames(int value) {
  if (value > 0) FMaxAudioFrames = value;
}

void TCustomEXPlayerControl::SetMaxVideoFrames(int value) {
  if (value > 0) FMaxVideoFrames = value;
}

QString TCustomEXPlayerControl::LastErrorString() const {
  std::lock_guard lock(FErrorLock);
  return FLastErrorString;
}

void TCustomEXPlayerControl::SetLastErrorString(const QString& message) {
  std::lock_guard lock(FErrorLock);
  FLastErrorString = message;
}

void TCustomEXPlayerControl::SetPixelFormat(SDL_PixelFormatEnum sdlFormat, AVPixelFormat avFormat) {
  FSDLPixelFormat = sdlFormat;
  FAVPixelFormat = avFormat;
}

bool TCustomEXPlayerControl::Fail(const QString& message) {
  if (!message.isNull()) SetLastErrorString(message);
  Stop();
  return false;
}

// ---------------------------------------------------------------------------
// SDL window

void TCustomEXPlayerControl::WatchNativeWindow() {
  if (FWatchingNativeWindow || !windowHandle()) return;
  windowHandle()->installEventFilter(this);
  FWatchingNativeWindow = true;
}

bool TCustomEXPlayerControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::PlatformSurface &&
      static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
          QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
    DestroyWnd();
  return QWidget::eventFilter(watched, event);
}

void TCustomEXPlayerControl::DestroyWnd() {
  Stop();
  DestroySDLWindow();
}

QSize TCustomEXPlayerControl::NativeSize() const {
  const qreal ratio = devicePixelRatioF();
  return QSize(static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio)));
}

void TCustomEXPlayerControl::SyncSDLWindowSize() {
  if (!FWindow) return;
  // SDL does not follow a foreign window's size on its own.
  const QSize size = NativeSize();
  if (size.width() > 0 && size.height() > 0) SDL_SetWindowSize(FWindow, size.width(), size.height());
}

void TCustomEXPlayerControl::CreateSDLWindow() {
  if (FWindow || !SDLReady) return;
  // SDL draws into the control's X11 window; any other window system (an
  // offscreen platform, say) hands out ids that are no X11 windows at all.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    SetLastErrorString(QStringLiteral("The preview needs the X11 window system."));
    return;
  }
  const WId handle = winId();
  WatchNativeWindow();
  bool failed = true;
  FWindow = SDL_CreateWindowFrom(reinterpret_cast<const void*>(handle));
  if (!FWindow) {
    SetLastErrorString(SdlError("SDL_CreateWindowFrom-Error: %s"));
  } else {
    SyncSDLWindowSize();
    FRenderer = SDL_CreateRenderer(FWindow, -1, GetRendererFlags());
    if (!FRenderer) {
      SetLastErrorString(SdlError("SDL_CreateRenderer: %s"));
    } else if (SDL_SetRenderDrawColor(FRenderer, 26, 33, 44, 255) < 0) {
      SetLastErrorString(SdlError("SDL_SetRenderDrawColor: %s"));
    } else {
      failed = false;
      SDL_RendererInfo info{};
      FRendererTakesNV12 = false;
      if (SDL_GetRendererInfo(FRenderer, &info) == 0) {
        FMaxTextureWidth = info.max_texture_width;
        FMaxTextureHeight = info.max_texture_height;
        FRendererTakesNV12 =
            std::find(info.texture_formats, info.texture_formats + info.num_texture_formats, SDL_PIXELFORMAT_NV12) !=
            info.texture_formats + info.num_texture_formats;
      }
      // Beside the program, not in the current folder, which is whatever the
      // file manager started us in.
      const QByteArray background =
          QFile::encodeName(QDir(QCoreApplication::applicationDirPath()).filePath("background.png"));
      FBackground = IMG_LoadTexture(FRenderer, background.constData());
      if (FBackground) SDL_QueryTexture(FBackground, nullptr, nullptr, &FBackWidth, &FBackHeight);
    }
  }
  if (failed) DestroySDLWindow();
}

void TCustomEXPlayerControl::DestroySDLWindow() {
  if (FTexture) {
    SDL_DestroyTexture(FTexture);
    FTexture = nullptr;
    FTextureValid = false;
  }
  if (FBackground) {
    SDL_DestroyTexture(FBackground);
    FBackground = nullptr;
  }
  if (FRenderer) {
    SDL_DestroyRenderer(FRenderer);
    FRenderer = nullptr;
  }
  if (FWindow) {
    SDL_DestroyWindow(FWindow);  // a foreign window stays; SDL only lets go of it
    FWindow = nullptr;
  }
}

Uint32 TCustomEXPlayerControl::GetRendererFlags() { return SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC; }

// ---------------------------------------------------------------------------
// Timer: a main-thread timer, so starting and stopping it never races with
// a tick under way.

void TCustomEXPlayerControl::StartTimer() {
  if (FTimerId == 0) FTimerId = startTimer(FTimerInterval, Qt::PreciseTimer);
}

void TCustomEXPlayerControl::StopTimer() {
  if (FTimerId != 0) killTimer(FTimerId);
  FTimerId = 0;
}

void TCustomEXPlayerControl::timerEvent(QTimerEvent* event) {
  if (event->timerId() == FTimerId && FTimerId != 0)
    DoTimer();
  else
    QWidget::timerEvent(event);
}

// ---------------------------------------------------------------------------
// Commands

bool TCustomEXPlayerControl::OpenInput(int AudioStreamIndex) {
  // Only the local file itself: a playlist or a reference file inside it
  // must not make the preview open network addresses.
  const QByteArray path = QFile::encodeName(QFileInfo(FUrl).absoluteFilePath());
  int err = CheckRegularFile(path.constData());
  if (err < 0) return Fail(QStringLiteral("avformat_open_input: %1").arg(err));
  const QByteArray url = "file:" + path;
  AVFormatContext* ctx = avformat_alloc_context();
  if (!ctx) return Fail(QStringLiteral("avformat_open_input: %1").arg(AVERROR(ENOMEM)));
  DefaultIoOpen = ctx->io_open;
  ctx->io_open = &OpenRegularOnly;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  err = avformat_open_input(&ctx, url.constData(), nullptr, &options);  // frees ctx on failure
  av_dict_free(&options);
  if (err < 0) return Fail(QStringLiteral("avformat_open_input: %1").arg(err));
  FFormatCtx.reset(ctx);
  err = avformat_find_stream_info(ctx, nullptr);
  if (err < 0) return Fail(QStringLiteral("avformat_find_stream_info: %1").arg(err));
  FDurationUs = ctx->duration;
  FStartTimeUs = ctx->start_time;

  if (!FDisableVideo) {
    FVideoStreamIndex = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, &FVideoCodec, 0);
    if (FVideoStreamIndex < 0 || !FVideoCodec) {
      FVideoStreamIndex = -1;
      FVideoCodec = nullptr;
    }
  }
  if (!FDisableAudio) {
    if (AudioStreamIndex == -1) {
      FAudioStreamIndex = av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, FVideoStreamIndex, &FAudioCodec, 0);
    } else {
      int n = 0;
      for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        if (ctx->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        if (n++ == AudioStreamIndex) {
          FAudioStreamIndex = static_cast<int>(i);
          FAudioCodec = avcodec_find_decoder(ctx->streams[i]->codecpar->codec_id);
          break;
        }
      }
    }
    if (FAudioStreamIndex < 0 || !FAudioCodec) {
      FAudioStreamIndex = -1;
      FAudioCodec = nullptr;
    }
  }
  if (FVideoStreamIndex < 0 && FAudioStreamIndex < 0) return Fail("There was no video- and audiostream found.");
  return true;
}

bool TCustomEXPlayerControl::OpenVideo() {
  AVStream* st = FFormatCtx->streams[FVideoStreamIndex];
  FVideoTimeBase = av_q2d(st->time_base);
  FStreamSar = st->sample_aspect_ratio;
  FVideoCtx.reset(avcodec_alloc_context3(FVideoCodec));
  if (!FVideoCtx) return Fail("Video-context could not be allocated.");
  int err = avcodec_parameters_to_context(FVideoCtx.get(), st->codecpar);
  if (err < 0) return Fail(QStringLiteral("avcodec_parameters_to_context (video): %1").arg(err));
  const TQuietHardwareProbe quiet;
  for (int i = 0;; ++i) {
    const AVCodecHWConfig* config = avcodec_get_hw_config(FVideoCodec, i);
    if (!config) break;
    if (!(config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX) || !IsAcceleratedDevice(config->device_type))
      continue;
    AVBufferRef* device = nullptr;
    if (av_hwdevice_ctx_create(&device, config->device_type, nullptr, nullptr, 0) < 0) continue;
    FHWDeviceCtx.reset(device);
    FVideoCtx->hw_device_ctx = av_buffer_ref(device);
    bAccel = FVideoCtx->hw_device_ctx != nullptr;
    if (bAccel) break;
  }
  FVideoWidth = st->codecpar->width;
  FVideoHeight = st->codecpar->height;
  const AVRational rate = av_guess_frame_rate(FFormatCtx.get(), st, nullptr);
  FVideoFrameInterval = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 0;
  // Frame threads cost every frame a hand-over between threads (measured on
  // 1080p H.264 at playing speed: an eighth more processor time, and 100 MB
  // more memory with 16 threads). A stream one thread decodes with time to
  // spare keeps one: the read thread times its first frames and brings in
  // more threads when one falls short.
  FProbeVideoThreads = !bAccel && FVideoFrameInterval > 0 &&
                       static_cast<double>(FVideoWidth) * FVideoHeight / FVideoFrameInterval <= kMaxProbedPixelRate;
  if (bAccel) {
    err = avcodec_open2(FVideoCtx.get(), FVideoCodec, nullptr);
  } else {
    err = OpenSoftwareVideoDecoder(FVideoCtx.get(), FVideoCodec, FProbeVideoThreads);
  }
  if (err < 0) return Fail(QStringLiteral("avcodec_open2 (video): %1").arg(err));
  FVideoDecodeThreads = FVideoCtx->thread_count;
  // Probing may leave a stream without a picture format or size (codec tags
  // that lie about the data); nothing could be scaled from it.
  if (!UsablePicture(FVideoCtx->pix_fmt, FVideoWidth, FVideoHeight)) return Fail(kNoUsablePicture);
  FVideoQueue = std::make_unique<TEXPlayerQueue>(FPlaying, 15);
  CreateSDLWindow();
  if (!FRenderer) return Fail(QString());
  fCurrentWidth = FVideoWidth;
  fCurrentHeight = FVideoHeight;
  fCurrentSrcWidth = FVideoWidth;
  fCurrentSrcHeight = FVideoHeight;
  fCurrentPxFmt = FVideoCtx->pix_fmt;
  // A picture beyond the renderer's textures gets its texture at the first
  // frame, at the displayed size.
  if ((FMaxTextureWidth <= 0 || FVideoWidth <= FMaxTextureWidth) &&
      (FMaxTextureHeight <= 0 || FVideoHeight <= FMaxTextureHeight))
    CreateVideoTexture();
  ClearRenderer();
  SDL_RenderPresent(FRenderer);
  return true;
}

bool TCustomEXPlayerControl::OpenAudio() {
  FAudioQueue = std::make_unique<TEXPlayerQueue>(FPlaying, FMaxAudioFrames);
  AVStream* st = FFormatCtx->streams[FAudioStreamIndex];
  FAudioTimeBase = av_q2d(st->time_base);
  FAudioCtx.reset(avcodec_alloc_context3(FAudioCodec));
  if (!FAudioCtx) return Fail("Audio-context could not be allocated.");
  int err = avcodec_parameters_to_context(FAudioCtx.get(), st->codecpar);
  if (err < 0) return Fail(QStringLiteral("avcodec_parameters_to_context (audio): %1").arg(err));
  err = avcodec_open2(FAudioCtx.get(), FAudioCodec, nullptr);
  if (err < 0) return Fail(QStringLiteral("avcodec_open2 (audio): %1").arg(err));

  // A stream that names no layout gets the usual one for its channel count.
  AVChannelLayout layout{};
  if (FAudioCtx->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&layout, FAudioCtx->ch_layout.nb_channels);
  else
    av_channel_layout_copy(&layout, &FAudioCtx->ch_layout);
  SwrContextPtr swr(swr_alloc());
  if (!swr) {
    av_channel_layout_uninit(&layout);
    return Fail("Audio-SWR-context could not be allocated.");
  }
  av_opt_set_chlayout(swr.get(), "in_chlayout", &layout, 0);
  av_opt_set_chlayout(swr.get(), "out_chlayout", &layout, 0);
  av_opt_set_int(swr.get(), "in_sample_rate", FAudioCtx->sample_rate, 0);
  av_opt_set_int(swr.get(), "out_sample_rate", FAudioCtx->sample_rate, 0);
  av_opt_set_sample_fmt(swr.get(), "in_sample_fmt", FAudioCtx->sample_fmt, 0);
  av_opt_set_sample_fmt(swr.get(), "out_sample_fmt", AV_SAMPLE_FMT_FLT, 0);
  const int channels = layout.nb_channels;
  av_channel_layout_uninit(&layout);
  err = swr_init(swr.get());
  if (err < 0) return Fail(QStringLiteral("swr_init: %1").arg(err));
  {
    std::lock_guard lock(FAudioLock);
    FAudioSwrCtx = std::move(swr);
    FAudioInFormat = FAudioCtx->sample_fmt;
    FAudioInRate = FAudioCtx->sample_rate;
    FAudioInChannels = FAudioCtx->ch_layout.nb_channels;
    FAudioChannels = channels;
    FAudioRate = FAudioCtx->sample_rate;
    try {
      FAudioBuffer.assign(static_cast<size_t>(FAudioBufSizeMax), 0);
    } catch (const std::bad_alloc&) {
      FAudioBuffer = {};
    }
  }
  if (FAudioBuffer.empty()) {
    const int size = FAudioBufSizeMax;
    Stop();
    throw Exception(FormatMessage("Play: Memory allocation for audio buffer failed %d", size));
  }
  SDL_AudioSpec wanted{};
  wanted.freq = FAudioRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = static_cast<Uint8>(std::clamp(channels, 0, 255));
  wanted.samples = FSDLAudioBufferSize;
  wanted.callback = &TCustomEXPlayerControl::AudioCallback;
  wanted.userdata = this;
  if (SDL_OpenAudio(&wanted, nullptr) < 0) {
    const QString error = SdlError("SDL_OpenAudio: %s");
    if (FVideoStreamIndex < 0) return Fail(error);
    // Without a sound device the picture still plays, by the wall clock as
    // in a file without sound; the reason stays readable.
    SetLastErrorString(error);
    DropAudio();
    return true;
  }
  FAudioOpened = true;
  // SDL converts for the device; what it holds ahead of the speaker is one
  // buffer of the size asked for.
  FAudioLatency = FAudioRate > 0 ? static_cast<double>(FSDLAudioBufferSize) / FAudioRate : 0;
  return true;
}

void TCustomEXPlayerControl::DropAudio() {
  {
    std::lock_guard lock(FAudioLock);
    FAudioBuffer = {};
    FAudioSwrCtx.reset();
  }
  FAudioQueue.reset();
  FAudioCtx.reset();
  FAudioCodec = nullptr;
  FAudioTimeBase = 0;
  FAudioStreamIndex = -1;
}

bool TCustomEXPlayerControl::Play(int AudioStreamIndex) {
  Ficeseek = false;
  FSeeking = false;
  if (FPlaying) {
    SetLastErrorString("The player already started.");
    return false;
  }
  if (!SDLReady) return Fail(SDLInitError);
  if (isVisible()) CreateSDLWindow();
  if (!FWindow) return Fail(QString());
  if (!OpenInput(AudioStreamIndex)) return false;
  if (FVideoStreamIndex >= 0 && !OpenVideo()) return false;
  if (FAudioStreamIndex >= 0 && !OpenAudio()) return false;

  FEof = false;
  ResetAudioState();
  FVideoPts = -1;
  FVideoSynchPts = -1;
  FVideoSynchTime = -1;
  FEofSignalled = false;
  FDroppedFrames = 0;
  FShownFrames = 0;
  FWorstFrameLateness = 0;
  ++FPlaybackSerial;
  FPlaying = true;
  FPausing = false;
  FReadThread = std::make_unique<TReadThread>(this);
  if (!FReadThread->HWFrameAllocated()) return Fail("Hardware Buffer Allocation Failed");
  if (FAudioOpened) SDL_PauseAudio(0);
  StartTimer();
  FLastTimeString.clear();
  return true;
}

void TCustomEXPlayerControl::ResetAudioState() {
  std::lock_guard lock(FAudioLock);
  FAudioBufSize = 0;
  FAudioBufIndex = 0;
  FAudioPts = -1;
  FAudioClock = TAudioClock{};
}

void TCustomEXPlayerControl::Pause() {
  if (!FPlaying) return;
  FPausing = true;
  StopTimer();
  if (FAudioOpened) SDL_PauseAudio(1);
}

void TCustomEXPlayerControl::Resume() {
  if (!FPlaying || !FPausing) return;
  FVideoSynchPts = -1;
  FVideoSynchTime = -1;
  {
    // The audio clock goes on from where it stood when paused.
    std::lock_guard lock(FAudioLock);
    FAudioClock.Time = av_gettime_relative();
  }
  FPausing = false;
  StartTimer();
  if (FAudioOpened) SDL_PauseAudio(0);
}

void TCustomEXPlayerControl::Stop() {
  StopTimer();
  FPlaying = false;
  FPausing = false;
  for (TEXPlayerQueue* queue : {FVideoQueue.get(), FAudioQueue.get()}) {
    if (!queue) continue;
    queue->WakeUpGet();
    queue->WakeUpPut();
  }
  FReadThread.reset();  // terminates and waits
  if (FAudioOpened) {
    SDL_CloseAudio();  // waits for a running callback
    FAudioOpened = false;
  }
  TThread::RemoveQueuedEvents(this);
  ++FPlaybackSerial;
  FVideoQueue.reset();
  DropAudio();

  if (FTexture) {
    SDL_DestroyTexture(FTexture);
    FTexture = nullptr;
  }
  FTextureValid = false;
  ResetAudioState();
  FVideoDecodeFrame.reset();
  FVideoSwsCtx.reset();
  if (FVideoCtx) avcodec_flush_buffers(FVideoCtx.get());
  FVideoCtx.reset();
  FHWDeviceCtx.reset();
  bAccel = false;
  FProbeVideoThreads = false;
  FVideoFrameInterval = 0;
  FVideoDecodeThreads = 0;

  Ficeseek = false;
  FSeeking = false;
  FEof = false;
  // A seek the reader never took up must not start the next playback late.
  FDelayAudioQueueing = false;
  FVideoStreamIndex = -1;
  FVideoTimeBase = 0;
  FVideoCodec = nullptr;
  FFormatCtx.reset();
  FDurationUs = AV_NOPTS_VALUE;
  FStartTimeUs = AV_NOPTS_VALUE;
  FVideoWidth = 0;
  FVideoHeight = 0;
  FVideoSar = AVRational{0, 0};
  FVideoPts = -1;
  fCurrentWidth = fCurrentHeight = 0;
  fCurrentSrcWidth = fCurrentSrcHeight = 0;
  fCurrentPxFmt = AV_PIX_FMT_NONE;
  FVideoShowNextFrame = false;

  DoProgress();
  update();
}

void TCustomEXPlayerControl::Seek(int64_t ms) {
  if (!FPlaying || ms < 0 || FSeeking) return;
  const int64_t duration = Duration();
  if (duration <= 0 || ms > duration) return;
  // After a read error the reader has ended: there is nobody to park.
  if (!FReadThread || FReadThread->Finished()) return;
  FSeeking = true;
  StopTimer();
  if (FAudioOpened && !FPausing) SDL_PauseAudio(1);

  FReadThreadSleeping = false;
  FReadThreadSleep = true;
  for (TEXPlayerQueue* queue : {FVideoQueue.get(), FAudioQueue.get()}) {
    if (!queue) continue;
    queue->SetUnblockPut(true);
    queue->WakeUpPut();
  }
  while (!FReadThreadSleeping && !FReadThread->Finished()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  for (TEXPlayerQueue* queue : {FVideoQueue.get(), FAudioQueue.get()})
    if (queue) queue->SetUnblockPut(false);

  int64_t target = ms * 1000;
  int64_t position = std::max<int64_t>(0, (ms - 1000) * 1000);
  if (FStartTimeUs != AV_NOPTS_VALUE) {
    target += FStartTimeUs;
    position += FStartTimeUs;
  }
  if (avformat_seek_file(FFormatCtx.get(), -1, INT64_MIN, position, INT64_MAX, AVSEEK_FLAG_BACKWARD) >= 0) {
    if (FVideoQueue) FVideoQueue->Clear();
    if (FAudioQueue) FAudioQueue->Clear();
    ResetAudioState();
    FVideoPts = -1;
    FVideoSynchPts = -1;
    FVideoSynchTime = -1;
    if (FVideoCtx) avcodec_flush_buffers(FVideoCtx.get());
    if (FAudioCtx) avcodec_flush_buffers(FAudioCtx.get());
  }
  // A fresh run to the end: an end-of-file notice still queued is stale.
  TThread::RemoveQueuedEvents(this);
  ++FPlaybackSerial;
  FEofSignalled = false;

  Ficeseek = true;
  Ficeposition = target / 1000;
  Ficeposition2 = 0;
  FEof = false;
  FDelayAudioQueueing = true;
  FReadThreadSleep = false;
  if (FVideoStreamIndex >= 0 && FPausing) FVideoShowNextFrame = true;
  StartTimer();
  // A paused player stays silent; the one frame at the new position is shown
  // by the wall clock.
  if (FAudioOpened && !FPausing) SDL_PauseAudio(0);
  FSeeking = false;
  update();
}

int64_t TCustomEXPlayerControl::Duration() const {
  if (!FFormatCtx || FDurationUs == AV_NOPTS_VALUE) return -1;
  return FDurationUs / 1000;
}

int64_t TCustomEXPlayerControl::Position() const {
  const auto toMs = [this](int64_t pts, double timeBase) {
    int64_t ms = std::llround(static_cast<double>(pts) * timeBase * 1000.0);
    if (FStartTimeUs != AV_NOPTS_VALUE) ms -= std::llround(static_cast<double>(FStartTimeUs) / 1000.0);
    return ms;
  };
  if (FVideoStreamIndex >= 0 && FVideoPts >= 0) {
    const int64_t ms = toMs(FVideoPts, FVideoTimeBase);
    if (ms >= 0) return ms;
  }
  int64_t audioPts;
  {
    std::lock_guard lock(FAudioLock);
    audioPts = FAudioPts;
  }
  if (audioPts < 0) return -1;
  return toMs(audioPts, FAudioTimeBase);
}

double TCustomEXPlayerControl::MaxSingleThreadDecodeLoad() const { return kMaxSingleThreadLoad; }

void TCustomEXPlayerControl::DoEof() { Stop(); }

void TCustomEXPlayerControl::DoProgress() {}

TEXPlayerControl::~TEXPlayerControl() {
  // The handlers may belong to an owner that is going too: this last Stop
  // runs without them, as the one of the base class always has.
  OnEof = nullptr;
  OnProgress = nullptr;
  Stop();
}

void TEXPlayerControl::DoEof() {
  bool handled = false;
  if (OnEof) OnEof(this, handled);
  if (!handled) Stop();
}

void TEXPlayerControl::DoProgress() {
  TCustomEXPlayerControl::DoProgress();
  if (OnProgress) OnProgress(this);
}

}  // namespace mevane
