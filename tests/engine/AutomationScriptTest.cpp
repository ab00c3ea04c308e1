/*
 * Runs the whole program headless on small scripts and checks its exit status and what it prints.
 * Each test gets a temporary folder with a menu scene and the fonts; Run writes the script there
 * and RunWith calls RunApp in this same process with stdout and stderr captured. Every run loads
 * the menu afresh, so its welcome text is hidden until the Start button is clicked, and a script
 * ending in "expect Welcome" turns a click that worked into status 0 and a missed one into 1. Bad
 * options give status 2.
 */
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/AutomationScript.h"
#include "engine/app/Runner.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

// A title menu: a heading and a Start button that swaps the heading for a
// welcome text; a Quit button that ends the program.
constexpr const char* kMenu = R"({
  "name": "TestMenu",
  "components": [{"type": "engine.RectTransform", "fields": {"stretch": true}}],
  "children": [
    {"name": "Title", "components": [
      {"type": "engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                                   "sizeDelta": [0, 120], "anchoredPosition": [0, 100]}},
      {"type": "engine.Text", "fields": {"text": "Matchmaker", "fontSize": 88}}]},
    {"name": "Start", "components": [
      {"type": "engine.RectTransform", "fields": {"sizeDelta": [400, 96], "anchoredPosition": [0, 200]}},
      {"type": "engine.Image", "fields": {"color": "#E8506E", "cornerRadius": 24}},
      {"type": "engine.Button", "fields": {"onClick": [
        {"call": "SceneObject.SetActive", "target": {"ref": "Title"}, "argument": false},
        {"call": "SceneObject.SetActive", "target": {"ref": "Welcome"}, "argument": true}]}}],
     "children": [{"name": "Label", "components": [
       {"type": "engine.RectTransform", "fields": {"stretch": true}},
       {"type": "engine.Text", "fields": {"text": "Start", "alignment": "MiddleCenter"}}]}]},
    {"name": "Quit", "components": [
      {"type": "engine.RectTransform", "fields": {"sizeDelta": [400, 96], "anchoredPosition": [0, 320]}},
      {"type": "engine.Image"},
      {"type": "engine.Button", "fields": {"onClick": [{"call": "Application.Quit"}]}}]},
    {"name": "Welcome", "active": false, "components": [
      {"type": "engine.RectTransform", "fields": {"sizeDelta": [600, 200]}},
      {"type": "engine.Text", "fields": {"text": "Welcome\tin\nthe agency"}}]}]
})";

