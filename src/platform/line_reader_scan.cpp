#include "platform/line_reader_scan.h"

#include <array>
#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORBEN_X86_SCANNERS 1
#endif

// The loops are written once, as templates over the instruction set; each
// entry point carries the target of its instruction set and is flattened, so
// that the loops and the vector loads are compiled into it with that target.
// Nothing outside these entry points is built for AVX2: the program stays a
// baseline x86-64 program. On other processors one plain build serves.
namespace {

using line_scan::Counted;
using line_scan::Ends;
using line_scan::Pick;
using line_scan::Picked;

constexpr std::size_t kBlock = 64;

// One bit per byte of a block, for the carriage returns and the line feeds.
struct Masks {
  std::uint64_t cr = 0;
  std::uint64_t lf = 0;
};

// Without the popcnt instruction the compiler would call a library function;
// this is the plain sum of bits instead.
int PlainPopcount(std::uint64_t m) {
  m -= (m >> 1) & 0x5555555555555555ULL;
  m = (m & 0x3333333333333333ULL) + ((m >> 2) & 0x3333333333333333ULL);
  m = (m + (m >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((m * 0x0101010101010101ULL) >> 56);
}

#ifdef ORBEN_X86_SCANNERS

struct Sse2 {
  static std::uint64_t Bits(const __m128i (&v)[4], char byte) {
    const __m128i b = _mm_set1_epi8(byte);
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
      const auto part = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[i], b)));
      bits |= static_cast<std::uint64_t>(part) << (16 * i);
    }
    return bits;
  }
  template <bool kWithLineFeeds>
  static Masks Load(const char* p) {
    __m128i v[4];
    for (int i = 0; i < 4; ++i) {
      v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    }
    Masks m;
    m.cr = Bits(v, '\r');
    if constexpr (kWithLineFeeds) m.lf = Bits(v, '\n');
    return m;
  }
  static int Popcount(std::uint64_t m) { return PlainPopcount(m); }
  static constexpr bool kVectorTests = false;
};

struct Avx2 {
  [[gnu::target("avx2")]] static std::uint64_t Bits(__m256i lo, __m256i hi, char byte) {
    const __m256i b = _mm256_set1_epi8(byte);
    const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, b)));
    const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, b)));
    return low | static_cast<std::uint64_t>(high) << 32;
  }
  template <bool kWithLineFeeds>
  [[gnu::target("avx2")]] static Masks Load(const char* p) {
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    Masks m;
    m.cr = Bits(lo, hi, '\r');
    if constexpr (kWithLineFeeds) m.lf = Bits(lo, hi, '\n');
    return m;
  }
  [[gnu::target("popcnt")]] static int Popcount(std::uint64_t m) { return __builtin_popcountll(m); }
  static constexpr bool kVectorTests = true;
};

#else

struct Plain {
  template <bool kWithLineFeeds>
  static Masks Load(const char* p) {
    Masks m;
    for (unsigned i = 0; i < 64; ++i) {
      m.cr |= static_cast<std::uint64_t>(p[i] == '\r') << i;
      if constexpr (kWithLineFeeds) m.lf |= static_cast<std::uint64_t>(p[i] == '\n') << i;
    }
    return m;
  }
  static int Popcount(std::uint64_t m) { return PlainPopcount(m); }
  static constexpr bool kVectorTests = false;
};

#endif

// The line ends of one block. In the either mode a line feed right after a
// carriage return is no line end of its own; the carriage return may stand
// at the end of the block before.
template <Ends kEnds>
class EndMask {
 public:
  std::uint64_t operator()(Masks m) {
    if constexpr (kEnds == Ends::kCarriageReturn) {
      return m.cr;
    } else {
      const std::uint64_t after_cr = (m.cr << 1) | cr_before_;
      cr_before_ = m.cr >> 63;
      return m.cr | (m.lf & ~after_cr);
    }
  }

 private:
  std::uint64_t cr_before_ = 0;
};

