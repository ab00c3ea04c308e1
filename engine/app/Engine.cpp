#include "engine/app/Engine.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <stdexcept>

#include "engine/assets/Instantiator.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/ClassState.h"
#include "engine/core/Clock.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerNotices.h"
#include "engine/core/Registry.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/platform/AudioDevice.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/InputSource.h"
#include "engine/platform/Window.h"
#include "engine/render/DrawList.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/assets/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIActions.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModule.h"

namespace engine {

namespace {
// The engine's own action for a button: a template's Quit button ends the
// run as the window's close does.
const bool quitAction = UIActions::Add("Application.Quit", ActionArgument::None,
                                       [](SceneObject&, const Json&) { Engine::Current().RequestQuit(); });
}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      random_(options_.seed ? *options_.seed : RandomSource::SeedFromClock()),
      handleRandom_(RandomSource::SeedFromClock() ^ 0x9E3779B97F4A7C15ULL) {
  // Which of two classes a name in a file makes (or which of two modules
  // runs first) would be up to the order of static initialisation: an
  // error at start instead.
  if (std::vector<std::string> clashes = Registries::Clashes(); !clashes.empty()) {
    std::string all;
    for (auto& clash : clashes) all += (all.empty() ? "" : "; ") + clash;
    throw std::logic_error("the engine cannot start: " + all);
  }
  RunningEngine::Start(services_);
  try {
    services_.engine = this;
    services_.random = &random_;
    resources_ = std::make_unique<ResourceStore>(options_.assetRoot);
    storage_ = std::make_unique<Storage>(options_.dataDir.empty() ? Storage::DefaultDataDir() : options_.dataDir);
    services_.storage = storage_.get();
    // A second run on the same folder (a second window) plays on but keeps
    // nothing, so that it never replaces what the first one saves.
    if (!storage_->Hold()) {
      Log::Warning("The data folder " + storage_->dataDir() +
                   " is in use by another run of the game; this run keeps nothing there.");
      PlayerNotices::Post({PlayerNotice::Kind::FolderInUse, ""});
    }
    Settings::SetDevelopment(options_.development.value_or(Settings::DevelopmentDefault()));
    Time::Reset();
    Clock::ClearFixed();  // a clock a test fixed belongs to that test's engine
    world_ = std::make_unique<World>();
    services_.world = world_.get();
    const ModuleContext context{*world_, *resources_, [this](std::string problem) { ReportUnplayable(std::move(problem)); }};
    for (auto& [order, factory] : EngineModule::Factories().entries()) modules_.push_back(factory.value(context));
    services_.ui = Module<UIModule>();
    services_.audio = Module<AudioModule>();
  } catch (...) {
    // A half-built engine is not the running one.
    RunningEngine::Stop(services_);
    throw;
  }
}

Engine::~Engine() {
  // What was handed to the disk lands while its callers still exist.
  FinishWrites();
  pendingScenes_.clear();
  // Components get their last calls while the modules and every service
  // still exist; the world stays reachable while it tears down.
  world_.reset();
  FinishWrites();
  services_.world = nullptr;
  ClosePlatform();
  modules_.clear();
  services_.ui = nullptr;
  services_.audio = nullptr;
  services_.frame = nullptr;
  ClassStates::ResetAll();
  Settings::SetDevelopment(Settings::DevelopmentDefault());
  Clock::ClearFixed();
  RunningEngine::Stop(services_);
}

Engine& Engine::Current() { return RunningEngine::Get(&RunningEngine::Services::engine, "the engine"); }

namespace {
// A signal handler may write little else than this type. Step picks the flag up at the start of
// the next frame.
volatile std::sig_atomic_t quitSignalled = 0;
}  // namespace

void Engine::RequestQuitFromSignal() { quitSignalled = 1; }

void Engine::NotifyQuit() {
  if (quitNotified_) return;
  quitNotified_ = true;
  // Runs from the runner's way out, where an escaping exception would end
  // the program without a word.
  try {
    onQuit();
  } catch (const std::exception& e) {
    Log::Error(std::string("while quitting: ") + e.what());
  }
  // The run ends once what it saved is on the disk.
  FinishWrites();
}

void Engine::Suspend() {
  onSuspend.Invoke();
  // A phone may end a program in the background without a word.
  FinishWrites();
}

void Engine::FinishWrites() {
  try {
    storage_->Finish();
  } catch (const std::exception& e) {
    Log::Error(std::string("while saving: ") + e.what());
  }
}

void Engine::SetPlatform(std::unique_ptr<Platform> platform) {
  ClosePlatform();
  platform_ = std::move(platform);
  if (!platform_) return;
  SetView(platform_->window().Measure());
  lastFrameStart_ = platform_->clock().Seconds();
  redraw_ = true;
}

void Engine::SetView(const Viewport& view) {
  view_ = view;
  // The UI lays out what covers the window and measures the touch slop by it.
  if (UIModule* ui = Module<UIModule>()) ui->SetViewport(view_);
}

void Engine::HideWindow() {
  if (!platform_) return;
  if (audioOpen_) platform_->audio()->Pause(true);
  platform_->window().Hide();
}

void Engine::ClosePlatform() {
  if (!platform_) return;
  if (std::string summary = stats_.Summary(platform_->Name()); !summary.empty()) Log::Info(summary);
  if (audioOpen_) {
    platform_->audio()->Close();  // no pull runs after this, so the mixer may go
    if (auto* audio = Module<AudioModule>()) audio->DetachDevice();
    audioOpen_ = false;
  }
  platform_.reset();
  SetView(Viewport::Fit(720, 1280));
  stats_ = FrameStats();
}

float Engine::FrameTime() {
  if (!platform_) return options_.fixedStep;
  stats_.FrameStarts();  // a frame starts here and ends at the next one's start
  const double now = platform_->clock().Seconds();
  const double seconds = now - lastFrameStart_;
  lastFrameStart_ = now;
  // A long stall (a dragged window, a debugger, a throttled tab) must not
  // jump animations. After a rest till the next input nothing was counting
  // time: the frame is one frame long, so that an animation the input
  // starts begins at its start.
  const double longest = std::isinf(nextFrameIn_) ? 1.0 / 60 : 0.1;
  return float(std::clamp(seconds, 0.0, longest));
}

void Engine::PollPlatform() {
  if (!platform_) return;
  const size_t first = input_.size();
  platform_->input().Poll(input_);
  for (size_t i = first; i < input_.size(); ++i) {
    InputEvent& e = input_[i];
    e.position = view_.PointToReference(e.position);
    redraw_ = true;  // anything that happened may change the picture
    if (e.kind == InputEvent::Kind::Resize) SetView(platform_->window().Measure());
  }
}

void Engine::Present() {
  lastFrameShown_ = false;
  if (!platform_) return;
  const DrawList* list = services_.frame;
  if (!list || hidden_) return;
  const uint64_t fingerprint = list->Fingerprint();
  if (!redraw_ && fingerprint == lastFingerprint_) return;  // the window keeps the last picture
  lastFingerprint_ = fingerprint;
  redraw_ = false;
  platform_->window().Present(*list, view_);
  lastFrameShown_ = true;
  const bool first = !stats_.firstShown();
  stats_.Drawn(platform_->Name());
  // The sound device opens with the first picture, not before: a device
  // plays (or, on the disk driver, writes) silence until it is fed, so
  // opened any earlier the game would start with a gap, and the music the
  // first frame starts would lag the picture.
  if (first) {
    OpenAudio();
    resources_->StartDecodingTheRest();
  }
}

void Engine::OpenAudio() {
  AudioDevice* device = platform_->audio();
  AudioModule* audio = Module<AudioModule>();
  if (!device || !audio) return;
  std::string problem;
  // Compressed clips decode ahead of the device on a thread of their own
  // where the platform has threads, else in each frame's sound step.
  const auto decoding = platform_->Threads() ? AudioModule::Decoding::OnThread : AudioModule::Decoding::InFrame;
  auto pulling = [audio, device, decoding] {
    audio->AttachDevice([device] { device->Lock(); }, [device] { device->Unlock(); }, decoding);
  };
  if (!device->Open(audio->sharedMixer(), pulling, &problem)) {
    Log::Warning("no sound device (" + problem + "); the game runs silent");
    return;
  }
  audioOpen_ = true;
}

bool Engine::LoadScene(std::string_view name, std::vector<std::string>* errors) {
  std::vector<std::string> local;
  if (!errors) errors = &local;
  std::string problem;
  const ObjectFile* file = resources_->FindScene(name, &problem);
  if (!file) {
    errors->push_back(problem);
    return false;
  }
  auto roots = Instantiator::BuildScene(*resources_, *file, errors);
  if (!errors->empty()) return false;
  world_->DestroySceneRoots();
  activeScene_ = std::string(name);
  world_->AttachBatch(std::move(roots), nullptr);
  DecodeFirstWhatShows();
  return true;
}

void Engine::DecodeFirstWhatShows() {
  // What the active objects draw is what the first frame waits for; the
  // pictures of screens not shown yet wait until it is shown.
  auto first = [this](const Sprite* sprite) {
    if (sprite) resources_->DecodeFirst(sprite->image);
  };
  for (UIImage* image : world_->FindObjectsOfType<UIImage>()) first(image->sprite);
  for (SpriteRenderer* renderer : world_->FindObjectsOfType<SpriteRenderer>()) first(renderer->sprite);
}

// Finding the file and building the objects happen in this call; only the switch waits. False
// means nothing was queued.
bool Engine::LoadSceneAsync(std::string_view name) {
  std::vector<std::string> errors;
  std::string problem;
  const ObjectFile* file = resources_->FindScene(name, &problem);
  if (!file) {
    Log::Error("cannot load scene '" + std::string(name) + "': " + problem);
    return false;
  }
  auto roots = Instantiator::BuildScene(*resources_, *file, &errors);
  if (!errors.empty()) {
    for (auto& e : errors) Log::Error(e);
    return false;
  }
  pendingScenes_.push_back({std::string(name), std::move(roots)});
  return true;
}

SceneObject* Engine::Instantiate(std::string_view templateName, SceneObject* parent,
                                 std::vector<std::string>* errors) {
  std::vector<std::string> local;
  SceneObject* instance = Instantiator::Instantiate(*resources_, templateName, parent, errors ? errors : &local);
  // Stays empty when the caller passed a list, so errors are logged here only when nobody else
  // receives them.
  for (auto& e : local) Log::Error(e);
  return instance;
}

void Engine::ReportUnplayable(std::string problem) {
  Log::Error(problem);
  // The same fault met again (a panel asked for twice) is listed once.
  if (std::find(unplayable_.begin(), unplayable_.end(), problem) == unplayable_.end())
    unplayable_.push_back(std::move(problem));
}

void Engine::Step() {
  if (quitSignalled) {
    quitSignalled = 0;
    RequestQuit();
  }
  if (!pendingScenes_.empty()) {
    PendingScene next = std::move(pendingScenes_.front());
    pendingScenes_.pop_front();
    world_->DestroySceneRoots();
    activeScene_ = std::move(next.name);
    world_->AttachBatch(std::move(next.roots), nullptr);
  }
  float dt = FrameTime();
  Time::BeginFrame(dt);
  world_->RunPendingStarts();
  // What went wrong with the player's files since the last frame (the
  // starts just run included), for the screens to tell.
  PlayerNotices::Deliver();

  PollPlatform();
  auto events = std::move(input_);
  input_.clear();
  for (auto& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::Suspend:
        hidden_ = platform_ != nullptr;
        if (audioOpen_) platform_->audio()->Pause(true);
        Suspend();
        continue;
      case InputEvent::Kind::Resume:
        hidden_ = false;
        if (audioOpen_) platform_->audio()->Pause(false);
        continue;
      case InputEvent::Kind::Redraw:
      case InputEvent::Kind::Resize:
        continue;
      default:
        for (auto& m : modules_) m->OnInput(e);
    }
  }
  world_->RunPendingStarts();

