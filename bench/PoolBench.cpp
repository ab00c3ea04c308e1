#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/app/SceneCalls.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "korvane/presentation/PoolableObjectManager.h"
#include "korvane/presentation/UIButtonExtension.h"

// Every heap allocation of the program is counted, so a benchmark can say
// how many a measured call made.
namespace {
size_t allocations = 0;

// Out of line, so the compiler never pairs a free() it can see with a new.
[[gnu::noinline]] void* Allocate(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {


struct BenchRow : IPoolableObjectData {
  explicit BenchRow(int n) : label("Client " + std::to_string(n)) {}
  const std::string& key() const override { return templateKey; }
  std::string templateKey = "BenchRow";
  std::string label;
};

// A row like a client card: a name label, and a click handler replaced on
// every record so a reused card never runs an earlier row's action. The
// handler reads the card's current record when clicked instead of holding
// its own copy, which keeps it inside std::function's small buffer.
class BenchCard : public Korvane::PoolableObject {
  ENGINE_TYPE(BenchCard, "bench.BenchCard")
 public:
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Button> button;
  int clicks = 0;

  void DeclareFields(engine::FieldVisitor& v) override {
    PoolableObject::DeclareFields(v);
    v.Field("label", label);
    v.Field("button", button);
  }
  void SetData(std::shared_ptr<IPoolableObjectData> record) override {
    PoolableObject::SetData(std::move(record));
    label->text = static_cast<const BenchRow&>(*data()).label;
    Korvane::UIButtonExtension::RemoveAllCallbacks(button);
    Korvane::UIButtonExtension::SetOnClickCallback(button, [this] { ++clicks; });
  }
};

engine::EngineOptions QuietOptions() {
  engine::Log::SetEcho(false);
  engine::EngineOptions o;
  o.seed = 1;
  o.dataDir = "/tmp/mm-bench-data";
  return o;
}

std::vector<std::shared_ptr<BenchRow>> MakeRows(int count) {
  std::vector<std::shared_ptr<BenchRow>> rows;
  for (int i = 0; i < count; ++i) rows.push_back(std::make_shared<BenchRow>(i));
  return rows;
}

// A list refilled with 1,000 (or 10,000) rows once its items exist: the
// steady state of a client list that is rebuilt after every action. Reports
// the items made and the heap allocations per row during the refill; the
// time per row stays the same from 1,000 to 10,000 rows (a refill is linear).
void RefillWarmPool(benchmark::State& state, const std::string& rowTemplate) {
  engine::Engine e(QuietOptions());
  e.resources().AddFile("templates/BenchRow.template.json", rowTemplate);
  auto* pool = engine::CreateObject("List")->AddComponent<Korvane::PoolableObjectManager>();
  pool->poolableObjectList = {"BenchRow"};
  pool->AddToDictionary("BenchRow");
  const int kRows = int(state.range(0));
  auto rows = MakeRows(kRows);
  pool->SetData(rows);  // warm-up: makes the items
  e.Step();
  pool->SetData(rows);
  e.Step();
  const int itemsAfterWarmUp = pool->sceneObject()->childCount();

  size_t refillAllocations = 0;
  for (auto _ : state) {
    size_t before = allocations;
    pool->SetData(rows);
    refillAllocations += allocations - before;
    state.PauseTiming();
    e.Step();
    state.ResumeTiming();
  }
  state.counters["items_made"] = double(pool->sceneObject()->childCount() - itemsAfterWarmUp);
  state.counters["allocs_per_row"] = double(refillAllocations) / double(state.iterations() * kRows);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PoolRefillWarm1000(benchmark::State& state) {
  RefillWarmPool(state, R"({"name": "BenchRow", "components": [{"type": "Korvane.PoolableObject"}]})");
}
BENCHMARK(BM_PoolRefillWarm1000)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PoolRefillWarm1000Cards(benchmark::State& state) {
  RefillWarmPool(state, R"({"name": "BenchRow", "components": [
      {"type": "engine.RectTransform", "fields": {"sizeDelta": [640, 120]}},
      {"type": "engine.Image"}, {"type": "engine.Button"},
      {"type": "bench.BenchCard", "fields": {"label": {"ref": "Name"}, "button": {"ref": ""}}}],
    "children": [{"name": "Name", "components": [{"type": "engine.RectTransform", "fields": {"stretch": true}},
                                                 {"type": "engine.Text"}]}]})");
}
BENCHMARK(BM_PoolRefillWarm1000Cards)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
