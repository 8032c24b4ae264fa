#include "platform/line_reader_scan.h"

#include <cstring>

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

[[gnu::target("avx2,popcnt"), gnu::flatten]] std::size_t FindAvx2(const char* from, const char* to,
                                                                  Ends ends, const char** out,
                                                                  std::size_t room) {
  return FindWith<Avx2>(from, to, ends, out, room);
}

[[gnu::target("avx2,popcnt"), gnu::flatten]] Counted CountAvx2(const char* from, const char* to,
                                                               Ends ends, std::int64_t n) {
  return CountWith<Avx2>(from, to, ends, n);
}

constexpr line_scan::Scanner kBaseline{FindSse2, CountSse2, "SSE2"};
constexpr line_scan::Scanner kAvx2{FindAvx2, CountAvx2, "AVX2"};

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}

#else

constexpr line_scan::Scanner kBaseline{FindWith<Plain>, CountWith<Plain>, "plain"};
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
