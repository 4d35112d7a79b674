#pragma once
// A fresh stand-in PC per test, current for the test's lifetime, with the
// player's globals back at their start values.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/machine.h"
#include "player/player.h"

namespace player_test {

class MachineFixture : public ::testing::Test {
 protected:
  explicit MachineFixture(const platform::MachineProfile& profile = {})
      : machine_(std::make_unique<platform::Machine>(profile)), scope_(*machine_) {
    ResetPlayer();
  }
  ~MachineFixture() override {
    machine_->Bus().SetTrace(nullptr);
    ResetPlayer();  // the machine's heap goes with it
  }

  platform::Machine& machine() { return *machine_; }
  void StartTrace() {
    trace_.clear();
    machine_->Bus().SetTrace(&trace_);
  }
  const std::vector<platform::PortAccess>& trace() const { return trace_; }

 private:
  std::unique_ptr<platform::Machine> machine_;
  platform::MachineScope scope_;
  std::vector<platform::PortAccess> trace_;
};

}  // namespace player_test
