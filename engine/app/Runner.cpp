#include "engine/app/Runner.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include <fmt/core.h>

#include "engine/app/AutomationScript.h"
#include "engine/app/TextMode.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameOutput.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RunBeside.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/storage/Storage.h"
#include "engine/ui/UIModule.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
bool ParseSeed(const std::string& text, uint64_t* out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

std::string RunnerHelp(const AppInfo& app) {
  std::string out = fmt::format("usage: {} [options]\n", app.program);
  if (!app.summary.empty()) out += app.summary + "\n";
  out += fmt::format(
      "\noptions:\n"
      "  --headless        run without a window or sound device\n"
      "  --seed N          seed the game's random draws (a whole number), so a game can be replayed\n"
      "  --data-dir DIR    keep the player's files in DIR (default: {})\n"
      "  --assets DIR      read the game's assets from DIR (default: beside the program)\n"
      "  --text            play in the terminal: the screen's texts and a numbered list of buttons\n"
      "  --screenshot FILE write what the screen shows as a 720x1280 PNG when the script ends\n"
      "                    (or after the first frame), drawn without a display\n"
      "  --script FILE     run an automation script (click TEXT, click @PATH, try-click TEXT,\n"
      "                    tap X Y, tap @PATH [FX FY], drag X1 Y1 X2 Y2 SECONDS, wait SECONDS,\n"
      "                    screen, expect TEXT; '#' starts a comment)\n"
      "  --help            show this text\n",
      Storage::DefaultDataDir());
  for (const AppOption& option : app.options) {
    std::string left = fmt::format("  --{} {}", option.name, option.valueName);
    out += left + std::string(left.size() < 20 ? 20 - left.size() : 1, ' ') + option.help + "\n";
  }
  return out;
}

ParseResult ParseRunnerOptions(const std::vector<std::string>& args, const AppInfo& app) {
  ParseResult result;
  RunnerOptions& o = result.options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool inlineValue = false;
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    auto needValue = [&](const char* what) -> bool {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) {
        result.error = fmt::format("{}: {} needs {}", app.program, arg, what);
        return false;
      }
      value = args[++i];
      return true;
    };
    const bool flag = arg == "--help" || arg == "-h" || arg == "--headless" || arg == "--text";
    if (flag && inlineValue) {
      result.error = fmt::format("{}: {} takes no value (got '{}')", app.program, arg, args[i]);
      return result;
    }
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--seed") {
      if (!needValue("a whole number")) return result;
      uint64_t seed = 0;
      if (!ParseSeed(value, &seed)) {
        result.error = fmt::format("{}: --seed needs a whole number, got '{}'", app.program, value);
        return result;
      }
      o.seed = seed;
    } else if (arg == "--data-dir") {
      if (!needValue("a directory")) return result;
      if (value.empty()) {
        result.error = fmt::format("{}: --data-dir needs a directory", app.program);
        return result;
      }
      o.dataDir = value;
    } else if (arg == "--assets") {
      if (!needValue("a directory")) return result;
      if (value.empty()) {
        result.error = fmt::format("{}: --assets needs a directory", app.program);
        return result;
      }
      o.assetRoot = value;
    } else if (arg == "--text") {
      o.text = true;
    } else if (arg == "--screenshot") {
      if (!needValue("a file")) return result;
      if (value.empty()) {
        result.error = fmt::format("{}: --screenshot needs a file", app.program);
        return result;
      }
      o.screenshot = value;
    } else if (arg == "--script") {
      if (!needValue("a file")) return result;
      if (value.empty()) {
        result.error = fmt::format("{}: --script needs a file", app.program);
        return result;
      }
      o.script = value;
    } else {
      const AppOption* own = nullptr;
      for (const AppOption& option : app.options)
        if (arg == "--" + option.name) own = &option;
      if (!own) {
        result.error = fmt::format("{}: unknown option '{}' (see --help)", app.program, args[i]);
        return result;
      }
      if (!needValue(own->valueName.c_str())) return result;
      if (value.empty()) {
        result.error = fmt::format("{}: {} needs {}", app.program, arg, own->valueName);
        return result;
      }
      o.appOptions[own->name] = value;
    }
  }
  if (o.text && !o.script.empty()) result.error = fmt::format("{}: --text and --script cannot be used together", app.program);
  else if (o.text && !o.screenshot.empty())
    result.error = fmt::format("{}: --text and --screenshot cannot be used together", app.program);
  return result;
}

std::string DefaultAssetRoot(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  return (exe.parent_path().parent_path() / "assets").lexically_normal().string();
}

namespace {
// The first signal's number; the main loops and scripts stop at their next
// frame through the engine's quit request.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) {
  if (stopSignal == 0) stopSignal = signal;
  Engine::RequestQuitFromSignal();
}

// SIGTERM and SIGINT end the game the way its exit button does, from any
// state, while the runner runs (the handlers before it come back after).
// No SA_RESTART, so that a text-mode read returns at once.
class StopSignals {
 public:
  StopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &previousTerm_);
    sigaction(SIGINT, &action, &previousInt_);
  }
  ~StopSignals() {
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGINT, &previousInt_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction previousTerm_ {}, previousInt_ {};
};

