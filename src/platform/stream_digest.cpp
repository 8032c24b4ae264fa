#include "platform/stream_digest.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORBEN_X86_DIGEST 1
#endif

// The loop is written once, as a template over the instruction set; each
// entry point carries the target of its instruction set and is flattened,
// as the line-end scanner's are. One step takes in 64 bytes, eight words w
// with their keys k: lane i gains lo32(w ^ k) * hi32(w ^ k), and its
// neighbour (lane i ^ 1) gains w itself, which the product alone could lose.
// The key of a word slides on by one word from one step to the next, so
// that within a block of 16 steps the same words at other places give
// another sum; after the block every lane is scrambled (a shift, a key and
// a multiplication by an odd number, each one-to-one, so that no two lane
// values meet), so that blocks in another order differ too.
namespace {

using Lanes = StreamDigest::Lanes;

constexpr std::size_t kLanes = StreamDigest::kLanes;
constexpr std::size_t kStripe = StreamDigest::kStripe;
constexpr unsigned kStripesPerBlock = 16;
constexpr std::uint64_t kPrime32 = 0x9E3779B1u;
constexpr std::uint64_t kPrime64 = 0x9E3779B185EBCA87u;

struct Keys {
  std::uint64_t stripe[kStripesPerBlock + kLanes - 1];  // step s takes stripe[s .. s + 7]
  std::uint64_t scramble[kLanes];
  std::uint64_t merge[kLanes];
  std::uint64_t start[kLanes];  // the lanes before any byte
};

// Keys of evenly spread bits, made from one number (the SplitMix64 steps).
constexpr Keys MakeKeys() {
  Keys keys{};
  std::uint64_t state = 0x6f7262656e2e6c67u;
  auto next = [&state] {
    state += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  };
  for (std::uint64_t& key : keys.stripe) key = next();
  for (std::uint64_t& key : keys.scramble) key = next();
  for (std::uint64_t& key : keys.merge) key = next();
  for (std::uint64_t& key : keys.start) key = next();
  return keys;
}

alignas(64) constexpr Keys kKeys = MakeKeys();

std::uint64_t Word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

struct Plain {
  using State = std::uint64_t[kLanes];
  static void Load(State& state, const Lanes& lanes) {
    std::copy(lanes.lane, lanes.lane + kLanes, state);
  }
  static void Store(const State& state, Lanes& lanes) {
    std::copy(state, state + kLanes, lanes.lane);
  }
  static void Step(State& state, const char* p, const std::uint64_t* key) {
    for (std::size_t i = 0; i < kLanes; ++i) {
      const std::uint64_t word = Word(p + 8 * i);
      const std::uint64_t keyed = word ^ key[i];
      state[i ^ 1] += word;
      state[i] += (keyed & 0xFFFFFFFFu) * (keyed >> 32);
    }
  }
  static void Scramble(State& state) {
    for (std::size_t i = 0; i < kLanes; ++i) {
      std::uint64_t lane = state[i];
      lane ^= lane >> 47;
      lane ^= kKeys.scramble[i];
      state[i] = lane * kPrime32;
    }
  }
};

#ifdef ORBEN_X86_DIGEST

struct Sse2 {
  using State = __m128i[4];
  static void Load(State& state, const Lanes& lanes) {
    for (int i = 0; i < 4; ++i) {
      state[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes.lane + 2 * i));
    }
  }
  static void Store(const State& state, Lanes& lanes) {
    for (int i = 0; i < 4; ++i) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes.lane + 2 * i), state[i]);
    }
  }
  static __m128i Mix(__m128i lanes, const char* p, const std::uint64_t* key) {
    const __m128i word = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i keyed =
        _mm_xor_si128(word, _mm_loadu_si128(reinterpret_cast<const __m128i*>(key)));
    const __m128i product = _mm_mul_epu32(keyed, _mm_srli_epi64(keyed, 32));
    const __m128i swapped = _mm_shuffle_epi32(word, _MM_SHUFFLE(1, 0, 3, 2));
    return _mm_add_epi64(lanes, _mm_add_epi64(product, swapped));
  }
  static void Step(State& state, const char* p, const std::uint64_t* key) {
    for (int i = 0; i < 4; ++i) state[i] = Mix(state[i], p + 16 * i, key + 2 * i);
  }
  static __m128i Times32(__m128i lanes, __m128i factor) {
    const __m128i low = _mm_mul_epu32(lanes, factor);
    const __m128i high = _mm_mul_epu32(_mm_srli_epi64(lanes, 32), factor);
    return _mm_add_epi64(low, _mm_slli_epi64(high, 32));
  }
  static void Scramble(State& state) {
    const __m128i prime = _mm_set1_epi64x(static_cast<long long>(kPrime32));
    for (int i = 0; i < 4; ++i) {
      __m128i lane = _mm_xor_si128(state[i], _mm_srli_epi64(state[i], 47));
      lane = _mm_xor_si128(lane, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeys.scramble + 2 * i)));
      state[i] = Times32(lane, prime);
    }
  }
};

