#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/FrameStats.h"
#include "engine/assets/ResourceStore.h"
#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/RandomSource.h"
#include "engine/core/RunningEngine.h"
#include "engine/platform/Platform.h"
#include "engine/render/Viewport.h"
#include "engine/scene/World.h"
#include "engine/storage/Storage.h"

namespace engine {

class EngineModule;

struct EngineOptions {
  std::string assetRoot;           // the asset folder; empty for in-memory files only
  std::optional<uint64_t> seed;    // play random source; the clock when missing
  float fixedStep = 1.0f / 60.0f;  // seconds per frame without a real clock
  std::string dataDir;             // per-user data; the platform's folder when empty
  std::optional<bool> development; // the development configuration; the build's default when missing
  // The program's own options (AppInfo::options), by name without the
  // dashes, as given on the command line: the engine only hands them on.
  std::map<std::string, std::string> appOptions;
};

// One running engine: the world, the assets, the player's storage, the
// random sources, the modules and the platform. Only one exists at a time;
// class-wide state of the framework and the game lives and dies with it.
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine; never nullptr: with no engine running it throws
  // NoEngineError (RunningEngine).
  static Engine& Current();

  World& world() { return *world_; }
  ResourceStore& resources() { return *resources_; }
  Storage& storage() { return *storage_; }
  RandomSource& random() { return random_; }
  // Identifiers that have nothing to do with play (audio handles).
  RandomSource& handleRandom() { return handleRandom_; }
  const EngineOptions& options() const { return options_; }

  // Loads a scene now (single-scene mode: roots not kept by DontDestroyOnLoad
  // go at the end of the frame). False with the errors when it cannot load.
  bool LoadScene(std::string_view name, std::vector<std::string>* errors = nullptr);
  // Parses the scene now and applies it at the start of a later frame.
  // Loads started together complete one per frame, in the order started.
  bool LoadSceneAsync(std::string_view name);
  bool sceneLoadPending() const { return !pendingScenes_.empty(); }
  const std::string& activeSceneName() const { return activeScene_; }

  // A template instance under parent; nullptr after logging its errors
  // (or handing them over in *errors, unlogged).
  SceneObject* Instantiate(std::string_view templateName, SceneObject* parent = nullptr,
                           std::vector<std::string>* errors = nullptr);

  // Something the game cannot be played without is missing or broken (a
  // screen's template, the font): logged as an error and kept, so that the
  // runner ends the start listing every one instead of running a game that
  // cannot be played.
  void ReportUnplayable(std::string problem);
  const std::vector<std::string>& unplayableProblems() const { return unplayable_; }

  // One frame: pending scene load, starts, the player notices posted since
  // the last frame (PlayerNotices), input, starts again, updates,
  // routines, layout, drawing, presenting, end-of-frame destruction, audio.
  void Step();
  void Step(int frames);
  // Frames for that much engine time.
  void RunFor(double seconds);

  void PushInput(const InputEvent& event) { input_.push_back(event); }

  // Shows the frames on a platform's window, with its clock, sound and
  // input; nullptr goes back to headless. What every platform shares is
  // decided here: the mapping onto the window, a frame that shows nothing
  // new not drawn, the frame's time clamped, the sound device opened with
  // the first picture and closed before the mixer, the frame statistics.
  void SetPlatform(std::unique_ptr<Platform> platform);
  Platform* platform() { return platform_.get(); }
  // Where the reference area is on the window (the whole of a 720x1280 one
  // when headless).
  const Viewport& viewport() const { return view_; }
  const FrameStats& frameStats() const { return stats_; }
  // The run is ending: the window goes from sight and its sound stops at
  // once (closing the device alone takes some 30 ms), so what is left
  // finishes unseen.
  void HideWindow();
  // The last frame showed nothing new (so was not drawn again).
  bool lastFrameUnchanged() const { return !lastFrameShown_; }
  // Seconds until the next frame is wanted, as the last frame left things:
  // 0 at once (the picture changed, a routine or a scene load is under way),
  // the earliest timer asked for (Time::WakeAfter; a long one in steps of
  // 80 ms), or infinity: nothing until the next input.
  double nextFrameIn() const { return nextFrameIn_; }
  // Below the longest frame a stall allows, with room for a late timer.
  static constexpr double kLongestTimedRest = 0.08;
  // Frames stepped by a script at its own pace: its waits count the game's
  // time, so the engine never sleeps more than 50 ms and the game's time
  // keeps up with the clock's.
  void SetScripted(bool scripted) { scripted_ = scripted; }

