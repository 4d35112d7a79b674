#pragma once
// A program's output files. A regular file (or a new one) is written under a
// temporary name in the same folder and renamed over the target only when it
// is complete, so a failed write leaves nothing new and never truncates what
// was there. A device, FIFO or terminal is written in place and never
// replaced (writing to a null device works, and the node stays a node).
// Outputs that must never replace anything (a screenshot, a recording under
// a name the program chose) claim their name at the commit instead.

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// How a complete output is put under its name.
enum class OutputNaming {
  kReplace,        // over the file of that name, if there is one
  kFirstFreeName,  // under the first of NAME.EXT, NAME-2.EXT, NAME-3.EXT ... that nothing has
};

class OutputFile {
 public:
  OutputFile() = default;
  // Removes the temporary of an output that was never committed.
  ~OutputFile();
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens path for writing, so that a folder that is missing or read-only is
  // found before any work. A symbolic link is followed: its target is
  // replaced (or made, when the link leads to nothing yet), not the link. Returns a one-line error, empty on
  // success.
  // With kFirstFreeName the name is claimed only at the commit, each try in
  // one step that fails on a taken name, so a file that appears meanwhile
  // (another run's) is never replaced; whatever has a name then (a file, a
  // link, a device) counts as taken and is not followed.
  std::string Open(const std::string& path, OutputNaming naming = OutputNaming::kReplace);
  bool IsOpen() const { return fd_ >= 0; }
  // The path as given to Open, for messages; after a commit under the first
  // free name, the name the file was given.
  const std::string& Path() const { return path_; }
  // Where the bytes go until Commit, for a library that writes itself.
  int Descriptor() const { return fd_; }
  // False for a FIFO or a terminal, which a writer cannot go back in.
  bool Seekable() const;
  // What the file holds so far (whoever writes it), 0 when it is not open.
  uint64_t Size() const;

  // Appends all of the bytes; returns a one-line error, empty on success.
  std::string Write(const void* data, size_t size);
  // Closes the file and puts it in place under its name. On an error nothing
  // new is left (and an earlier file of that name is as it was).
  std::string Commit();
  // Closes and removes what was written under the temporary name.
  void Discard();

 private:
  std::string Failure(const std::string& what, int error) const;
  std::string OpenTemporary();
  std::string CommitUnderFirstFreeName();

  OutputNaming naming_ = OutputNaming::kReplace;
  std::string path_;
  std::string target_;     // what the temporary is renamed over
  std::string temporary_;  // empty when written in place
  int fd_ = -1;
};

// Whether files can be made in the folder (it exists, and neither its mount
// nor its permissions forbid it): a temporary is made there and removed.
// Returns a one-line error, empty when they can.
std::string CheckOutputFolder(const std::string& folder);

// Writes the bytes as the whole of path, as one complete output.
std::string WriteOutputFile(const std::string& path, const void* data, size_t size);

}  // namespace host
