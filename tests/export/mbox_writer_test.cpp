#include "export/mbox_writer.h"
#include "support/utf8_literals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "export/export_output.h"

namespace {

// One article with its text as the writer makes it.
std::string MboxMessage(const ExportLog& log, const ExportArticle& article,
                        const std::vector<std::string>& text) {
  StringOutput out;
  MboxWriter writer(log, out);
  writer.BeginArticle(article);
  for (const std::string& line : text) writer.TextLine(line);
  writer.EndArticle();
  writer.Finish();
  return out.text();
}

// A KT log with one response on board 2 and a mail on board 0 that has the
// reset date.
struct Fixture {
  Fixture() {
    log->log_name = "logs/hobby.log";
    log->base_name = "hobby";
    log->host_type = HostCode::KT;
    ArticleEntry& response = log->index.Entry(1);
    response.Sender = "USR00034";
    response.Board = 2;
    response.Number = 1231;
    response.ResTo = 1230;
    ArticleEntry& mail = log->index.Entry(2);
    mail.Sender = "";
    mail.Board = 0;
    mail.Number = 1;
    mail.ResTo = 1;
  }
  std::unique_ptr<ExportLog> log = std::make_unique<ExportLog>();
};

TEST(MboxWriterTest, AResponseWithEveryHeaderAndAQuotedBody) {
  Fixture f;
  ExportArticle article{.slot = 1,
                        .entry = &f.log->index.Entry(1),
                        .sender = "USR00034",
                        .handle = "yuki",
                        .title = "Re(1230) today",
                        .date = "96/12/20 23:31:02",
                        .when = ParseLogDate("96/12/20 23:31:02"),
                        .board = {.number = 2, .id = "CHAT", .title = "chat board"}};
  EXPECT_EQ(MboxMessage(*f.log, article,
                        {"Message  #1231", "From here on", ">From there", "two\nFrom lines", ""}),
            "From USR00034@kt.invalid Fri Dec 20 14:31:02 1996\n"
            "From: yuki <USR00034@kt.invalid>\n"
            "Date: Fri, 20 Dec 1996 23:31:02 +0900\n"
            "Subject: Re(1230) today\n"
            "Message-ID: <1231.2.hobby@kt.invalid>\n"
            "In-Reply-To: <1230.2.hobby@kt.invalid>\n"
            "References: <1230.2.hobby@kt.invalid>\n"
            "X-Orben-Board: 2 CHAT chat board\n"
            "MIME-Version: 1.0\n"
            "Content-Type: text/plain; charset=UTF-8\n"
            "Content-Transfer-Encoding: 8bit\n"
            "\n"
            "Message  #1231\n"
            ">From here on\n"
            ">>From there\n"
            "two\n"
            ">From lines\n"
            "\n"
            "\n");
}

TEST(MboxWriterTest, AMailWithoutDateOrSenderOnTheMailBoard) {
  Fixture f;
  ExportArticle article{.slot = 2,
                        .entry = &f.log->index.Entry(2),
                        .sender = "",
                        .handle = "",
                        .title = "",
                        .date = "00/00/00 00:00:00",
                        .when = std::nullopt,
                        .board = {.number = 0, .id = "MAIL", .title = Utf8(u8"メール")}};
  EXPECT_EQ(MboxMessage(*f.log, article, {""}),
            "From unknown@kt.invalid Thu Jan  1 00:00:00 1970\n"
            "From: <unknown@kt.invalid>\n"
            "Subject: \n"
            "Message-ID: <1.0.hobby@kt.invalid>\n"
            "X-Orben-Board: =?UTF-8?B?MCBNQUlMIOODoeODvOODqw==?=\n"
            "MIME-Version: 1.0\n"
            "Content-Type: text/plain; charset=UTF-8\n"
            "Content-Transfer-Encoding: 8bit\n"
            "\n"
            "\n"
            "\n");
}

}  // namespace
