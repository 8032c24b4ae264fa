/*
 * Builds addresses and domains by escaping bytes rather than rejecting them: what an atom cannot
 * hold becomes "=" and two hex digits. HostDomain puts the host code and the site through
 * AtomText, and SenderAddress does so with a sender id. A sender that is already a plain address
 * in an Internet mail log is returned unchanged.
 */
#include "export/mail_address.h"

#include "export/log_articles.h"
#include "platform/bytes.h"

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// "=" is an atom character too, but it starts the two hex digits of a byte
// written out, so it is written out itself.
bool KeptAsItStands(char c) { return c != '=' && IsAtomCharacter(c); }

void AppendHexByte(std::string& out, char c) {
  // Where char is signed, a byte from 0x80 up is negative and would index outside kHexDigits.
  unsigned char b = static_cast<unsigned char>(c);
  out += '=';
  out += kHexDigits[b >> 4];
  out += kHexDigits[b & 15];
}

std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsDotAtom(std::string_view text) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Reading text[i - 1] is in range, since a leading dot was refused above; "a..b" fails at its
    // second dot.
    if (text[i] == '.' ? text[i - 1] == '.' : !IsAtomCharacter(text[i])) return false;
  }
  return true;
}

// local-part "@" domain, each a dot-atom.
bool IsPlainAddress(std::string_view text) {
  // A second "@" falls into the domain part and is no atom character, so "a@b@c" is refused.
  std::size_t at = text.find('@');
  if (at == std::string_view::npos) return false;
  return IsDotAtom(text.substr(0, at)) && IsDotAtom(text.substr(at + 1));
}

}  // namespace

bool IsAtomCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

std::string HostDomain(HostCode kind, std::string_view site) {
  std::string code;
  for (char c : CodeText(kind)) code += bytes::LowerAscii(c);
  return AtomText(code) + "." + AtomText(site.empty() ? kDefaultSite : site) + ".invalid";
}

std::string AtomText(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    // "a..b" becomes "a=2E.b": the first dot has no kept byte after it, the second does.
    bool dot_between_atoms = c == '.' && !out.empty() && out.back() != '.' &&
                             i + 1 < bytes.size() && KeptAsItStands(bytes[i + 1]);
    if (KeptAsItStands(c) || dot_between_atoms) {
      out += c;
    } else {
      AppendHexByte(out, c);
    }
  }
  return out;
}

std::string SenderAddress(HostCode host_type, std::string_view domain, std::string_view sender) {
  if (kSendersAreMailAddresses.Has(host_type) && IsPlainAddress(sender)) return std::string(sender);
  std::string_view id = TrimBlanks(sender);
  return (id.empty() ? std::string("unknown") : AtomText(id)) + "@" + std::string(domain);
}