// Calls visit(offset, mask) with the line-end mask of every block of
// [from, to) until it returns false. A last short block is read from a
// zero-filled copy, so that no byte past `to` is read.
template <class Isa, Ends kEnds, class Visit>
void ForEachBlock(const char* from, const char* to, Visit visit) {
  constexpr bool kWithLineFeeds = kEnds == Ends::kCarriageReturnOrLineFeed;
  EndMask<kEnds> end_mask;
  const auto size = static_cast<std::size_t>(to - from);
  std::size_t offset = 0;
  for (; size - offset >= kBlock; offset += kBlock) {
    if (!visit(offset, end_mask(Isa::template Load<kWithLineFeeds>(from + offset)))) return;
  }
  if (offset == size) return;
  alignas(kBlock) char last[kBlock] = {};
  std::memcpy(last, from + offset, size - offset);
  visit(offset, end_mask(Isa::template Load<kWithLineFeeds>(last)));
}

// The lowest set bit of a mask that is not 0; for 0 any offset within the
// block (the top bit stands in), so that it can be asked without a branch.
inline unsigned LowestBit(std::uint64_t mask) {
  return static_cast<unsigned>(__builtin_ctzll(mask | 0x8000000000000000ULL));
}

// Most blocks of a log hold no line end, one or two, in no order a branch
// predictor could learn: the first two places are written whether they exist
// or not, and the count moves on by the number that do. Only a block with
// more line ends takes a loop.
template <class Isa, Ends kEnds>
std::size_t Find(const char* from, const char* to, const char** out, std::size_t room) {
  std::size_t found = 0;
  ForEachBlock<Isa, kEnds>(from, to, [&](std::size_t offset, std::uint64_t mask) {
    if (found + kBlock > room) return false;
    const int in_block = Isa::Popcount(mask);
    const char* base = from + offset;
    const char** at = out + found;
    at[0] = base + LowestBit(mask);
    mask &= mask - 1;
    at[1] = base + LowestBit(mask);
    mask &= mask - 1;
    for (int i = 2; mask != 0; ++i) {
      at[i] = base + LowestBit(mask);
      mask &= mask - 1;
    }
    found += static_cast<std::size_t>(in_block);
    return true;
  });
  return found;
}

// The count of a block is added without looking at whether the block holds
// a line end, and the last block that does is kept with a conditional move:
// in a log the blocks with and without line ends take turns without a
// pattern a branch predictor could learn.
template <class Isa, Ends kEnds>
Counted Count(const char* from, const char* to, std::int64_t n) {
  Counted counted;
  std::size_t last_offset = 0;
  std::uint64_t last_mask = 0;
  ForEachBlock<Isa, kEnds>(from, to, [&](std::size_t offset, std::uint64_t mask) {
    const int in_block = Isa::Popcount(mask);
    if (counted.lines + in_block < n) {
      counted.lines += in_block;
      last_offset = mask != 0 ? offset : last_offset;
      last_mask = mask != 0 ? mask : last_mask;
      return true;
    }
    for (std::int64_t before = n - counted.lines - 1; before > 0; --before) mask &= mask - 1;
    counted.lines = n;
    last_offset = offset;
    last_mask = mask & (~mask + 1);  // the n-th line end alone
    return false;
  });
  if (last_mask != 0) counted.last_end = from + last_offset + (63 - __builtin_clzll(last_mask));
  return counted;
}

// Where the line after the line end `end` begins: past the line feed of a
// CR LF. The byte after a line end is always readable.
template <Ends kEnds>
const char* After(const char* end) {
  if constexpr (kEnds == Ends::kCarriageReturn) return end + 1 + (end[1] == '\n');
  return end + 1 + ((end[0] == '\r') & (end[1] == '\n'));
}

