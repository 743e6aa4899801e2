// Every test binary runs with its own data and config folders, never the user's, also when it is
// started by hand rather than through CTest.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class TestHome : public ::testing::Environment {
 public:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("rescue-ar-test-home-" + std::to_string(getpid()));
    std::filesystem::create_directories(root_ / "data");
    std::filesystem::create_directories(root_ / "config");
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
#ifdef RESCUE_AR_TEST_RESOURCES
    setenv("RESCUE_AR_RESOURCES", RESCUE_AR_TEST_RESOURCES, 1);
#endif
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

 private:
  std::filesystem::path root_;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new TestHome);

}  // namespace
