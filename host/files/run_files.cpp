/*
 * Collects a run's input and output paths with their labels and finds an output that would land on
 * another entry's file. Paths are compared by the file they lead to, not by spelling. Clash looks
 * at the file system when called, so it reflects the files present at that moment.
 */
#include "host/files/run_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <utility>

namespace host {
namespace {

struct Identity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string normal_path;  // for a file that does not exist yet

  bool operator==(const Identity& other) const {
    if (exists != other.exists) return false;
    // Device and inode together identify an existing file, so hard links and different spellings
    // match.
    return exists ? device == other.device && inode == other.inode : normal_path == other.normal_path;
  }
};

Identity IdentityOf(const std::string& path) {
  Identity identity;
  struct stat info {};
  // stat follows symbolic links, so a link and its target get the same identity.
  if (stat(path.c_str(), &info) == 0) {
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    return identity;
  }
  std::error_code error;
  // The folders that exist are resolved, links included; the rest is taken as written.
  std::filesystem::path normal =
      std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
  identity.normal_path = (error ? std::filesystem::path(path) : normal).lexically_normal().string();
  return identity;
}

}  // namespace

void RunFiles::AddInput(std::string label, std::string path) {
  entries_.push_back({std::move(label), std::move(path), false});
}

void RunFiles::AddOutput(std::string label, std::string path) {
  entries_.push_back({std::move(label), std::move(path), true});
}

// Reports the first clash found, empty if there is none. Two inputs may be the same file. With
// input A and outputs B and C, B is compared with A, then C with A and B.
std::string RunFiles::Clash() const {
  std::vector<Identity> identities;
  for (const Entry& entry : entries_) identities.push_back(IdentityOf(entry.path));
  for (size_t o = 0; o < entries_.size(); ++o) {
    if (!entries_[o].output) continue;
    for (size_t other = 0; other < entries_.size(); ++other) {
      // Every input, and each pair of outputs once.
      if (other == o || (entries_[other].output && other > o)) continue;
      if (!(identities[other] == identities[o])) continue;
      return entries_[o].label + " " + entries_[o].path + " is the same file as " + entries_[other].label +
             " " + entries_[other].path;
    }
  }
  return {};
}

}  // namespace host
