// Player control: the consumers of a playback. The audio callback plays the
// sound and reports the clock; the timer and the paint step show the video
// frame that is due by it.
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/samplefmt.h>
#include <libavutil/time.h>
}

#include "platform/core/exceptions.h"
#include "platform/core/thread.h"
#include "player/explayer.h"

namespace mevane {

namespace {

constexpr int kBytesPerSample = 4;  // 32-bit float

bool QueueEmpty(TEXPlayerQueue* queue) {
  AVFrame* frame = nullptr;
  return !queue || !queue->Peek(frame);
}

AVRational ValidRatio(AVRational r) { return r.num > 0 && r.den > 0 ? r : AVRational{0, 1}; }

}  // namespace

// ---------------------------------------------------------------------------
// Audio

void TCustomEXPlayerControl::AudioCallback(void* userdata, Uint8* stream, int len) {
  static_cast<TCustomEXPlayerControl*>(userdata)->FillAudio(stream, len);
}

bool TCustomEXPlayerControl::PlaybackDrained(bool audioBufferEmpty) {
  return FEof.load() && QueueEmpty(FVideoQueue.get()) && QueueEmpty(FAudioQueue.get()) && audioBufferEmpty;
}

void TCustomEXPlayerControl::SignalEofFromAudio() {
  if (FEofSignalled.exchange(true)) return;
  const std::weak_ptr<int> alive = FAlive;
  const uint64_t serial = FPlaybackSerial.load();
  TThread::Queue(this, [this, alive, serial] {
    if (alive.expired() || FPlaybackSerial.load() != serial || !FPlaying.load()) return;
    DoEof();
  });
}

int TCustomEXPlayerControl::ConvertAudioFrame(const AVFrame& frame) {
  if (!FAudioSwrCtx || FAudioChannels <= 0 || frame.nb_samples <= 0) return 0;
  const int capacity = std::max(swr_get_out_samples(FAudioSwrCtx.get(), frame.nb_samples), frame.nb_samples);
  // Sized for what the resampler may write, in the channel count it writes.
  const int size = av_samples_get_buffer_size(nullptr, FAudioChannels, capacity, AV_SAMPLE_FMT_FLT, 1);
  if (size <= 0) return 0;
  if (static_cast<int>(FAudioBuffer.size()) < size) {
    FAudioBuffer.resize(static_cast<size_t>(size));
    FAudioBufSizeMax = size;
  }
  const int frameBytes = frame.nb_samples * FAudioChannels * kBytesPerSample;
  const bool matches = frame.format == FAudioInFormat && frame.sample_rate == FAudioInRate &&
                       frame.ch_layout.nb_channels == FAudioInChannels;
  if (FMute.load() || FVideoShowNextFrame.load() || !matches) {
    // A frame the resampler was not set up for plays as silence.
    std::memset(FAudioBuffer.data(), 0, static_cast<size_t>(frameBytes));
    return frameBytes;
  }
  uint8_t* out = FAudioBuffer.data();
  const int written = swr_convert(FAudioSwrCtx.get(), &out, capacity,
                                  const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
  return written > 0 ? written * FAudioChannels * kBytesPerSample : 0;
}

void TCustomEXPlayerControl::FillAudio(Uint8* stream, int len) {
  const int total = len;
  bool starved = false;
  bool drained = false;
  std::unique_lock lock(FAudioLock);
  // While a seek looks for its target nothing is consumed.
  while (len > 0 && FPlaying.load() && !FSeeking.load() && !Ficeseek.load()) {
    if (FAudioBufIndex >= FAudioBufSize) {
      AVFramePtr frame;
      if (!FAudioQueue || !FAudioQueue->Get(frame, false)) {
        starved = true;
        drained = PlaybackDrained(true);
        break;
      }
      FAudioBufIndex = 0;
      FAudioBufSize = ConvertAudioFrame(*frame);
      if (frame->best_effort_timestamp >= 0) FAudioPts = frame->best_effort_timestamp;
      continue;
    }
    const int n = std::min(FAudioBufSize - FAudioBufIndex, len);
    std::memcpy(stream, FAudioBuffer.data() + FAudioBufIndex, static_cast<size_t>(n));
    FAudioBufIndex += n;
    stream += n;
    len -= n;
  }
  // SDL does not clear the device buffer: whatever is not written is silence.
  if (len > 0) std::memset(stream, 0, static_cast<size_t>(len));

  const int bytesPerSecond = FAudioRate * FAudioChannels * kBytesPerSample;
  // Once the sound has run out the clock keeps the moment it did and runs on
  // from there, until frames come again.
  const bool stillStarved = starved && FAudioClock.Valid && FAudioClock.Starved;
  if (FAudioPts >= 0 && bytesPerSecond > 0 && !stillStarved) {
    FAudioClock.Valid = true;
    FAudioClock.Base = static_cast<double>(FAudioPts) * FAudioTimeBase +
                       static_cast<double>(FAudioBufIndex) / bytesPerSecond - FAudioLatency;
    FAudioClock.Time = av_gettime_relative();
    FAudioClock.Period = static_cast<double>(total) / bytesPerSecond;
    FAudioClock.Starved = starved;
  }
  lock.unlock();
  if (drained) SignalEofFromAudio();
}

// ---------------------------------------------------------------------------
// Timer and painting

void TCustomEXPlayerControl::DoTimer() {
  if (!FPlaying.load() || FSeeking.load() || Ficeseek.load()) return;
  if (FPausing.load() && !FVideoShowNextFrame.load()) return;
  // A minimised or hidden control gets no paint events; its frames must still
  // be consumed, or the reader stalls and the sound with it.
  if (window()->isMinimized() || !isVisible())
    PaintMinimized();
  else
    update();
}

void TCustomEXPlayerControl::paintEvent(QPaintEvent*) {
  if (!SDLReadyForPaint()) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    return;
  }
  DoPaint(false);
}

void TCustomEXPlayerControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  SyncSDLWindowSize();
  RenderFrame();
}

