/*
 * Ties FFmpeg objects to unique_ptr types, so that resetting, replacing or destroying a handle
 * releases its object once; handles can be moved but not copied.
 */
#pragma once
// Owning handles for the FFmpeg objects the player keeps. Each deleter calls
// the library's own release function, which also clears what it frees.

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace mevane {

struct TAVFrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct TAVPacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct TAVCodecContextDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
// Takes a context only after avformat_open_input has succeeded, because that call frees the
// context itself on failure.
struct TAVFormatContextDeleter {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct TSwrContextDeleter {
  void operator()(SwrContext* c) const { swr_free(&c); }
};
struct TSwsContextDeleter {
  void operator()(SwsContext* c) const { sws_freeContext(c); }
};
// Gives up one reference only; the buffer lives on while another holder, such as a codec context,
// keeps its own.
struct TAVBufferDeleter {
  void operator()(AVBufferRef* b) const { av_buffer_unref(&b); }
};

using AVFramePtr = std::unique_ptr<AVFrame, TAVFrameDeleter>;
using AVPacketPtr = std::unique_ptr<AVPacket, TAVPacketDeleter>;
using AVCodecContextPtr = std::unique_ptr<AVCodecContext, TAVCodecContextDeleter>;
using AVFormatContextPtr = std::unique_ptr<AVFormatContext, TAVFormatContextDeleter>;
using SwrContextPtr = std::unique_ptr<SwrContext, TSwrContextDeleter>;
using SwsContextPtr = std::unique_ptr<SwsContext, TSwsContextDeleter>;
using AVBufferPtr = std::unique_ptr<AVBufferRef, TAVBufferDeleter>;

// The handle is empty when allocation fails, so test it before use. A new frame has no picture or
// sound buffers yet.
inline AVFramePtr NewFrame() { return AVFramePtr(av_frame_alloc()); }

}  // namespace mevane
