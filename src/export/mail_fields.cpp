/*
 * Reads a mail header in one pass over its lines, remembering the field named last so that folded
 * lines can be added to it. FieldNamed gives the place to write to, either in MailFields or the
 * caller's uidl, and null for other names, whose folded lines are then dropped too. The Message-Id
 * is checked only after the loop, because its value may stand on a folded line.
 */
#include "export/mail_fields.h"

#include "platform/bytes.h"

namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (bytes::LowerAscii(a[i]) != bytes::LowerAscii(b[i])) return false;
  }
  return true;
}

bool IsFoldBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view WithoutBlanks(std::string_view text) {
  while (!text.empty() && IsFoldBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsFoldBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsOneMessageId(std::string_view id) {
  if (id.size() < 5 || id.front() != '<' || id.back() != '>') return false;
  const std::string_view inside = id.substr(1, id.size() - 2);
  if (inside.find('@') == std::string_view::npos) return false;
  for (char c : inside) {
    // Bytes from 0x80 up fail either way: as signed char they are below the blank, as unsigned
    // above "~".
    if (c <= ' ' || c > '~' || c == '<' || c == '>') return false;
  }
  return true;
}

// Where each field goes.
std::string* FieldNamed(std::string_view name, MailFields& fields, std::string& uidl) {
  if (SameName(name, "Message-Id")) return &fields.message_id;
  if (SameName(name, "To")) return &fields.to;
  if (SameName(name, "Cc")) return &fields.cc;
  if (SameName(name, "In-Reply-To")) return &fields.in_reply_to;
  if (SameName(name, "References")) return &fields.references;
  if (SameName(name, "X-UIDL")) return &uidl;
  return nullptr;
}

}  // namespace

MailFields ReadMailFields(std::string_view text, std::string& uidl) {
  MailFields fields;
  uidl.clear();
  std::string* field = nullptr;  // the field a folded line goes on
  while (!text.empty()) {
    const std::string_view line = bytes::TakeLine(text);
    if (line.empty()) break;
    if (IsFoldBlank(line.front())) {
      if (field != nullptr) {
        // With nothing after the colon, the folded text starts the value, without a joining blank.
        if (!field->empty()) *field += ' ';
        *field += WithoutBlanks(line);
      }
      continue;
    }
    const std::size_t colon = line.find(':');
    // A line without a colon also ends the field before it. A name that comes again replaces the
    // earlier value.
    field = colon == std::string_view::npos ? nullptr : FieldNamed(line.substr(0, colon), fields, uidl);
    if (field != nullptr) *field = std::string(WithoutBlanks(line.substr(colon + 1)));
  }
  fields.message_id = std::string(WithoutBlanks(fields.message_id));
  if (!IsOneMessageId(fields.message_id)) fields.message_id.clear();
  return fields;
}
