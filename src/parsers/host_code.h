// The host kinds as codes. The host menu sets a family code; the post count
// settles the final variant of two families (KT becomes KTC for a KTCBBS
// log; mmK and mmU become mmKS/mmKN and mmUS/mmUN by their note format).
// Every table keyed by host kind holds these codes, and the screens show
// their text. Where each host kind lives is listed, table by table, in
// tests/layout/host_tables_test.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <ranges>
#include <string_view>

enum class HostCode : std::uint8_t {
  None,  // no host run: the host menu is shown
  KT,
  KTC,
  BNS,
  IRIS,
  HIME,
  mmK,
  mmKS,
  mmKN,
  mmU,
  mmUS,
  mmUN,
  BIGM,
  ERIK,
  NC,
  MAIL,
};

// The code as the screens show it ("KTC", "mmKS"; empty for None).
std::string_view CodeText(HostCode code);

// Every code a host run can end its post count with.
inline constexpr std::array kFinalHostCodes = {
    HostCode::KT,   HostCode::KTC,  HostCode::BNS,  HostCode::IRIS, HostCode::HIME,
    HostCode::mmKS, HostCode::mmKN, HostCode::mmUS, HostCode::mmUN, HostCode::BIGM,
    HostCode::ERIK, HostCode::NC,   HostCode::MAIL,
};

// The host kinds a row of a host-keyed table serves.
class HostSet {
 public:
  constexpr HostSet() = default;
  constexpr HostSet(std::initializer_list<HostCode> codes) {  // NOLINT: rows list their codes
    for (HostCode code : codes) bits_ |= Bit(code);
  }
  // A rule that holds for every host kind.
  static constexpr HostSet Every() {
    HostSet every;
    every.bits_ = ~std::uint32_t{0};
    return every;
  }

  constexpr bool Has(HostCode code) const { return (bits_ & Bit(code)) != 0; }
  constexpr bool IsEvery() const { return bits_ == ~std::uint32_t{0}; }

 private:
  static constexpr std::uint32_t Bit(HostCode code) {
    return std::uint32_t{1} << static_cast<unsigned>(code);
  }
  std::uint32_t bits_ = 0;
};

// The one lookup of a host-keyed table whose rows have `hosts` (a HostSet)
// and `is_default`: the row whose hosts hold `host`, else the row marked as
// the default, else none (nullptr).
template <std::ranges::range Rows>
const std::ranges::range_value_t<Rows>* FindHostRow(const Rows& rows, HostCode host) {
  const std::ranges::range_value_t<Rows>* fallback = nullptr;
  for (const auto& row : rows) {
    if (row.hosts.Has(host)) return &row;
    if (row.is_default && fallback == nullptr) fallback = &row;
  }
  return fallback;
}
