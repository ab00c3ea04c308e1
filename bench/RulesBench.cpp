#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/SceneCalls.h"
#include "engine/core/Log.h"
#include "game/ClientInfo.h"
#include "game/ClientManager.h"
#include "game/GameManager.h"

// The rules' goals: a pair with 16 feelings each scores in under 2 us, and
// the daily step is linear in the roster (10x the clients costs at most 12x
// the time). Client generation runs on the shipped data of the main scene.

namespace {

using Identity = ClientInfo::ClientIdentity;

// Takes the leavers' names without the game flow behind them.
class BenchGameManager : public GameManager {
  ENGINE_TYPE(BenchGameManager, "bench.BenchGameManager")
  size_t leavers = 0;
  void QueueClientLeaving(std::vector<std::string> clientNames) override { leavers += clientNames.size(); }
};

engine::EngineOptions QuietOptions() {
  engine::Log::SetEcho(false);
  engine::EngineOptions o;
  o.seed = 1;
  o.dataDir = "/tmp/mm-bench-data";
  return o;
}

// Scoring needs neither the catalogues nor the registry.
ClientManager* StandaloneRoster() {
  engine::SceneObject* game = engine::CreateObject("Game");
  game->AddComponent<BenchGameManager>();
  auto* clients = game->AddComponent<ClientManager>();
  clients->startingSatisfactionPoint = 6;
  clients->idealHatePoint = 5;
  clients->likeDislikePoint = 3;
  clients->matchingAffinityLevel1 = 2;
  clients->matchingAffinityLevel2 = 4;
  clients->incrementalMatchingPerks = 1;
  return clients;
}

void BM_MatchClient16Feelings(benchmark::State& state) {
  engine::Engine e(QuietOptions());
  ClientManager* clients = StandaloneRoster();
  // Records shared as the catalogue shares them; names as long as the
  // shipped ones, so the by-name comparisons cost what they cost in play.
  std::deque<PerkData> perks(32);
  for (size_t i = 0; i < perks.size(); ++i) perks[i].perkName = "Shipped perk name " + std::to_string(i);
  const Affinity kinds[] = {Affinity::Ideal, Affinity::Like, Affinity::Dislike, Affinity::Hate};
  ClientInfo a, b;
  a.identity = Identity::Female;
  a.orientation = Identity::Bisexual;
  b.identity = Identity::Male;
  b.orientation = Identity::Pansexual;
  for (int i = 0; i < 5; ++i) {
    a.selfPerks.push_back(&perks[size_t(i)]);
    b.selfPerks.push_back(&perks[size_t(8 + i)]);
  }
  // Overlapping feelings: some meet own perks, some meet the other's feelings.
  for (int i = 0; i < 16; ++i) {
    a.perkAffinities.emplace_back(&perks[size_t(i)], kinds[i % 4]);
    b.perkAffinities.emplace_back(&perks[size_t(4 + i)], kinds[(i + 1) % 4]);
  }
  for (auto _ : state) benchmark::DoNotOptimize(clients->MatchClient(a, b));
}
BENCHMARK(BM_MatchClient16Feelings);

// A roster whose satisfactions cycle 1..6, so a sixth of it leaves on the
// step; each iteration starts again from the same roster.
void BM_ReduceAllClientSatisfaction(benchmark::State& state) {
  engine::Engine e(QuietOptions());
  ClientManager* clients = StandaloneRoster();
  const int count = int(state.range(0));
  std::vector<std::shared_ptr<ClientInfo>> roster;
  for (int i = 0; i < count; ++i) {
    auto c = std::make_shared<ClientInfo>();
    c->clientId = i;
    c->clientName = "Client number " + std::to_string(i);
    roster.push_back(c);
  }
  const std::vector<int> exclude = {count / 3, count / 2};
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < count; ++i) roster[size_t(i)]->satisfactionPoint = 1 + i % 6;
    clients->clientList = roster;
    state.ResumeTiming();
    clients->ReduceAllClientSatisfaction(exclude);
  }
  state.SetComplexityN(count);
  state.SetLabel(std::to_string(clients->clientList.size()) + " stay");
}
BENCHMARK(BM_ReduceAllClientSatisfaction)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

std::string ShippedAssets() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path().parent_path() / "assets").string();
}

// One client from the shipped perks, names and portrait atlas.
void BM_AddNewClient(benchmark::State& state) {
  engine::EngineOptions o = QuietOptions();
  o.assetRoot = ShippedAssets();
  engine::Engine e(o);
  if (!e.LoadScene("Main")) {
    state.SkipWithError(("the main scene does not load from " + o.assetRoot).c_str());
    return;
  }
  e.Step();
  auto* clients = engine::FindObjectOfType<ClientManager>();
  clients->InitializeGame();
  for (auto _ : state) {
    clients->AddNewClient();
    if (clients->clientList.size() >= 4096) {
      state.PauseTiming();
      clients->InitializeGame();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_AddNewClient)->Unit(benchmark::kMicrosecond);

}  // namespace
