// A text of a log as the archive stores it: UTF-8, with line feeds where
// the log ends its lines with CR LF, and the log's own CP932 bytes kept
// beside it only where the UTF-8 does not give them back (bytes that are not
// CP932, the NEC and IBM characters that have two codes, a line feed inside
// a line), so that nothing is lost and the common text is stored once.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/cp932_utf8_table.h"
#include "platform/utf8_console.h"

class StoredTextMaker {
 public:
  StoredTextMaker();

  // The UTF-8 of a field (a title, a handle), and in `original` its bytes
  // when the UTF-8 does not give them back (empty otherwise).
  void Field(std::string_view cp932, std::string& utf8, std::string& original);
  // The same for an article's text, whose lines each end in CR LF: the
  // UTF-8 ends them in a line feed alone.
  void Text(std::string_view cp932, std::string& utf8, std::string& original);

 private:
  void Convert(std::string_view cp932, std::string& utf8);
  // True when converting `utf8` back (line feeds as CR LF when `lines`)
  // gives exactly `cp932`.
  bool GivesBack(std::string_view cp932, std::string_view utf8, bool lines);

  Cp932Utf8Table to_utf8_;
  IconvConverter to_cp932_{"CP932", "UTF-8"};
};

// An article's stored text as a log has it: CP932, its lines ended by CR LF.
std::string Cp932Lines(IconvConverter& to_cp932, std::string_view utf8);
