// Every way a run of the real program ends in order saves what the player
// did: each stop signal (TERM, INT, HUP, PIPE), sent to a windowed run (the
// SDL backend with SDL's dummy video and audio drivers), to a scripted
// headless one and to a windowed one with no script, and a standard output
// whose reader went away. The player has just set the music to 25% in the
// settings, which are saved when the card closes or the program quits:
// only the quit can have saved it. A window goes from sight before that
// save, as a closed window does.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvane/core/ProfileFileFormat.h"
#include "korvane/presentation/SettingsData.h"
#include "korvane/presentation/SettingsManager.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(90);  // a sanitizer build on a busy machine

std::string Assets() {
  const char* dir = std::getenv("MM_TEST_ASSETS");
  return dir ? dir : "assets";
}

struct Signal {
  int number;
  const char* name;
};
const Signal kSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}, {SIGPIPE, "SIGPIPE"}};

// The settings opened from the title and the music set to a quarter; then
// the run waits, the card still open, to be ended from outside.
constexpr const char* kSetVolume =
    "wait 1\n"
    "click Settings\n"
    "wait 0.5\n"
    "tap @UIRoot/SettingsUIPanel/card/musicSlider/track 0.25 0.5\n"
    "wait 0.2\n"
    "expect 25%\n"
    "screen\n";

