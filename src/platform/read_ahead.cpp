#include "platform/read_ahead.h"

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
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
      // A read copies much faster into buffers that start a memory page.
      storage_(std::make_unique_for_overwrite<char[]>(kBuffers * piece_size + kPageSize - 1)),
      anchor_offset_(offset) {
  const auto at = reinterpret_cast<std::uintptr_t>(storage_.get());
  buffers_ = storage_.get() + (kPageSize - at % kPageSize) % kPageSize;
}

ReadAhead::~ReadAhead() { Stop(); }

// Stores before a notify are sequentially consistent: the notify then sees
// a waiter that may have missed the new value.
void ReadAhead::ReadPiece(std::uint32_t n) {
  Slot& slot = slots_[SlotOf(n)];
  slot.size = 0;
  slot.error = 0;
  for (;;) {
    const ssize_t got = ::pread(fd_, Buffer(n), piece_size_, static_cast<off_t>(OffsetOf(n)));
    if (got >= 0) {
      slot.size = static_cast<std::size_t>(got);
      break;
    }
    if (errno != EINTR) {
      slot.error = errno;
      break;
    }
  }
  if (slot.size < piece_size_) short_piece_.store(true);
  slot.ready.store(n);
  slot.ready.notify_one();
}

ReadAhead::Piece ReadAhead::Take() {
  given_back_.store(taken_);  // with it the piece taken before
  // A thread waits for room only in a full ring, whose ready pieces last
  // the reader a while: waking it, a system call, is done only once every
  // half ring.
  if (taken_ % (kBuffers / 2) == 0) given_back_.notify_all();
  const std::uint32_t n = taken_;
  const bool read_here = running_ == 0 && claimed_.load(std::memory_order_relaxed) == n;
  if (read_here) {
    claimed_.store((n + 1) & kCount, std::memory_order_relaxed);  // no thread reads: read it now
    ReadPiece(n);
  } else {
    WaitFor(n);
  }
  taken_ = (n + 1) & kCount;
  const Slot& slot = slots_[SlotOf(n)];
  if (slot.size < piece_size_) AfterShortPiece(n, read_here);
  Piece piece{Buffer(n), slot.size, {}};
  if (slot.error != 0) piece.read = {slot.error, place_};
  return piece;
}

// The piece was claimed, or a thread claims it now: the ring has room for it.
void ReadAhead::WaitFor(std::uint32_t n) {
  std::atomic<std::uint32_t>& ready = slots_[SlotOf(n)].ready;
  std::uint32_t seen = ready.load(std::memory_order_acquire);
  for (int look = 0; seen != n && look < kLooksBeforeSleeping; ++look) {
    Pause();
    seen = ready.load(std::memory_order_acquire);
  }
  while (seen != n) {
    ready.wait(seen, std::memory_order_acquire);
    seen = ready.load(std::memory_order_acquire);
  }
}

void ReadAhead::AfterShortPiece(std::uint32_t n, bool read_here) {
  Stop();
  // A thread may have read `n` before another read the piece before it,
  // while the file was shorter (a log that grows): read again now, after
  // every piece before it, `n` ends where a read in one thread ends it.
  if (!read_here) ReadPiece(n);
  // The pieces after `n` were read where whole pieces would have put them:
  // their numbers are passed over, and the next number begins where `n`
  // ended. The reader's own piece `n` keeps its slot: the ring has room for
  // no number that shares it before `n` is given back.
  const std::uint32_t next = claimed_.load(std::memory_order_relaxed);
  anchor_offset_ = OffsetOf(n) + slots_[SlotOf(n)].size;
  anchor_piece_ = next;
  taken_ = next;
  // What came back short is dropped or taken: a later walk may read ahead
  // again from here (a log that grew).
  short_piece_.store(false, std::memory_order_relaxed);
}

void ReadAhead::Start() {
  if (running_ != 0 || short_piece_.load(std::memory_order_relaxed)) return;
  // The threads run on the processors the program may use, less the one
  // the reader runs on: left to itself, the system would keep a thread on
  // the reader's processor, the two taking turns (neither runs long enough
  // at a time to be moved), which is slower than reading in one thread.
  // With one processor there is nothing to gain.
  cpu_set_t processors;
  if (sched_getaffinity(0, sizeof processors, &processors) != 0) return;
  const int here = sched_getcpu();
  if (here >= 0 && here < CPU_SETSIZE) CPU_CLR(here, &processors);
  const auto others = static_cast<unsigned>(CPU_COUNT(&processors));
  if (others == 0) return;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  pthread_attr_setaffinity_np(&attributes, sizeof processors, &processors);
  // The threads take no signal: each goes to the program's own thread, as
  // if there were no other.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  const unsigned wanted = std::min(kThreads, others);
  while (running_ < wanted && pthread_create(&threads_[running_], &attributes, RunThread, this) == 0) {
    ++running_;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  pthread_attr_destroy(&attributes);
}

void ReadAhead::Stop() {
  if (running_ == 0) return;
  given_back_.store(given_back_.load(std::memory_order_relaxed) | kStopping);
  given_back_.notify_all();
  for (unsigned i = 0; i < running_; ++i) pthread_join(threads_[i], nullptr);
  running_ = 0;
  given_back_.store(given_back_.load(std::memory_order_relaxed) & kCount, std::memory_order_relaxed);
}

void* ReadAhead::RunThread(void* self) {
  static_cast<ReadAhead*>(self)->ReadPieces();
  return nullptr;
}

// A thread: reads the next piece whenever the ring has room for it, until
// a piece comes back short or Stop asks it to end.
void ReadAhead::ReadPieces() {
  std::uint32_t n = 0;
  while (Claim(n)) ReadPiece(n);
}

bool ReadAhead::Claim(std::uint32_t& n) {
  std::uint32_t claimed = claimed_.load(std::memory_order_acquire);
  for (;;) {
    if (short_piece_.load(std::memory_order_acquire)) return false;
    const std::uint32_t given = given_back_.load(std::memory_order_acquire);
    if ((given & kStopping) != 0) return false;
    if (((claimed - given) & kCount) >= kBuffers) {  // the pieces not given back fill the ring
      given_back_.wait(given, std::memory_order_acquire);
      claimed = claimed_.load(std::memory_order_acquire);
      continue;
    }
    if (claimed_.compare_exchange_weak(claimed, (claimed + 1) & kCount, std::memory_order_acq_rel)) {
      n = claimed;
      return true;
    }
  }
}
