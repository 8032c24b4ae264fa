#include "platform/read_ahead.h"

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

constexpr std::size_t kPageSize = 4096;

// How often the reader looks again, with a pause between, for a piece that
// is being read before it sleeps until the piece comes (some 100
// microseconds): a piece of 256 KiB takes some 35 microseconds to read, and
// a thread that slept takes about as long again to wake up.
constexpr int kLooksBeforeSleeping = 4000;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

ReadAhead::ReadAhead(int fd, std::uint64_t offset, std::size_t piece_size, std::string place)
    : fd_(fd),
      piece_size_(piece_size),
      place_(std::move(place)),
      // read() copies much faster into buffers that start a memory page.
      storage_(std::make_unique_for_overwrite<char[]>(kBuffers * piece_size + kPageSize - 1)),
      next_offset_(offset) {
  const auto at = reinterpret_cast<std::uintptr_t>(storage_.get());
  buffers_ = storage_.get() + (kPageSize - at % kPageSize) % kPageSize;
}

ReadAhead::~ReadAhead() { Stop(); }

void ReadAhead::ReadPiece(std::uint32_t n) {
  Slot slot;
  for (;;) {
    const ssize_t got = ::pread(fd_, Buffer(n), piece_size_, static_cast<off_t>(next_offset_));
    if (got >= 0) {
      slot.size = static_cast<std::size_t>(got);
      break;
    }
    if (errno != EINTR) {
      slot.error = errno;
      break;
    }
  }
  slots_[n % kBuffers] = slot;
  next_offset_ += slot.size;
  ended_ = slot.size == 0;  // the end of the file, or a failed read
  read_.store((n + 1) & kCount, std::memory_order_release);
}

ReadAhead::Piece ReadAhead::Take() {
  given_back_.store(taken_, std::memory_order_release);  // with it the piece taken before
  given_back_.notify_one();
  if (!WaitForPiece()) ReadPiece(taken_);  // no thread reads: read it now
  const Slot& slot = slots_[taken_ % kBuffers];
  Piece piece{Buffer(taken_), slot.size, {}};
  if (slot.error != 0) piece.read = {slot.error, place_};
  taken_ = (taken_ + 1) & kCount;
  return piece;
}

bool ReadAhead::WaitForPiece() {
  std::uint32_t read = read_.load(std::memory_order_acquire);
  for (int look = 0; read == taken_ && look < kLooksBeforeSleeping; ++look) {
    if (!reading_.load(std::memory_order_acquire)) break;
    Pause();
    read = read_.load(std::memory_order_acquire);
  }
  // The thread leaves its loop only after the piece that ended the file,
  // which changes the count, or when Stop asks it to.
  while (read == taken_) {
    if (!reading_.load(std::memory_order_acquire)) return read_.load(std::memory_order_acquire) != taken_;
    read_.wait(read, std::memory_order_acquire);
    read = read_.load(std::memory_order_acquire);
  }
  return true;
}

void ReadAhead::Start() {
  if (started_ || ended_) return;
  // The thread runs on the processors the program may use, less the one
  // the reader runs on: left to itself, the system would keep the two on
  // one processor, taking turns (neither runs long enough at a time to be
  // moved), which is slower than reading in one thread. With one processor
  // there is nothing to gain.
  cpu_set_t processors;
  if (sched_getaffinity(0, sizeof processors, &processors) != 0) return;
  const int here = sched_getcpu();
  if (here >= 0 && here < CPU_SETSIZE) CPU_CLR(here, &processors);
  if (CPU_COUNT(&processors) == 0) return;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  pthread_attr_setaffinity_np(&attributes, sizeof processors, &processors);
  // The thread takes no signal: each goes to the program's own thread, as
  // if there were no other.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  reading_.store(true, std::memory_order_release);
  started_ = pthread_create(&thread_, &attributes, RunThread, this) == 0;
  if (!started_) reading_.store(false, std::memory_order_release);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  pthread_attr_destroy(&attributes);
}

void ReadAhead::Stop() {
  if (!started_) return;
  given_back_.store(given_back_.load(std::memory_order_relaxed) | kStopping, std::memory_order_release);
  given_back_.notify_one();
  pthread_join(thread_, nullptr);
  given_back_.store(given_back_.load(std::memory_order_relaxed) & kCount, std::memory_order_relaxed);
  started_ = false;
}

void* ReadAhead::RunThread(void* self) {
  static_cast<ReadAhead*>(self)->ReadPieces();
  return nullptr;
}

// The thread: reads the next piece whenever a slot is free, until the file
// ends, a read fails or Stop asks it to end.
void ReadAhead::ReadPieces() {
  std::uint32_t n = read_.load(std::memory_order_relaxed);
  while (!ended_) {
    std::uint32_t given = given_back_.load(std::memory_order_acquire);
    while ((given & kStopping) == 0 && ((n - given) & kCount) >= kBuffers) {
      given_back_.wait(given, std::memory_order_acquire);
      given = given_back_.load(std::memory_order_acquire);
    }
    if ((given & kStopping) != 0) break;
    ReadPiece(n);
    read_.notify_one();
    n = (n + 1) & kCount;
  }
  reading_.store(false, std::memory_order_release);
}
