/*
 * Reads and writes whole files in binary mode, so bytes pass unchanged, and inspects the entries
 * directly inside a folder, without descending into subfolders.
 */
#include "tests/support/test_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace test_support {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A missing file and an empty one both give an empty string, so a test that must tell them apart
  // has to check for existence.
  text << in.rdbuf();
  return text.str();
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  const std::string text = ReadText(path);
  return {text.begin(), text.end()};
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  // Opening truncates, so earlier content is replaced.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool WritingUnderTemporaryName(const std::filesystem::path& folder, const std::string& name,
                               uintmax_t min_bytes) {
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
    std::error_code error;
    // For name "a.avi" an entry ".a.avi.x1" matches, but "a.avi" itself does not. The size must
    // exceed min_bytes: exactly that many is not enough.
    if (entry.path().filename().string().starts_with("." + name) && entry.file_size(error) > min_bytes) {
      return true;
    }
  }
  return false;
}

std::string FolderListing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting lets a test compare with a fixed string such as "a b".
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += (listing.empty() ? "" : " ") + name;
  return listing;
}

}  // namespace test_support
