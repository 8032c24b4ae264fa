/*
 * Turns a host code into its screen text by scanning a constant table of code and text pairs from
 * the top.
 */
#include "parsers/host_code.h"

namespace {

struct CodeRow {
  HostCode code;
  std::string_view text;
};

constexpr CodeRow kCodeTexts[] = {
    {HostCode::None, ""},     {HostCode::KT, "KT"},     {HostCode::KTC, "KTC"},
    {HostCode::BNS, "BNS"},   {HostCode::IRIS, "IRIS"}, {HostCode::HIME, "HIME"},
    {HostCode::mmK, "mmK"},   {HostCode::mmKS, "mmKS"}, {HostCode::mmKN, "mmKN"},
    {HostCode::mmU, "mmU"},   {HostCode::mmUS, "mmUS"}, {HostCode::mmUN, "mmUN"},
    {HostCode::BIGM, "BIGM"}, {HostCode::ERIK, "ERIK"}, {HostCode::NC, "NC"},
    {HostCode::MAIL, "MAIL"},
};

}  // namespace

std::string_view CodeText(HostCode code) {
  for (const CodeRow& row : kCodeTexts) {
    if (row.code == code) return row.text;
  }
  // A code without a row gives an empty text, not an error, so a new HostCode needs its row above.
  return {};
}