void TCustomEXPlayerControl::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  SyncSDLWindowSize();
}

void TCustomEXPlayerControl::DoPaint(bool Minimized) {
  CreateSDLWindow();
  if (!FRenderer) return;
  bool present = false;
  bool eof = false;
  TVideoSelection sel;
  double clockAtChoice = 0;
  if (!FPlaying.load() || !FVideoQueue) {
    ClearRenderer();
    present = true;
  } else if (FSeeking.load() || Ficeseek.load() || (FPausing.load() && !FVideoShowNextFrame.load())) {
    // Nothing new to show: keep the last picture on screen.
    if (!Minimized && FTextureValid) {
      PaintImage();
      present = true;
    }
  } else {
    const int64_t now = av_gettime_relative();
    sel = SelectVideoFrame(*FVideoQueue, FVideoTimeBase, FBadFrameTolerance, [&](int64_t ts) {
      if (FVideoSynchPts < 0) {
        FVideoSynchPts = ts;
        FVideoSynchTime = now;
      }
      TAudioClock audio;
      {
        std::lock_guard lock(FAudioLock);
        audio = FAudioClock;
      }
      clockAtChoice = PlaybackClock(FAudioStreamIndex >= 0, audio, FVideoSynchPts, FVideoSynchTime, FVideoTimeBase, now);
      return clockAtChoice;
    });
    if (sel.QueueEmpty) {
      bool audioBufferEmpty;
      {
        std::lock_guard lock(FAudioLock);
        audioBufferEmpty = FAudioBufIndex >= FAudioBufSize;
      }
      eof = PlaybackDrained(audioBufferEmpty);
    }
    // The reader may be blocked on the full video queue while the audio it
    // has not read yet is what moves the clock: give it room, up to a bound.
    if (sel.Waiting && FAudioQueue && QueueEmpty(FAudioQueue.get()) && FVideoQueue->full() &&
        FVideoQueue->Count() < std::max(FMaxVideoFrames, 15))
      FVideoQueue->Grow();
  }
  FDroppedFrames += sel.Skipped;
  if (sel.Chosen) {
    if (FVideoShowNextFrame.load()) {
      if (FPausing.load()) {
        StopTimer();
        if (FAudioOpened) SDL_PauseAudio(1);
      }
      FVideoShowNextFrame = false;
    }
    if (!Minimized && ShowFrame(*sel.Chosen)) {
      present = true;
      ++FShownFrames;
    }
    FVideoPts = sel.ChosenTs;
    FLastFrameLateness = clockAtChoice - static_cast<double>(sel.ChosenTs) * FVideoTimeBase;
    FWorstFrameLateness = std::max(FWorstFrameLateness, std::abs(FLastFrameLateness));
    sel.Chosen.reset();
  } else {
    PaintOverlays(FRenderer, present);
  }
  if (present && !Minimized) SDL_RenderPresent(FRenderer);
  if (eof && !FEofSignalled.exchange(true)) DoEof();
}

