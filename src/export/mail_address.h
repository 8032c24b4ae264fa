// The addresses and the domain of the message ids of the export. Every host
// kind of every site gets its own domain under ".invalid", which never names
// a real host: the sender id of a BBS is no mail address, and a mail reader
// must not offer to write to one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "parsers/host_code.h"

// The host kinds whose senders are mail addresses already (Internet mail).
inline constexpr HostSet kSendersAreMailAddresses = {HostCode::MAIL};

// The characters of an atom of a mail header: ASCII letters, digits and
// "!#$%&'*+-/=?^_`{|}~".
bool IsAtomCharacter(char c);

// The domain of the addresses and message ids of host kind `kind` (its menu
// code: every final code of a kind shares it) at `site`: the code in lower
// case, the site, ".invalid" ("kt.bbs.invalid", "mmk.bbs.invalid"). An empty
// site is "bbs".
std::string HostDomain(HostCode kind, std::string_view site);

// Bytes as the text of a dot-atom: ASCII letters, digits and the other atom
// characters as they stand, a "." between two of them too, and every other
// byte (a blank, a double-byte character, "=") as "=" and two hex digits. A
// different text gives a different result.
std::string AtomText(std::string_view bytes);

// The From: address of an article: the sender as it stands when the log is
// Internet mail (host_type) and the sender is a plain address; otherwise the
// sender id (blanks at either end dropped; "unknown" when it is empty) at
// `domain`, as in "USR00012@kt.bbs.invalid".
std::string SenderAddress(HostCode host_type, std::string_view domain, std::string_view sender);
