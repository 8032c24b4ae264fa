// Fuzz target: the response header template. The input is split at
// "----8<----" lines into the template, the article's title, its handle and
// the address; the expansion must stay within its 255 bytes.
#include "composer/compose_post.h"
#include "fuzz_support.h"
#include "index/article_index.h"

namespace {

void Header(std::string_view input) {
  std::vector<std::string_view> parts = SplitInput(input, 4);
  ArticleEntry article;
  article.Title = parts[1];
  article.Handle = parts[2];
  std::string header = ExpandHeader(ShortText<78>(parts[0]).view(), article, parts[3], 123456);
  if (header.size() > 255) __builtin_trap();
}

}  // namespace

int main(int argc, char** argv) { return RunOnInputs(argc, argv, Header); }
