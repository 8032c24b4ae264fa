// The folders of src/ stand in layers, and an include only ever points down
// or within its own folder: the platform layer at the bottom, the driver and
// the host menu above the host runs, and orben-archive, a second program on
// the same library, on top. A new folder gets its place in kLayers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// From the bottom up; a folder may include the folders before it.
const std::vector<std::string> kLayers = {
    "platform",  // everything that touches the system
    "index",     // the article, board and read-pointer tables and their finishing
    "parsers",   // the post count and one parser per host kind
    "session",   // the run on the console, its settings and names, the screen, program starters
    "composer",  // turning what the user writes into UpText blocks
    "reader",    // the screens of one host run
    "export",    // a log's articles as mbox and JSON
    "frame",     // start-up, settings file, environment check, host menu, driver
    "archive",   // orben-archive: the SQLite archive of many logs and its commands
};

struct Include {
  std::string from_file;
  std::string to_folder;
};

// The folder of a file below src/ ("" for main.cpp and archive_main.cpp).
std::string FolderOf(const fs::path& file, const fs::path& src) {
  fs::path relative = fs::relative(file, src);
  return std::distance(relative.begin(), relative.end()) > 1 ? relative.begin()->string() : "";
}

std::map<std::string, std::vector<Include>> IncludesByFolder(const fs::path& src) {
  std::map<std::string, std::vector<Include>> out;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("#include \"", 0) != 0) continue;
      std::string target = line.substr(10, line.find('"', 10) - 10);
      std::size_t slash = target.find('/');
      if (slash == std::string::npos) continue;
      out[FolderOf(entry.path(), src)].push_back(
          {fs::relative(entry.path(), src).string(), target.substr(0, slash)});
    }
  }
  return out;
}

int LayerOf(const std::string& folder) {
  auto at = std::find(kLayers.begin(), kLayers.end(), folder);
  return at == kLayers.end() ? -1 : static_cast<int>(at - kLayers.begin());
}

TEST(FolderLayersTest, EveryIncludePointsDownOrWithinItsFolder) {
  const fs::path src = fs::path(ORBEN_SOURCE_DIR) / "src";
  const auto includes = IncludesByFolder(src);
  ASSERT_FALSE(includes.empty());
  for (const auto& [folder, list] : includes) {
    if (folder.empty()) continue;  // the mains stand above every folder
    const int layer = LayerOf(folder);
    ASSERT_NE(layer, -1) << "src/" << folder << " has no place in kLayers";
    for (const Include& include : list) {
      const int target = LayerOf(include.to_folder);
      EXPECT_NE(target, -1) << include.from_file << " includes the unknown folder "
                            << include.to_folder;
      EXPECT_LE(target, layer) << include.from_file << " includes " << include.to_folder
                               << "/, which stands above " << folder << "/";
    }
  }
}

}  // namespace