// One run of the game, its standard output a pipe read here and its
// standard error a file.
class Game {
 public:
  Game(const std::vector<std::string>& args, bool window, const fs::path& log) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err >= 0) dup2(err, STDERR_FILENO);
      close(fds[0]);
      close(fds[1]);
      if (window) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
      }
      // As a terminal or a shell starts it: no signal ignored or blocked.
      for (const Signal& s : kSignals) std::signal(s.number, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      std::vector<char*> argv{const_cast<char*>(MM_GAME)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(MM_GAME, argv.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
  }
  ~Game() {
    CloseOutput();
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Reads standard output until it holds `text`; false when the output
  // ends or time runs out first.
  bool ReadUntil(const std::string& text) {
    const auto until = Clock::now() + kPatience;
    char buffer[4096];
    while (output_.find(text) == std::string::npos) {
      if (Clock::now() > until || out_ < 0) return false;
      pollfd ready{out_, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      const ssize_t got = read(out_, buffer, sizeof buffer);
      if (got <= 0) return false;
      output_.append(buffer, size_t(got));
    }
    return true;
  }
  void CloseOutput() {
    if (out_ >= 0) close(out_);
    out_ = -1;
  }
  void Send(int signal) const { kill(pid_, signal); }
  // How it ended: its exit status, or "killed by N"; "still running" when
  // it did not end in time (it is then killed).
  std::string Wait() {
    const auto until = Clock::now() + kPatience;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > until) return "still running";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ended_ = true;
    if (WIFSIGNALED(status)) return fmt::format("killed by {}", strsignal(WTERMSIG(status)));
    return fmt::format("exit {}", WEXITSTATUS(status));
  }
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool ended_ = false;
  std::string output_;
};

class QuitSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mm-quit-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Data(const std::string& name) const { return dir_ / (name + "-data"); }
  fs::path Log(const std::string& name) const { return dir_ / (name + ".log"); }
  std::string LogText(const std::string& name) const {
    std::ifstream in(Log(name));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Script(const std::string& name, const std::string& text) const {
    const fs::path path = dir_ / (name + ".script");
    std::ofstream(path) << text;
    return path.string();
  }
  std::vector<std::string> Args(const std::string& name) const {
    return {"--seed", "7", "--data-dir", Data(name).string(), "--assets", Assets()};
  }
  // The music volume in the run's saved settings; -1 when there are none.
  int SavedMusicVolume(const std::string& name) const {
    std::ifstream in(Data(name) / Korvane::SettingsManager::kFileName, std::ios::binary);
    if (!in) return -1;
    std::stringstream bytes;
    bytes << in.rdbuf();
    Korvane::SettingsData settings;
    std::string problem;
    if (Korvane::ProfileFileFormat::Decode(bytes.str(), settings, problem) != Korvane::ProfileFileFormat::Verdict::Good)
      return -1;
    return settings.musicVolume;
  }

  // A scripted run, windowed or headless, set the volume and was waiting:
  // the signal ends it at once, saving, and since its script was cut short
  // it says so and ends with 1.
  void SignalAScriptedRun(bool window) {
    const std::string script = Script("set-volume", std::string(kSetVolume) + "wait 100000\n");
    for (const Signal& s : kSignals) {
      SCOPED_TRACE(s.name);
      const std::string name = fmt::format("{}-{}", window ? "windowed" : "headless", s.name);
      std::vector<std::string> args = Args(name);
      if (!window) args.push_back("--headless");
      args.insert(args.end(), {"--script", script});
      Game game(args, window, Log(name));
      ASSERT_TRUE(game.ReadUntil("25%")) << game.output() << LogText(name);
      EXPECT_EQ(SavedMusicVolume(name), -1) << "saved before the quit";
      game.Send(s.number);
      EXPECT_EQ(game.Wait(), "exit 1") << LogText(name);
      EXPECT_NE(LogText(name).find(fmt::format("stopped by {} before the script ended", s.name)), std::string::npos)
          << LogText(name);
      EXPECT_EQ(SavedMusicVolume(name), 25) << LogText(name);
      // As a closed window does, the window goes from sight first; the
      // save and the backend's teardown (its closing summary) come unseen.
      if (window) {
        const std::string log = LogText(name);
        const size_t closed = log.find("sdl: window closed"), saved = log.find("settings.dat saved.");
        ASSERT_NE(closed, std::string::npos) << log;
        EXPECT_LT(closed, saved) << log;
        EXPECT_LT(closed, log.find("more drawn")) << log;
      }
    }
  }

  // The reader of the script's output goes away (as `| head -1` does)
  // while the script still prints: the next write fails, the script stops
  // there with the reason, and the game quits as it does on any other way
  // out, saving.
  void CloseTheOutputOfAScriptedRun(bool window) {
    std::string text = kSetVolume;
    for (int i = 0; i < 500; ++i) text += "wait 0.2\nscreen\n";
    const std::string script = Script("keeps-printing", text + "wait 100000\n");
    const std::string name = window ? "windowed-closed-output" : "headless-closed-output";
    std::vector<std::string> args = Args(name);
    if (!window) args.push_back("--headless");
    args.insert(args.end(), {"--script", script});
    Game game(args, window, Log(name));
    ASSERT_TRUE(game.ReadUntil("25%")) << game.output() << LogText(name);
    game.CloseOutput();
    EXPECT_EQ(game.Wait(), "exit 1") << LogText(name);
    EXPECT_NE(LogText(name).find("cannot write to standard output (Broken pipe); the script stopped there"),
              std::string::npos)
        << LogText(name);
    EXPECT_EQ(SavedMusicVolume(name), 25) << LogText(name);
  }

  fs::path dir_;
};

TEST_F(QuitSignalsTest, EachStopSignalEndsAWindowedScriptedRunWithItsQuitSave) { SignalAScriptedRun(true); }

TEST_F(QuitSignalsTest, EachStopSignalEndsAHeadlessScriptedRunWithItsQuitSave) { SignalAScriptedRun(false); }

// With no script the window's own frame loop runs, and a signal ends it as
// the window's close button does: status 0, and the backend closes in order
// (its closing summary is the last thing it logs).
TEST_F(QuitSignalsTest, EachStopSignalEndsAnUnscriptedWindowedRunAsItsCloseButtonDoes) {
  for (const Signal& s : kSignals) {
    SCOPED_TRACE(s.name);
    const std::string name = fmt::format("window-{}", s.name);
    Game game(Args(name), true, Log(name));
    const auto until = Clock::now() + kPatience;
    while (LogText(name).find("first frame shown") == std::string::npos && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(LogText(name).find("first frame shown"), std::string::npos) << LogText(name);
    game.Send(s.number);
    EXPECT_EQ(game.Wait(), "exit 0") << LogText(name);
    const std::string log = LogText(name);
    EXPECT_NE(log.find(fmt::format("info: stopped by {}", s.name)), std::string::npos) << log;
    EXPECT_NE(log.find("more drawn"), std::string::npos) << log;
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
  }
}

TEST_F(QuitSignalsTest, AClosedOutputEndsAWindowedScriptedRunWithItsQuitSave) { CloseTheOutputOfAScriptedRun(true); }

TEST_F(QuitSignalsTest, AClosedOutputEndsAHeadlessScriptedRunWithItsQuitSave) { CloseTheOutputOfAScriptedRun(false); }

}  // namespace
