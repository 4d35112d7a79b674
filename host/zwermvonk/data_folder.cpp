/*
 * Chooses the folder the data files are read from and words what is wrong with it. The candidates
 * are listed in order of preference, and the first that holds every data file wins.
 * DataFileProblem takes the same list again to tell where was looked, so its wording depends on
 * that order.
 */
#include "host/zwermvonk/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <system_error>

#include "demo/data_files.h"
#include "host/files/input_file.h"

namespace host {
namespace {

namespace fs = std::filesystem;

bool HoldsDataFiles(const fs::path& folder) {
  for (const char* name : kDataFileNames) {
    std::error_code error;
    if (!fs::is_regular_file(folder / name, error)) return false;
  }
  return true;
}

// A folder as a message names it; the empty path is the current folder.
std::string FullPath(const fs::path& folder) {
  std::error_code error;
  const fs::path full = folder.empty() ? fs::current_path(error) : fs::absolute(folder, error);
  return full.lexically_normal().string();
}

}  // namespace

std::vector<fs::path> DataFolderCandidates() {
  std::vector<fs::path> candidates{fs::path()};
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    candidates.push_back(program.parent_path());
    // Resolved by the text alone: /opt/bin with ../share becomes /opt/share, without asking the
    // file system.
    candidates.push_back((program.parent_path() / ZV_DATA_FROM_PROGRAM).lexically_normal());
  }
  return candidates;
}

fs::path ChooseDataFolder(const std::vector<fs::path>& candidates) {
  for (const fs::path& folder : candidates) {
    if (HoldsDataFiles(folder)) return folder;
  }
  return candidates.empty() ? fs::path() : candidates.front();
}

std::string DataFileProblem(const fs::path& chosen, const char* name, const std::vector<fs::path>& searched) {
  const fs::path path = chosen / name;
  struct stat info {};
  std::string why;
  // The checks go from existence to kind to access, so the first reason found is the most basic
  // one. Each errno is read before another call can change it.
  if (stat(path.c_str(), &info) != 0) {
    why = std::strerror(errno);
  } else if (std::string kind = NotAFileKind(info.st_mode); !kind.empty()) {
    why = kind + ", not a file";
  } else if (access(path.c_str(), R_OK) != 0) {
    why = std::strerror(errno);
  } else {
    return {};
  }
  const std::string where = FullPath(chosen);
  if (searched.empty()) {
    return path.string() + ": " + why + " (--data " + chosen.string() + " names the folder it is read from)";
  }
  // In the order DataFolderCandidates lists them; a candidate beyond these three is shown by its
  // path alone.
  const char* kinds[] = {"the current one", "the program's", "the installed data folder"};
  std::string folders;
  for (size_t i = 0; i < searched.size(); ++i) {
    const std::string folder = FullPath(searched[i]);
    folders += std::string(i == 0                     ? ""
                           : i + 1 == searched.size() ? " and "
                                                      : ", ") +
               (i < std::size(kinds) ? kinds[i] : "") + " (" + folder + ")";
  }
  return std::string(name) + " in " + where + ": " + why +
         "; no folder searched holds both data files: " + folders + ". Run the demo where " +
         kDataFileNames[0] + " and " + kDataFileNames[1] + " are, or name their folder with --data DIR";
}

std::string DataFolderProblem(const fs::path& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return {};
  // Reached only when it is no directory, so a path that exists is something else, such as a file.
  return "--data " + folder.string() + ": " + (fs::exists(folder, error) ? "not a folder" : "no such folder");
}

}  // namespace host
