// zwermvonk: the demo.
#include <cstdio>

#include "host/files/printable_text.h"
#include "host/files/standard_output.h"
#include "host/signals/stop_signal.h"
#include "host/zwermvonk/data_folder.h"
#include "host/zwermvonk/demo_session.h"
#include "host/zwermvonk/options.h"

int main(int argc, char** argv) {
  host::InstallStopSignals();
  cli::Parsed<host::DemoOptions> parsed = host::ParseDemoOptions(argc, argv);
  if (auto reply = cli::ReplyBeforeRun(host::DemoProgram(), parsed)) {
    host::StandardOutput out;
    return out.Finish("zwermvonk", cli::Deliver(*reply, out.File(), stderr), cli::kExitUsage);
  }
  host::DemoOptions& options = parsed.options;
  if (options.data_directory.empty()) {
    options.data_directory = host::ChooseDataFolder(host::DataFolderCandidates()).string();
  } else if (std::string problem = host::DataFolderProblem(options.data_directory); !problem.empty()) {
    std::fprintf(stderr, "zwermvonk: %s\n", host::PrintableText(problem).c_str());
    return cli::kExitUsage;
  }
  return host::RunDemoSession(options);
}
