// Where each host kind lives. Every table keyed by host kind is listed here
// with the final codes it has no row for; every other final code must find
// a row (its own or the table's default). A new host kind, or a new
// host-keyed table, is added here too.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <span>
#include <string>

#include "composer/compose_tables.h"
#include "composer/signature.h"
#include "export/article_fields.h"
#include "export/article_identity.h"
#include "export/mail_address.h"
#include "export/mail_fields.h"
#include "parsers/host_code.h"
#include "parsers/host_kinds.h"
#include "reader/article_display.h"
#include "reader/board_selection.h"
#include "reader/mail_refusal.h"
#include "support/host_code_printing.h"

namespace {

using enum HostCode;

// A host kind whose run can end with the code reads the log with its
// family's post count and parser, both in the family's file
// (parsers/*_parser.cpp).
bool HasHostKindRow(HostCode code) {
  return std::ranges::any_of(HostKinds(), [&](const HostKind& k) {
    return k.finals.Has(code) && k.read != nullptr;
  });
}

// The rules for every host do not count: each host kind needs rules of its own.
bool HasOwnEndRule(HostCode code) {
  return std::ranges::any_of(EndRules(), [&](const EndRule& rule) {
    return !rule.hosts.IsEvery() && rule.hosts.Has(code);
  });
}

// The rows are held by a view (a span of the table, or the table itself).
template <typename Row>
std::function<bool(HostCode)> RowOf(std::span<const Row> rows) {
  return [rows](HostCode code) { return FindHostRow(rows, code) != nullptr; };
}

struct HostTable {
  const char* table;  // and the file it lives in
  std::function<bool(HostCode)> has_row;
  std::set<HostCode> none;  // final codes with no row, on purpose
};

TEST(HostTablesTest, EveryFinalCodeHasARowOrAnExplicitNoneInEveryTable) {
  const HostTable tables[] = {
      {"host kind: letter, post count and parser (parsers/host_kinds.cpp, parsers/*_parser.cpp)",
       HasHostKindRow,
       {}},
      {"end-of-article rules (reader/article_display.cpp)", HasOwnEndRule, {}},
      // Mail is refused on KTC before a row is looked for (reader/mail_refusal.cpp).
      {"new mail lines (composer/compose_tables.cpp)", RowOf(NewMailRows()), {KTC}},
      {"new board post lines (composer/compose_tables.cpp)", RowOf(NewBoardPostRows()), {}},
      {"mail reply lines (composer/compose_tables.cpp)", RowOf(MailReplyRows()), {KTC}},
      {"board response lines (composer/compose_tables.cpp)", RowOf(BoardResponseRows()), {}},
      {"closing lines (composer/signature.cpp)", RowOf(ClosingRows()), {}},
      {"recipient prompt (reader/board_selection.cpp)", RowOf(RecipientPrompts()), {}},
      // Mail is possible on every other host kind.
      {"mail refused (reader/mail_refusal.cpp)",
       RowOf(NoMailHosts()),
       {KT, BNS, mmKS, mmKN, mmUS, mmUN, BIGM, ERIK, NC, MAIL}},
      // The others name the board a moved post came from by its BoardId.
      {"moved post titled by BoardTitle (composer/compose_tables.h)",
       [](HostCode code) { return kMovedTitleFromBoardTitle.Has(code); },
       {KT, KTC, BNS, IRIS, HIME, mmKS, mmKN, mmUS, mmUN, NC, MAIL}},
      // Elsewhere only the rules for every host clean the fields.
      {"article field rules (export/article_fields.cpp)",
       [](HostCode code) {
         return std::ranges::any_of(FieldRules(), [&](const FieldRule& r) { return r.hosts.Has(code); });
       },
       {KT, KTC, mmKS, mmKN, mmUS, mmUN, NC}},
      // The other hosts' logs name no session user before the articles.
      {"session user lines (export/article_fields.cpp)",
       [](HostCode code) {
         return std::ranges::any_of(SessionUserRows(),
                                    [&](const SessionUserLines& r) { return r.hosts.Has(code); });
       },
       {KT, KTC, BNS, IRIS, HIME, mmKS, mmKN, mmUS, mmUN, ERIK, NC, MAIL}},
      {"board names and article numbers (export/article_identity.cpp)", RowOf(NumberingRows()), {}},
      // Only Internet mail carries headers of its own in the article text.
      {"mail headers of its own (export/mail_fields.h)",
       [](HostCode code) { return kOwnMailHeaders.Has(code); },
       {KT, KTC, BNS, IRIS, HIME, mmKS, mmKN, mmUS, mmUN, BIGM, ERIK, NC}},
      // The others' senders are ids on the host, exported at a .invalid domain.
      {"senders are mail addresses (export/mail_address.h)",
       [](HostCode code) { return kSendersAreMailAddresses.Has(code); },
       {KT, KTC, BNS, IRIS, HIME, mmKS, mmKN, mmUS, mmUN, BIGM, ERIK, NC}},
  };
  for (const HostTable& t : tables) {
    for (HostCode code : kFinalHostCodes) {
      const bool none = t.none.contains(code);
      EXPECT_NE(t.has_row(code), none)
          << t.table << ", " << code << ": " << (none ? "has a row but is listed as none"
                                                      : "has no row and is not listed as none");
    }
  }
}

TEST(HostTablesTest, EveryCodeHasItsOwnScreenText) {
  std::set<std::string_view> texts;
  for (HostCode code : kFinalHostCodes) {
    EXPECT_FALSE(CodeText(code).empty()) << static_cast<int>(code);
    EXPECT_LE(CodeText(code).size(), 4u) << code;  // the screens leave four bytes for it
    EXPECT_TRUE(texts.insert(CodeText(code)).second) << code;
  }
  EXPECT_EQ(CodeText(None), "");
}

// One lookup rule for every table: the row naming the code, else the row
// marked as the default, else none; the order of the rows does not matter.
TEST(HostTablesTest, FindHostRowTakesTheNamingRowThenTheDefault) {
  struct Row {
    HostSet hosts;
    int id;
    bool is_default = false;
  };
  const Row with_default[] = {{{}, 0, true}, {{KT, KTC}, 1}, {{NC}, 2}};
  EXPECT_EQ(FindHostRow(with_default, KTC)->id, 1);
  EXPECT_EQ(FindHostRow(with_default, NC)->id, 2);
  EXPECT_EQ(FindHostRow(with_default, MAIL)->id, 0);
  const Row without_default[] = {{{IRIS}, 3}};
  EXPECT_EQ(FindHostRow(without_default, IRIS)->id, 3);
  EXPECT_EQ(FindHostRow(without_default, HIME), nullptr);
  EXPECT_TRUE(HostSet::Every().Has(mmUN));
  EXPECT_FALSE(HostSet{}.Has(KT));
}

}  // namespace
