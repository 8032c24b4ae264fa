#include "export/mbox_writer.h"

#include <string_view>

#include "export/mail_address.h"
#include "export/mail_header.h"

namespace {

constexpr std::size_t kHeaderLineMax = 76;

// "3 CHAT 雑談ボード": the number, the id and the title of the board, the
// parts the host left empty left out.
std::string BoardText(const LogBoard& board, Utf8Texts& utf8) {
  std::string text = std::to_string(board.number);
  for (const std::string* part : {&board.id, &board.title}) {
    if (!part->empty()) text += " " + utf8.Field(*part);
  }
  return text;
}

void AppendLine(std::string& out, std::string_view line) {
  out += line;
  out += '\n';
}

// A line of the log may hold a line feed of its own (a log whose lines end
// in carriage returns keeps a lone line feed as data); every line of the
// message is quoted, so that none of them starts a message.
void AppendBodyLine(std::string& out, std::string_view line) {
  for (;;) {
    const std::size_t feed = line.find('\n');
    const std::string_view part = line.substr(0, feed);
    if (NeedsMboxQuote(part)) out += '>';
    AppendLine(out, part);
    if (feed == std::string_view::npos) return;
    line.remove_prefix(feed + 1);
  }
}

// "References: <a> <b>", folded between the ids where a line would grow
// longer than 76 characters.
std::string IdListHeader(std::string_view name, const std::vector<std::string_view>& ids) {
  std::string header(name);
  header += ':';
  std::size_t line = header.size();
  for (std::string_view id : ids) {
    if (line + 1 + id.size() > kHeaderLineMax && line > name.size() + 1) {
      header += "\n";
      line = 0;
    }
    header += ' ';
    header += id;
    line += 1 + id.size();
  }
  return header;
}

// A header the mail itself carried (To, Cc, its own In-Reply-To): as it
// stands when it is printable ASCII, else as encoded words.
void AppendMailHeader(std::string& out, std::string_view name, std::string_view cp932,
                      Utf8Texts& utf8) {
  if (cp932.empty()) return;
  AppendLine(out, UnstructuredHeader(name, utf8.Field(cp932)));
}

}  // namespace

std::string MboxHeaders(const LogArticle& article, std::span<const std::string> references,
                        Utf8Texts& utf8) {
  const std::string address =
      SenderAddress(article.host_type, HostDomain(article.kind, article.site), article.sender);
  std::string out;
  AppendLine(out, "From " + address + " " + EnvelopeDate(article.when));
  AppendLine(out, FromHeader(utf8.Field(article.handle), address));
  if (article.when) AppendLine(out, "Date: " + MailDate(*article.when));
  AppendLine(out, UnstructuredHeader("Subject", utf8.Field(article.title)));
  AppendLine(out, "Message-ID: " + article.message_id);
  const std::vector<std::string_view> kept = KeptReferences(references);
  if (!kept.empty()) {
    AppendLine(out, "In-Reply-To: " + std::string(kept.back()));
    AppendLine(out, IdListHeader("References", kept));
  } else {
    AppendMailHeader(out, "In-Reply-To", article.mail.in_reply_to, utf8);
    AppendMailHeader(out, "References", article.mail.references, utf8);
  }
  AppendMailHeader(out, "To", article.mail.to, utf8);
  AppendMailHeader(out, "Cc", article.mail.cc, utf8);
  AppendLine(out, UnstructuredHeader("X-Orben-Board", BoardText(article.board, utf8)));
  AppendLine(out, "MIME-Version: 1.0");
  AppendLine(out, "Content-Type: text/plain; charset=UTF-8");
  AppendLine(out, "Content-Transfer-Encoding: 8bit");
  AppendLine(out, "");
  return out;
}

MboxWriter::MboxWriter(ExportOutput& out) : pending_(out) {}

void MboxWriter::BeginArticle(const LogArticle& article, std::span<const std::string> references) {
  pending_.text() += MboxHeaders(article, references, utf8_);
}

void MboxWriter::TextLine(std::string_view cp932) {
  AppendBodyLine(pending_.text(), utf8_.Line(cp932));
  pending_.Settle();
}

void MboxWriter::EndArticle() { AppendLine(pending_.text(), ""); }

void MboxWriter::Finish() { pending_.Write(); }
