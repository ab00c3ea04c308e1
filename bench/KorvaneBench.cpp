#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/SceneCalls.h"
#include "engine/core/Log.h"
#include "korvane/core/IManager.h"
#include "korvane/core/Toolbox.h"

namespace {

class BenchManager : public engine::Component, public Korvane::IManager {
 public:
  void InitializeManager() override {}
};

// As many managers as the game's toolbox holds, so the lookup hashes into
// a registry of realistic size.
#define KORVANE_BENCH_MANAGER(Name, Key) \
  class Name : public BenchManager {     \
    ENGINE_TYPE(Name, Key)               \
  };
KORVANE_BENCH_MANAGER(BenchScenes, "bench.Registry.SceneManagement")
KORVANE_BENCH_MANAGER(BenchPanels, "bench.Registry.Korvane.UIManager")
KORVANE_BENCH_MANAGER(BenchSettings, "bench.Registry.Korvane.SettingsManager")
KORVANE_BENCH_MANAGER(BenchSprites, "bench.Registry.Korvane.SpriteAtlasManager")
KORVANE_BENCH_MANAGER(BenchAudio, "bench.Registry.Korvane.Audio.AudioManager")
KORVANE_BENCH_MANAGER(BenchProfile, "bench.Registry.Korvane.UserProfile.UserProfileManager")
KORVANE_BENCH_MANAGER(BenchAchievements, "bench.Registry.Korvane.Achievements.AchievementManager")
#undef KORVANE_BENCH_MANAGER

template <class T>
void AddManagerObject(engine::SceneObject* parent) {
  engine::CreateObject(std::string(T::StaticTypeName()), parent)->AddComponent<T>();
}

engine::EngineOptions QuietOptions() {
  engine::Log::SetEcho(false);
  engine::EngineOptions o;
  o.seed = 1;
  o.dataDir = "/tmp/mm-bench-data";
  return o;
}

Korvane::Toolbox* StartToolbox() {
  engine::SceneObject* root = engine::CreateObject("Toolbox");
  AddManagerObject<BenchScenes>(root);
  AddManagerObject<BenchPanels>(root);
  AddManagerObject<BenchSettings>(root);
  AddManagerObject<BenchSprites>(root);
  AddManagerObject<BenchAudio>(root);
  AddManagerObject<BenchProfile>(root);
  AddManagerObject<BenchAchievements>(root);
  // Added last, so its creation finds the managers already in place.
  return root->AddComponent<Korvane::Toolbox>();
}

// GetManager on a registered class, the lookup every component makes once.
// Goal: under 50 ns.
void BM_ToolboxGetManager(benchmark::State& state) {
  engine::Engine e(QuietOptions());
  Korvane::Toolbox* toolbox = StartToolbox();
  for (auto _ : state) benchmark::DoNotOptimize(toolbox->GetManager<BenchAudio>());
}
BENCHMARK(BM_ToolboxGetManager);

// The same through Toolbox::Instance(), as callers write it.
void BM_ToolboxInstanceGetManager(benchmark::State& state) {
  engine::Engine e(QuietOptions());
  StartToolbox();
  for (auto _ : state) benchmark::DoNotOptimize(Korvane::Toolbox::Instance()->GetManager<BenchAudio>());
}
BENCHMARK(BM_ToolboxInstanceGetManager);

}  // namespace