// A filter's test of one line by its start, one table per position and, at
// the start of the line (kLeadPair), one more for the byte after it. Close
// to the end of the run the bytes tested are kept inside it (`kInside`): a
// byte past the run is past the end of any line the run holds, so any byte
// will do, and the last one is taken.
template <bool kLeadPair, std::size_t kPositions>
class LineTest {
 public:
  LineTest(const LineFilter& filter, const char* from, const char* to)
      : from_(from), last_(static_cast<std::size_t>(to - from) - 1), second_(filter.second().data()) {
    for (std::size_t i = 0; i < kPositions; ++i) {
      shifts_[i] = filter.position(i) - 1;
      first_[i] = filter.first(i).data();
      reach_ = shifts_[i] > reach_ ? shifts_[i] : reach_;
    }
    if (kLeadPair && reach_ == 0) reach_ = 1;
  }
  // How far after a line's start the test reads.
  std::size_t reach() const { return reach_; }

  template <bool kInside>
  bool Passes(const char* start) const {
    unsigned passes = 0;
    std::size_t i = 0;
    if constexpr (kLeadPair && kPositions != 0) {
      passes = first_[0][Byte<kInside>(start, 0)] & second_[Byte<kInside>(start, 1)];
      i = 1;
    }
    for (; i < kPositions; ++i) passes |= first_[i][Byte<kInside>(start, shifts_[i])];
    return passes != 0;
  }

 private:
  template <bool kInside>
  unsigned char Byte(const char* start, std::size_t shift) const {
    std::size_t at = static_cast<std::size_t>(start - from_) + shift;
    if constexpr (kInside) at = at < last_ ? at : last_;
    return static_cast<unsigned char>(from_[at]);
  }

  const char* from_;
  std::size_t last_;
  const std::uint8_t* second_;
  std::size_t reach_ = 0;
  std::array<std::size_t, kPositions> shifts_{};
  std::array<const std::uint8_t*, kPositions> first_{};
};

#ifdef ORBEN_X86_SCANNERS

// A set of bytes tested 32 at a time: each byte of the set has a bit of its
// own, set in the entry of its low four bits and in that of its high four,
// so that a byte is in the set when the entries of its two halves share a
// bit (exact for up to eight bytes; bytes past the eighth share bits, which
// lets through a few more).
struct ByteSet {
  alignas(32) std::uint8_t low[32] = {};
  alignas(32) std::uint8_t high[32] = {};

  void Add(unsigned byte, unsigned& count) {
    const auto bit = static_cast<std::uint8_t>(1u << count++ % 8);
    for (unsigned half = 0; half < 32; half += 16) {
      low[half + (byte & 0xF)] |= bit;
      high[half + (byte >> 4)] |= bit;
    }
  }
  // Every byte whose entry in `table` shares a bit with `bits`.
  static ByteSet Of(const std::array<std::uint8_t, 256>& table, std::uint8_t bits) {
    ByteSet set;
    unsigned count = 0;
    for (unsigned byte = 0; byte < 256; ++byte) {
      if (table[byte] & bits) set.Add(byte, count);
    }
    return set;
  }
};

// The test of LineTest (which it lets through, and perhaps a few more)
// for the lines that start at each of 64 bytes at once: the bytes at each
// position after those starts are loaded together and looked up in the
// position's ByteSet with a shuffle. At the start of the line, a text of
// two bytes or more needs its first byte there and a second byte after it
// (of any such text: the pairs are not told apart), a text of one byte only
// its byte.
template <bool kLeadPair, std::size_t kPositions>
class VectorLineTest {
 public:
  explicit VectorLineTest(const LineFilter& filter) {
    std::size_t i = 0;
    if constexpr (kLeadPair && kPositions != 0) {
      const std::uint8_t single = filter.single();
      const std::uint8_t pairs = static_cast<std::uint8_t>(~single);
      lead_ = ByteSet::Of(filter.first(0), pairs);
      second_ = ByteSet::Of(filter.second(), pairs);
      single_ = ByteSet::Of(filter.first(0), single);
      i = 1;
    }
    for (; i < kPositions; ++i) {
      sets_[i] = ByteSet::Of(filter.first(i), 0xFF);
      shifts_[i] = filter.position(i) - 1;
    }
  }

