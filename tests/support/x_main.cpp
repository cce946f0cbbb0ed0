// main() of the test programs that need a display: one Xvfb server for the
// whole run, started before the first test and stopped after the last.
#include <gtest/gtest.h>

#include <memory>

#include "x_session.h"

namespace {

class xvfb_environment : public ::testing::Environment {
 public:
  void SetUp() override { server_ = std::make_unique<xvfb_server>(); }
  void TearDown() override { server_.reset(); }

 private:
  std::unique_ptr<xvfb_server> server_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new xvfb_environment);
  return RUN_ALL_TESTS();
}
