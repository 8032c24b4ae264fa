/*
 * Checks how sender ids and log names taken from CP932 logs become mail addresses and message ids
 * that are plain ASCII. AtomText does the escaping, and its effect shows again in the results of
 * SenderAddress and MessageId. IdLogName gives the short log name that goes into a message id.
 */
#include "export/mail_address.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A dot stays only between two other characters: in "a..b" the first dot is followed by a dot and
// becomes =2E, while the second stays. "=" is itself written out, as =3D, so that an escape can't
// be confused with the same text in an id.
TEST(MailAddressTest, AtomTextKeepsAtomCharactersAndWritesOutEveryOtherByte) {
  struct Case {
    std::string bytes;
    const char* atom;
  } cases[] = {
      {"USR00012", "USR00012"},
      {"HM000012/", "HM000012/"},
      {"a.b", "a.b"},
      {".a", "=2Ea"},
      {"a.", "a=2E"},
      {"a..b", "a=2E.b"},
      {"a b", "a=20b"},
      {"a=b", "a=3Db"},
      {"a@b", "a=40b"},
      {"みず", "=82=DD=82=B8"},
      {std::string("\x82"), "=82"},  // half a character
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AtomText(c.bytes), c.atom) << c.bytes;

  // Different ids never share an address.
  std::set<std::string> atoms;
  // "a." gives "a=2E", but the id "a=2E" gives "a=3D2E"; insert() reports false if two ids ever
  // meet.
  for (const char* id : {"a.b", "a=2Eb", "a_b", "a b", "a=20b", "a.", "a=2E", "a"}) {
    EXPECT_TRUE(atoms.insert(AtomText(id)).second) << id;
  }
}

// Trailing blanks are dropped first, so a sender of blanks only counts as empty and becomes
// "unknown". The domain ends in .invalid, a reserved name that never belongs to a real host.
TEST(MailAddressTest, SenderAddressPerHostKind) {
  struct Case {
    HostCode host_type;
    std::string sender;
    const char* address;
  } cases[] = {
      {HostCode::KT, "USR00012", "USR00012@kt.invalid"},
      {HostCode::KTC, "USR00012", "USR00012@ktc.invalid"},
      {HostCode::IRIS, "USR00012 ", "USR00012@iris.invalid"},  // the blank before "[" dropped
      {HostCode::HIME, "HM000012/", "HM000012/@hime.invalid"},
      {HostCode::mmKS, "USR00034", "USR00034@mmks.invalid"},
      {HostCode::NC, "ゆうき", "=82=E4=82=A4=82=AB@nc.invalid"},
      {HostCode::BIGM, "", "unknown@bigm.invalid"},
      {HostCode::ERIK, "   ", "unknown@erik.invalid"},
      {HostCode::MAIL, "taro@example.com", "taro@example.com"},
      {HostCode::MAIL, "taro.y@mail.example.jp", "taro.y@mail.example.jp"},
      // Not a plain address: built like the others.
      {HostCode::MAIL, "taro@example.com (Taro)", "taro=40example.com=20=28Taro=29@mail.invalid"},
      {HostCode::MAIL, "taro", "taro@mail.invalid"},
      {HostCode::MAIL, "@example.com", "=40example.com@mail.invalid"},
      {HostCode::MAIL, "", "unknown@mail.invalid"},
      // Only Internet mail holds addresses.
      {HostCode::KT, "taro@example.com", "taro=40example.com@kt.invalid"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SenderAddress(c.host_type, c.sender), c.address)
        << CodeText(c.host_type) << " " << c.sender;
  }
}

TEST(MailAddressTest, MessageIdsFromHostKindLogNameBoardAndNumber) {
  EXPECT_EQ(MessageId(HostCode::KT, "ktbbs", 2, 1230), "<1230.2.ktbbs@kt.invalid>");
  EXPECT_EQ(MessageId(HostCode::BNS, "HOBBY", 3, 120002), "<120002.3.HOBBY@bns.invalid>");
  // The blank becomes =20 and the name's own "1" follows it, hence "=201".
  EXPECT_EQ(MessageId(HostCode::mmUN, "session 1", 0, -5), "<-5.0.session=201@mmun.invalid>");
  EXPECT_EQ(MessageId(HostCode::NC, "", 12, 345), "<345.12.log@nc.invalid>");

  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"ktbbs.log", "ktbbs"},
      {"logs/1996/ktbbs.log", "ktbbs"},
      {"/x/HOBBY", "HOBBY"},
      {"a.b.log", "a.b"},
      {".log", ".log"},
      {"dir.d/name", "name"},
      {"C:\\LOG\\x.log", "C:\\LOG\\x"},  // only "/" separates directories
  };
  // Directories go first, then the last extension, so the dot in "dir.d/name" is not taken for
  // one; a name that only starts with a dot stays whole.
  for (const Case& c : cases) EXPECT_EQ(IdLogName(c.path), c.name) << c.path;
}

}  // namespace