  // Bit i set when the line starting at p + i may pass. It reads the bytes
  // from p up to p + 63 + the reach of the test.
  [[gnu::target("avx2")]] std::uint64_t Passing(const char* p) const {
    const auto low = static_cast<std::uint32_t>(PassingHalf(p));
    const auto high = static_cast<std::uint32_t>(PassingHalf(p + 32));
    return low | static_cast<std::uint64_t>(high) << 32;
  }

 private:
  // 0xFF for each of the 32 bytes at `at` that is not in `set`.
  [[gnu::target("avx2")]] static __m256i NotIn(const ByteSet& set, const char* at) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i low = _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(set.low)),
                                            _mm256_and_si256(bytes, nibble));
    const __m256i high =
        _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(set.high)),
                            _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
    return _mm256_cmpeq_epi8(_mm256_and_si256(low, high), _mm256_setzero_si256());
  }
  [[gnu::target("avx2")]] int PassingHalf(const char* p) const {
    __m256i failing = _mm256_set1_epi8(-1);
    std::size_t i = 0;
    if constexpr (kLeadPair && kPositions != 0) {
      failing = _mm256_and_si256(_mm256_or_si256(NotIn(lead_, p), NotIn(second_, p + 1)),
                                 NotIn(single_, p));
      i = 1;
    }
    for (; i < kPositions; ++i) failing = _mm256_and_si256(failing, NotIn(sets_[i], p + shifts_[i]));
    return ~_mm256_movemask_epi8(failing);
  }

  ByteSet lead_, second_, single_;
  std::array<ByteSet, kPositions> sets_{};
  std::array<std::size_t, kPositions> shifts_{};
};

#endif

// Writes down the picked lines in order. A picked line whose end is in no
// block yet stays open (at most one does: the line after the last line end
// seen so far).
class PickWriter {
 public:
  PickWriter(Pick* out, std::size_t room) : out_(out), last_(room - kBlock - 1) {}

  void Open(const char* start, std::int64_t lines_before) {
    open_start_ = start;
    open_lines_ = lines_before;
  }
  bool HasOpen() const { return open_start_ != nullptr; }
  // Counts the line ends of a block that picks nothing.
  void Count(int lines) { picked_.lines += lines; }

  // Writes down the lines of the block at `base` with the line ends `ends`:
  // the open line, and those that begin after the line ends in `picked`.
  // False, with nothing written, when they might not fit.
  template <class Isa, Ends kEnds>
  bool Settle(const char* base, std::uint64_t ends, std::uint64_t picked) {
    if (picked_.count > last_) return false;
    if (open_start_ != nullptr && ends != 0) {
      out_[picked_.count++] = {open_start_, base + LowestBit(ends), open_lines_};
      open_start_ = nullptr;
    }
    for (; picked != 0; picked &= picked - 1) {
      const unsigned end = LowestBit(picked);
      const std::uint64_t through = (std::uint64_t{2} << end) - 1;  // wraps to all for bit 63
      const std::int64_t lines_before = picked_.lines + Isa::Popcount(ends & through);
      const char* start = After<kEnds>(base + end);
      const std::uint64_t later = ends & ~through;
      if (later != 0) {
        out_[picked_.count++] = {start, base + LowestBit(later), lines_before};
      } else {
        Open(start, lines_before);
      }
    }
    picked_.lines += Isa::Popcount(ends);
    return true;
  }
  // What was written down; the open line, if any, is left to the next run,
  // which begins after the last line end before `stop`.
  Picked Done(const char* from, const char* stop, Ends ends) {
    if (picked_.lines != 0) picked_.last_end = LastLineEnd(from, stop, ends);
    return picked_;
  }