// Holds the temporary folder and the output of the latest run. A second Run in a test replaces out
// and err, so check them before running again.
class AutomationScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mm-script-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and pattern holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Write("assets/scenes/Menu.scene.json", R"({"roots": [{"name": "UIRoot", "children": [{"template": "TestMenu"}]}]})");
    Write("assets/ui/TestMenu.template.json", kMenu);
    // The game cannot start without its font.
    const char* shipped = std::getenv("MM_TEST_ASSETS");
    // copy_file does not create missing folders, so the target folder has to exist before the
    // fonts are copied.
    fs::create_directories(fs::path(dir) / "assets/fonts");
    for (const char* font : {"fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf"})
      fs::copy_file(fs::path(shipped ? shipped : "assets") / font, fs::path(dir) / "assets" / font);
    engine::Log::SetEcho(true);
  }
  void TearDown() override {
    // With an error code remove_all reports a failure instead of throwing, so leftovers in the
    // temporary folder do not fail a test.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Takes a path relative to the test's folder, creates the folders above it and replaces an
  // existing file.
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((fs::path(dir) / rel).parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is in the
    // file before the program reads it.
    std::ofstream(fs::path(dir) / rel) << text;
  }
  // Runs the program headless on the test's assets with these further
  // options; fills out and err.
  int RunWith(std::vector<std::string> options) {
    std::vector<std::string> args = {"test", "--headless", "--assets", dir + "/assets"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not grow or change from here
    // until RunApp has returned.
    for (auto& a : args) argv.push_back(a.data());
    engine::AppInfo app;
    app.program = "test";
    app.mainScene = "Menu";
    // Capturing starts just before the run and ends right after it, so out and err hold only what
    // this run printed.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = engine::RunApp(int(argv.size()), argv.data(), app);
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    return status;
  }
  // Runs the program on a script; fills out and err.
  int Run(const std::string& script) {
    // The script has the same name in each run, which is why the expected messages begin with
    // "script.txt:" and a line number.
    Write("script.txt", script);
    // The data folder lies inside the temporary one, so TearDown removes it along with the rest.
    return RunWith({"--data-dir", dir + "/data", "--script", dir + "/script.txt"});
  }
  std::string dir, out, err;
};

TEST_F(AutomationScriptTest, AScriptClicksThroughTheMenuPrintsTheScreenAndEndsWithZero) {
  // The comment line, the empty line and the spaces after "screen" must all be accepted without
  // effect.
  int status = Run(
      "# the title first\n"
      "screen\n"
      "click Start\n"
      "\n"
      "screen   \n"
      "expect the agency\n"
      "wait 0.5\n");
  EXPECT_EQ(status, 0) << err;
  // Quit has no text and so is not listed. After the click the title is gone and the welcome text
  // appears, its tab and line break written as escapes so that each text keeps to one line.
  EXPECT_EQ(out,
            "screen:\n"
            "text: UIRoot/TestMenu/Title: Matchmaker\n"
            "text: UIRoot/TestMenu/Start/Label: Start\n"
            "screen:\n"
            "text: UIRoot/TestMenu/Start/Label: Start\n"
            "text: UIRoot/TestMenu/Welcome: Welcome\\tin\\nthe agency\n");
}

TEST_F(AutomationScriptTest, ButtonsAreFoundByPathByNameAndTapsGoThroughRouting) {
  EXPECT_EQ(Run("click @UIRoot/TestMenu/Start\nexpect Welcome\n"), 0) << err;
  // A try-click that finds no button is passed over, while a plain click on the same label would
  // end the script with 1.
  EXPECT_EQ(Run("try-click Credits\ntry-click @UIRoot/Nothing\nclick Start\nexpect Welcome\n"), 0) << err;
  // The button's centre is at (360, 640 + 200).
  EXPECT_EQ(Run("tap 360 840\nexpect Welcome\n"), 0) << err;
  // Nothing clickable lies at this point. The tap itself is no error; the script fails because the
  // welcome text is still hidden.
  EXPECT_EQ(Run("tap 10 10\nexpect Welcome\n"), 1);
}

// tap @PATH takes a point of an element by fractions of its rectangle;
// drag moves a pressed finger, so a press dragged off a button never clicks.
TEST_F(AutomationScriptTest, TapsAtAPointOfAnElementAndDragsLikeAFinger) {
  struct Case {
    const char* script;
    bool clicked;
  };
  // Fractions count across the button's 400 by 96 rectangle: 0.95 gives x = 160 + 380 = 540, which
  // is inside, and 1.2 gives 640, beyond the right edge at 560. A drag clicks if it is released on
  // the button, as at 520, but not at y = 1200, below the edge at 888. One of no length and no
  // duration still counts as a click.
  const Case cases[] = {
      {"tap @UIRoot/TestMenu/Start\n", true},
      {"tap @UIRoot/TestMenu/Start 0.95 0.1\n", true},
      {"tap @UIRoot/TestMenu/Start 1.2 0.5\n", false},
      // The button spans 160..560 across and 792..888 down.
      {"drag 200 840 520 840 0.2\n", true},
      {"drag 360 840 360 1200 0.2\n", false},
      {"drag 360 840 360 840 0\n", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(std::string(c.script) + "expect Welcome\n"), c.clicked ? 0 : 1) << c.script << err;
  }
}

TEST_F(AutomationScriptTest, FailuresNameTheLineAndWhatFailedAndEndWithOne) {
  struct Case {
    std::string script;
    std::string message;
  };
  const Case cases[] = {
      {"screen\nclick Credits\n", "script.txt:2: click Credits: no visible, interactable button labelled or named 'Credits'"},
      {"click @UIRoot/TestMenu/Nope\n", "script.txt:1: click @UIRoot/TestMenu/Nope: no object at 'UIRoot/TestMenu/Nope'"},
      {"click @UIRoot/TestMenu/Title\n", "'UIRoot/TestMenu/Title' has no button"},
      {"click @UIRoot/TestMenu/Welcome\n", "has no button"},
      {"expect Goodbye\n", "script.txt:1: expect Goodbye: no visible text contains 'Goodbye'"},
      {"\n\nclik Start\n", "script.txt:3: unknown command 'clik'"},
      {"tap 10\n", "script.txt:1: tap needs two numbers"},
      {"wait soon\n", "script.txt:1: wait needs seconds"},
      {"tap @\n", "script.txt:1: tap @PATH takes a path"},
      {"tap @UIRoot/TestMenu/Start 0.5\n", "script.txt:1: tap @PATH takes a path and, if anything, two fractions"},
      {"tap @UIRoot/TestMenu/Nope\n", "no object at 'UIRoot/TestMenu/Nope'"},
      {"tap @UIRoot/TestMenu/Welcome 0 0\n", "the object at 'UIRoot/TestMenu/Welcome' is not visible"},
      {"drag 1 2 3 4\n", "script.txt:1: drag needs X1 Y1 X2 Y2 SECONDS"},
      {"drag 1 2 3 4 -1\n", "drag needs X1 Y1 X2 Y2 SECONDS (seconds 0 or more)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.script), 1) << c.script;
    // Looks for the message anywhere in stderr, since the temporary folder's name differs from run
    // to run.
    EXPECT_NE(err.find(c.message), std::string::npos) << c.script << "\nstderr was:\n" << err;
  }
}

TEST_F(AutomationScriptTest, QuittingEndsTheScriptWithZeroUnlessAnExpectIsLeft) {
  // The click left over after quitting is dropped without failing the script.
  EXPECT_EQ(Run("click Quit\nclick Start\n"), 0) << err;
  // An expect that was not reached is a check that was not made, so the status must be 1 although
  // quitting itself is fine.
  EXPECT_EQ(Run("click Quit\nwait 1\nexpect never reached\n"), 1);
  EXPECT_NE(err.find("script.txt:3: expect never reached: the game quit (after line 1) before this could be checked"),
            std::string::npos)
      << err;
}

TEST_F(AutomationScriptTest, ASignalEndsARunningScriptThroughTheQuitRequest) {
  // Sent while the script waits: the wait ends at the next frame, not
  // after its thousand seconds, and a script cut short is not a success.
  std::thread sender([] {
    // The delay gives the program time to start and reach its wait. The signal goes to this test
    // process, because RunApp runs inside it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(getpid(), SIGTERM);
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run("wait 1000\nscreen\n"), 1);
  // A thread must be joined before its object is destroyed, or the whole test program is
  // terminated.
  sender.join();
  // A wide limit for slow machines, yet far below the thousand seconds the script asks for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_NE(err.find("script.txt: stopped by SIGTERM before the script ended"), std::string::npos) << err;
}

TEST_F(AutomationScriptTest, ADataDirThatIsAFileIsRefusedWithTwo) {
  Write("data-file", "not a folder");
  // Calls RunWith because Run would pass a usable data folder of its own.
  EXPECT_EQ(RunWith({"--data-dir", dir + "/data-file"}), 2);
  EXPECT_NE(err.find("test: --data-dir " + dir + "/data-file is not a directory"), std::string::npos) << err;
}

TEST_F(AutomationScriptTest, ScriptsThatAreNotPlainTextFilesAreNamedAsSuch) {
  // The second script needs its length of 15 spelled out, since a string built from the bare
  // literal would stop at the NUL. That byte follows "wa" on the second line, hence column 3.
  struct Case {
    std::string script;
    std::string message;
  } cases[] = {
      {"\xEF\xBB\xBFscreen\n", "script.txt:1: the script starts with a UTF-8 byte-order mark (bytes EF BB BF)"},
      {std::string("screen\nwa\0it 1\n", 15), "script.txt:2: a NUL byte at column 3; a script is plain text"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.script), 1);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
  // A folder exists but cannot be read as a script, so its message must differ from the one for a
  // missing file.
  fs::create_directories(dir + "/folder");
  EXPECT_EQ(RunWith({"--script", dir + "/folder"}), 1);
  EXPECT_NE(err.find("cannot read the script " + dir + "/folder: is a directory, not a file"), std::string::npos) << err;
}

// A script that cannot be read ends with 1, like one that fails, and not with the 2 of a refused
// data folder.
TEST_F(AutomationScriptTest, AMissingScriptFileIsAnError) {
  EXPECT_EQ(RunWith({"--script", dir + "/none.txt"}), 1);
  EXPECT_NE(err.find("cannot read the script " + dir + "/none.txt: no such file"), std::string::npos) << err;
}

}  // namespace
