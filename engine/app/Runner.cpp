#include "engine/app/Runner.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>

#include <fmt/core.h>

#include "engine/app/AutomationScript.h"
#include "engine/app/Engine.h"
#include "engine/app/TextMode.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/ThreadStarter.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/Window.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameOutput.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/storage/Storage.h"
#include "engine/ui/UIModule.h"

namespace fs = std::filesystem;

namespace engine {

std::vector<std::string> AssetRootCandidates(const char* argv0, const std::string& dataName) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  const fs::path prefix = exe.parent_path().parent_path();
  return {(prefix / "assets").lexically_normal().string(),
          (prefix / "share" / dataName).lexically_normal().string()};
}

std::string DefaultAssetRoot(const char* argv0, const std::string& dataName) {
  std::error_code ec;
  for (const std::string& root : AssetRootCandidates(argv0, dataName))
    if (fs::is_directory(root, ec)) return root;
  return "";
}

namespace {
// The first signal's number; the main loops and scripts stop at their next
// frame through the engine's quit request.
volatile std::sig_atomic_t stopSignal = 0;

// Runs inside a signal handler, so it does no more than set a flag and pass on the quit request;
// logging waits for finish. A second signal does not replace the first one's number.
void OnStopSignal(int signal) {
  if (stopSignal == 0) stopSignal = signal;
  Engine::RequestQuitFromSignal();
}

// Every signal that asks a run to end ends the game the way its exit button
// does, from any state, saving on the way, while the runner runs (the
// handlers before it come back after): SIGTERM and SIGINT, SIGHUP (the
// terminal closed, the player logged out) and SIGPIPE (the reader of its
// output went away, as `--script ... | head -1` does). With a handler, the
// write that met the closed pipe fails with EPIPE instead of ending the
// process. No SA_RESTART, so that a text-mode read returns at once.
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGPIPE};

class StopSignals {
 public:
  StopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &action, &previous_[i]);
  }
  ~StopSignals() {
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
      // What the run left in standard output's buffer is written at exit;
      // a reader gone by then makes that write fail, not end the process.
      if (kStopSignals[i] == SIGPIPE && previous_[i].sa_handler == SIG_DFL) {
        std::signal(SIGPIPE, SIG_IGN);
        continue;
      }
      sigaction(kStopSignals[i], &previous_[i], nullptr);
    }
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction previous_[std::size(kStopSignals)] {};
};

const char* SignalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    case SIGPIPE: return "SIGPIPE";
    default: return "a signal";
  }
}
}  // namespace

