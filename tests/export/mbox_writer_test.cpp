/*
 * Compares the mbox text that MboxWriter makes of one log article, either as a whole message or by
 * the run of headers a test is about. Response() builds a complete article, and the tests change
 * the fields that matter to them before MboxMessage() writes it into a string. The tests hand in
 * the message ids and the reference chain themselves, so how a thread is resolved from a log plays
 * no part here.
 */
#include "export/mbox_writer.h"
#include "support/utf8_literals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_output.h"

namespace {

// One article as the writer makes it.
std::string MboxMessage(const LogArticle& article, const std::vector<std::string>& references = {}) {
  // The text is taken only after Finish(), so it holds whatever the writer puts out when it
  // closes.
  StringOutput out;
  MboxWriter writer(out);
  writer.Write(article, references);
  writer.Finish();
  return out.text();
}

// A response on board 2 of a KT log, its text in CP932 lines.
LogArticle Response() {
  LogArticle article;
  article.site = "bbs";
  article.kind = HostCode::KT;
  article.host_type = HostCode::KT;
  article.slot = 1;
  article.board = {.number = 2, .id = "CHAT", .title = "chat board", .key = "2"};
  article.number = 1233;
  article.sender = "USR00034";
  article.handle = "yuki";
  article.title = "Re(1231) today";
  article.date = "96/12/20 23:31:02";
  // The parsed time is stored beside the date text and does not follow it: a test that changes the
  // date must set this field as well.
  article.when = ParseLogDate(article.date);
  article.parent = 1231;
  article.root = 1230;
  article.message_id = "<1233.2@kt.bbs.invalid>";
  // Holds the awkward cases of a body: CRLF and bare LF line ends, lines that begin with "From ",
  // one that is already quoted, and an empty last line.
  article.text = "Message  #1233\r\nFrom here on\r\n>From there\r\ntwo\nFrom lines\r\n\r\n";
  return article;
}

// In-Reply-To names the parent and References the chain from the root.
TEST(MboxWriterTest, AResponseWithEveryHeaderAndAQuotedBody) {
  // The envelope time is 23:31:02 at +0900 less nine hours, 14:31:02. The line ">From there" gains
  // a second ">", so that taking one off again restores it. Of the two line ends that close the
  // message, the first is the empty line of the text and the second separates this message from
  // the next.
  EXPECT_EQ(MboxMessage(Response(), {"<1230.2@kt.bbs.invalid>", "<1231.2@kt.bbs.invalid>"}),
            "From USR00034@kt.bbs.invalid Fri Dec 20 14:31:02 1996\n"
            "From: yuki <USR00034@kt.bbs.invalid>\n"
            "Date: Fri, 20 Dec 1996 23:31:02 +0900\n"
            "Subject: Re(1231) today\n"
            "Message-ID: <1233.2@kt.bbs.invalid>\n"
            "In-Reply-To: <1231.2@kt.bbs.invalid>\n"
            "References: <1230.2@kt.bbs.invalid> <1231.2@kt.bbs.invalid>\n"
            "X-Orben-Board: 2 CHAT chat board\n"
            "MIME-Version: 1.0\n"
            "Content-Type: text/plain; charset=UTF-8\n"
            "Content-Transfer-Encoding: 8bit\n"
            "\n"
            "Message  #1233\n"
            ">From here on\n"
            ">>From there\n"
            "two\n"
            ">From lines\n"
            "\n"
            "\n");
}

// With every optional part empty, the Date header is left out, yet the envelope line still needs a
// time and takes the start of 1970. The address falls back to "unknown", From shows no name before
// it, and Subject stays with an empty value. Without a chain there is neither In-Reply-To nor
// References.
TEST(MboxWriterTest, AMailWithoutDateOrSenderOnTheMailBoard) {
  LogArticle article = Response();
  // The title is not plain ASCII, so the whole value of the board header, number and id included,
  // becomes one encoded word.
  article.board = {.number = 0, .id = "MAIL", .title = "メール", .key = "0"};
  article.sender = "";
  article.handle = "";
  article.title = "";
  article.date = "00/00/00 00:00:00";
  article.when = std::nullopt;
  article.parent = 0;
  article.message_id = "<m.unknown.0@kt.bbs.invalid>";
  // One empty line of text: the expected message ends in three line ends, for the close of the
  // headers, this line and the separator.
  article.text = "\r\n";
  EXPECT_EQ(MboxMessage(article),
            "From unknown@kt.bbs.invalid Thu Jan  1 00:00:00 1970\n"
            "From: <unknown@kt.bbs.invalid>\n"
            "Subject: \n"
            "Message-ID: <m.unknown.0@kt.bbs.invalid>\n"
            "X-Orben-Board: =?UTF-8?B?MCBNQUlMIOODoeODvOODqw==?=\n"
            "MIME-Version: 1.0\n"
            "Content-Type: text/plain; charset=UTF-8\n"
            "Content-Transfer-Encoding: 8bit\n"
            "\n"
            "\n"
            "\n");
}

// Internet mail keeps its own Message-Id, To, Cc and, with no parent the
// log names, its own In-Reply-To and References.
TEST(MboxWriterTest, AnInternetMailKeepsItsOwnHeaders) {
  // Starts from the response, whose parent is 1231, so the parent has to be cleared below for the
  // mail's own reference fields to count.
  LogArticle article = Response();
  article.kind = HostCode::MAIL;
  article.host_type = HostCode::MAIL;
  article.board = {.number = 0, .id = "MAIL", .title = "", .key = "0"};
  article.sender = "taro@example.com";
  article.handle = "taro";
  article.parent = 0;
  article.message_id = "<a1.taro@example.com>";
  article.mail = {.message_id = "<a1.taro@example.com>",
                  .to = "yuki@example.jp",
                  .cc = "hana@example.jp, jiro@example.jp",
                  .in_reply_to = "<a0.yuki@example.jp>",
                  .references = "<a0.yuki@example.jp>"};
  article.text = "Date: Fri, 20 Dec 1996 23:31:02 +0900\r\n";
  const std::string message = MboxMessage(article);
  EXPECT_NE(message.find("From taro@example.com Fri Dec 20"), std::string::npos) << message;
  // The headers are looked for as one piece, which checks their order and that nothing stands
  // between them.
  EXPECT_NE(message.find("\nMessage-ID: <a1.taro@example.com>\n"
                         "In-Reply-To: <a0.yuki@example.jp>\n"
                         "References: <a0.yuki@example.jp>\n"
                         "To: yuki@example.jp\n"
                         "Cc: hana@example.jp, jiro@example.jp\n"),
            std::string::npos)
      << message;
}

// A long chain keeps its root and the nearest ancestors, folded between ids.
TEST(MboxWriterTest, ALongChainKeepsItsRootAndTheNearestAncestors) {
  std::vector<std::string> chain;
  // Gives the ids 1001 to 1040, the root first and the direct parent last.
  for (int n = 1; n <= 40; ++n) chain.push_back("<" + std::to_string(1000 + n) + ".2@kt.bbs.invalid>");
  const std::string message = MboxMessage(Response(), chain);
  // Of 40 ids the root and the last twenty, 1021 to 1040, remain. Each id has 23 bytes, so the
  // first line is 12 + 23 + 1 + 23 = 59 bytes long; a third id would bring it to 83, over the 76
  // allowed below.
  const std::size_t at = message.find("References: <1001.2@kt.bbs.invalid> <1021.2@kt.bbs.invalid>\n");
  ASSERT_NE(at, std::string::npos) << message;
  const std::size_t end = message.find("\nX-Orben-Board", at);
  const std::string references = message.substr(at, end - at);
  EXPECT_EQ(references.find("<1020.2"), std::string::npos);
  EXPECT_NE(references.find(" <1040.2@kt.bbs.invalid>"), std::string::npos);
  for (std::size_t from = 0, line; (line = references.find('\n', from)) != std::string::npos; from = line + 1) {
    EXPECT_LE(line - from, 76u);
  }
  // The article still has parent 1231, so this shows that the header takes the last id of the
  // chain and not the number field.
  EXPECT_NE(message.find("In-Reply-To: <1040.2@kt.bbs.invalid>\n"), std::string::npos);
}

}  // namespace
