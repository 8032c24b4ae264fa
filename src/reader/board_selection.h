// Board selection and the main screen's new post.
#pragma once

#include <cstdint>

struct Session;

// mode 1 marks the board of entry current_article; returns a known board
// 0..MaxBoard, or 100 for none.
std::int16_t SelectBoard(Session& session, std::int16_t mode, std::int16_t current_article);
void NewPost(Session& session, std::int16_t article);
