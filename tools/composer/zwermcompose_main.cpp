// zwermcompose SCORE OUT.mod  -- compile a score into a module.
// zwermcompose --dump MODULE  -- print a module's header and patterns as score text.

#include <iostream>
#include <string>
#include <vector>

#include "host/files/input_file.h"
#include "host/files/output_file.h"
#include "host/files/run_files.h"
#include "host/signals/stop_signal.h"
#include "player/song/module_format.h"
#include "tools/composer/composer.h"
#include "tools/composer/module_reader.h"
#include "tools/composer/options.h"

namespace {

using composer::kExitScoreFault;

// A score is text written by hand; the whole song's is some 20 KiB.
constexpr uint64_t kLargestScoreBytes = 16 << 20;

int Stopped(const std::string& left) {
  const int signal = host::StopSignal();
  std::cerr << "zwermcompose: stopped by " << host::SignalName(signal) << "; " << left << "\n";
  return host::SignalExitCode(signal);
}

int Dump(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (std::string error = host::ReadInputFile(path, {"module", kLargestModuleBytes}, &bytes);
      !error.empty()) {
    std::cerr << error << "\n";
    return kExitScoreFault;
  }
  std::string error;
  auto module = composer::ReadModule(bytes, &error);
  if (!module) {
    std::cerr << path << ": " << error << "\n";
    return kExitScoreFault;
  }
  std::cout << composer::FormatModule(*module);
  return 0;
}

int Compile(const std::string& score_path, const std::string& module_path) {
  host::RunFiles files;
  files.AddInput("the score", score_path);
  files.AddOutput("the module", module_path);
  if (std::string clash = files.Clash(); !clash.empty()) {
    std::cerr << "zwermcompose: " << clash << "\n";
    return cli::kExitUsage;
  }
  std::vector<uint8_t> bytes;
  if (std::string error = host::ReadInputFile(score_path, {"score", kLargestScoreBytes}, &bytes);
      !error.empty()) {
    std::cerr << error << "\n";
    return kExitScoreFault;
  }
  // Opened before the work, so a folder that cannot take it is found first;
  // it appears under its name only once complete.
  host::OutputFile out;
  if (std::string error = out.Open(module_path); !error.empty()) {
    if (host::StopSignal() != 0) return Stopped(module_path + " was not written");
    std::cerr << error << "\n";
    return kExitScoreFault;
  }
  const composer::CompileResult result =
      composer::CompileScore(std::string(bytes.begin(), bytes.end()), score_path);
  if (!result.ok()) {
    std::cerr << result.error << "\n";
    return kExitScoreFault;
  }
  if (host::StopSignal() != 0) return Stopped(module_path + " was not written");
  std::string error = out.Write(result.module.data(), result.module.size());
  if (error.empty()) error = out.Commit();
  if (!error.empty()) {
    std::cerr << error << "\n";
    return kExitScoreFault;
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
  if (options.dump) return Dump(options.input);
  return Compile(options.input, options.output);
}
