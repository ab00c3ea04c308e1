// Every test program runs with HOME and XDG_DATA_HOME pointed at a fresh,
// empty folder of its own, so no test can reach the player's real data
// folder, and the program fails if anything was written there: a test that
// forgot its own data directory shows up instead of touching a profile.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class PlayerFolderGuard : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mm-test-home-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_DATA_HOME", (fs::path(home_) / ".local" / "share").c_str(), 1);
  }

  void TearDown() override {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(home_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      ADD_FAILURE() << "a test wrote into the player's folder (HOME): " << it->path().string();
    fs::remove_all(home_, ec);
  }

 private:
  std::string home_;
};

const ::testing::Environment* const guard = ::testing::AddGlobalTestEnvironment(new PlayerFolderGuard);

}  // namespace
