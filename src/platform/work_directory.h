// The folder that holds one run's work files. A run locks its TMP folder
// (flock on the folder) for its whole life; a second run that finds the
// folder locked makes a private folder under it (mkdtemp) and keeps its work
// files there, so that two runs never share temp.000 to temp.fta. A TMP
// folder that others can write (a shared /tmp), or one that holds something
// else than this user's own files under a work file's name (a planted link
// or FIFO, another user's file), is never used itself: every run then works
// in a private folder under it. The lock goes with the process, so a run
// that ended in any way frees its folder.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/file_descriptor.h"

class WorkDirectory {
 public:
  WorkDirectory() = default;
  ~WorkDirectory();
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;

  // Claims the folder of the TMP setting `tmp`: its part up to the last "/",
  // the current folder when it has none (a setting without a closing "/" is
  // a name prefix: "sub" names sub + "temp.000"). `work_names` are the names
  // the run will make after `tmp` (temp.000 ...). Gives up an earlier claim
  // first. False when the folder cannot be opened or, when the run must
  // work apart, no private folder can be made in it.
  bool Claim(std::string_view tmp, std::span<const std::string_view> work_names = {});

  // What the work file names begin with: `tmp` itself, or in a private
  // folder that folder and the name part of `tmp` ("/tmp/orben-Xy12Ab/").
  const std::string& prefix() const { return prefix_; }
  bool is_private() const { return !private_dir_.empty(); }

  // Removes the private folder with every file in it (the work files and
  // test.tmp of this run). Called at the ends the program decides; after a
  // run-time error the folder stays, since it may hold a post that could not
  // be written, and so does a folder the run was told to keep.
  void RemovePrivateFolder();
  // The folder holds a file the screen named to the user (what the editor
  // left that could not be read): it is not removed at the end.
  void KeepFolder() { keep_ = true; }

 private:
  void Release();

  bool keep_ = false;
  FileDescriptor lock_;  // the folder, locked (flock) while it is claimed
  std::string private_dir_;  // empty: the TMP folder itself
  std::string prefix_;
};
