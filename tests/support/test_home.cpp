// Every test binary runs with its own data and config folders, never the user's, also when it is
// started by hand rather than through CTest.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/sim/temp_folder.h"

namespace {

class TestHome : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = std::make_unique<platform::TempFolder>("test-home");
    std::filesystem::create_directories(*home_ / "data");
    std::filesystem::create_directories(*home_ / "config");
    setenv("XDG_DATA_HOME", (*home_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (*home_ / "config").c_str(), 1);
#ifdef RESCUE_AR_TEST_RESOURCES
    setenv("RESCUE_AR_RESOURCES", RESCUE_AR_TEST_RESOURCES, 1);
#endif
  }
  void TearDown() override { home_.reset(); }

 private:
  std::unique_ptr<platform::TempFolder> home_;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new TestHome);

}  // namespace
