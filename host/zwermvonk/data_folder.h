#pragma once
// Where the demo finds kobaltje.mod and kobaltje.gfx. The demo itself opens
// them by their plain names in its current directory; the host only chooses
// which folder that is, so outputs still go where the program was started.

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// The folders to look in, in order: the current one (as an empty path, so the
// demo opens the plain names), the program's own, then the installed data
// folder relative to the program (bin/../share/zwermvonk).
std::vector<std::filesystem::path> DataFolderCandidates();

// The first candidate that holds both files; without one, the first candidate
// (DataFileProblem then says what is missing there).
std::filesystem::path ChooseDataFolder(const std::vector<std::filesystem::path>& candidates);

// Why a folder named with --data cannot be used (empty when it can).
std::string DataFolderProblem(const std::filesystem::path& folder);

// Why a data file in the folder chosen cannot be read (missing, no regular
// file, no access), said with where it was looked for and what to do:
// `searched` are the candidates looked through, none when --data named the
// folder. Empty when it can be read.
std::string DataFileProblem(const std::filesystem::path& chosen, const char* name,
                            const std::vector<std::filesystem::path>& searched);

}  // namespace host
