#include "game/ReplayShelf.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/storage/Storage.h"
#include "korvane/core/FileSerializer.h"

std::string ReplayShelf::SlotFileName(int slot) { return fmt::format("replay-{:02}.dat", slot); }

bool ReplayShelf::IsShelfFile(const std::string& fileName) {
  if (fileName == kBestFileName) return true;
  for (int slot = 0; slot < kKept; ++slot)
    if (fileName == SlotFileName(slot)) return true;
  return false;
}

namespace {

// A slot not filled yet is no news.
bool Load(const std::string& fileName, GameReplay& out) {
  engine::Storage& storage = engine::Storage::Current();
  // Asked of the disk, which must first have what this run kept before.
  if (storage.busy()) storage.Finish();
  if (storage.Inspect(storage.Path(fileName)) == engine::Storage::Entry::Missing) return false;
  return Korvane::FileSerializer::LoadFile(fileName, out) == Korvane::FileSerializer::LoadOutcome::Loaded;
}

}  // namespace

bool ReplayShelf::Keep(GameReplay replay) {
  int32_t newest = 0;
  for (int slot = 0; slot < kKept; ++slot) {
    GameReplay kept;
    if (Load(SlotFileName(slot), kept)) newest = std::max(newest, kept.number);
  }
  GameReplay best;
  const bool hasBest = Load(kBestFileName, best);
  if (hasBest) newest = std::max(newest, best.number);
  replay.number = newest == INT32_MAX ? 1 : newest + 1;
  bool written = Korvane::FileSerializer::SaveDataToFile(replay, SlotFileName(int(replay.number % kKept)));
  if (!hasBest || replay.BetterThan(best))
    written = Korvane::FileSerializer::SaveDataToFile(replay, kBestFileName) && written;
  return written;
}

std::vector<ReplayShelf::Entry> ReplayShelf::List() {
  std::vector<Entry> out;
  for (int slot = 0; slot < kKept; ++slot) {
    Entry e;
    e.fileName = SlotFileName(slot);
    if (Load(e.fileName, e.replay)) out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.replay.number > b.replay.number; });
  Entry best;
  best.fileName = kBestFileName;
  best.best = true;
  if (Load(best.fileName, best.replay)) {
    auto same = std::find_if(out.begin(), out.end(), [&](const Entry& e) { return e.replay == best.replay; });
    if (same != out.end())
      same->best = true;
    else
      out.push_back(std::move(best));
  }
  return out;
}
