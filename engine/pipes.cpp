/*
 * Wraps file descriptors as byte streams, adding the rules that pipes need. The base class makes
 * the plain system calls and closes the descriptor it holds; the two pipe classes build on it, one
 * per direction, and throw when used the wrong way round. The reading side counts consumed bytes
 * in FPos, which lets it imitate a forward seek.
 */
#include "engine/pipes.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace mevane {

namespace {

const char* const kCannotSeek = "Cannot seek on pipes";

}  // namespace

THandleStream::~THandleStream() {
  if (FHandle >= 0) ::close(FHandle);
}

int THandleStream::Read(void* Buffer, int Count) {
  // End of data, a failed read and a Count of zero or less all give 0; fewer bytes than Count is a
  // normal result.
  if (Count <= 0) return 0;
  for (;;) {
    const ssize_t n = ::read(FHandle, Buffer, static_cast<std::size_t>(Count));
    if (n >= 0) return static_cast<int>(n);
    if (errno != EINTR) return 0;
  }
}

int THandleStream::Write(const void* Buffer, int Count) {
  const char* data = static_cast<const char*>(Buffer);
  int written = 0;
  // The system may take only part of the data, so the rest is offered again. After a failure errno
  // still holds the cause, which TOutputPipeStream::Write tests.
  while (written < Count) {
    const ssize_t n = ::write(FHandle, data + written, static_cast<std::size_t>(Count - written));
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    written += static_cast<int>(n);
  }
  return written;
}

std::int64_t THandleStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  const off_t result = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
  return result < 0 ? -1 : static_cast<std::int64_t>(result);
}

int TInputPipeStream::Read(void* Buffer, int Count) {
  const int n = THandleStream::Read(Buffer, Count);
  FPos += n;
  return n;
}

int TInputPipeStream::Write(const void*, int) { throw EStreamError("Cannot write to InputPipeStream"); }

// Moves forward only, by reading and dropping bytes. With FPos 50, seeking to 300 from the
// beginning gives a distance of 250: two reads of 100, then one of 50. If the data ends early, the
// returned FPos falls short of the target.
std::int64_t TInputPipeStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  std::int64_t distance = 0;
  if (Origin == soCurrent && Offset >= 0) {
    distance = Offset;
  } else if (Origin == soBeginning && Offset >= FPos) {
    distance = Offset - FPos;
  } else {
    throw EPipeSeek(kCannotSeek);
  }
  constexpr int kScratch = 100;
  char scratch[kScratch];
  while (distance >= kScratch) {
    const int n = Read(scratch, kScratch);
    distance -= n;
    if (n < kScratch) break;
  }
  if (distance > 0) Read(scratch, static_cast<int>(std::min<std::int64_t>(distance, kScratch)));
  return FPos;
}

std::uint32_t TInputPipeStream::NumBytesAvailable() const {
  int available = 0;
  // A failed query also gives 0, so 0 does not prove that the pipe is empty.
  if (::ioctl(Handle(), FIONREAD, &available) != 0 || available < 0) return 0;
  return static_cast<std::uint32_t>(available);
}

bool TInputPipeStream::WaitReadable(int timeoutMs) const {
  pollfd pfd{Handle(), POLLIN, 0};
  for (;;) {
    const int r = ::poll(&pfd, 1, timeoutMs < 0 ? -1 : timeoutMs);
    if (r > 0) return true;  // data, hang-up or error: a read returns at once
    if (r == 0) return false;
    if (errno != EINTR) return true;  // let the read report the failure as 0 bytes
  }
}

int TOutputPipeStream::Read(void*, int) { throw EStreamError("Cannot read from OutputPipeStream"); }

int TOutputPipeStream::Write(const void* Buffer, int Count) {
  // A write to a pipe whose reader has gone raises SIGPIPE, which would end
  // this program. Block it on this thread for the write, and take back a
  // SIGPIPE that the write left pending, so the write just fails (EPIPE).
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigset_t pendingBefore;
  sigpending(&pendingBefore);
  // A SIGPIPE pending before the write came from elsewhere and must stay pending.
  const bool wasPending = sigismember(&pendingBefore, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  const int written = THandleStream::Write(Buffer, Count);
  if (written < Count && errno == EPIPE && !wasPending) {
    const timespec zero{0, 0};
    // The zero timeout keeps this from waiting when nothing is pending. It has to run before the
    // old mask returns, which could otherwise deliver the signal.
    while (sigtimedwait(&pipeSignal, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

std::int64_t TOutputPipeStream::Seek(std::int64_t, TSeekOrigin) { throw EPipeSeek(kCannotSeek); }

}  // namespace mevane
