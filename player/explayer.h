#pragma once
// The preview player control: plays one media file inside its own native
// window area. A read thread demuxes and decodes into two frame queues; SDL's
// audio callback plays the sound and drives the clock; a main-thread timer
// repaints, and each paint shows the video frame that is due: uploaded at
// its decoded size and scaled by the renderer into the letterbox.
//
// Threads: the commands, the timer, painting, the texture and the scaler run
// on the main thread. The read thread owns the decoders while it runs (it
// may replace the video decoder by one with more threads); the main thread
// touches them only while the reader is parked or stopped. The
// audio callback owns the resampler and the audio buffer; its state and the
// clock it reports sit behind FAudioLock. Flags shared between the threads
// are atomics. The end of the file reaches the main thread through a queued
// call that Stop and the destructor cancel.
//
// The control never raises for a playback failure; it keeps the text in
// LastErrorString. Only a failed allocation of the audio buffer raises.

#include <SDL2/SDL.h>

#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "player/avhandles.h"
#include "player/explayerqueue.h"
#include "player/playerclock.h"

namespace mevane {

class TReadThread;

// The text a playback keeps when a stream or a frame has no picture format
// or size that could be shown.
inline const QString kNoUsablePicture = QStringLiteral("Video-stream has no usable pixel format or size.");

// Frames a software video decoder is timed over in one thread before the
// playback decides whether it needs more.
constexpr int kVideoProbeFrames = 8;

// Opens ctx for decoding on the processor, in one thread or in as many as the
// decoder picks; returns avcodec_open2's result.
int OpenSoftwareVideoDecoder(AVCodecContext* ctx, const AVCodec* codec, bool oneThread);

class TCustomEXPlayerControl : public QWidget {
  Q_OBJECT

 public:
  explicit TCustomEXPlayerControl(QWidget* parent = nullptr);
  ~TCustomEXPlayerControl() override;

  // Opens Url and starts playback. -1 picks the best audio stream, n >= 0
  // the n-th audio stream of the file. False with LastErrorString on failure.
  // When no sound device can be opened, a file with a picture plays without
  // its sound by the wall clock; LastErrorString keeps the device's reason.
  virtual bool Play(int AudioStreamIndex = -1);
  virtual void Pause();
  virtual void Resume();
  // Ends playback and frees everything of it; safe at any time.
  virtual void Stop();
  virtual void Seek(int64_t ms);

  // Milliseconds; -1 when unknown.
  int64_t Duration() const;
  int64_t Position() const;

  int VideoTimeCheck() const { return FTimerInterval; }
  void SetVideoTimeCheck(int value) { FTimerInterval = value; }
  QString LastErrorString() const;
  QString Url() const { return FUrl; }
  void SetUrl(const QString& value) { FUrl = value; }
  bool Mute() const { return FMute.load(); }
  void SetMute(bool value) { FMute = value; }
  bool DisableAudio() const { return FDisableAudio; }
  void SetDisableAudio(bool value) { FDisableAudio = value; }
  bool DisableVideo() const { return FDisableVideo; }
  void SetDisableVideo(bool value) { FDisableVideo = value; }
  int MaxAudioFrames() const { return FMaxAudioFrames; }
  void SetMaxAudioFrames(int value);
  int MaxVideoFrames() const { return FMaxVideoFrames; }
  void SetMaxVideoFrames(int value);
  double BadFrameTolerance() const { return FBadFrameTolerance; }
  void SetBadFrameTolerance(double value) { FBadFrameTolerance = value; }
  bool Playing() const { return FPlaying.load(); }
  bool Pausing() const { return FPausing.load(); }
  bool ShowTimes() const { return FShowTimes; }
  void SetShowTimes(bool value) { FShowTimes = value; }
  double ShowTimeHeight() const { return FShowTimeHeight; }
  void SetShowTimeHeight(double value) { FShowTimeHeight = value; }
  SDL_Renderer* Renderer() const { return FRenderer; }
  // How late, in seconds, the last frame was shown against the playback
  // clock (for measuring the synchronisation; 0 before the first frame).
  double LastFrameLateness() const { return FLastFrameLateness; }
  // The largest such lateness, either way, since Play.
  double WorstFrameLateness() const { return FWorstFrameLateness; }
  // Frames of this playback that were due but passed over for a later one.
  int DroppedFrames() const { return FDroppedFrames; }
  int ShownFrames() const { return FShownFrames; }
  bool AudioAvailable() const { return FAudioStreamIndex >= 0; }
  bool VideoAvailable() const { return FVideoStreamIndex >= 0; }
  // The threads the video decoder of this playback was opened with: 1 while
  // one is enough, more (or 0, as many as the decoder picks) once it is not;
  // 0 without a playback.
  int VideoDecodeThreads() const { return FVideoDecodeThreads.load(); }

