#pragma once
// A fresh stand-in PC per test, with the system on it at its start state for
// the test's lifetime.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "system/system_scope.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace player_test {

class MachineFixture : public ::testing::Test {
 protected:
  explicit MachineFixture(const platform::MachineProfile& profile = {})
      : machine_(std::make_unique<platform::Machine>(profile)), scope_(*machine_) {}
  ~MachineFixture() override { machine_->Bus().SetTrace(nullptr); }

  platform::Machine& machine() { return *machine_; }
  void StartTrace() {
    trace_.clear();
    machine_->Bus().SetTrace(&trace_);
  }
  const std::vector<platform::PortAccess>& trace() const { return trace_; }
  // Writes the bytes as name in the test's own folder and returns the folder.
  std::string WriteInFolder(const std::string& name, const std::vector<uint8_t>& bytes) {
    test_support::WriteBytes(folder_ / name, bytes);
    return folder_.path().string();
  }

 private:
  const test_support::TestFolder folder_;
  std::unique_ptr<platform::Machine> machine_;
  SystemScope scope_;
  std::vector<platform::PortAccess> trace_;
};

}  // namespace player_test
