// Reading a large file ahead of its line reader. While the line reader walks
// over many lines of a large log (the host run, a skip far into the log),
// two threads of its own read the next pieces of the file into a ring of
// buffers while the reader scans the piece before, so that the kernel's copy
// of the bytes, which takes longer than the scan, goes on side by side with
// it and with itself. Out of a walk no thread runs: each piece is read when
// it is taken, and the pieces the threads read and the reader has not taken
// yet are taken first.
//
// The pieces are the ones the reader would read itself, in the same order:
// each read asks for a whole piece at the offset after the piece before.
// The threads read the pieces after a piece before it has come, at the
// offsets whole pieces give; a piece that comes back shorter (the file ends
// there, or ended when it was read, or the read failed) ends the reading
// ahead: the reader reads it again itself, as a read in one thread would
// read it after the pieces before, the pieces read after it are dropped,
// and the reading goes on from where that piece ended (each piece read when
// it is taken, until a walk starts the threads again). What the threads
// read and the reader never took (past a byte 26, or when the reader is
// dropped) counts for nothing: the reader knows only the pieces it took.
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
  // Buffers in the ring: the one the reader scans, those the threads fill,
  // and more, so that none waits for another at every piece (a power of two).
  static constexpr std::uint32_t kBuffers = 8;
  static constexpr unsigned kThreads = 2;

  // Reads the open file `fd` from `offset` on, in pieces of `piece_size`
  // bytes; a failed read is told at `place` ("reading LOG").
  ReadAhead(int fd, std::uint64_t offset, std::size_t piece_size, std::string place);
  // Stops the threads, if they run.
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

  // From here on the threads read ahead, on other processors than the
  // reader's (they take none of the program's signals). Nothing starts
  // while a piece that came back short waits in the ring, when the program
  // may run on one processor only or when no thread can be made: each piece
  // is then read when it is taken.
  void Start();
  // Ends the threads once their reads under way are done; the pieces they
  // read stay to be taken.
  void Stop();

 private:
  // The threads wait on given_back_: the count of the pieces given back
  // (low bits, counted round), and kStopping once Stop asks them to end.
  // Pieces are numbered like that count.
  static constexpr std::uint32_t kStopping = 1u << 31;
  static constexpr std::uint32_t kCount = kStopping - 1;
  static constexpr std::uint32_t kNotRead = ~std::uint32_t{0};

  struct Slot {
    std::size_t size = 0;
    int error = 0;  // errno of a failed read
    std::atomic<std::uint32_t> ready{kNotRead};  // the number of the piece read into it
  };

  static void* RunThread(void* self);
  void ReadPieces();
  // The next piece for a thread to read, once the ring has room for it;
  // false when the thread is to end.
  bool Claim(std::uint32_t& n);
  // Reads piece number `n` into its slot and marks it ready.
  void ReadPiece(std::uint32_t n);
  void WaitFor(std::uint32_t n);
  // After the short piece `n` (`read_here` when the reader read it itself):
  // the threads end, a thread's piece is read again, the pieces after it
  // are dropped and the next one is read where it ended.
  void AfterShortPiece(std::uint32_t n, bool read_here);
  std::uint64_t OffsetOf(std::uint32_t n) const {
    return anchor_offset_ + ((n - anchor_piece_) & kCount) * std::uint64_t{piece_size_};
  }
  std::uint32_t SlotOf(std::uint32_t n) const { return n % kBuffers; }
  char* Buffer(std::uint32_t n) const { return buffers_ + SlotOf(n) * piece_size_; }

  int fd_;
  std::size_t piece_size_;
  std::string place_;
  std::unique_ptr<char[]> storage_;
  char* buffers_;  // inside storage_, at the start of a memory page
  Slot slots_[kBuffers];

  std::atomic<std::uint32_t> claimed_{0};     // pieces a thread (or Take) set out to read
  std::atomic<std::uint32_t> given_back_{0};  // see kStopping
  std::atomic<bool> short_piece_{false};      // a piece came back short, not taken yet: none more is claimed
  std::uint32_t taken_ = 0;  // the reader's: the last piece taken is its own until the next Take
  // Piece anchor_piece_ begins at anchor_offset_, each later one a whole
  // piece further; changed only while no thread runs.
  std::uint32_t anchor_piece_ = 0;
  std::uint64_t anchor_offset_;
  pthread_t threads_[kThreads]{};
  unsigned running_ = 0;  // threads started and not joined yet
};