  world_->RunUpdates();
  world_->RunRoutines();
  for (auto& m : modules_) m->OnLayout();
  for (auto& m : modules_) m->OnDraw();
  Present();
  world_->FlushDestroyed();
  for (auto& m : modules_) m->OnAudio(dt);
  // Saves written beside the main thread report back here.
  storage_->Deliver();
  // Nothing new to show and nothing under way: let the platform sleep until
  // the next input or the earliest timer asked for.
  nextFrameIn_ = NextFrameIn();
  if (platform_ && nextFrameIn_ > 0) platform_->clock().Rest(nextFrameIn_);
}

double Engine::NextFrameIn() const {
  // A picture that changed may go on changing (an animation, a scroll
  // gliding); what is under way takes a step every frame.
  if (lastFrameShown_ || !pendingScenes_.empty() || !input_.empty() || world_->HasRoutines() || quitRequested_)
    return 0;
  double wait = Time::wakeAfter();
  // Saves written beside the main thread report back in a frame; a script
  // waits on the game's time, which must keep up with the clock's.
  if (storage_->busy() || scripted_) wait = std::min(wait, 0.05);
  // Timers count the frames' times, and a frame is never longer than a
  // stall allows (FrameTime): a long timer is woken for in steps.
  return std::isinf(wait) ? wait : std::min(wait, kLongestTimedRest);
}

void Engine::Step(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

void Engine::RunFor(double seconds) {
  // The small slack absorbs rounding: if ten steps of 0.1 add up to 0.9999999999999999, no
  // eleventh frame runs for 1 second. At least one frame runs in any case, and a quit request ends
  // the loop after the current one.
  double end = Time::time() + seconds - 1e-9;
  do {
    Step();
  } while (Time::time() < end && !quitRequested_);
}

}  // namespace engine
