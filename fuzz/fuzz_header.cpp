// Fuzz target: the response header template. The input is split at
// "----8<----" lines into the template, the article's title, its handle, the
// address and the article's number; the expansion must stay within its 255
// bytes.
#include "composer/compose_post.h"
#include "fuzz_support.h"
#include "index/article_index.h"
#include "platform/number.h"

namespace {

void Header(std::string_view input) {
  std::vector<std::string_view> parts = SplitInput(input, 5);
  ArticleEntry article;
  article.Title = parts[1];
  article.Handle = parts[2];
  std::int32_t number = parts[4].empty() ? 123456 : NumberValue(parts[4]);
  std::string header = ExpandHeader(ShortText<78>(parts[0]).view(), article, parts[3], number);
  if (header.size() > 255) __builtin_trap();
}

}  // namespace

int main(int argc, char** argv) { return RunOnInputs(argc, argv, Header); }
