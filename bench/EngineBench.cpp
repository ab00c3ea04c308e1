/*
 * Times the engine's object handling with Google Benchmark: creating and destroying objects,
 * instantiating a template, and stepping a frame full of idle components. Each benchmark builds
 * its own Engine first, because the free calls that make and destroy objects are given no engine
 * to work on.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/SceneCalls.h"
#include "engine/core/Log.h"

namespace {

// Overrides nothing, so the times show the engine's own cost per component. The template text
// refers to it by the same type string.
class Idle : public engine::Component {
  ENGINE_TYPE(Idle, "bench.Idle")
};

engine::EngineOptions QuietOptions() {
  engine::Log::SetEcho(false);
  engine::EngineOptions o;
  o.seed = 1;
  o.dataDir = "/tmp/mm-bench-data";
  return o;
}

// Creating and destroying N objects with one component each; the time per
// object should not grow with N.
void BM_CreateDestroyObjects(benchmark::State& state) {
  engine::Engine e(QuietOptions());
  const int n = int(state.range(0));
  for (auto _ : state) {
    engine::SceneObject* root = engine::CreateObject("root");
    for (int i = 0; i < n; ++i) engine::CreateObject("o", root)->AddComponent<Idle>();
    engine::Destroy(root);
    // Timed too, so work that Destroy leaves to the frame is counted.
    e.Step();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CreateDestroyObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The count includes the root: 3 gives the root with children c1 and c2.
std::string WideTemplate(int objects) {
  std::string children;
  for (int i = 1; i < objects; ++i) {
    if (i > 1) children += ",";
    children += R"({"name": "c)" + std::to_string(i) + R"(", "components": [{"type": "bench.Idle"}]})";
  }
  return R"({"name": "Wide", "components": [{"type": "bench.Idle"}], "children": [)" + children + "]}";
}

void BM_InstantiateTemplate200(benchmark::State& state) {
  engine::Engine e(QuietOptions());
  e.resources().AddFile("templates/Wide.template.json", WideTemplate(200));
  engine::Destroy(engine::Instantiate("Wide"));  // parse once, as a game does at start
  e.Step();
  for (auto _ : state) {
    engine::SceneObject* made = engine::Instantiate("Wide");
    benchmark::DoNotOptimize(made);
    // Keeps the clean-up out of the time, while still stopping copies from piling up between
    // iterations.
    state.PauseTiming();
    engine::Destroy(made);
    e.Step();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateTemplate200)->Unit(benchmark::kMicrosecond);

void BM_IdleFrame1000(benchmark::State& state) {
  engine::Engine e(QuietOptions());
  engine::SceneObject* root = engine::CreateObject("root");
  for (int i = 0; i < 1000; ++i) engine::CreateObject("o", root)->AddComponent<Idle>();
  // One frame before timing, so first-frame work is left out.
  e.Step();
  for (auto _ : state) e.Step();
}
BENCHMARK(BM_IdleFrame1000)->Unit(benchmark::kMicrosecond);

}  // namespace
