// Index finishing: turns the parser's table in log order into what the
// reader shows (board minimum, impossible targets, thread roots, duplicates
// and order, default read pointer, response counts and Unread marks).
#pragma once

class ArticleIndex;
class Console;

void FinishIndex(ArticleIndex& index, Console& console);
// Step 6 alone: response counts and Unread marks for the CurrentReadPointer.
void MarkUnread(ArticleIndex& index);
