// Board selection and the main screen's new post.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "parsers/host_code.h"

struct HostRun;
struct ConsoleRun;
struct Screen;
struct RunSetup;

// The recipient of a new mail: an address on the Internet mail host, an id
// on every other host kind. Both prompts are 25 bytes wide, under the ruler.
struct RecipientPrompt {
  HostSet hosts;
  std::string_view prompt;
  bool is_default = false;
};
std::span<const RecipientPrompt> RecipientPrompts();

// What SelectBoard gives when no board was chosen: the answer "100", which
// the prompt offers to go back to the main screen, or any answer naming no
// known board.
inline constexpr std::int16_t kNoBoardChosen = 100;

// Lists the host run's boards page by page and asks for one; mode 1 marks
// the board of entry current_article. Returns a known board 0..MaxBoard, or
// kNoBoardChosen.
std::int16_t SelectBoard(Screen& screen, const RunSetup& setup, const HostRun& host,
                         std::int16_t mode, std::int16_t current_article);
// The main screen's "w": a new post on a chosen board, or a new mail.
void NewPost(ConsoleRun& run, const RunSetup& setup, const HostRun& host, std::int16_t article);
