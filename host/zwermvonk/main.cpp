// zwermvonk: the demo.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/data_files.h"
#include "demo/fatal_error.h"
#include "host/files/printable_text.h"
#include "host/files/standard_output.h"
#include "host/signals/stop_signal.h"
#include "host/zwermvonk/data_folder.h"
#include "host/zwermvonk/demo_session.h"
#include "host/zwermvonk/options.h"
#include "platform/dos.h"

namespace {

// The demo ends with the DOS error code when its picture library cannot be opened.
bool IsPictureLibraryOpenFailure(int code) {
  return code == platform::kDosFileNotFound || code == platform::kDosPathNotFound ||
         code == platform::kDosAccessDenied;
}

}  // namespace

int main(int argc, char** argv) {
  host::InstallStopSignals();
  cli::Parsed<host::DemoOptions> parsed = host::ParseDemoOptions(argc, argv);
  if (auto reply = cli::ReplyBeforeRun(host::DemoProgram(), parsed)) {
    host::StandardOutput out;
    return out.Finish("zwermvonk", cli::Deliver(*reply, out.File(), stderr), cli::kExitUsage);
  }
  host::DemoOptions& options = parsed.options;
  std::vector<std::filesystem::path> searched;  // none when --data names the folder
  if (options.data_directory.empty()) {
    searched = host::DataFolderCandidates();
    options.data_directory = host::ChooseDataFolder(searched).string();
  } else if (std::string problem = host::DataFolderProblem(options.data_directory); !problem.empty()) {
    std::fprintf(stderr, "zwermvonk: %s\n", host::PrintableText(problem).c_str());
    return cli::kExitUsage;
  }
  // Music that is not there is said before the demo starts, with where it
  // was looked for; the demo's own report would name neither.
  if (std::string problem = host::DataFileProblem(options.data_directory, kModuleFileName, searched);
      !problem.empty()) {
    std::fprintf(stderr, "zwermvonk: %s\n", host::PrintableText(problem).c_str());
    return kExitModuleNotLoaded;  // as the demo's own for music that does not load
  }
  // The pictures' failure is the demo's own to report; where they were
  // looked for follows it.
  const std::string pictures_problem =
      host::DataFileProblem(options.data_directory, kPictureLibraryFileName, searched);
  const int code = host::RunDemoSession(options);
  if (!pictures_problem.empty() && IsPictureLibraryOpenFailure(code)) {
    std::fprintf(stderr, "zwermvonk: %s\n", host::PrintableText(pictures_problem).c_str());
  }
  return code;
}
