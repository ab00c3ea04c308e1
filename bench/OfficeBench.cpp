#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/AutomationScript.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/core/SystemThreads.h"
#include "engine/storage/Storage.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIModule.h"
#include "game/ClientManager.h"
#include "game/GameManager.h"
#include "game/ui/LaptopUIPanel.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/SettingsManager.h"

namespace {

namespace fs = std::filesystem;

// The shipped game in a fresh profile folder, brought to the office of a
// game in progress: started, the day's card closed, the first game's tips
// tapped away. The sound plays on a device of its own, as on the desktop
// and in the browser, where the device's callback mixes it and the frame
// does not.
class ShippedOffice {
 public:
  ShippedOffice() {
    engine::Log::SetEcho(false);
    std::string pattern = (fs::temp_directory_path() / "mm-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      problem_ = "no temporary profile folder";
      return;
    }
    dataDir_ = pattern;
    engine::EngineOptions o;
    o.seed = 7;
    o.dataDir = dataDir_;
    std::error_code ec;
    o.assetRoot = (fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "assets").string();
    engine_ = std::make_unique<engine::Engine>(o);
    mixer_ = engine::AudioModule::Current().AttachDevice([] {}, [] {});
    if (!engine_->LoadScene("Main")) {
      problem_ = "the main scene does not load from " + o.assetRoot;
      return;
    }
    engine_->RunFor(0.5);
    if (!Press("Start")) return;
    // The day's card, with its leaving page when there is one.
    if (!Press("OK")) return;
    if (engine::AutomationScript::FindButton("OK")) Press("OK");
    // Each tip goes at a tap beside it (and the next may follow).
    for (int tap = 0; tap < 3 && TipShown(); ++tap) {
      engine::AutomationScript::Tap(*engine_, {360, 40});
      engine_->RunFor(1.0);
    }
    if (TipShown() || !engine::AutomationScript::FindButton("Laptop")) problem_ = "the office is not in front";
  }
  ~ShippedOffice() {
    engine_.reset();
    std::error_code ec;
    if (!dataDir_.empty()) fs::remove_all(dataDir_, ec);
  }

  // The roster grown to `clients` and the laptop's list opened on it. The
  // first game's tip on a card is switched off: it follows the card as the
  // list moves, and a tip that moves is laid out every frame.
  bool OpenLaptopWith(int clients) {
    engine::Ref<GameManager> game = GameManager::instance();
    if (!game || !game->clientManager || !game->laptopUIPanel) {
      problem_ = "no game in the office";
      return false;
    }
    while (int(game->clientManager->clientList.size()) < clients) game->clientManager->AddNewClient();
    game->laptopUIPanel->UpdateClients(game->clientManager->GetAllClientsForUI());
    if (!Press("Laptop")) return false;
    Korvane::Toolbox::Instance()->GetManager<Korvane::SettingsManager>()->SetShowTips(false);
    engine_->RunFor(1.0);
    if (TipShown()) {
      problem_ = "a tip is still shown over the laptop";
      return false;
    }
    return true;
  }

  // Why the office could not be reached ("" when it was).
  const std::string& problem() const { return problem_; }
  engine::Engine& engine() { return *engine_; }
  engine::AudioMixer& mixer() { return *mixer_; }

 private:
  bool Press(const char* label) {
    engine::Button* button = engine::AutomationScript::FindButton(label);
    if (!button) {
      problem_ = std::string("no button '") + label + "' on the way to the office";
      return false;
    }
    engine::AutomationScript::Tap(*engine_, engine::UIModule::Current().VisibleRectOf(button->sceneObject()).center());
    engine_->RunFor(1.0);
    return true;
  }
  static bool TipShown() {
    for (const engine::DrawnElement& e : engine::UIModule::Current().frame().elements) {
      auto* o = dynamic_cast<engine::SceneObject*>(engine::Object::FindLive(e.objectId));
      if (o && e.kind == engine::DrawnElement::Kind::Text && o->GetPath().rfind("UIRoot/TipsUIPanel/", 0) == 0)
        return true;
    }
    return false;
  }