  template <class M>
  M* Module() const {
    for (auto& m : modules_)
      if (auto* typed = dynamic_cast<M*>(m.get())) return typed;
    return nullptr;
  }

  // The title's exit button: the main loop ends after this frame. Every way
  // of ending the game goes through here (a stop signal too), so what the
  // game saves on quit is saved whichever way it ends.
  void RequestQuit(int status = 0) {
    quitRequested_ = true;
    if (status != 0) exitStatus_ = status;
  }
  bool quitRequested() const { return quitRequested_; }
  // What the program exits with after a quit: 0 unless a quit asked for more
  // (a run that did not do what it was started for).
  int exitStatus() const { return exitStatus_; }
  // A program option given for this run (AppInfo::options); nullptr when not.
  const std::string* AppOption(const std::string& name) const {
    auto found = options_.appOptions.find(name);
    return found == options_.appOptions.end() ? nullptr : &found->second;
  }
  // Safe inside a signal handler: the running engine takes it as a quit
  // request at the start of its next frame, or at once when asked.
  static void RequestQuitFromSignal();

  // Raised once when the program's run ends (a quit request, the window
  // closed, a script or the text input at its end), while everything still
  // runs: where the game saves what must outlive the run. Tearing an engine
  // down does not raise it.
  Event<> onQuit;
  void NotifyQuit();

  // The program went to the background, where a phone may end it without a
  // word: as with onQuit, whatever keeps the player's work saves it now,
  // but the run may well go on. Platforms send InputEvent::Kind::Suspend
  // for it (or call Suspend).
  Event<> onSuspend;
  void Suspend();

 private:
  // Waits for the saves handed to the storage's writer.
  void FinishWrites();

  EngineOptions options_;
  RunningEngine::Services services_;  // what RunningEngine hands out while this engine runs
  std::unique_ptr<ResourceStore> resources_;
  std::unique_ptr<Storage> storage_;
  RandomSource random_;
  RandomSource handleRandom_;
  std::unique_ptr<World> world_;
  std::vector<std::unique_ptr<EngineModule>> modules_;
  // Seconds the frame now starting advances: the fixed step headless, the
  // clock's time since the last frame on a platform.
  float FrameTime();
  void PollPlatform();
  void SetView(const Viewport& view);
  double NextFrameIn() const;
  void Present();
  // Starts decoding the pictures the active objects show (the first frame's).
  void DecodeFirstWhatShows();
  void OpenAudio();
  void ClosePlatform();

  std::unique_ptr<Platform> platform_;
  Viewport view_ = Viewport::Fit(720, 1280);
  FrameStats stats_;
  double lastFrameStart_ = 0;
  uint64_t lastFingerprint_ = 0;
  bool redraw_ = true;           // the window may have lost its picture
  bool hidden_ = false;          // out of sight: nothing is drawn
  bool lastFrameShown_ = false;
  double nextFrameIn_ = 0;
  bool scripted_ = false;
  bool audioOpen_ = false;
  std::vector<InputEvent> input_;
  struct PendingScene {
    std::string name;
    std::vector<std::unique_ptr<SceneObject>> roots;
  };
  std::deque<PendingScene> pendingScenes_;
  std::string activeScene_;
  std::vector<std::string> unplayable_;
  bool quitRequested_ = false;
  int exitStatus_ = 0;
  bool quitNotified_ = false;
};

}  // namespace engine
