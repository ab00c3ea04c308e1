#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/Runner.h"
#include "engine/app/SceneCalls.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModule.h"

namespace {

engine::EngineOptions Quiet() {
  engine::Log::SetEcho(false);
  engine::EngineOptions o;
  o.seed = 1;
  o.dataDir = "/tmp/mm-bench-data";
  // The staged assets beside the benchmarks, for the game's font.
  o.assetRoot = engine::DefaultAssetRoot(nullptr, "matchmaker");
  return o;
}

// A screen of 100 cards in a grid, each a rounded image (a button) with a
// text label: 200 visible elements.
engine::SceneObject* BuildScreen() {
  using namespace engine;
  SceneObject* root = CreateObject("Canvas");
  SceneObject* grid = CreateObject("Grid", root);
  grid->AddComponent<RectTransform>()->Stretch();
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {62, 100};
  g->spacing = {8, 16};
  g->padding = {8, 8, 16, 16};
  for (int i = 0; i < 100; ++i) {
    SceneObject* card = CreateObject("Card" + std::to_string(i), grid);
    card->AddComponent<RectTransform>();
    auto* image = card->AddComponent<UIImage>();
    image->color = Color(1, 0.97f, 0.94f, 1);
    image->cornerRadius = 14;
    card->AddComponent<Button>();
    SceneObject* label = CreateObject("Label", card);
    label->AddComponent<RectTransform>()->Stretch();
    auto* text = label->AddComponent<Text>();
    text->text = "Client " + std::to_string(i);
    text->fontSize = 14;
    text->alignment = TextAnchor::MiddleCenter;
  }
  return root;
}

// One whole engine frame of the idle screen: nothing changed, so the last
// layout and draw list stand.
void BM_IdleFrame200Elements(benchmark::State& state) {
  engine::Engine e(Quiet());
  BuildScreen();
  e.Step();
  e.Step();
  for (auto _ : state) e.Step();
  state.counters["drawn"] = double(engine::UIModule::Current().frame().elements.size());
}
BENCHMARK(BM_IdleFrame200Elements)->Unit(benchmark::kMicrosecond);

// Only the UI's layout and draw-list steps of a frame in which one label
// changed: that lays out and draws the whole screen again.
void BM_LayoutAndDrawList200Elements(benchmark::State& state) {
  engine::Engine e(Quiet());
  engine::Text* label = BuildScreen()->Find("Grid/Card0/Label")->GetComponent<engine::Text>();
  e.Step();
  engine::UIModule* ui = &engine::UIModule::Current();
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    label->SetText(flip ? "Client 0." : "Client 0");
    ui->OnLayout();
    ui->OnDraw();
    benchmark::DoNotOptimize(ui->frame().vertices.data());
  }
  state.counters["vertices"] = double(ui->frame().vertices.size());
}
BENCHMARK(BM_LayoutAndDrawList200Elements)->Unit(benchmark::kMicrosecond);

}  // namespace
