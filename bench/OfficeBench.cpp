#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/app/AutomationScript.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIModule.h"

namespace {

// One engine frame of the shipped office with nothing happening (a game
// started, the day's card closed): the figure an idle frame of the real
// game costs the engine. Goal: under 5 us.
void BM_IdleFrameShippedOffice(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::EngineOptions o;
  o.seed = 7;
  o.dataDir = "/tmp/mm-bench-data";
  std::error_code ec;
  o.assetRoot = (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "assets").string();
  engine::Engine e(o);
  if (!e.LoadScene("Main")) {
    state.SkipWithError(("the main scene does not load from " + o.assetRoot).c_str());
    return;
  }
  e.RunFor(0.5);
  for (const char* label : {"Start", "OK"}) {
    engine::Button* button = engine::AutomationScript::FindButton(label);
    if (!button) {
      state.SkipWithError((std::string("no button '") + label + "' on the way to the office").c_str());
      return;
    }
    engine::AutomationScript::Tap(e, engine::UIModule::Current()->VisibleRectOf(button->sceneObject()).center());
    e.RunFor(1.0);
  }
  if (!engine::AutomationScript::FindButton("Laptop")) {
    state.SkipWithError("the office is not in front");
    return;
  }
  for (auto _ : state) e.Step();
  state.counters["drawn"] = double(engine::UIModule::Current()->frame().elements.size());
}
BENCHMARK(BM_IdleFrameShippedOffice)->Unit(benchmark::kMicrosecond);

}  // namespace