bool TCustomEXPlayerControl::ShowFrame(AVFrame& frame) {
  // A damaged frame leaves the last picture as it was.
  if (!UsablePicture(frame.format, frame.width, frame.height)) {
    SetLastErrorString(kNoUsablePicture);
    return false;
  }
  // Sizes and format come from the frame itself: the decoder may already be
  // further on, and a stream may change its picture size.
  const AVRational streamSar = ValidRatio(FStreamSar);
  FVideoSar = streamSar.num ? streamSar : ValidRatio(frame.sample_aspect_ratio);
  FVideoWidth = frame.width;
  FVideoHeight = frame.height;
  const TVideoRect rd = calcvideosize(frame.width, frame.height);
  if (rd.w <= 0 || rd.h <= 0) return false;  // no room to show anything
  int w = 0, h = 0;
  TextureSize(frame, rd, w, h);
  if (w != fCurrentWidth || h != fCurrentHeight || frame.format != fCurrentPxFmt || frame.width != fCurrentSrcWidth ||
      frame.height != fCurrentSrcHeight || !FTexture) {
    fCurrentWidth = w;
    fCurrentHeight = h;
    fCurrentPxFmt = frame.format;
    fCurrentSrcWidth = frame.width;
    fCurrentSrcHeight = frame.height;
    CreateVideoTexture();
  }
  if (!FTexture) return false;
  // A picture the texture takes in its own format and size goes up as it is.
  const AVFrame* planes = &frame;
  if (!FTextureDirect) {
    if (!FVideoSwsCtx || !FVideoDecodeFrame) return false;
    AVFrame& out = *FVideoDecodeFrame;
    sws_scale(FVideoSwsCtx.get(), frame.data, frame.linesize, 0, frame.height, out.data, out.linesize);
    planes = &out;
  }
  if (FTextureFormat == SDL_PIXELFORMAT_NV12) {
    if (SDL_UpdateNVTexture(FTexture, nullptr, planes->data[0], planes->linesize[0], planes->data[1],
                            planes->linesize[1]) < 0) {
      SetLastErrorString(QString::fromStdString(FormatMessage("SDL_UpdateNVTexture: %s", SDL_GetError())));
      return false;
    }
  } else if (SDL_UpdateYUVTexture(FTexture, nullptr, planes->data[0], planes->linesize[0], planes->data[1],
                                  planes->linesize[1], planes->data[2], planes->linesize[2]) < 0) {
    SetLastErrorString(QString::fromStdString(FormatMessage("SDL_UpdateYUVTexture: %s", SDL_GetError())));
    return false;
  }
  FTextureValid = true;
  PaintImage();
  return true;
}

void TCustomEXPlayerControl::TextureSize(const AVFrame& frame, const TVideoRect& rd, int& w, int& h) const {
  const bool fits = (FMaxTextureWidth <= 0 || frame.width <= FMaxTextureWidth) &&
                    (FMaxTextureHeight <= 0 || frame.height <= FMaxTextureHeight);
  w = fits ? frame.width : rd.w;
  h = fits ? frame.height : rd.h;
}

SDL_PixelFormatEnum TCustomEXPlayerControl::DirectTextureFormat(int format, int w, int h) const {
  if (format == FAVPixelFormat) return FSDLPixelFormat;
  // Hardware decoders hand over NV12: where planar 4:2:0 is shown, the
  // renderer takes it as it is (the same samples, the chroma interleaved).
  if (format == AV_PIX_FMT_NV12 && FAVPixelFormat == AV_PIX_FMT_YUV420P && FSDLPixelFormat == SDL_PIXELFORMAT_IYUV &&
      FRendererTakesNV12 && w % 2 == 0 && h % 2 == 0)
    return SDL_PIXELFORMAT_NV12;
  return SDL_PIXELFORMAT_UNKNOWN;
}

