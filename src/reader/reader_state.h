// The reader's position and its two skip flags, owned by the main screen and
// handed to the reader's parts.
#pragma once

#include <cstdint>

struct ReaderState {
  std::int16_t CurrentArticle = 0;
  bool SkipBackward = false;
  bool SkipToTopic = false;
};
