// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// main() of the test programs that need a display: one Xvfb server for the
// whole run, started before the first test and stopped after the last.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "x_session.h"

namespace {

std::vector<std::function<void()>>& stop_actions() {
  static std::vector<std::function<void()>> actions;
  return actions;
}

class xvfb_environment : public ::testing::Environment {
 public:
  void SetUp() override { server_ = std::make_unique<xvfb_server>(); }
  void TearDown() override {
    auto& actions = stop_actions();
    while (!actions.empty()) {
      auto action = std::move(actions.back());
      actions.pop_back();
      action();
    }
    server_.reset();
  }

 private:
  std::unique_ptr<xvfb_server> server_;
};

}  // namespace

void before_server_stops(std::function<void()> action) { stop_actions().push_back(std::move(action)); }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new xvfb_environment);
  return RUN_ALL_TESTS();
}