  // Stores the texture format and the matching scaler target.
  virtual void SetPixelFormat(SDL_PixelFormatEnum sdlFormat, AVPixelFormat avFormat);
  virtual void PaintOverlays(SDL_Renderer* renderer, bool& present);
  virtual void PaintTimes(SDL_Renderer* renderer, bool& present);
  virtual void PaintImage();
  virtual void PaintBackground();

  QPaintEngine* paintEngine() const override;

 protected:
  virtual void CreateSDLWindow();
  virtual void DestroySDLWindow();
  virtual void DoTimer();
  virtual void RenderFrame();
  virtual void DoEof();
  virtual void DoProgress();
  virtual void StartTimer();
  virtual void StopTimer();
  virtual Uint32 GetRendererFlags();
  // The native window goes away: playback and SDL objects go first.
  virtual void DestroyWnd();
  // The share of the playing time one video decoding thread may take; a
  // stream that needs more gets more threads. Called on the read thread.
  virtual double MaxSingleThreadDecodeLoad() const;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TReadThread;

  bool OpenInput(int AudioStreamIndex);
  bool OpenVideo();
  bool OpenAudio();
  // Lets go of the audio stream, its decoder, resampler, buffer and queue;
  // neither the reader nor the audio callback may be running.
  void DropAudio();
  bool Fail(const QString& message);
  void SetLastErrorString(const QString& message);
  void ResetAudioState();
  // Called by the read thread and the audio callback when their side ran
  // dry after the end of the input; the event fires once per playback.
  bool PlaybackDrained(bool audioBufferEmpty);
  void SignalEofFromAudio();

  void DoPaint(bool Minimized);
  void PaintMinimized() { DoPaint(true); }
  // Scales, uploads and draws frame; false when nothing could be drawn.
  bool ShowFrame(AVFrame& frame);
  static bool SDLReadyForPaint();
  void CreateVideoTexture();
  // The texture format that takes pictures of format as they are, or
  // SDL_PIXELFORMAT_UNKNOWN when they need the scaler.
  SDL_PixelFormatEnum DirectTextureFormat(int format, int w, int h) const;
  // The texture holds the decoded picture and the renderer scales it into
  // place; only a picture beyond the renderer's texture size is shrunk to
  // the displayed size rd first.
  void TextureSize(const AVFrame& frame, const TVideoRect& rd, int& w, int& h) const;
  // Fills the renderer with the draw colour behind picture and background.
  void ClearRenderer();
  // The picture at rd is opaque and hides the whole output, bars and all.
  bool PictureCoversOutput(const TVideoRect& rd) const;
  TVideoRect calcvideosize(int w, int h) const;
  QSize NativeSize() const;
  void SyncSDLWindowSize();
  void WatchNativeWindow();

  static void AudioCallback(void* userdata, Uint8* stream, int len);
  void FillAudio(Uint8* stream, int len);
  int ConvertAudioFrame(const AVFrame& frame);

  double FShowTimeHeight = 5.0;
  int FTimerId = 0;
  double FBadFrameTolerance = 20.0;
  std::atomic<bool> FSeeking{false};
  bool FDisableAudio = false;
  bool FDisableVideo = false;
  QString FLastErrorString;
  mutable std::mutex FErrorLock;  // the read thread reports hardware failures
  std::atomic<bool> FPausing{false};
  std::atomic<bool> FPlaying{false};
  std::atomic<bool> FMute{false};
  bool FShowTimes = false;
  int FTimerInterval = 15;
  QString FUrl;
  SDL_Window* FWindow = nullptr;
  SDL_Renderer* FRenderer = nullptr;
  SDL_Texture* FTexture = nullptr;
  bool FTextureValid = false;
  uint16_t FSDLAudioBufferSize = 1024;
  SDL_PixelFormatEnum FSDLPixelFormat = SDL_PIXELFORMAT_IYUV;
  AVPixelFormat FAVPixelFormat = AV_PIX_FMT_YUV420P;
  std::unique_ptr<TReadThread> FReadThread;
  AVFormatContextPtr FFormatCtx;
  int64_t FDurationUs = AV_NOPTS_VALUE;   // of the open input
  int64_t FStartTimeUs = AV_NOPTS_VALUE;  // of the open input