int RunApp(int argc, char** argv, const AppInfo& app) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ParseResult parsed = ParseRunnerOptions(args, app);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return 2;
  }
  const RunnerOptions& o = parsed.options;
  if (o.help) {
    std::fputs(RunnerHelp(app).c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::fputs(fmt::format("{} {}\n", app.program, app.version.empty() ? "(no version)" : app.version).c_str(), stdout);
    return 0;
  }
  std::error_code ec;
  if (!o.dataDir.empty() && fs::exists(o.dataDir, ec) && !fs::is_directory(o.dataDir, ec)) {
    std::fprintf(stderr, "%s: --data-dir %s is not a directory\n", app.program.c_str(), o.dataDir.c_str());
    return 2;
  }
  if (o.dataDir.empty() && Storage::DefaultDataDir().empty()) {
    std::fprintf(stderr, "%s: there is no home folder for the player's files (HOME is not set); use --data-dir DIR\n",
                 app.program.c_str());
    return 2;
  }
  std::unique_ptr<Platform> platform;
  bool windowWanted = !o.headless && !o.text && o.screenshot.empty();
  if (windowWanted) {
    platform = Platform::Make();
    if (!platform) Log::Info("this build has no window; running headless");
  }
  Window* window = platform ? &platform->window() : nullptr;

  // A game that cannot be played stops here with every reason, on standard
  // error and, for a player who started it from a desktop menu (or a
  // browser), where they can see it.
  auto cannotStart = [&](const std::string& heading, const std::vector<std::string>& errors) {
    std::fprintf(stderr, "%s: %s\n", app.program.c_str(), heading.c_str());
    for (auto& e : errors) std::fprintf(stderr, "  %s\n", e.c_str());
    if (window && o.script.empty()) window->ShowStartErrors(app.title, heading, errors);
    return 1;
  };

  const char* argv0 = argc > 0 ? argv[0] : nullptr;
  std::string assetRoot = o.assetRoot.empty() ? DefaultAssetRoot(argv0, app.program) : o.assetRoot;
  if (!o.assetRoot.empty() && !fs::is_directory(assetRoot, ec))
    return cannotStart(fmt::format("there is no asset folder at {}", assetRoot), {});
  if (assetRoot.empty()) {
    std::vector<std::string> looked;
    for (const std::string& root : AssetRootCandidates(argv0, app.program)) looked.push_back(root + ": no folder there");
    return cannotStart("the game's assets are neither beside the program nor installed with it:", looked);
  }

  AutomationScript script;
  if (!o.script.empty()) {
    std::string problem;
    if (!script.Load(o.script, &problem)) {
      std::fprintf(stderr, "%s: %s\n", app.program.c_str(), problem.c_str());
      return 1;
    }
  }
  stopSignal = 0;
  StopSignals stopSignals;
  // Standard output that cannot be written (its reader gone, a full disk)
  // ends the script: what it prints is what it was run for. The game
  // quits as from its exit button, saving.
  std::string outputProblem;
  auto runScript = [&](Engine& engine) {
    engine.SetScripted(true);
    std::string problem;
    bool ok = script.Run(
        engine,
        [&](std::string_view text) {
          if (!outputProblem.empty()) return;
          errno = 0;
          const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
          if (std::fflush(stdout) == 0 && written) return;
          outputProblem = errno != 0 ? std::strerror(errno) : "the write failed";
          engine.RequestQuit();
        },
        &problem);
    if (!outputProblem.empty()) {
      std::fprintf(stderr, "%s: %s: cannot write to standard output (%s); the script stopped there\n",
                   app.program.c_str(), o.script.c_str(), outputProblem.c_str());
      return 1;
    }
    if (ok) return 0;
    std::fprintf(stderr, "%s: %s\n", app.program.c_str(), problem.c_str());
    return 1;
  };

  // The engine refuses to start on a key two parts of the program registered.
  if (std::vector<std::string> clashes = Registries::Clashes(); !clashes.empty()) {
    for (auto& clash : clashes) std::fprintf(stderr, "%s: %s\n", app.program.c_str(), clash.c_str());
    return 1;
  }
  EngineOptions options;
  options.assetRoot = assetRoot;
  options.seed = o.seed;
  options.dataDir = o.dataDir;
  options.appOptions = o.appOptions;
  auto engineOwner = std::make_unique<Engine>(options);
  Engine& engine = *engineOwner;
  // Whichever way the run ends below, the game hears of it before the
  // engine is torn down; a browser's page runs on instead. The window goes
  // first, as a closed window does: what the game saves and the engine's
  // teardown finish unseen.
  struct QuitNotice {
    Engine* engine;
    ~QuitNotice() {
      if (!engine) return;
      engine->HideWindow();
      engine->NotifyQuit();
    }
  } quitNotice{&engine};

  // What the frame shows, drawn on the CPU: the same bytes on any machine.
  auto writeScreenshot = [&]() {
    const DrawList* frame = FrameOutput::Latest();
    if (!frame) {
      std::fprintf(stderr, "%s: nothing was drawn, so there is no screenshot\n", app.program.c_str());
      return 1;
    }
    std::string problem;
    auto pixels = SoftwareRenderer::Render(*frame, 720, 1280);
    if (!SoftwareRenderer::WritePng(o.screenshot, 720, 1280, pixels, &problem)) {
      std::fprintf(stderr, "%s: %s\n", app.program.c_str(), problem.c_str());
      return 1;
    }
    return 0;
  };
  // A signal ends a game cleanly (status 0), but a script it cut short did
  // not do what it was run for.
  auto finish = [&](int status) {
    if (stopSignal != 0) {
      Log::Info(fmt::format("stopped by {}", SignalName(stopSignal)));
      if (!o.script.empty() && status == 0) {
        std::fprintf(stderr, "%s: %s: stopped by %s before the script ended\n", app.program.c_str(),
                     o.script.c_str(), SignalName(stopSignal));
        return 1;
      }
      return status;
    }
    if (status == 0 && !o.screenshot.empty()) return writeScreenshot();
    return status;
  };
  auto playInText = [&]() {
    const int status = TextMode::Run(engine, std::cin, std::cout);
    if (status != 0) std::fprintf(stderr, "%s: standard output cannot be written; the game ended there\n", app.program.c_str());
    return finish(status);
  };

  Log::Info(fmt::format("{}: assets {}, player data {}", app.title, assetRoot, engine.storage().dataDir()));
  // The main scene and the font the first frame needs. Where the window's
  // platform has threads this loads on one while the window opens, which
  // takes about as long, and the pictures decode on others meanwhile;
  // elsewhere it loads first, and a window opens only for a game that can
  // start.
  std::vector<std::string> errors;
  bool loaded = false;
  auto load = [&] {
    loaded = engine.LoadScene(app.mainScene, &errors);
    if (auto* ui = engine.Module<UIModule>(); loaded && ui) ui->fonts();
  };
  const ThreadStarter startThread = platform ? platform->Threads() : ThreadStarter();
  if (startThread) engine.resources().SetDecodeAhead(startThread);
  // The player's files are written on a thread of their own, so a save
  // never holds up a frame; the way out waits for them (Engine::NotifyQuit).
  if (startThread) engine.storage().SetWriter(startThread);
  ThreadJoin loading = startThread ? startThread(load) : ThreadJoin();
  if (!loading) load();
  bool opened = false;
  std::string problem;
  if (window && (loading || (loaded && engine.unplayableProblems().empty())))
    opened = window->Open(WindowSettings{app.title, app.letterbox}, &problem);
  if (loading) loading();

  if (!loaded) return cannotStart(fmt::format("the main scene '{}' cannot be loaded:", app.mainScene), errors);
  if (!engine.unplayableProblems().empty())
    return cannotStart("the game cannot start, because what it needs is missing or broken:",
                       engine.unplayableProblems());
  Log::Info(fmt::format("scene {} loaded", app.mainScene));

  if (window) {
    if (opened) {
      FrameClock& clock = platform->clock();
      engine.SetPlatform(std::move(platform));
      if (!o.script.empty()) return finish(runScript(engine));
      Engine* running = &engine;
      FrameLoop loop;
      loop.frame = [running, window] {
        if (running->quitRequested() || window->CloseRequested()) return FrameResult::Ended;
        running->Step();
        return running->lastFrameUnchanged() ? FrameResult::Unchanged : FrameResult::Drawn;
      };
      loop.suspend = [running] { running->Suspend(); };
      clock.RunFrames(std::move(loop));
      // A browser runs the frames after this returns: the engine lives as
      // long as the page.
      if (clock.RunsFramesAfterReturning()) {
        quitNotice.engine = nullptr;
        engineOwner.release();
        return 0;
      }
      return finish(engine.exitStatus());
    }
    // Started from a desktop menu, with no terminal to play in: a box, when
    // the display can still show one, tells the player why nothing opened.
    // The reason stays on the heading's line, which is what a browser's page
    // picks from standard error.
    if (!window->HasTerminal()) return cannotStart("the game cannot be shown: " + problem, {});
    if (o.script.empty()) {
      std::fprintf(stderr, "No window could be opened (%s): playing in text mode.\n", problem.c_str());
      return playInText();
    }
    Log::Warning("no window could be opened (" + problem + "); running headless");
  }
  if (o.text) return playInText();
  if (!o.script.empty()) return finish(runScript(engine));
  // Headless with an option that drives the game: frames until it quits.
  if (o.runUntilQuit) {
    while (!engine.quitRequested()) engine.Step();
    return finish(engine.exitStatus());
  }
  // Headless without anything to drive it: one frame, then stop.
  engine.Step();
  return finish(0);
}

}  // namespace engine
