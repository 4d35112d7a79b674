// zwermcompose SCORE OUT.mod          -- compile a score into a module.
// zwermcompose --dump MODULE OUTDIR   -- write a module as a score and WAV samples that compile back to it.

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "host/files/input_file.h"
#include "host/files/output_file.h"
#include "host/files/printable_text.h"
#include "host/files/run_files.h"
#include "host/signals/stop_signal.h"
#include "player/song/module_format.h"
#include "tools/composer/composer.h"
#include "tools/composer/module_dump.h"
#include "tools/composer/options.h"
#include "tools/composer/score.h"
#include "tools/composer/sound_files.h"

namespace {

namespace fs = std::filesystem;
using composer::kExitScoreFault;

// A score is text written by hand; the whole song's is some 20 KiB.
constexpr uint64_t kLargestScoreBytes = 16 << 20;

// What went wrong outside the score itself, under the program's name; a
// fault in the score is given as file:line:column instead, as compilers do.
int Failed(const std::string& message) {
  std::cerr << "zwermcompose: " << host::PrintableText(message) << "\n";
  return kExitScoreFault;
}

int Stopped(const std::string& left) {
  const int signal = host::StopSignal();
  std::cerr << "zwermcompose: stopped by " << host::SignalName(signal) << "; " << host::PrintableText(left)
            << "\n";
  return host::SignalExitCode(signal);
}

// The dump goes into a folder of its own, so it never replaces a file.
std::string PrepareFolder(const fs::path& folder) {
  std::error_code error;
  if (fs::exists(folder, error)) {
    if (!fs::is_directory(folder, error)) return folder.string() + ": is not a folder";
    if (!fs::is_empty(folder, error)) return folder.string() + ": is not empty; give a new or empty folder";
    return {};
  }
  if (!fs::create_directories(folder, error)) {
    return folder.string() + ": cannot be made (" + error.message() + ")";
  }
  return {};
}

int Dump(const std::string& module_path, const fs::path& folder) {
  std::vector<uint8_t> bytes;
  if (std::string error = host::ReadInputFile(module_path, {"module", kLargestModuleBytes}, &bytes);
      !error.empty()) {
    return Failed(error);
  }
  const composer::ModuleDump dump = composer::DumpModule(bytes);
  if (!dump.error.empty()) {
    return Failed(module_path + ": " + dump.error);
  }
  if (std::string error = PrepareFolder(folder); !error.empty()) {
    return Failed(error);
  }
  // Every file appears whole under its name; a failure or a stop takes back those written.
  std::vector<fs::path> written;
  auto take_back = [&] {
    std::error_code ignored;
    for (const fs::path& path : written) fs::remove(path, ignored);
  };
  for (const composer::DumpedSample& sample : dump.samples) {
    if (host::StopSignal() != 0) break;
    const fs::path path = folder / sample.file_name;
    if (std::string error = composer::WriteSampleWav(path, sample.sample, composer::kDefaultSampleRate);
        !error.empty()) {
      take_back();
      return Failed(error);
    }
    written.push_back(path);
  }
  const std::string stem = fs::path(module_path).stem().string();
  const fs::path score = folder / ((stem.empty() ? "song" : stem) + ".score");
  if (host::StopSignal() == 0) {
    if (std::string error = host::WriteOutputFile(score, dump.score.data(), dump.score.size());
        !error.empty()) {
      take_back();
      return Failed(error);
    }
    written.push_back(score);
  }
  if (host::StopSignal() != 0) {
    take_back();
    return Stopped("the dump was not written");
  }
  return 0;
}

int Compile(const std::string& score_path, const std::string& module_path) {
  host::RunFiles files;
  files.AddInput("the score", score_path);
  files.AddOutput("the module", module_path);
  if (std::string clash = files.Clash(); !clash.empty()) {
    std::cerr << "zwermcompose: " << host::PrintableText(clash) << "\n";
    return cli::kExitUsage;
  }
  std::vector<uint8_t> bytes;
  if (std::string error = host::ReadInputFile(score_path, {"score", kLargestScoreBytes}, &bytes);
      !error.empty()) {
    return Failed(error);
  }
  // Opened before the work, so a folder that cannot take it is found first;
  // it appears under its name only once complete.
  host::OutputFile out;
  if (std::string error = out.Open(module_path); !error.empty()) {
    if (host::StopSignal() != 0) return Stopped(module_path + " was not written");
    return Failed(error);
  }
  // Sound files named in the score are read from the score's folder, wherever this runs.
  const composer::CompileResult result =
      composer::CompileScore(std::string(bytes.begin(), bytes.end()), score_path,
                             composer::FolderSoundReader(fs::path(score_path).parent_path()));
  if (!result.ok()) {
    // It quotes the score's own words.
    std::cerr << host::PrintableText(result.error) << "\n";
    return kExitScoreFault;
  }
  if (host::StopSignal() != 0) return Stopped(module_path + " was not written");
  std::string error = out.Write(result.module.data(), result.module.size());
  if (error.empty()) error = out.Commit();
  if (!error.empty()) {
    return Failed(error);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  host::InstallStopSignals();
  const cli::Parsed<composer::ComposeOptions> parsed = composer::ParseComposeOptions(argc, argv);
  if (auto reply = cli::ReplyBeforeRun(composer::ComposeProgram(), parsed)) {
    return cli::Deliver(*reply, stdout, stderr);
  }
  const composer::ComposeOptions& options = parsed.options;
  if (options.dump) return Dump(options.input, options.output);
  return Compile(options.input, options.output);
}
