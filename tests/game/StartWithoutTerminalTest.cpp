// A game started from a desktop menu has no terminal: whatever keeps it from
// starting must reach the player in the window backend's message box, not
// only standard error, and it must not fall back to a text mode nobody can
// play.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Runner.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/InputSource.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"

namespace fs = std::filesystem;

namespace {

struct Shown {
  int boxes = 0;
  std::string heading;
  std::vector<std::string> errors;
};

// A window that never opens, started without a terminal; it keeps what it
// was asked to show.
class MenuStartedWindow : public engine::Platform, engine::Window, engine::FrameClock, engine::InputSource {
 public:
  explicit MenuStartedWindow(Shown* shown) : shown_(shown) {}
  const char* Name() const override { return "menu-started window"; }
  engine::Window& window() override { return *this; }
  engine::FrameClock& clock() override { return *this; }
  engine::InputSource& input() override { return *this; }
  engine::Viewport Measure() const override { return engine::Viewport::Fit(720, 1280); }
  void Present(const engine::DrawList&, const engine::Viewport&) override {}
  double Seconds() override { return 0; }
  void Poll(std::vector<engine::InputEvent>&) override {}
  bool Open(const engine::WindowSettings&, std::string* problem) override {
    *problem = "the display refused the window";
    return false;
  }
  bool HasTerminal() const override { return false; }
  void ShowStartErrors(const std::string&, const std::string& heading, const std::vector<std::string>& errors) override {
    ++shown_->boxes;
    shown_->heading = heading;
    shown_->errors = errors;
  }

 private:
  Shown* shown_;
};

class StartWithoutTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* shipped = std::getenv("MM_TEST_ASSETS");
    assets = fs::absolute(shipped ? shipped : "assets");
    std::string pattern = (fs::temp_directory_path() / "mm-menu-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  int Run(const fs::path& assetRoot) {
    std::vector<std::string> args = {"matchmaker", "--assets", assetRoot.string(), "--data-dir", (dir / "data").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    engine::Platform::Register([this] { return std::make_unique<MenuStartedWindow>(&shown); });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = engine::RunApp(int(argv.size()), argv.data(), engine::AppInfo{});
    err = testing::internal::GetCapturedStderr();
    out = testing::internal::GetCapturedStdout();
    engine::Platform::Unregister();
    return status;
  }

  fs::path assets, dir;
  Shown shown;
  std::string err, out;
};

TEST_F(StartWithoutTerminalTest, WhatKeepsTheGameFromStartingIsShownInTheBox) {
  fs::create_directories(dir / "empty");
  struct Case {
    const char* what;
    fs::path assetRoot;
    std::string heading;
    std::string error;  // part of the first error shown
  };
  const std::vector<Case> cases = {
      {"no asset folder", dir / "nowhere", "there is no asset folder at " + (dir / "nowhere").string(), ""},
      {"no main scene in it", dir / "empty", "the main scene 'Main' cannot be loaded:", "scenes/Main.scene.json"},
      {"no window, and no terminal to play in instead", assets,
       "the game cannot be shown: the display refused the window", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown = Shown{};
    EXPECT_EQ(Run(c.assetRoot), 1) << err;
    EXPECT_EQ(shown.boxes, 1);
    EXPECT_EQ(shown.heading, c.heading);
    if (!c.error.empty()) {
      ASSERT_FALSE(shown.errors.empty());
      EXPECT_NE(shown.errors.front().find(c.error), std::string::npos) << shown.errors.front();
    }
    // Standard error has it too, for a log; and no text mode started.
    EXPECT_NE(err.find(c.heading), std::string::npos) << err;
    EXPECT_EQ(out, "");
  }
}

}  // namespace
