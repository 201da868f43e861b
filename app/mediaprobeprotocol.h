#pragma once
// The conversation between the program and its media-probe helper
// (mevane-probe), over the helper's standard input and output.
//
// Right after it starts, the helper sends one reply: "1" when the media
// information library loaded, "0" when it did not (every answer is empty
// then). After that it answers requests in order:
//   Open  (handle; payload: the file name, UTF-8)
//                                           -> "1" when it opened the file
//                                              under that handle, "0" when
//                                              it made no file of it
//   Get   (handle, kind, stream; payload: the parameter name)
//                                           -> a reply with the value's text
//   Close (handle)                          -> no reply
// The program picks the handles (never 0, never one in use), so it can send
// an Open and the Gets of the new file together and read their replies
// together: one exchange instead of one per request. The helper writes its
// replies once it has answered every request it has received.
//
// A request is a header (an operation byte, then handle, kind, stream and
// payload length as 32-bit numbers) and the payload; a reply is a 32-bit
// length and that many bytes. Both ends run on the same machine, so numbers
// travel in the machine's own byte order.
//
// Plain C++: the helper links neither Qt nor the program's libraries.

#include <cstdint>
#include <cstring>
#include <string>

namespace mevane::probe {

enum TOperation : std::uint8_t { opOpen = 'O', opGet = 'G', opClose = 'C' };

struct TRequestHeader {
  TOperation Operation = opGet;
  std::uint32_t Handle = 0;
  std::uint32_t Kind = 0;
  std::uint32_t Stream = 0;
  std::uint32_t Length = 0;
};

inline constexpr std::size_t HeaderSize = 1 + 4 * 4;
// File names and parameter names longer than this are never sent: the
// request then fits into a pipe's buffer whatever the helper is doing.
inline constexpr std::uint32_t MaxRequestPayload = 16 * 1024;
// Requests sent together (an Open and the Gets of its file) take at most
// this many bytes, so that they too fit into a pipe's buffer.
inline constexpr std::size_t MaxBatchSize = 32 * 1024;
// A longer value is cut (at a character boundary) before it is sent.
inline constexpr std::uint32_t MaxReplySize = 1024 * 1024;
// Files the helper holds open at once; an Open beyond them makes no file.
inline constexpr std::uint32_t MaxOpenFiles = 64;

// Appends the request of Header and Payload (Header.Length is set from it).
inline void AppendRequest(std::string& Bytes, TRequestHeader Header, const char* Payload, std::size_t Size) {
  Header.Length = static_cast<std::uint32_t>(Size);
  const std::size_t at = Bytes.size();
  Bytes.resize(at + HeaderSize);
  Bytes[at] = static_cast<char>(Header.Operation);
  const std::uint32_t numbers[] = {Header.Handle, Header.Kind, Header.Stream, Header.Length};
  std::memcpy(Bytes.data() + at + 1, numbers, sizeof numbers);
  Bytes.append(Payload, Size);
}

inline TRequestHeader DecodeHeader(const char* Bytes) {
  TRequestHeader header;
  header.Operation = static_cast<TOperation>(static_cast<std::uint8_t>(Bytes[0]));
  std::uint32_t numbers[4];
  std::memcpy(numbers, Bytes + 1, sizeof numbers);
  header.Handle = numbers[0];
  header.Kind = numbers[1];
  header.Stream = numbers[2];
  header.Length = numbers[3];
  return header;
}

inline constexpr std::size_t ReplyHeaderSize = 4;

inline void AppendReply(std::string& Bytes, const std::string& Payload) {
  const auto length = static_cast<std::uint32_t>(Payload.size());
  char header[ReplyHeaderSize];
  std::memcpy(header, &length, ReplyHeaderSize);
  Bytes.append(header, ReplyHeaderSize);
  Bytes += Payload;
}

inline std::uint32_t DecodeReplyLength(const char* Bytes) {
  std::uint32_t length = 0;
  std::memcpy(&length, Bytes, ReplyHeaderSize);
  return length;
}

}  // namespace mevane::probe
