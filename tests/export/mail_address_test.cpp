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

// The address of a sender id is at the domain of its host kind and site;
// every final code of a kind shares the kind's domain.
TEST(MailAddressTest, SenderAddressPerHostKind) {
  struct Case {
    HostCode host_type;
    HostCode kind;
    std::string sender;
    const char* address;
  } cases[] = {
      {HostCode::KT, HostCode::KT, "USR00012", "USR00012@kt.bbs.invalid"},
      {HostCode::KTC, HostCode::KT, "USR00012", "USR00012@kt.bbs.invalid"},
      {HostCode::IRIS, HostCode::IRIS, "USR00012 ", "USR00012@iris.bbs.invalid"},
      {HostCode::HIME, HostCode::HIME, "HM000012/", "HM000012/@hime.bbs.invalid"},
      {HostCode::mmKS, HostCode::mmK, "USR00034", "USR00034@mmk.bbs.invalid"},
      {HostCode::NC, HostCode::NC, "ゆうき", "=82=E4=82=A4=82=AB@nc.bbs.invalid"},
      {HostCode::BIGM, HostCode::BIGM, "", "unknown@bigm.bbs.invalid"},
      {HostCode::ERIK, HostCode::ERIK, "   ", "unknown@erik.bbs.invalid"},
      {HostCode::MAIL, HostCode::MAIL, "taro@example.com", "taro@example.com"},
      {HostCode::MAIL, HostCode::MAIL, "taro.y@mail.example.jp", "taro.y@mail.example.jp"},
      // Not a plain address: built like the others.
      {HostCode::MAIL, HostCode::MAIL, "taro@example.com (Taro)",
       "taro=40example.com=20=28Taro=29@mail.bbs.invalid"},
      {HostCode::MAIL, HostCode::MAIL, "taro", "taro@mail.bbs.invalid"},
      {HostCode::MAIL, HostCode::MAIL, "@example.com", "=40example.com@mail.bbs.invalid"},
      {HostCode::MAIL, HostCode::MAIL, "", "unknown@mail.bbs.invalid"},
      // Only Internet mail holds addresses.
      {HostCode::KT, HostCode::KT, "taro@example.com", "taro=40example.com@kt.bbs.invalid"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SenderAddress(c.host_type, HostDomain(c.kind, "bbs"), c.sender), c.address)
        << CodeText(c.host_type) << " " << c.sender;
  }
}

// The domain names the kind and the site; a site is written as atoms, so
// that any name gives a domain of its own.
TEST(MailAddressTest, HostDomainsFromKindAndSite) {
  EXPECT_EQ(HostDomain(HostCode::KT, "bbs"), "kt.bbs.invalid");
  EXPECT_EQ(HostDomain(HostCode::mmU, "nifty.example"), "mmu.nifty.example.invalid");
  EXPECT_EQ(HostDomain(HostCode::BIGM, "my bbs"), "bigm.my=20bbs.invalid");
  EXPECT_EQ(HostDomain(HostCode::NC, ""), "nc.bbs.invalid");
}

}  // namespace
