#pragma once
// The files one run reads and writes, so that an output that is one of the
// inputs, or that another output writes too, is refused before any work.
// Files that exist are compared by device and inode (a link or another
// spelling of the path is the same file); files yet to be made by their
// normalised absolute path.

#include <string>
#include <vector>

namespace host {

class RunFiles {
 public:
  // label names the file in a message: "--wav", "the score".
  void AddInput(std::string label, std::string path);
  void AddOutput(std::string label, std::string path);
  // The first clash as a one-line message, empty when there is none.
  std::string Clash() const;

 private:
  struct Entry {
    std::string label;
    std::string path;
    bool output;
  };
  std::vector<Entry> entries_;
};

}  // namespace host