const char* SignalName(int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal"; }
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
  std::string assetRoot = o.assetRoot.empty() ? DefaultAssetRoot(argc > 0 ? argv[0] : nullptr) : o.assetRoot;
  if (!fs::is_directory(assetRoot, ec)) {
    std::fprintf(stderr, "%s: no asset folder at %s\n", app.program.c_str(), assetRoot.c_str());
    return 1;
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
  auto runScript = [&](Engine& engine) {
    std::string problem;
    bool ok = script.Run(
        engine,
        [](std::string_view text) {
          std::fwrite(text.data(), 1, text.size(), stdout);
          std::fflush(stdout);
        },
        &problem);
    if (ok) return 0;
    std::fprintf(stderr, "%s: %s\n", app.program.c_str(), problem.c_str());
    return 1;
  };

  // The engine refuses to start on a type name given to two classes.
  if (std::vector<std::string> clashes = TypeRegistry::Conflicts(); !clashes.empty()) {
    for (auto& clash : clashes) std::fprintf(stderr, "%s: %s\n", app.program.c_str(), clash.c_str());
    return 1;
  }
  EngineOptions options;
  options.assetRoot = assetRoot;
  options.seed = o.seed;
  options.dataDir = o.dataDir;
  options.appOptions = o.appOptions;
  bool runsUntilQuit = false;
  for (const AppOption& option : app.options)
    runsUntilQuit |= option.runsUntilQuit && o.appOptions.count(option.name);
  auto engineOwner = std::make_unique<Engine>(options);
  Engine& engine = *engineOwner;
  // Whichever way the run ends below, the game hears of it before the
  // engine is torn down; a browser's page runs on instead.
  struct QuitNotice {
    Engine* engine;
    ~QuitNotice() {
      if (engine) engine->NotifyQuit();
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
  auto playInText = [&]() { return finish(TextMode::Run(engine, std::cin, std::cout)); };

  std::unique_ptr<Backend> window;
  bool windowWanted = !o.headless && !o.text && o.screenshot.empty();
  if (windowWanted) {
    window = Backend::MakeWindowBackend();
    if (!window) Log::Info("this build has no window; running headless");
  }

  // A game that cannot be played stops here with every reason, on standard
  // error and, for a player who started it from a desktop menu (or a
  // browser), where they can see it.
  auto cannotStart = [&](const std::string& heading, const std::vector<std::string>& errors) {
    std::fprintf(stderr, "%s: %s\n", app.program.c_str(), heading.c_str());
    for (auto& e : errors) std::fprintf(stderr, "  %s\n", e.c_str());
    if (window && o.script.empty()) window->ShowStartErrors(app.title, heading, errors);
    return 1;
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
  const RunBeside beside = window ? window->Beside() : RunBeside();
  if (beside) engine.resources().SetDecodeAhead(beside);
  Waiter loading = beside ? beside(load) : Waiter();
  if (!loading) load();
  bool opened = false;
  std::string problem;
  if (window && (loading || (loaded && engine.unplayableProblems().empty())))
    opened = window->Open(engine, WindowSettings{app.title, app.letterbox}, &problem);
  if (loading) loading();

  if (!loaded) return cannotStart(fmt::format("the main scene '{}' cannot be loaded:", app.mainScene), errors);
  if (!engine.unplayableProblems().empty())
    return cannotStart("the game cannot start, because what it needs is missing or broken:",
                       engine.unplayableProblems());
  Log::Info(fmt::format("scene {} loaded", app.mainScene));

  if (window) {
    if (opened) {
      engine.SetBackend(std::move(window));
      if (!o.script.empty()) return finish(runScript(engine));
      Engine* running = &engine;
      engine.backend().RunFrames([running] {
        if (running->quitRequested() || running->backend().CloseRequested()) return false;
        running->Step();
        return true;
      });
      // A browser runs the frames after this returns: the engine lives as
      // long as the page.
      if (engine.backend().FramesOutliveCaller()) {
        quitNotice.engine = nullptr;
        engineOwner.release();
        return 0;
      }
      return finish(engine.exitStatus());
    }
    if (!window->HasTerminal()) {
      std::fprintf(stderr, "%s: the game cannot be shown: %s\n", app.program.c_str(), problem.c_str());
      return 1;
    }
    if (o.script.empty()) {
      std::fprintf(stderr, "No window could be opened (%s): playing in text mode.\n", problem.c_str());
      return playInText();
    }
    Log::Warning("no window could be opened (" + problem + "); running headless");
  }
  if (o.text) return playInText();
  if (!o.script.empty()) return finish(runScript(engine));
  // Headless with an option that drives the game: frames until it quits.
  if (runsUntilQuit) {
    while (!engine.quitRequested()) engine.Step();
    return finish(engine.exitStatus());
  }
  // Headless without anything to drive it: one frame, then stop.
  engine.Step();
  return finish(0);
}

}  // namespace engine
