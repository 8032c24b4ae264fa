// The footer of a post, into temp.fta: the signature line with the word of
// the season in front, right-aligned to column 78; the user's handle; the
// "△" that closes the body mark; and the lines that end a message on the
// host. The options NoAutoDate, NoAutoHandle and NoResHeader switch the
// first three off.
#include "composer/signature.h"

#include <algorithm>

#include "composer/compose_tables.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/short_text.h"
#include "platform/text_writer.h"
#include "session/run_setup.h"

namespace {

constexpr std::size_t kLineWidth = 78;

// Month-day ranges (month × 100 + day, bounds inclusive), tried in order,
// and the word of the season the signature line starts with.
struct SeasonRow {
  int from;
  int to;
  std::string_view word;
};

constexpr SeasonRow kSeasons[] = {
    {1125, 1225, "Christmas "}, {101, 115, "HappyNewYear "},  {1101, 1231, "Winter "},
    {116, 229, "Winter "},      {430, 505, "Golden Week "},   {813, 815, "Bon "},
    {401, 401, "AprilFool "},   {429, 429, "HappyBirthday "}, {707, 707, "Tanabata "},
    {720, 720, "Sea Day "},
};
constexpr std::string_view kWrittenIn = " written in ";

using enum HostCode;
constexpr ClosingRow kClosingRows[] = {
    {.hosts = {ERIK}, .lines = {{".."}, {"Y", ClosingFor::kMailOnly}, {""}}},
    {.hosts = {BIGM}, .lines = {{"^"}, {"Y"}, {";", ClosingFor::kBoardOnly}}},
    {.hosts = {NC}, .lines = {{"."}, {""}, {"Q", ClosingFor::kBoardOnly}}},
    {.hosts = {MAIL}, .lines = {{"[End of Mail]"}, {"Q", ClosingFor::kBoardOnly}}},
    {.hosts = {mmKS, mmKN, mmUS, mmUN}, .lines = {{"."}}},
    {.hosts = {IRIS, HIME},
     .lines = {{"/ES"}, {"n", ClosingFor::kMailOnly}, {"n", ClosingFor::kMailOnly}}},
    {.hosts = {}, .is_default = true /* any other: KT, KTC, BNS */, .lines = {{"."}, {"S"}}},
};

bool BelongsTo(const ClosingLine& line, std::int16_t board) {
  switch (line.only) {
    case ClosingFor::kEvery: return true;
    case ClosingFor::kMailOnly: return board == 0;
    case ClosingFor::kBoardOnly: return board > 0;
  }
  return true;
}

std::string SignatureLine(const DateTime& now) {
  auto field = [](int value) { return static_cast<unsigned>(std::max(value, 0)); };
  ShortText<kLineWidth> line(SignaturePrefix(now.MonthDay()));
  line += DateTimeText(field(now.year), field(now.month), field(now.day), field(now.hour),
                       field(now.minute), field(now.second));
  return bytes::RightAligned(line.view(), kLineWidth);
}

std::string HandleLine(const RunSetup& setup) {
  std::string_view user = setup.settings.User.view();
  if (!setup.options.HandleRight) return std::string(user);
  return bytes::RightAligned(user, kLineWidth);
}

}  // namespace

std::span<const ClosingRow> ClosingRows() { return kClosingRows; }

std::string SignaturePrefix(int month_day) {
  std::string_view word;
  for (const SeasonRow& season : kSeasons) {
    if (month_day >= season.from && month_day <= season.to) {
      word = season.word;
      break;
    }
  }
  return std::string(word) + std::string(kVersionText) + std::string(kWrittenIn);
}

std::string DateTimeText(unsigned year, unsigned month, unsigned day, unsigned hour,
                         unsigned minute, unsigned second) {
  auto n = [](unsigned value) { return std::to_string(value & 0xFFFFu); };
  return n(year) + "/" + n(month) + "/" + n(day) + " " + n(hour) + ":" + n(minute) + ":" +
         n(second) + ".";
}

void WriteSignature(const Clock& clock, const RunSetup& setup, HostCode host_type,
                    std::int16_t board) {
  const OptionFlags& options = setup.options;
  TextWriter fta = TextWriter::Create(setup.files.TempFta.str());
  if (!options.NoAutoDate) fta.WriteLine(SignatureLine(clock.Now()));
  if (!options.NoAutoHandle) fta.WriteLine(HandleLine(setup));
  if (!options.NoResHeader) fta.WriteLine(kBodyCloseMark);
  if (const ClosingRow* row = FindHostRow(kClosingRows, host_type)) {
    for (const ClosingLine& line : row->lines) {
      if (BelongsTo(line, board)) fta.WriteLine(line.text);
    }
  }
  fta.Close();
}