 private:
  // The last byte that ends a line in [from, stop), which holds one: the
  // carriage return of a CR LF, else the last carriage return (or line feed).
  static const char* LastLineEnd(const char* from, const char* stop, Ends ends) {
    const char* p = stop - 1;
    if (ends == Ends::kCarriageReturn) {
      while (*p != '\r') --p;
      return p;
    }
    while (*p != '\r' && *p != '\n') --p;
    return *p == '\n' && p != from && p[-1] == '\r' ? p - 1 : p;
  }

  Pick* out_;
  std::size_t last_;
  Picked picked_;
  const char* open_start_ = nullptr;
  std::int64_t open_lines_ = 0;
};

// Writes down the lines of the block at `base` with the line ends `ends`
// after the line ends in `picked`; false to stop before the block.
template <class Isa, Ends kEnds>
bool SettleBlock(const char* base, std::uint64_t ends, std::uint64_t picked, PickWriter& writer) {
  if ((picked != 0) | writer.HasOpen()) {
    return writer.Settle<Isa, kEnds>(base, ends, picked);
  }
  writer.Count(Isa::Popcount(ends));
  return true;
}

// Tests the line after each line end of the block at `base` and writes down
// the lines that pass; false to stop before the block. Most blocks of a log
// end no line, one or two, in no order a branch predictor could learn: away
// from the end of the run (kInside false) the lines after the first two
// places are tested whether those places hold a line end or not (a missing
// one stands at the block's last byte, and its test is dropped), and only a
// block with more line ends takes a loop.
template <class Isa, Ends kEnds, bool kInside, class Test>
bool PickInBlock(const char* base, std::uint64_t ends, const Test& test, PickWriter& writer) {
  std::uint64_t picked = 0;
  std::uint64_t left = ends;
  if constexpr (!kInside) {
    const unsigned first = LowestBit(left);
    left &= left - 1;
    const unsigned second = LowestBit(left);
    left &= left - 1;
    picked = (std::uint64_t{test.template Passes<false>(After<kEnds>(base + first))} << first |
              std::uint64_t{test.template Passes<false>(After<kEnds>(base + second))} << second) &
             ends;
  }
  for (; left != 0; left &= left - 1) {
    const unsigned end = LowestBit(left);
    picked |= std::uint64_t{test.template Passes<kInside>(After<kEnds>(base + end))} << end;
  }
  return SettleBlock<Isa, kEnds>(base, ends, picked, writer);
}

#ifdef ORBEN_X86_SCANNERS

// The blocks before `near_end` with the vector test: each line end's line
// starts one byte after it, or two after a CR LF; the one line that starts
// past the 64 bytes tested (after a CR LF that ends the block) is tested on
// its own. Returns the offset of the block it stopped before, or near_end.
template <class Isa, Ends kEnds, class VectorTest, class Test>
[[gnu::target("avx2,bmi,bmi2,lzcnt,popcnt")]] std::size_t PickWithVectors(
    const char* from, std::size_t near_end, const VectorTest& vector_test, const Test& test,
    EndMask<kEnds>& end_mask, PickWriter& writer) {
  constexpr bool kWithLineFeeds = kEnds == Ends::kCarriageReturnOrLineFeed;
  const __m256i line_feed = _mm256_set1_epi8('\n');
  std::size_t offset = 0;
  for (; offset < near_end; offset += kBlock) {
    const char* base = from + offset;
    const Masks masks = Isa::template Load<kWithLineFeeds>(base);
    const std::uint64_t ends = end_mask(masks);
    const auto feeds_low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + 1)), line_feed)));
    const auto feeds_high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + 33)), line_feed)));
    const std::uint64_t cr_lf = masks.cr & (feeds_low | static_cast<std::uint64_t>(feeds_high) << 32);
    const std::uint64_t passing = vector_test.Passing(base + 1);  // bit i: the line at base + 1 + i
    std::uint64_t picked = ends & ((passing & ~cr_lf) | ((passing >> 1) & cr_lf));
    if (cr_lf >> 63) picked |= std::uint64_t{test.template Passes<false>(base + 65)} << 63;
    if (!SettleBlock<Isa, kEnds>(base, ends, picked, writer)) return offset;
  }
  return offset;
}

