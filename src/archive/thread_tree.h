// A thread as a tree, one line per article (id, date, handle, title), each
// response under the article it answers; a response whose parent the
// archive lacks hangs under the root its log names. thread and list print
// it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ArchiveDb;
class Printer;
struct StoredArticle;

// The ids of the articles that stand under `article` in its thread: those
// that answer it, and for a root those whose parent is missing and whose
// log names it as their root. Oldest first.
std::vector<std::int64_t> ArticlesUnder(ArchiveDb& db, const StoredArticle& article);

// Prints the tree of the thread from `root` down; the line of `marked`
// (an id, or 0) begins with "*".
void PrintThreadTree(ArchiveDb& db, Printer& out, std::int64_t root, std::int64_t marked);

// "6789012345  1996-12-20 23:31  ゆうき  今日の天気" (UTF-8): the id, the date,
// the handle and the title.
std::string ArticleLine(const StoredArticle& article);
// The date as a line shows it: "1996-12-20 23:31", or as the log writes it.
std::string ShownDate(const StoredArticle& article);