  std::string dataDir_;
  std::string problem_;
  std::unique_ptr<engine::Engine> engine_;
  std::shared_ptr<engine::AudioMixer> mixer_;
};

// One engine frame of the shipped office with nothing happening: the
// figure an idle frame of the real game costs the engine. Goal: under 5 us.
// "layouts" is the share of frames in which the UI was laid out.
void BM_IdleFrameShippedOffice(benchmark::State& state) {
  ShippedOffice office;
  if (!office.problem().empty()) {
    state.SkipWithError(office.problem().c_str());
    return;
  }
  engine::UIModule* ui = &engine::UIModule::Current();
  const uint64_t passes = ui->layoutPasses();
  for (auto _ : state) office.engine().Step();
  state.counters["drawn"] = double(ui->frame().elements.size());
  state.counters["layouts"] = double(ui->layoutPasses() - passes) / double(state.iterations());
}
BENCHMARK(BM_IdleFrameShippedOffice)->Unit(benchmark::kMicrosecond);

// What the sound device's callback mixes for the same office in a frame's
// time (1/60 s): the music and whatever else plays, outside the frame.
void BM_MixShippedOfficeFrame(benchmark::State& state) {
  ShippedOffice office;
  if (!office.problem().empty()) {
    state.SkipWithError(office.problem().c_str());
    return;
  }
  constexpr int kFrames = engine::AudioMixer::kSampleRate / 60;
  std::vector<float> out(size_t(kFrames) * engine::AudioMixer::kChannels);
  for (auto _ : state) {
    office.mixer().Mix(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixShippedOfficeFrame)->Unit(benchmark::kMicrosecond);

// A day action of the shipped office with its save, as the main thread
// spends it: an interview, the roster's daily step, the lists and the card
// brought up to date, and the saved game (the one file an action writes)
// encoded and handed to the disk. Arg 1 writes it on a thread beside, as on
// the desktop; arg 0 at once, as headless. A game that ends is started
// afresh outside the timing. Goal: under 1 ms with the writer beside.
void BM_DayActionShippedOffice(benchmark::State& state) {
  ShippedOffice office;
  if (!office.problem().empty()) {
    state.SkipWithError(office.problem().c_str());
    return;
  }
  engine::Storage& storage = office.engine().storage();
  if (state.range(0)) storage.SetWriter(engine::SystemThreads());
  GameManager* game = GameManager::instance().get();
  size_t clients = 0;
  for (auto _ : state) {
    game->Interview(game->clientManager->clientList.front());
    storage.Deliver();
    clients += game->clientManager->clientList.size();
    if (game->endGame || game->clientManager->clientList.empty()) {
      state.PauseTiming();
      storage.Finish();
      game->InitializeGame();
      state.ResumeTiming();
    }
  }
  storage.Finish();
  state.counters["clients"] = double(clients) / double(state.iterations());
}
BENCHMARK(BM_DayActionShippedOffice)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same day action with the roster kept at a number of clients (grown
// again outside the timing, as clients leave and games end), with the
// writer beside and the frame that shows the action: what a long game's
// office costs the main thread. Goal: under 1 ms at 60 clients, and linear
// in the roster.
void BM_DayActionShippedOfficeRoster(benchmark::State& state) {
  ShippedOffice office;
  if (!office.problem().empty()) {
    state.SkipWithError(office.problem().c_str());
    return;
  }
  engine::Storage& storage = office.engine().storage();
  storage.SetWriter(engine::SystemThreads());
  GameManager* game = GameManager::instance().get();
  const size_t roster = size_t(state.range(0));
  auto growRoster = [&] {
    if (game->endGame || game->clientManager->clientList.empty()) {
      storage.Finish();
      game->InitializeGame();
    }
    if (game->clientManager->clientList.size() >= roster) return;
    while (game->clientManager->clientList.size() < roster) game->clientManager->AddNewClient();
    game->laptopUIPanel->UpdateClients(game->clientManager->GetAllClientsForUI());
    office.engine().Step();
  };
  growRoster();
  size_t clients = 0;
  for (auto _ : state) {
    game->Interview(game->clientManager->clientList.front());
    storage.Deliver();
    office.engine().Step();
    clients += game->clientManager->clientList.size();
    state.PauseTiming();
    growRoster();
    state.ResumeTiming();
  }
  storage.Finish();
  state.counters["clients"] = double(clients) / double(state.iterations());
}
BENCHMARK(BM_DayActionShippedOfficeRoster)->Arg(60)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The laptop's list of clients, at 60 and at 1,000 of them. A scroll step:
// one notch of the wheel over the list and the frame that shows it. A drag:
// a frame in which the finger holding the list moved. Goals: a scroll step
// the same at any roster and under 50 us at 1,000; a dragged frame under
// 4 ms at 1,000. "layouts" is the share of frames that laid the UI out.
void LaptopListFrames(benchmark::State& state, bool drag) {
  ShippedOffice office;
  if (!office.problem().empty() || !office.OpenLaptopWith(int(state.range(0)))) {
    state.SkipWithError(office.problem().c_str());
    return;
  }
  engine::Engine& e = office.engine();
  const engine::Vector2 at{360, 700};
  engine::UIModule* ui = &engine::UIModule::Current();
  if (drag) {
    e.PushInput({engine::InputEvent::Kind::PointerDown, at});
    for (int i = 1; i <= 4; ++i) {
      e.PushInput({engine::InputEvent::Kind::PointerMove, {at.x, at.y - 10.0f * i}});
      e.Step();
    }
  }
  const uint64_t passes = ui->layoutPasses();
  int step = 0;
  for (auto _ : state) {
    // Back and forth, so the list never meets an end.
    const float sign = (step++ / 8) % 2 ? 1.0f : -1.0f;
    if (drag) {
      e.PushInput({engine::InputEvent::Kind::PointerMove, {at.x, at.y - 40.0f + sign * float(step % 8) * 6.0f}});
    } else {
      engine::InputEvent wheel{engine::InputEvent::Kind::Wheel, at};
      wheel.wheel = sign;
      e.PushInput(wheel);
    }
    e.Step();
  }
  state.counters["layouts"] = double(ui->layoutPasses() - passes) / double(state.iterations());
  state.counters["drawn"] = double(ui->frame().elements.size());
}
void BM_LaptopListScrollStep(benchmark::State& state) { LaptopListFrames(state, false); }
BENCHMARK(BM_LaptopListScrollStep)->Arg(60)->Arg(1000)->Unit(benchmark::kMicrosecond);
void BM_LaptopListDragFrame(benchmark::State& state) { LaptopListFrames(state, true); }
BENCHMARK(BM_LaptopListDragFrame)->Arg(60)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
