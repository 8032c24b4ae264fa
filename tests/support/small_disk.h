// A small tmpfs mounted for one test, a disk that fills up for real (the
// tests run as root). Where mounting is refused, mounted() is false and the
// test skips with the reason.
//
//   SmallDisk disk(e2e.dir() / "up", 64 * 1024);
//   if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

class SmallDisk {
 public:
  // Makes the folder `where` and mounts a tmpfs of `bytes` on it.
  SmallDisk(const std::filesystem::path& where, std::size_t bytes);
  ~SmallDisk();  // unmounts (lazily, should a file still be open)
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& refusal() const { return refusal_; }
  // Fills the disk with a file `name` until no more than `room` bytes are
  // left (tmpfs counts whole pages of 4 KiB).
  void FillLeaving(const std::string& name, std::size_t room) const;

 private:
  std::filesystem::path where_;
  bool mounted_ = false;
  std::string refusal_;
};