#else

template <bool kLeadPair, std::size_t kPositions>
struct VectorLineTest {
  explicit VectorLineTest(const LineFilter&) {}
};

template <class Isa, Ends kEnds, class VectorTest, class Test>
std::size_t PickWithVectors(const char*, std::size_t, const VectorTest&, const Test&,
                            EndMask<kEnds>&, PickWriter&) {
  return 0;
}

#endif

template <class Isa, Ends kEnds, bool kLeadPair, std::size_t kPositions>
Picked PickLines(const char* from, const char* to, const LineFilter& filter, Pick* out,
                 std::size_t room) {
  constexpr bool kWithLineFeeds = kEnds == Ends::kCarriageReturnOrLineFeed;
  const LineTest<kLeadPair, kPositions> test(filter, from, to);
  PickWriter writer(out, room);
  if (test.template Passes<true>(from)) writer.Open(from, 0);
  EndMask<kEnds> end_mask;
  const auto size = static_cast<std::size_t>(to - from);
  // Blocks before `near_end` test their lines without keeping the bytes
  // inside the run: a line starts at most two bytes after the block.
  const std::size_t margin = kBlock + 2 + test.reach();
  const std::size_t near_end = size > margin ? size - margin : 0;
  std::size_t offset = 0;
  // The vector test costs the same for every block and grows with the
  // positions, the scalar one costs per line end: with more than one
  // position the scalar one is the cheaper. (The 100 MiB bench logs, read
  // and sifted in one process: KTBBS, three positions, 15 ms with the
  // scalar test and 19 ms with the vector test; IRIS(彩), one position,
  // 12.4 ms and 11.4 ms.)
  if constexpr (Isa::kVectorTests && kPositions <= 1) {
    offset = PickWithVectors<Isa, kEnds>(from, near_end, VectorLineTest<kLeadPair, kPositions>(filter),
                                         test, end_mask, writer);
    if (offset < near_end) return writer.Done(from, from + offset, kEnds);
  }
  for (; offset < near_end; offset += kBlock) {
    const std::uint64_t ends = end_mask(Isa::template Load<kWithLineFeeds>(from + offset));
    if (!PickInBlock<Isa, kEnds, false>(from + offset, ends, test, writer)) {
      return writer.Done(from, from + offset, kEnds);
    }
  }
  for (; size - offset >= kBlock; offset += kBlock) {
    const std::uint64_t ends = end_mask(Isa::template Load<kWithLineFeeds>(from + offset));
    if (!PickInBlock<Isa, kEnds, true>(from + offset, ends, test, writer)) {
      return writer.Done(from, from + offset, kEnds);
    }
  }
  if (offset != size) {
    alignas(kBlock) char last[kBlock] = {};
    std::memcpy(last, from + offset, size - offset);
    const std::uint64_t ends = end_mask(Isa::template Load<kWithLineFeeds>(last));
    if (!PickInBlock<Isa, kEnds, true>(from + offset, ends, test, writer)) {
      return writer.Done(from, from + offset, kEnds);
    }
  }
  return writer.Done(from, to, kEnds);
}

// One build per count of positions, with and without the pair at the
// start of the line, so that the test is unrolled. The builds are called
// directly, to be compiled into the entry point of their instruction set.
template <class Isa, Ends kEnds, bool kLeadPair, std::size_t... kCounts>
Picked PickByCount(const char* from, const char* to, const LineFilter& filter, Pick* out,
                   std::size_t room, std::index_sequence<kCounts...>) {
  Picked picked;
  static_cast<void>(
      ((filter.position_count() == kCounts &&
        (picked = PickLines<Isa, kEnds, kLeadPair, kCounts>(from, to, filter, out, room), true)) ||
       ...));
  return picked;
}

