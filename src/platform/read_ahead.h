// Reading a large file ahead of its line reader. While the line reader walks
// over many lines of a large log (the host run, a skip far into the log), a
// thread of its own reads the next pieces of the file into a ring of
// buffers while the reader scans the piece before, so that the kernel's copy
// of the bytes and the reader's scan of them take their time side by side.
// Out of a walk no thread runs: each piece is read when it is taken, and the
// pieces the thread read and the reader has not taken yet are taken first.
//
// The pieces are the ones the reader would read itself, in the same order:
// each read asks for a whole piece at the offset after the piece before
// (a shorter piece comes only where the file ends, or ended when it was
// read), and the reading stops at the end of the file or at a failed read.
// What the thread read and the reader never took (past a byte 26, or when
// the reader is dropped) counts for nothing: the reader knows only the
// pieces it took.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime_error.h"

class ReadAhead {
 public:
  // Buffers in the ring: the one the reader scans, the one the thread
  // fills, and two more, so that neither waits for the other at every piece.
  static constexpr std::uint32_t kBuffers = 4;

  // Reads the open file `fd` from `offset` on, in pieces of `piece_size`
  // bytes; a failed read is told at `place` ("reading LOG").
  ReadAhead(int fd, std::uint64_t offset, std::size_t piece_size, std::string place);
  // Stops the thread, if it runs.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // One read of the file: `size` bytes at `data` (none at the end of the
  // file, or when the read failed as `read` says).
  struct Piece {
    char* data;
    std::size_t size;
    OsResult read;
  };
  // The next piece: read ahead, else read now. The buffer of the piece
  // taken before goes back into the ring, so that piece is gone.
  Piece Take();

  // From here on a thread reads ahead, on another processor than the
  // reader's (it takes none of the program's signals). Nothing starts when
  // the file has ended, when the program may run on one processor only or
  // when no thread can be made: each piece is then read when it is taken.
  void Start();
  // Ends the thread once its read under way is done; the pieces it read
  // stay to be taken.
  void Stop();

 private:
  // The thread waits on given_back_: the count of the pieces given back
  // (low bits, counted round), and kStopping once Stop asks it to end.
  static constexpr std::uint32_t kStopping = 1u << 31;
  static constexpr std::uint32_t kCount = kStopping - 1;

  struct Slot {
    std::size_t size = 0;
    int error = 0;  // errno of a failed read
  };

  static void* RunThread(void* self);
  void ReadPieces();
  // Reads piece number `n` (counted round) into its slot and puts it into the ring.
  void ReadPiece(std::uint32_t n);
  // Waits until piece number taken_ is in the ring; false when no thread
  // will put it there.
  bool WaitForPiece();
  char* Buffer(std::uint32_t n) const { return buffers_ + n % kBuffers * piece_size_; }

  int fd_;
  std::size_t piece_size_;
  std::string place_;
  std::unique_ptr<char[]> storage_;
  char* buffers_;  // inside storage_, at the start of a memory page
  Slot slots_[kBuffers];

  // Piece n stands in slot n % kBuffers. The counts go round at kCount + 1.
  std::atomic<std::uint32_t> read_{0};        // pieces put into the ring
  std::atomic<std::uint32_t> given_back_{0};  // see kStopping
  std::uint32_t taken_ = 0;                   // the reader's: the last one taken is its own
  std::atomic<bool> reading_{false};          // the thread is in its loop
  // The reading's place: the thread's while it reads, else the reader's.
  std::uint64_t next_offset_;
  bool ended_ = false;  // the last piece read is the end of the file or a failed read
  bool started_ = false;  // a thread was started and is not joined yet
  pthread_t thread_{};
};
