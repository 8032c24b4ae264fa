// The files of the archive's web site as one run of orben-archive html puts
// them: a page is written only when its bytes differ from the file that
// stands there, and then made whole under a name of its own in its folder
// before it is renamed over the old one, so that a reader (a browser, a web
// server, a copy) never sees half a page. The pages are not flushed to the
// disk one by one: a page lost to a power cut is written again by the next
// run. Pages no longer in the site are removed. The counts say what the run
// did.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class SiteFiles {
 public:
  // The site in the folder `dir` (which exists).
  explicit SiteFiles(std::string dir);

  // Puts `bytes` at `path` (relative to the site's folder, its folders made
  // as needed) unless the file there holds exactly them. A failure is the
  // run-time error.
  void Put(const std::string& path, std::string_view bytes);
  // Removes the page at `path` when it is there.
  void Remove(const std::string& path);
  // Removes every file in the site's folder `folder` (one level) whose
  // name `belongs` says is no more a page of the site; names that are not
  // the site's at all (`ours` says no) are left alone. A hidden name that
  // a run stopped half way left (".orben-" and six characters) goes too.
  void Sweep(const std::string& folder, const std::function<bool(std::string_view name)>& ours,
             const std::function<bool(std::string_view name)>& belongs);

  const std::string& dir() const { return dir_; }
  std::int64_t written() const { return written_; }
  std::int64_t kept() const { return kept_; }
  std::int64_t removed() const { return removed_; }

 private:
  bool Holds(const std::string& full_path, std::string_view bytes);
  void MakeFolderOf(const std::string& path);

  std::string dir_;
  std::set<std::string> folders_;  // the folders known to be there
  std::string read_;               // room for a page read back
  std::int64_t written_ = 0;
  std::int64_t kept_ = 0;
  std::int64_t removed_ = 0;
};

// The names in the folder, "." and ".." left out; none when it is missing.
// Any other failure is the run-time error.
std::vector<std::string> NamesIn(const std::string& folder);

// Makes every folder of `path` that ends at a "/" at or after `from` (the
// others are known to be there), leaving those that are there already. A
// failure is the run-time error.
void MakeFoldersOf(const std::string& path, std::size_t from);