template <class Isa, Ends kEnds>
Picked PickByLead(const char* from, const char* to, const LineFilter& filter, Pick* out,
                  std::size_t room) {
  constexpr auto kCounts = std::make_index_sequence<LineFilter::kMaxPositions + 1>();
  if (filter.lead_pair()) return PickByCount<Isa, kEnds, true>(from, to, filter, out, room, kCounts);
  return PickByCount<Isa, kEnds, false>(from, to, filter, out, room, kCounts);
}

template <class Isa>
Picked PickWith(const char* from, const char* to, Ends ends, const LineFilter& filter,
                Pick* out, std::size_t room) {
  if (ends == Ends::kCarriageReturn) {
    return PickByLead<Isa, Ends::kCarriageReturn>(from, to, filter, out, room);
  }
  return PickByLead<Isa, Ends::kCarriageReturnOrLineFeed>(from, to, filter, out, room);
}

template <class Isa>
std::size_t FindWith(const char* from, const char* to, Ends ends, const char** out,
                     std::size_t room) {
  if (ends == Ends::kCarriageReturn) return Find<Isa, Ends::kCarriageReturn>(from, to, out, room);
  return Find<Isa, Ends::kCarriageReturnOrLineFeed>(from, to, out, room);
}

template <class Isa>
Counted CountWith(const char* from, const char* to, Ends ends, std::int64_t n) {
  if (ends == Ends::kCarriageReturn) return Count<Isa, Ends::kCarriageReturn>(from, to, n);
  return Count<Isa, Ends::kCarriageReturnOrLineFeed>(from, to, n);
}

#ifdef ORBEN_X86_SCANNERS

[[gnu::flatten]] std::size_t FindSse2(const char* from, const char* to, Ends ends,
                                      const char** out, std::size_t room) {
  return FindWith<Sse2>(from, to, ends, out, room);
}

[[gnu::flatten]] Counted CountSse2(const char* from, const char* to, Ends ends, std::int64_t n) {
  return CountWith<Sse2>(from, to, ends, n);
}

[[gnu::target("avx2,bmi,bmi2,lzcnt,popcnt"), gnu::flatten]] std::size_t FindAvx2(const char* from, const char* to,
                                                                  Ends ends, const char** out,
                                                                  std::size_t room) {
  return FindWith<Avx2>(from, to, ends, out, room);
}

[[gnu::target("avx2,bmi,bmi2,lzcnt,popcnt"), gnu::flatten]] Counted CountAvx2(const char* from, const char* to,
                                                               Ends ends, std::int64_t n) {
  return CountWith<Avx2>(from, to, ends, n);
}

[[gnu::flatten]] Picked PickSse2(const char* from, const char* to, Ends ends,
                                 const LineFilter& filter, Pick* out, std::size_t room) {
  return PickWith<Sse2>(from, to, ends, filter, out, room);
}

[[gnu::target("avx2,bmi,bmi2,lzcnt,popcnt"), gnu::flatten]] Picked PickAvx2(const char* from, const char* to,
                                                             Ends ends,
                                                             const LineFilter& filter,
                                                             Pick* out, std::size_t room) {
  return PickWith<Avx2>(from, to, ends, filter, out, room);
}

constexpr line_scan::Scanner kBaseline{FindSse2, CountSse2, PickSse2, "SSE2"};
constexpr line_scan::Scanner kAvx2{FindAvx2, CountAvx2, PickAvx2, "AVX2"};

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("lzcnt") &&
         __builtin_cpu_supports("popcnt");
}

#else

constexpr line_scan::Scanner kBaseline{FindWith<Plain>, CountWith<Plain>, PickWith<Plain>, "plain"};
constexpr line_scan::Scanner kAvx2 = kBaseline;

bool HasAvx2() { return false; }

#endif

}  // namespace

namespace line_scan {

const Scanner& BaselineScanner() { return kBaseline; }

const Scanner& FastestScanner() {
  static const bool has_avx2 = HasAvx2();
  return has_avx2 ? kAvx2 : kBaseline;
}

}  // namespace line_scan
