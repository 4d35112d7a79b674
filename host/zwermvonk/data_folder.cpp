#include "host/zwermvonk/data_folder.h"

#include <system_error>

#include "demo/data_files.h"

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

}  // namespace

std::vector<fs::path> DataFolderCandidates() {
  std::vector<fs::path> candidates{fs::path()};
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    candidates.push_back(program.parent_path());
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

std::string DataFolderProblem(const fs::path& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return {};
  return "--data " + folder.string() + ": " + (fs::exists(folder, error) ? "not a folder" : "no such folder");
}

}  // namespace host
