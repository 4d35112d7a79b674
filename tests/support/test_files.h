#pragma once
// Whole files as tests read and write them, and what a folder holds.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// The file's bytes, empty when it cannot be read.
std::string ReadText(const std::filesystem::path& path);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// True once a temporary of the output `name` in folder (see OutputFile)
// holds more than min_bytes: the program is well into writing it.
bool WritingUnderTemporaryName(const std::filesystem::path& folder, const std::string& name,
                               uintmax_t min_bytes);

// The names in folder, sorted and separated by spaces (to see that no
// temporary was left behind).
std::string FolderListing(const std::filesystem::path& folder);

}  // namespace test_support
