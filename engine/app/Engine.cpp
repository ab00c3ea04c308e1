#include "engine/app/Engine.h"

#include <algorithm>
#include <csignal>
#include <stdexcept>

#include "engine/app/EngineModule.h"
#include "engine/core/ClassState.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerNotices.h"
#include "engine/core/Registry.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/platform/headless/HeadlessBackend.h"
#include "engine/scene/Instantiator.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UIModule.h"

namespace engine {

namespace {
Registry<int, EngineModule::Factory>& ModuleFactories() {
  static Registry<int, EngineModule::Factory> factories("engine modules");
  return factories;
}
}  // namespace

bool EngineModule::Register(int order, Factory factory, const char* file, int line) {
  return ModuleFactories().Add(order, std::move(factory), Registries::Site(file, line));
}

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
    for (auto& [order, factory] : ModuleFactories().entries()) modules_.push_back(factory.value(*this));
    services_.ui = Module<UIModule>();
    backend_ = std::make_unique<HeadlessBackend>();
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
  modules_.clear();
  services_.ui = nullptr;
  services_.frame = nullptr;
  backend_.reset();
  ClassStates::ResetAll();
  Settings::SetDevelopment(Settings::DevelopmentDefault());
  Clock::ClearFixed();
  RunningEngine::Stop(services_);
}

Engine* Engine::Current() { return RunningEngine::Get("the engine").engine; }

namespace {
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

void Engine::SetBackend(std::unique_ptr<Backend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<HeadlessBackend>();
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
  return true;
}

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
  float dt = backend_->FrameDelta(options_.fixedStep);
  Time::BeginFrame(dt);
  world_->RunPendingStarts();
  // What went wrong with the player's files since the last frame (the
  // starts just run included), for the screens to tell.
  PlayerNotices::Deliver();

  backend_->PollEvents(input_);
  auto events = std::move(input_);
  input_.clear();
  for (auto& e : events) {
    if (e.kind == InputEvent::Kind::Suspend) {
      Suspend();
      continue;
    }
    for (auto& m : modules_) m->OnInput(e);
  }
  world_->RunPendingStarts();

  world_->RunUpdates();
  world_->RunRoutines();
  for (auto& m : modules_) m->OnLayout();
  for (auto& m : modules_) m->OnDraw();
  backend_->Present(*this);
  world_->FlushDestroyed();
  for (auto& m : modules_) m->OnAudio(dt);
  // Saves written beside the main thread report back here.
  storage_->Deliver();
}

void Engine::Step(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

void Engine::RunFor(double seconds) {
  double end = Time::time() + seconds - 1e-9;
  do {
    Step();
  } while (Time::time() < end && !quitRequested_);
}

}  // namespace engine
