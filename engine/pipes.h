#pragma once
// Streams over the parent's ends of a child process's pipes. An input pipe
// stream reads what the child writes (its standard output or error); an
// output pipe stream writes to the child's standard input. Pipes go one way
// and cannot seek, except forward on an input pipe by reading and dropping.
//
// A pipe stream owns its file descriptor and closes it when destroyed.

#include <cstdint>

#include "platform/core/exceptions.h"

namespace mevane {

class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

class EPipeError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

class EPipeSeek : public EPipeError {
 public:
  using EPipeError::EPipeError;
};

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// A stream on a file descriptor: reads and writes go straight to it.
class THandleStream {
 public:
  explicit THandleStream(int AHandle) : FHandle(AHandle) {}
  virtual ~THandleStream();
  THandleStream(const THandleStream&) = delete;
  THandleStream& operator=(const THandleStream&) = delete;

  int Handle() const { return FHandle; }
  // Returns the count of bytes read, 0 at the end or on failure.
  virtual int Read(void* Buffer, int Count);
  // Returns the count of bytes written, 0 on failure.
  virtual int Write(const void* Buffer, int Count);
  virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin);
  std::int64_t Position() { return Seek(0, soCurrent); }

 private:
  int FHandle;
};

class TInputPipeStream : public THandleStream {
 public:
  using THandleStream::THandleStream;

  // Blocks until the writer writes or every write end is closed.
  int Read(void* Buffer, int Count) override;
  // Raises EStreamError "Cannot write to InputPipeStream".
  int Write(const void* Buffer, int Count) override;
  // Forward only: skips by reading. Raises EPipeSeek "Cannot seek on pipes"
  // for a move backwards or from the end. Returns the count of bytes read.
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  // Bytes that a read would return at once; 0 when that cannot be told.
  std::uint32_t NumBytesAvailable() const;
  // Waits up to timeoutMs (negative: without limit) until a Read would not
  // block, that is data arrived or every write end was closed.
  bool WaitReadable(int timeoutMs) const;

 private:
  std::int64_t FPos = 0;
};

class TOutputPipeStream : public THandleStream {
 public:
  using THandleStream::THandleStream;

  // Raises EStreamError "Cannot read from OutputPipeStream".
  int Read(void* Buffer, int Count) override;
  // Writes everything; a reader that has gone away makes it return what was
  // written so far instead of raising SIGPIPE in this program.
  int Write(const void* Buffer, int Count) override;
  // Raises EPipeSeek "Cannot seek on pipes".
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
};

}  // namespace mevane
