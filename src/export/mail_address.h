// The addresses and message ids of the export. Every host kind gets its own
// domain under ".invalid", which never names a real host: the sender id of a
// BBS is no mail address, and a mail reader must not offer to write to one.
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

// The domain of a host kind's addresses and message ids: the final host code
// in lower case under ".invalid" ("kt.invalid", "mmks.invalid").
std::string HostDomain(HostCode host_type);

// Bytes as the text of a dot-atom: ASCII letters, digits and the other atom
// characters as they stand, a "." between two of them too, and every other
// byte (a blank, a double-byte character, "=") as "=" and two hex digits. A
// different text gives a different result.
std::string AtomText(std::string_view bytes);

// The From: address of an article: the sender as it stands when the log is
// Internet mail and the sender is a plain address; otherwise the sender id
// (blanks at either end dropped; "unknown" when it is empty) at the host
// kind's domain, as in "USR00012@kt.invalid".
std::string SenderAddress(HostCode host_type, std::string_view sender);

// The name the ids are built from: the log's file name without its directory
// and its last extension ("ktbbs" for "logs/ktbbs.log").
std::string IdLogName(std::string_view log_path);

// The Message-ID of article `number` of board `board`, with its angle
// brackets: "<1230.2.ktbbs@kt.invalid>". Board and number tell the articles
// of one log apart; the log's base name and the host kind keep the ids of
// different logs apart when several exports land in one mailbox.
std::string MessageId(HostCode host_type, std::string_view log_base, int board,
                      std::int32_t number);
