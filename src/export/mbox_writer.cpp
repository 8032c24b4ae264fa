#include "export/mbox_writer.h"

#include <string_view>

#include "export/mail_address.h"
#include "export/mail_header.h"

namespace {

// "3 CHAT 雑談ボード": the number, the id and the title of the board, the
// parts the host left empty left out.
std::string BoardText(const ExportBoard& board) {
  std::string text = std::to_string(board.number);
  for (const std::string* part : {&board.id, &board.title}) {
    if (!part->empty()) text += " " + *part;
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

}  // namespace

std::string MboxHeaders(const ExportLog& log, const ExportArticle& article) {
  const ArticleEntry& entry = *article.entry;
  const HostCode host_type = log.host_type;
  const std::string address = SenderAddress(host_type, entry.Sender);
  std::string out;
  AppendLine(out, "From " + address + " " + EnvelopeDate(article.when));
  AppendLine(out, FromHeader(article.handle, address));
  if (article.when) AppendLine(out, "Date: " + MailDate(*article.when));
  AppendLine(out, UnstructuredHeader("Subject", article.title));
  AppendLine(out, "Message-ID: " + MessageId(host_type, log.base_name, entry.Board, entry.Number));
  if (!entry.IsRoot()) {
    const std::string root = MessageId(host_type, log.base_name, entry.Board, entry.ResTo);
    AppendLine(out, "In-Reply-To: " + root);
    AppendLine(out, "References: " + root);
  }
  AppendLine(out, UnstructuredHeader("X-Orben-Board", BoardText(article.board)));
  AppendLine(out, "MIME-Version: 1.0");
  AppendLine(out, "Content-Type: text/plain; charset=UTF-8");
  AppendLine(out, "Content-Transfer-Encoding: 8bit");
  AppendLine(out, "");
  return out;
}

MboxWriter::MboxWriter(const ExportLog& log, ExportOutput& out) : log_(log), pending_(out) {}

void MboxWriter::BeginArticle(const ExportArticle& article) {
  pending_.text() += MboxHeaders(log_, article);
}

void MboxWriter::TextLine(std::string_view utf8) {
  AppendBodyLine(pending_.text(), utf8);
  pending_.Settle();
}

void MboxWriter::EndArticle() { AppendLine(pending_.text(), ""); }

void MboxWriter::Finish() { pending_.Write(); }