void TCustomEXPlayerControl::CreateVideoTexture() {
  // The scaler is needed only to change the format or to shrink a picture
  // too large for a texture; the cached context is reused, or freed when it
  // cannot serve.
  const SDL_PixelFormatEnum direct = fCurrentWidth == fCurrentSrcWidth && fCurrentHeight == fCurrentSrcHeight
                                         ? DirectTextureFormat(fCurrentPxFmt, fCurrentWidth, fCurrentHeight)
                                         : SDL_PIXELFORMAT_UNKNOWN;
  FTextureDirect = direct != SDL_PIXELFORMAT_UNKNOWN;
  FTextureFormat = FTextureDirect ? direct : FSDLPixelFormat;
  if (!FTextureDirect) {
    FVideoSwsCtx.reset(sws_getCachedContext(FVideoSwsCtx.release(), fCurrentSrcWidth, fCurrentSrcHeight,
                                            static_cast<AVPixelFormat>(fCurrentPxFmt), fCurrentWidth, fCurrentHeight,
                                            FAVPixelFormat, SWS_BILINEAR, nullptr, nullptr, nullptr));
    FVideoDecodeFrame = NewFrame();
    if (!FVideoDecodeFrame) {
      SetLastErrorString("Video-decode-frame could not be allocated.");
    } else {
      FVideoDecodeFrame->width = fCurrentWidth;
      FVideoDecodeFrame->height = fCurrentHeight;
      FVideoDecodeFrame->format = FAVPixelFormat;
      if (fCurrentWidth <= 0 || fCurrentHeight <= 0 || av_frame_get_buffer(FVideoDecodeFrame.get(), 0) < 0) {
        SetLastErrorString("paint:av_frame_get_buffer");
        FVideoDecodeFrame.reset();
      } else {
        std::memset(FVideoDecodeFrame->buf[0]->data, 0, FVideoDecodeFrame->buf[0]->size);
      }
    }
  } else {
    FVideoSwsCtx.reset();
    FVideoDecodeFrame.reset();
  }
  if (FTexture) SDL_DestroyTexture(FTexture);
  FTexture = nullptr;
  FTextureValid = false;
  if (!FRenderer) return;
  FTexture = SDL_CreateTexture(FRenderer, FTextureFormat, SDL_TEXTUREACCESS_STREAMING, fCurrentWidth, fCurrentHeight);
  if (!FTexture) SetLastErrorString(QString::fromStdString(FormatMessage("SDL_CreateTexture: %s", SDL_GetError())));
}

TVideoRect TCustomEXPlayerControl::calcvideosize(int w, int h) const {
  const QSize size = NativeSize();
  return CalcVideoSize(w, h, FVideoSar, size.width(), size.height());
}

void TCustomEXPlayerControl::ClearRenderer() {
  SDL_SetRenderDrawColor(FRenderer, 26, 33, 44, 255);
  SDL_RenderClear(FRenderer);
}

bool TCustomEXPlayerControl::PictureCoversOutput(const TVideoRect& rd) const {
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  int w = 0, h = 0;
  return SDL_GetTextureBlendMode(FTexture, &mode) == 0 && mode == SDL_BLENDMODE_NONE &&
         SDL_GetRendererOutputSize(FRenderer, &w, &h) == 0 && rd.x <= 0 && rd.y <= 0 && rd.x + rd.w >= w &&
         rd.y + rd.h >= h;
}

void TCustomEXPlayerControl::PaintImage() {
  if (!FWindow || !FRenderer || !FTexture || FVideoWidth == 0 || FVideoHeight == 0) return;
  const TVideoRect rd = calcvideosize(FVideoWidth, FVideoHeight);
  const bool picture = FTextureValid && rd.w > 0 && rd.h > 0;
  // An opaque picture over the whole output replaces every pixel: clearing
  // first would only cost the renderer another pass over all of them (a
  // software renderer spends about a millisecond a frame on it at 960 x 540).
  if (!picture || !PictureCoversOutput(rd)) ClearRenderer();
  if (picture) {
    const SDL_Rect target{rd.x, rd.y, rd.w, rd.h};
    SDL_RenderCopy(FRenderer, FTexture, nullptr, &target);
  }
}

void TCustomEXPlayerControl::PaintBackground() {
  // Only where no picture is shown: the idle control and audio-only files.
  if (!FWindow || !FRenderer || !FBackground || FTextureValid) return;
  const QSize size = NativeSize();
  const int w = std::min(FBackWidth, size.width());
  const int h = std::min(FBackHeight, size.height());
  ClearRenderer();
  const SDL_Rect target{(size.width() - w) / 2, (size.height() - h) / 2, w, h};
  SDL_RenderCopy(FRenderer, FBackground, nullptr, &target);
}

void TCustomEXPlayerControl::PaintTimes(SDL_Renderer*, bool&) {}

void TCustomEXPlayerControl::PaintOverlays(SDL_Renderer* renderer, bool& present) {
  PaintTimes(renderer, present);
  PaintBackground();
}

void TCustomEXPlayerControl::RenderFrame() {
  if (!FRenderer) return;
  if (!FTextureValid) {
    ClearRenderer();
  }
  PaintImage();
  bool present = true;
  PaintOverlays(FRenderer, present);
  SDL_RenderPresent(FRenderer);
}

}  // namespace mevane
