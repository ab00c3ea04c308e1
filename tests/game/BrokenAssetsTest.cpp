// The game started on a copy of its assets with one file broken: never a
// crash; where the game cannot be played, exit 1 with the file named. Each
// case starts twice: headless, and beside a window on a platform with
// threads, where the main scene loads on one while the window opens and the
// pictures decode on others.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Runner.h"
#include "engine/core/Log.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/InputSource.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& file, const std::string& bytes) {
  fs::remove(file);
  std::ofstream(file, std::ios::binary) << bytes;
}

// For its scope, the superuser's power to read any file is put aside (kept
// in the permitted set, so it comes back), so an unreadable file is one for
// the game wherever the tests run. For anyone else it changes nothing.
class WithoutReadOverride {
 public:
  WithoutReadOverride() {
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
    lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~WithoutReadOverride() {
    if (lowered_) syscall(SYS_capset, &header_, saved_);
  }
  WithoutReadOverride(const WithoutReadOverride&) = delete;
  WithoutReadOverride& operator=(const WithoutReadOverride&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool lowered_ = false;
};

// A window that opens at once (and shows nothing), with a thread for each
// piece of work handed to it.
class ThreadedWindow : public engine::Platform, engine::Window, engine::FrameClock, engine::InputSource {
 public:
  const char* Name() const override { return "test window"; }
  engine::Window& window() override { return *this; }
  engine::FrameClock& clock() override { return *this; }
  engine::InputSource& input() override { return *this; }
  bool Open(const engine::WindowSettings&, std::string*) override { return true; }
  engine::Viewport Measure() const override { return engine::Viewport::Fit(720, 1280); }
  void Present(const engine::DrawList&, const engine::Viewport&) override {}
  double Seconds() override { return now_ += 1.0 / 60; }  // a frame's time each time it is asked
  void Poll(std::vector<engine::InputEvent>&) override {}
  engine::ThreadStarter Threads() const override {
    return [](std::function<void()> work) -> engine::ThreadJoin {
      auto thread = std::make_shared<std::jthread>(std::move(work));
      return [thread] { thread->join(); };
    };
  }

 private:
  double now_ = 0;
};

// A copy of the staged assets as a tree of links, so a case replaces just
// the one file it breaks.
class BrokenAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* shipped = std::getenv("MM_TEST_ASSETS");
    source = fs::absolute(shipped ? shipped : "assets");
    std::string pattern = (fs::temp_directory_path() / "mm-broken-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }

  fs::path FreshCopy() {
    const fs::path root = dir / ("assets" + std::to_string(++copies));
    for (auto& entry : fs::recursive_directory_iterator(source)) {
      const fs::path target = root / fs::relative(entry.path(), source);
      if (entry.is_directory()) fs::create_directories(target);
      else fs::create_symlink(entry.path(), target);
    }
    return root;
  }

  // Runs the game on those assets, headless or in a test window: a frame
  // or two, or a start error. The threads the window hands out are started
  // as a player (they take the capabilities of the thread that starts them).
  int Run(const fs::path& assets, bool window) {
    std::vector<std::string> args = {"matchmaker", "--assets", assets.string(), "--data-dir", (dir / "data").string()};
    if (window) {
      std::ofstream(dir / "short.script") << "wait 0.02\n";
      args.insert(args.end(), {"--script", (dir / "short.script").string()});
      engine::Platform::Register([] { return std::make_unique<ThreadedWindow>(); });
    } else {
      args.push_back("--headless");
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    engine::AppInfo app;
    WithoutReadOverride asAPlayer;
    testing::internal::CaptureStderr();
    int status = engine::RunApp(int(argv.size()), argv.data(), app);
    err = testing::internal::GetCapturedStderr();
    engine::Platform::Unregister();
    return status;
  }

  fs::path source, dir;
  int copies = 0;
  std::string err;
};

TEST_F(BrokenAssetsTest, NoCrashExitOneWhereTheGameCannotRunAndTheFileNamed) {
  const std::string ui = ReadAll(source / "Sprites/ui.png");
  const std::string font = ReadAll(source / "fonts/DejaVuSans.ttf");
  std::string atlas = ReadAll(source / "Sprites/ui.atlas.json");
  const std::string firstRect = "\"rect\": [";
  ASSERT_NE(atlas.find(firstRect), std::string::npos);
  std::string wideAtlas = atlas;
  const size_t rect = wideAtlas.find(firstRect);
  wideAtlas.replace(rect, wideAtlas.find(']', rect) + 1 - rect, firstRect + "4000, 0, 8, 8]");
  std::string sound;
  for (auto& entry : fs::directory_iterator(source / "audio"))
    if (entry.path().stem() == "sfx_success") sound = "audio/" + entry.path().filename().string();
  ASSERT_FALSE(sound.empty());
  std::string tooShort = ReadAll(source / "scenes/Main.scene.json");
  const std::string days = "\"endGameDay\": 30";
  ASSERT_NE(tooShort.find(days), std::string::npos);
  tooShort.replace(tooShort.find(days), days.size(), "\"endGameDay\": 0");

  struct Case {
    const char* what;
    std::string file;  // relative to the asset root
    std::function<void(const fs::path&)> breakIt;
    int status;
    std::vector<std::string> told;  // parts of standard error
  };
  auto replaceWith = [](std::string bytes) { return [bytes](const fs::path& f) { WriteAll(f, bytes); }; };
  auto remove = [](const fs::path& f) { fs::remove(f); };
  const std::vector<Case> cases = {
      {"a text file as the font", "fonts/DejaVuSans.ttf", replaceWith("This is a text file, not the font it should be.\n"), 1,
       {"fonts/DejaVuSans.ttf: not a TrueType font"}},
      {"the first 12 bytes of the font", "fonts/DejaVuSans.ttf", replaceWith(font.substr(0, 12)), 1,
       {"fonts/DejaVuSans.ttf: its table directory lists"}},
      {"no font", "fonts/DejaVuSans-Bold.ttf", remove, 1, {"fonts/DejaVuSans-Bold.ttf: no such file"}},
      {"a directory for a template", "templates/PopupUIPanel.template.json",
       [](const fs::path& f) { fs::remove(f), fs::create_directory(f); }, 1,
       {"templates/PopupUIPanel.template.json: is a directory, not a file"}},
      {"a broken template", "templates/PopupUIPanel.template.json", replaceWith("{\"name\": "), 1,
       {"templates/PopupUIPanel.template.json: not valid JSON", "PopupUIPanel"}},
      {"a missing template", "templates/StartGameUIPanel.template.json", remove, 1,
       {"templateNameList names 'StartGameUIPanel', but no template named 'StartGameUIPanel'"}},
      {"a missing pool item", "templates/ClientItem.template.json", remove, 1, {"'ClientItem'"}},
      {"an unreadable atlas", "Sprites/ui.atlas.json",
       [&](const fs::path& f) { WriteAll(f, atlas), fs::permissions(f, fs::perms::none); }, 1,
       {"Sprites/ui.atlas.json: cannot be read: Permission denied"}},
      {"the UI atlas missing", "Sprites/ui.atlas.json", remove, 1,
       {"'Sprites/ui' is a picture without an atlas, so it has no sprite"}},
      {"the UI sheet cut short", "Sprites/ui.png", replaceWith(ui.substr(0, ui.size() / 2)), 1,
       {"Sprites/ui.png: cut short"}},
      {"a sprite outside its sheet", "Sprites/ui.atlas.json", replaceWith(wideAtlas), 1,
       {"Sprites/ui.atlas.json: sprite '", "lies outside the 1024 x 976 picture"}},
      {"a sound cut short", sound, replaceWith(ReadAll(source / sound).substr(0, 100)), 1, {sound}},
      {"a name list missing", "Data/surnames.txt", remove, 1,
       {"NameLibrary: the name list 'Data/surnames' is missing"}},
      {"a tuning value out of range", "scenes/Main.scene.json", replaceWith(tooShort), 1,
       {"scenes/Main.scene.json: Game: DayManager.endGameDay: 0 is outside the range 1 to 365"}},
      {"the main scene missing", "scenes/Main.scene.json", remove, 1,
       {"the main scene 'Main' cannot be loaded", "scenes/Main.scene.json: no such file"}},
      {"a link loop beside the templates", "templates/Loop.template.json",
       [](const fs::path& f) { fs::create_symlink(f.filename(), f); }, 0, {}},
      {"a directory link back to the root", "again", [](const fs::path& f) { fs::create_directory_symlink(".", f); },
       0, {}},
  };
  for (const Case& c : cases) {
    const fs::path assets = FreshCopy();
    c.breakIt(assets / c.file);
    for (bool window : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (window ? ", beside a window" : ", headless"));
      EXPECT_EQ(Run(assets, window), c.status) << err;
      for (const std::string& part : c.told) EXPECT_NE(err.find(part), std::string::npos) << part << "\nin:\n" << err;
      if (c.status == 1) { EXPECT_EQ(err.find("info: scene Main loaded"), std::string::npos) << err; }
    }
  }
}

}  // namespace