struct Avx2 {
  using State = __m256i[2];
  [[gnu::target("avx2")]] static void Load(State& state, const Lanes& lanes) {
    for (int i = 0; i < 2; ++i) {
      state[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.lane + 4 * i));
    }
  }
  [[gnu::target("avx2")]] static void Store(const State& state, Lanes& lanes) {
    for (int i = 0; i < 2; ++i) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes.lane + 4 * i), state[i]);
    }
  }
  [[gnu::target("avx2")]] static __m256i Mix(__m256i lanes, const char* p, const std::uint64_t* key) {
    const __m256i word = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i keyed =
        _mm256_xor_si256(word, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(key)));
    const __m256i product = _mm256_mul_epu32(keyed, _mm256_srli_epi64(keyed, 32));
    const __m256i swapped = _mm256_shuffle_epi32(word, _MM_SHUFFLE(1, 0, 3, 2));
    return _mm256_add_epi64(lanes, _mm256_add_epi64(product, swapped));
  }
  [[gnu::target("avx2")]] static void Step(State& state, const char* p, const std::uint64_t* key) {
    state[0] = Mix(state[0], p, key);
    state[1] = Mix(state[1], p + 32, key + 4);
  }
  [[gnu::target("avx2")]] static __m256i Times32(__m256i lanes, __m256i factor) {
    const __m256i low = _mm256_mul_epu32(lanes, factor);
    const __m256i high = _mm256_mul_epu32(_mm256_srli_epi64(lanes, 32), factor);
    return _mm256_add_epi64(low, _mm256_slli_epi64(high, 32));
  }
  [[gnu::target("avx2")]] static void Scramble(State& state) {
    const __m256i prime = _mm256_set1_epi64x(static_cast<long long>(kPrime32));
    for (int i = 0; i < 2; ++i) {
      __m256i lane = _mm256_xor_si256(state[i], _mm256_srli_epi64(state[i], 47));
      lane = _mm256_xor_si256(
          lane, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kKeys.scramble + 4 * i)));
      state[i] = Times32(lane, prime);
    }
  }
};


// GCC 12 takes the "undefined" lanes inside its own AVX-512 shifts, shuffles
// and multiplications for uninitialised values; the zero-masked forms with
// every lane chosen are the same instructions without them.
struct Avx512 {
  using State = __m512i[1];
  static constexpr __mmask8 kAllWords = 0xFF;
  [[gnu::target("avx512f")]] static __m512i Right(__m512i lanes, unsigned bits) {
    return _mm512_maskz_srli_epi64(kAllWords, lanes, bits);
  }
  [[gnu::target("avx512f")]] static __m512i Times(__m512i a, __m512i b) {
    return _mm512_maskz_mul_epu32(kAllWords, a, b);
  }
  [[gnu::target("avx512f")]] static void Load(State& state, const Lanes& lanes) {
    state[0] = _mm512_loadu_si512(lanes.lane);
  }
  [[gnu::target("avx512f")]] static void Store(const State& state, Lanes& lanes) {
    _mm512_storeu_si512(lanes.lane, state[0]);
  }
  [[gnu::target("avx512f")]] static void Step(State& state, const char* p, const std::uint64_t* key) {
    const __m512i word = _mm512_loadu_si512(p);
    const __m512i keyed = _mm512_xor_si512(word, _mm512_loadu_si512(key));
    const __m512i product = Times(keyed, Right(keyed, 32));
    const __m512i swapped = _mm512_maskz_shuffle_epi32(0xFFFF, word, _MM_PERM_BADC);
    state[0] = _mm512_add_epi64(state[0], _mm512_add_epi64(product, swapped));
  }
  [[gnu::target("avx512f")]] static void Scramble(State& state) {
    const __m512i prime = _mm512_set1_epi64(static_cast<long long>(kPrime32));
    __m512i lane = _mm512_xor_si512(state[0], Right(state[0], 47));
    lane = _mm512_xor_si512(lane, _mm512_loadu_si512(kKeys.scramble));
    const __m512i low = Times(lane, prime);
    const __m512i high = Times(Right(lane, 32), prime);
    state[0] = _mm512_add_epi64(low, _mm512_maskz_slli_epi64(kAllWords, high, 32));
  }
};

#endif

