// A 64-bit digest of bytes that come in pieces. The host run keeps one of
// all it reads of the log, taken from the buffer as each read fills it, so
// that the reader can later tell a log whose bytes changed from one that only
// grew at its end, without reading the log a second time for it.
//
// It is a multiply-mix hash over eight 64-bit lanes that takes the bytes 64
// at a time: each 8-byte word is mixed with a key of its own within a block
// of 1,024 bytes (32 x 32-bit product of the word and its key, plus the word
// itself in the neighbouring lane), and the lanes are scrambled after every
// block, so that the order of the words counts. The builds of the loop give
// the same digest: SSE2, which every x86-64 processor has, AVX2 and AVX-512
// where the processor has them (chosen at run time: the wider, the faster),
// and a plain one (other processors). The same bytes
// give the same digest however they are split into pieces. It tells
// accidental changes apart; it is no defence against someone who makes two
// texts with one digest on purpose. Words are taken in the processor's byte
// order: a digest is compared on the machine that made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class StreamDigest {
 public:
  // The builds of the loop. One the processor lacks runs the next narrower
  // one (kFastest: AVX-512, else AVX2, else SSE2); on other processors
  // every build is plain.
  enum class Build { kPlain, kSse2, kAvx2, kAvx512, kFastest };

  static constexpr std::size_t kLanes = 8;
  static constexpr std::size_t kStripe = 64;  // the bytes that one step takes in

  explicit StreamDigest(Build build = Build::kFastest);

  // Takes in the next bytes.
  void Add(const char* data, std::size_t size);
  void Add(std::string_view bytes) { Add(bytes.data(), bytes.size()); }
  // The digest of every byte taken in so far (more may follow).
  std::uint64_t Value() const;
  // How many bytes were taken in.
  std::uint64_t length() const { return length_; }
  // Forgets every byte taken in.
  void Reset();

  // The lanes and where the next 64 bytes stand in their block of 1,024.
  struct Lanes {
    std::uint64_t lane[kLanes];
    unsigned stripe;
  };
  // A build's loop: takes in `count` runs of 64 bytes from `data`.
  using Stripes = void (*)(Lanes& lanes, const char* data, std::size_t count);

 private:
  Stripes stripes_;
  Lanes lanes_;
  char tail_[kStripe];  // the bytes after the last whole 64
  std::size_t tail_size_ = 0;
  std::uint64_t length_ = 0;
};

// The digest of `bytes` alone.
std::uint64_t DigestOf(std::string_view bytes);
