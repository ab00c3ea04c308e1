#include "game/ReplayShelf.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "engine/core/ClassState.h"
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

// What a keep needs of the shelf, read from the disk once a run: no other
// run writes this folder while this one holds it, so a game's end neither
// reads every kept game again nor waits for the writer. A write that fails
// sends the next keep back to the disk.
struct Known {
  bool read = false;
  int32_t newest = 0;
  std::optional<GameReplay> best;
};
struct Shelf {
  std::shared_ptr<Known> known = std::make_shared<Known>();
};

Known& Read() {
  Known& known = *engine::ClassState<Shelf>().known;
  if (known.read) return known;
  known = Known();
  for (int slot = 0; slot < ReplayShelf::kKept; ++slot) {
    GameReplay kept;
    if (Load(ReplayShelf::SlotFileName(slot), kept)) known.newest = std::max(known.newest, kept.number);
  }
  GameReplay best;
  if (Load(ReplayShelf::kBestFileName, best)) {
    known.newest = std::max(known.newest, best.number);
    known.best = std::move(best);
  }
  known.read = true;
  return known;
}

}  // namespace

bool ReplayShelf::Keep(GameReplay replay) {
  Known& known = Read();
  replay.number = known.newest == INT32_MAX ? 1 : known.newest + 1;
  known.newest = replay.number;
  auto forget = [held = std::weak_ptr<Known>(engine::ClassState<Shelf>().known)](bool written) {
    if (auto k = held.lock(); k && !written) k->read = false;
  };
  bool written = Korvane::FileSerializer::SaveDataToFile(replay, SlotFileName(int(replay.number % kKept)), forget);
  if (!known.best || replay.BetterThan(*known.best)) {
    known.best = replay;
    written = Korvane::FileSerializer::SaveDataToFile(replay, kBestFileName, forget) && written;
  }
  if (!written) known.read = false;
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
  // What was read is what the next keep goes by (a damaged file read here
  // was moved aside).
  Known& known = *engine::ClassState<Shelf>().known;
  known = Known();
  known.read = true;
  for (const Entry& e : out) known.newest = std::max(known.newest, e.replay.number);
  if (Load(best.fileName, best.replay)) {
    known.newest = std::max(known.newest, best.replay.number);
    known.best = best.replay;
    auto same = std::find_if(out.begin(), out.end(), [&](const Entry& e) { return e.replay == best.replay; });
    if (same != out.end())
      same->best = true;
    else
      out.push_back(std::move(best));
  }
  return out;
}
