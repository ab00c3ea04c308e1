// matchmaker-sim: plays seeded games headless through the real game
// controller of the shipped main scene, once per strategy, and prints what
// each strategy came to; with --svg it also draws the mean reputation over
// the days.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "apps/matchmaker-sim/ReputationPlot.h"
#include "apps/matchmaker-sim/Simulation.h"
#include "engine/app/Engine.h"
#include "engine/app/Runner.h"
#include "engine/core/Log.h"
#include "engine/core/SystemThreads.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: matchmaker-sim [--games N] [--seed N] [--svg FILE] [--assets DIR]\n"
    "  --games N    games per strategy (default 100)\n"
    "  --seed N     the first game's seed; game g is dealt from N + g (default 1)\n"
    "  --svg FILE   also write the mean reputation over the days as an SVG chart\n"
    "  --assets DIR read the game's assets from DIR instead of beside the program\n";

bool ParseCount(const std::string& text, long long max, long long* out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18) return false;
  *out = std::stoll(text);
  return *out <= max;
}

// Rounded to the one decimal shown, so a mean just below 0 prints as 0.0, not -0.0.
double OneDecimal(double v) { return std::round(v * 10) / 10 + 0.0; }

int Fail(const std::string& message) {
  std::fprintf(stderr, "matchmaker-sim: %s\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long long games = 100, seed = 1;
  std::string svgPath, assets = engine::DefaultAssetRoot(argv[0], "matchmaker");
  if (assets.empty()) assets = engine::AssetRootCandidates(argv[0], "matchmaker").front();  // named in the error
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= argc) return Fail("option " + option + " needs a value, or is unknown");
    const std::string value = argv[++i];
    if (option == "--games") {
      if (!ParseCount(value, 1000000, &games) || games < 1) return Fail("--games takes a count from 1 to 1000000, not " + value);
    } else if (option == "--seed") {
      if (!ParseCount(value, 1000000000000LL, &seed)) return Fail("--seed takes a whole number, not " + value);
    } else if (option == "--svg") {
      svgPath = value;
    } else if (option == "--assets") {
      assets = value;
    } else {
      return Fail("unknown option " + option);
    }
  }

  // The game's log lines (one per match and day) would drown the table.
  engine::Log::SetEcho(false);
  // A profile folder of its own, so no player's files are touched; in
  // memory where the system has such a folder, since every game's end
  // saves the player's records and a disk would be waited for each time.
  std::error_code shm;
  const fs::path scratch = fs::is_directory("/dev/shm", shm) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (scratch / "matchmaker-sim-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return Fail("cannot make a folder for the simulated profile");
  const fs::path dataDir = pattern;

  int status = 0;
  {
    engine::EngineOptions options;
    options.assetRoot = assets;
    options.dataDir = dataDir.string();
    options.development = false;
    engine::Engine engine(options);
    // The saves are written beside the games, as the desktop game writes them.
    engine.storage().SetWriter(engine::SystemThreads());
    std::vector<std::string> errors;
    if (!engine.LoadScene("Main", &errors)) {
      std::fprintf(stderr, "matchmaker-sim: the main scene does not load from %s:\n", assets.c_str());
      for (const std::string& e : errors) std::fprintf(stderr, "  %s\n", e.c_str());
      status = 1;
    } else {
      engine.Step();
      const auto start = std::chrono::steady_clock::now();
      std::vector<StrategyResult> results = Simulate(engine, AllStrategies(), int(games), uint64_t(seed));
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

      std::printf("%lld games per strategy, seeds %lld to %lld, %.2f s\n\n", games, seed, seed + games - 1, seconds);
      std::printf("%-11s %8s %8s %14s %13s %17s\n", "strategy", "won", "lasted", "matches/game", "lost/game",
                  "final reputation");
      for (const StrategyResult& r : results)
        std::printf("%-11s %7.1f%% %7.1f%% %14.2f %13.2f %17.1f\n", r.name.c_str(), 100 * r.WinRate(),
                    100 * r.Share(r.lasted), r.Mean(r.matches), r.Mean(r.clientsLost),
                    OneDecimal(r.Mean(r.finalReputation)));
      std::printf("\nhearts (won: at least one heart; lasted: reputation above 0 at the end)\n");
      std::printf("%-11s %8s %8s %8s %8s\n", "strategy", "none", "1", "2", "3");
      for (const StrategyResult& r : results) {
        std::printf("%-11s", r.name.c_str());
        for (int count : r.gamesByHearts) std::printf(" %7.1f%%", 100 * r.Share(count));
        std::printf("\n");
      }
      std::printf("\nmatches in a game\n%-11s", "strategy");
      size_t most = 0;
      for (const StrategyResult& r : results) most = std::max(most, r.gamesByMatches.size());
      for (size_t m = 0; m < most; ++m) std::printf(" %6zu", m);
      std::printf("\n");
      for (const StrategyResult& r : results) {
        std::printf("%-11s", r.name.c_str());
        for (size_t m = 0; m < most; ++m)
          std::printf(" %5.1f%%", 100 * r.Share(m < r.gamesByMatches.size() ? r.gamesByMatches[m] : 0));
        std::printf("\n");
      }
      std::printf("\n");
      for (const StrategyResult& r : results) std::printf("%-11s %s\n", r.name.c_str(), r.description.c_str());

      if (!svgPath.empty()) {
        std::ofstream out(svgPath, std::ios::binary);
        out << ReputationPlot(results);
        if (!out.flush()) {
          std::fprintf(stderr, "matchmaker-sim: cannot write %s\n", svgPath.c_str());
          status = 1;
        }
      }
    }
  }
  std::error_code ec;
  fs::remove_all(dataDir, ec);
  return status;
}