  int FVideoStreamIndex = -1;
  double FVideoTimeBase = 0;
  const AVCodec* FVideoCodec = nullptr;
  AVCodecContextPtr FVideoCtx;
  AVBufferPtr FHWDeviceCtx;
  SwsContextPtr FVideoSwsCtx;
  AVFramePtr FVideoDecodeFrame;
  std::unique_ptr<TEXPlayerQueue> FVideoQueue;
  int64_t FVideoSynchPts = -1;
  int64_t FVideoSynchTime = -1;
  int64_t FVideoPts = -1;
  int FVideoWidth = 0;
  int FVideoHeight = 0;
  std::atomic<bool> FVideoShowNextFrame{false};
  AVRational FVideoSar{0, 0};
  AVRational FStreamSar{0, 1};  // the video stream's own, read at Play
  SDL_Texture* FBackground = nullptr;
  int FBackWidth = 0;
  int FBackHeight = 0;

  int FAudioStreamIndex = -1;
  double FAudioTimeBase = 0;
  const AVCodec* FAudioCodec = nullptr;
  AVCodecContextPtr FAudioCtx;
  bool FAudioOpened = false;  // the SDL audio device is open
  std::unique_ptr<TEXPlayerQueue> FAudioQueue;
  // Audio callback state, guarded by FAudioLock.
  mutable std::mutex FAudioLock;
  SwrContextPtr FAudioSwrCtx;
  std::vector<uint8_t> FAudioBuffer;
  int FAudioBufSizeMax = 96000;
  int FAudioBufSize = 0;
  int FAudioBufIndex = 0;
  int64_t FAudioPts = -1;
  TAudioClock FAudioClock;
  // What the resampler takes and gives, fixed at Play.
  AVSampleFormat FAudioInFormat = AV_SAMPLE_FMT_NONE;
  int FAudioInRate = 0;
  int FAudioInChannels = 0;
  int FAudioChannels = 0;
  int FAudioRate = 0;
  double FAudioLatency = 0;  // seconds of sound the device holds

  std::atomic<bool> FReadThreadSleep{false};
  std::atomic<bool> FReadThreadSleeping{false};
  std::atomic<bool> FEof{false};
  QString FLastTimeString;
  std::atomic<bool> FDelayAudioQueueing{false};
  int FMaxAudioFrames = 250;
  int FMaxVideoFrames = 50;
  bool bAccel = false;
  // The video decoder runs in one thread until the read thread has timed it.
  bool FProbeVideoThreads = false;
  double FVideoFrameInterval = 0;  // seconds, by the stream's frame rate; 0 when unknown
  std::atomic<int> FVideoDecodeThreads{0};
  std::atomic<bool> Ficeseek{false};
  std::atomic<int64_t> Ficeposition{0};
  std::atomic<int64_t> Ficeposition2{0};
  int fCurrentWidth = 0;
  int fCurrentHeight = 0;
  int fCurrentPxFmt = AV_PIX_FMT_NONE;
  int fCurrentSrcWidth = 0;   // source size the scaler was made for
  int fCurrentSrcHeight = 0;

  // The end-of-file notice: fired once per playback; a queued notice from an
  // earlier playback or for a freed control does nothing.
  std::atomic<bool> FEofSignalled{false};
  std::atomic<uint64_t> FPlaybackSerial{0};
  std::shared_ptr<int> FAlive = std::make_shared<int>(0);
  bool FWatchingNativeWindow = false;
  double FLastFrameLateness = 0;
  double FWorstFrameLateness = 0;
  int FDroppedFrames = 0;
  int FShownFrames = 0;
  // The renderer's largest texture (0: no limit known).
  int FMaxTextureWidth = 0;
  int FMaxTextureHeight = 0;
  bool FRendererTakesNV12 = false;
  // The texture's format, and whether the frames go up without the scaler.
  SDL_PixelFormatEnum FTextureFormat = SDL_PIXELFORMAT_UNKNOWN;
  bool FTextureDirect = false;
};

using TEXPlayerControlEof = std::function<void(QObject* Sender, bool& handled)>;

class TEXPlayerControl : public TCustomEXPlayerControl {
  Q_OBJECT

 public:
  using TCustomEXPlayerControl::TCustomEXPlayerControl;
  // Ends a running playback while the control is still whole: its read
  // thread calls the control's virtual methods until it is stopped.
  ~TEXPlayerControl() override;

  TEXPlayerControlEof OnEof;
  std::function<void(QObject* Sender)> OnProgress;

 protected:
  void DoEof() override;
  void DoProgress() override;
};

}  // namespace mevane
