/*
 * Exercises the two pipe streams on real pipes: reading, skipping forward, waiting for data, and
 * the errors for operations a pipe cannot do. A test feeds the reader through a plain descriptor
 * and closes that end to make the stream see its end.
 */
#include "engine/pipes.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

using namespace mevane;

namespace {

// A pipe with our stream on one end and the plain descriptor on the other.
struct PipePair {
  std::unique_ptr<TInputPipeStream> reader;
  // -1 means closed. It lets a test close the writer early and the destructor call CloseWriter
  // again without closing a number that may by then belong to another file.
  int writeEnd = -1;
  PipePair() {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    reader = std::make_unique<TInputPipeStream>(fds[0]);
    writeEnd = fds[1];
  }
  ~PipePair() { CloseWriter(); }
  void Put(const std::string& s) { ASSERT_EQ(::write(writeEnd, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  void CloseWriter() {
    if (writeEnd >= 0) ::close(writeEnd);
    writeEnd = -1;
  }
};

void ExpectMessage(const std::function<void()>& call, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

TEST(PipeStreams, InputPipeSeeksOnlyForwardByReading) {
  PipePair pipe;
  TInputPipeStream& in = *pipe.reader;
  EXPECT_EQ(in.Seek(0, soCurrent), 0);
  std::string data;
  // The letters repeat every 26 bytes, so a wrong position shows up as a wrong letter: byte 255 is
  // 'v', as 255 % 26 is 21.
  for (int i = 0; i < 300; ++i) data += static_cast<char>('a' + i % 26);
  pipe.Put(data);
  char buffer[20];
  ASSERT_EQ(in.Read(buffer, 20), 20);
  EXPECT_EQ(in.Position(), 20);
  EXPECT_THROW(in.Seek(10, soBeginning), EPipeSeek);
  ExpectMessage([&] { in.Seek(10, soBeginning); }, "Cannot seek on pipes");
  ExpectMessage([&] { in.Seek(-1, soCurrent); }, "Cannot seek on pipes");
  ExpectMessage([&] { in.Seek(0, soEnd); }, "Cannot seek on pipes");
  EXPECT_EQ(in.Seek(250, soBeginning), 250);  // skips 230 bytes: two full scratch reads and a rest
  EXPECT_EQ(in.Seek(5, soCurrent), 255);
  ASSERT_EQ(in.Read(buffer, 1), 1);
  EXPECT_EQ(buffer[0], data[255]);
}

TEST(PipeStreams, SeekPastTheEndStopsAtTheEnd) {
  PipePair pipe;
  pipe.Put(std::string(150, 'x'));
  pipe.CloseWriter();
  // Only 150 bytes can be skipped before the end, and Seek returns the position reached instead of
  // raising.
  EXPECT_EQ(pipe.reader->Seek(1000, soCurrent), 150);
}

TEST(PipeStreams, WrongDirectionRaises) {
  PipePair pipe;
  char c = 0;
  ExpectMessage([&] { pipe.reader->Write(&c, 1); }, "Cannot write to InputPipeStream");
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  ::close(fds[0]);
  TOutputPipeStream out(fds[1]);
  ExpectMessage([&] { out.Read(&c, 1); }, "Cannot read from OutputPipeStream");
  ExpectMessage([&] { out.Seek(0, soCurrent); }, "Cannot seek on pipes");
  EXPECT_THROW(out.Seek(0, soCurrent), EPipeError);
  // The reader is gone: the write fails instead of ending this program.
  EXPECT_EQ(out.Write("abc", 3), 0);
}

TEST(PipeStreams, AvailableBytesAndWaiting) {
  PipePair pipe;
  EXPECT_EQ(pipe.reader->NumBytesAvailable(), 0u);
  EXPECT_FALSE(pipe.reader->WaitReadable(10));
  pipe.Put("hello");
  EXPECT_EQ(pipe.reader->NumBytesAvailable(), 5u);
  // Waiting takes nothing out of the pipe, so the following read still gets all five bytes.
  EXPECT_TRUE(pipe.reader->WaitReadable(10));
  char buffer[16];
  EXPECT_EQ(pipe.reader->Read(buffer, sizeof buffer), 5);
  pipe.CloseWriter();
  EXPECT_TRUE(pipe.reader->WaitReadable(10));  // the end is readable
  EXPECT_EQ(pipe.reader->Read(buffer, sizeof buffer), 0);
  // Position counts bytes delivered, so the read that met the end leaves it at 5.
  EXPECT_EQ(pipe.reader->Position(), 5);
}

}  // namespace