// The steps up to the end of the block the lanes stand in, then whole
// blocks, each with its keys at fixed places, then the steps that are left.
template <typename Isa>
void StripesWith(Lanes& lanes, const char* data, std::size_t count) {
  typename Isa::State state;
  Isa::Load(state, lanes);
  unsigned stripe = lanes.stripe;
  auto step = [&] {
    Isa::Step(state, data, kKeys.stripe + stripe);
    data += kStripe;
    --count;
    if (++stripe == kStripesPerBlock) {
      Isa::Scramble(state);
      stripe = 0;
    }
  };
  while (stripe != 0 && count > 0) step();
  for (; count >= kStripesPerBlock; count -= kStripesPerBlock) {
    for (unsigned s = 0; s < kStripesPerBlock; ++s) Isa::Step(state, data + s * kStripe, kKeys.stripe + s);
    Isa::Scramble(state);
    data += kStripesPerBlock * kStripe;
  }
  while (count > 0) step();
  Isa::Store(state, lanes);
  lanes.stripe = stripe;
}

void StripesPlain(Lanes& lanes, const char* data, std::size_t count) {
  StripesWith<Plain>(lanes, data, count);
}

#ifdef ORBEN_X86_DIGEST

[[gnu::flatten]] void StripesSse2(Lanes& lanes, const char* data, std::size_t count) {
  StripesWith<Sse2>(lanes, data, count);
}

[[gnu::target("avx2"), gnu::flatten]] void StripesAvx2(Lanes& lanes, const char* data,
                                                       std::size_t count) {
  StripesWith<Avx2>(lanes, data, count);
}

[[gnu::target("avx512f"), gnu::flatten]] void StripesAvx512(Lanes& lanes, const char* data,
                                                           std::size_t count) {
  StripesWith<Avx512>(lanes, data, count);
}

struct VectorUnits {
  bool avx2;
  bool avx512;
};

VectorUnits LookAtProcessor() {
  __builtin_cpu_init();
  return {.avx2 = __builtin_cpu_supports("avx2") != 0, .avx512 = __builtin_cpu_supports("avx512f") != 0};
}

// The widest build this processor runs that is not wider than `build`.
StreamDigest::Stripes StripesOf(StreamDigest::Build build) {
  using Build = StreamDigest::Build;
  static const VectorUnits units = LookAtProcessor();
  if (build == Build::kPlain) return StripesPlain;
  if ((build == Build::kAvx512 || build == Build::kFastest) && units.avx512) return StripesAvx512;
  if (build != Build::kSse2 && units.avx2) return StripesAvx2;
  return StripesSse2;
}

#else

StreamDigest::Stripes StripesOf(StreamDigest::Build) { return StripesPlain; }

#endif

// The high and low halves of the 128-bit product, folded into one.
std::uint64_t FoldedProduct(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// Spreads every bit of h over all of them (each step is one-to-one, so no
// two values meet).
std::uint64_t Avalanche(std::uint64_t h) {
  h ^= h >> 37;
  h *= 0x165667919E3779F9u;
  return h ^ (h >> 32);
}

}  // namespace

StreamDigest::StreamDigest(Build build) : stripes_(StripesOf(build)) { Reset(); }

void StreamDigest::Reset() {
  std::copy(kKeys.start, kKeys.start + kLanes, lanes_.lane);
  lanes_.stripe = 0;
  tail_size_ = 0;
  length_ = 0;
}

void StreamDigest::Add(const char* data, std::size_t size) {
  if (size == 0) return;
  length_ += size;
  if (tail_size_ > 0) {
    const std::size_t taken = std::min(size, kStripe - tail_size_);
    std::memcpy(tail_ + tail_size_, data, taken);
    tail_size_ += taken;
    data += taken;
    size -= taken;
    if (tail_size_ < kStripe) return;
    stripes_(lanes_, tail_, 1);
    tail_size_ = 0;
  }
  const std::size_t whole = size / kStripe;
  if (whole > 0) stripes_(lanes_, data, whole);
  tail_size_ = size - whole * kStripe;
  std::memcpy(tail_, data + whole * kStripe, tail_size_);
}

// The bytes after the last whole 64 go in padded with zeros; the length
// tells them from bytes that were zeros.
std::uint64_t StreamDigest::Value() const {
  Lanes lanes = lanes_;
  if (tail_size_ > 0) {
    char last[kStripe] = {};
    std::memcpy(last, tail_, tail_size_);
    stripes_(lanes, last, 1);
  }
  std::uint64_t h = length_ * kPrime64;
  for (std::size_t i = 0; i < kLanes; i += 2) {
    h += FoldedProduct(lanes.lane[i] ^ kKeys.merge[i], lanes.lane[i + 1] ^ kKeys.merge[i + 1]);
  }
  return Avalanche(h);
}

std::uint64_t DigestOf(std::string_view bytes) {
  StreamDigest digest;
  digest.Add(bytes);
  return digest.Value();
}
