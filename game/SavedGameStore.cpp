#include "game/SavedGameStore.h"

#include "engine/app/Engine.h"
#include "engine/core/RandomSource.h"
#include "engine/storage/Storage.h"
#include "game/ClientManager.h"
#include "game/GameManager.h"
#include "game/PlayerRecords.h"
#include "korvane/core/FileSerializer.h"
#include "korvane/core/StatisticsManager.h"
#include "korvane/core/Toolbox.h"
#include "korvane/core/UserProfileManager.h"

namespace {

// The number of the last game the records on disk have taken in.
int32_t CountedGame() {
  engine::Ref<Korvane::Toolbox> toolbox = Korvane::Toolbox::Instance();
  auto* profile = toolbox ? toolbox->FindManager<Korvane::UserProfile::UserProfileManager>() : nullptr;
  auto* statistics = profile ? profile->GetDataManager<Korvane::StatisticsManager>() : nullptr;
  const int32_t* counted = statistics ? statistics->staticsticsDictionary.find(Statistic::countedGame) : nullptr;
  return counted ? *counted : 0;
}

}  // namespace

SavedGameStore::SavedGameStore(GameManager& game) : game_(game) {
  // The game is kept when the program ends and when it goes to the
  // background, where a phone may end it without a word.
  engine::Engine& running = engine::Engine::Current();
  engine::Ref<GameManager> owner = &game;
  onQuit_ = running.onQuit.Listen([this, owner] {
    if (owner) Save();
  });
  onSuspend_ = running.onSuspend.Listen([this, owner] {
    if (owner) Save();
  });
}

bool SavedGameStore::HasSavedGame() {
  if (!checked_) {
    SavedGame game;
    std::vector<std::shared_ptr<ClientInfo>> roster;
    available_ = ReadFile(game, roster);
    checked_ = true;
  }
  return available_;
}

bool SavedGameStore::Read(SavedGame& game, std::vector<std::shared_ptr<ClientInfo>>& roster) {
  checked_ = true;
  available_ = ReadFile(game, roster);
  return available_;
}

bool SavedGameStore::ReadFile(SavedGame& game, std::vector<std::shared_ptr<ClientInfo>>& roster) {
  // Anything but a good file of this version (none, damaged, or one this
  // version of the game must leave alone) is no saved game.
  if (Korvane::FileSerializer::LoadFile(SavedGame::kFileName, game) != Korvane::FileSerializer::LoadOutcome::Loaded)
    return false;
  std::string problem;
  if (!game_.clientManager->LoadRoster(game.clients, roster, problem)) {
    Korvane::FileSerializer::Quarantine(SavedGame::kFileName, problem);
    return false;
  }
  if (!engine::RandomSource().SetState(game.randomState)) {
    Korvane::FileSerializer::Quarantine(SavedGame::kFileName, "its random source state cannot be read");
    return false;
  }
  if (game.records && game.records->game != 0 && game.records->game <= CountedGame()) {
    // The records took this game in and the run ended before the file
    // went: it is over.
    Korvane::FileSerializer::DeleteFile(SavedGame::kFileName);
    records_.reset();
    return false;
  }
  records_ = game.records;
  game_.onSavedGameFound(game.records);
  return true;
}

void SavedGameStore::Save() {
  // A watched game is kept nowhere.
  if (!game_.gameInProgress() || game_.endGame || game_.watching()) return;
  // The records, should they have anything the disk lacks, and then the game.
  Korvane::FileSerializer::Batch batch;
  SavedGame game = game_.Snapshot();
  game.records.emplace();
  game_.onSavingRecords(*game.records);
  records_ = game.records;
  // A failed save has said why; the file on disk is still the one before,
  // so whether a game can be continued does not change.
  if (Korvane::FileSerializer::SaveDataToFile(game, SavedGame::kFileName)) {
    checked_ = true;
    available_ = true;
  }
}

void SavedGameStore::Delete() {
  engine::Storage& storage = engine::Storage::Current();
  if (storage.busy() || storage.Exists(storage.Path(SavedGame::kFileName))) {
    // Only once what came before in the batch (the records that now count
    // the game) is durable.
    Korvane::FileSerializer::Batch::SyncFolder();
    Korvane::FileSerializer::DeleteFile(SavedGame::kFileName);
  }
  checked_ = true;
  available_ = false;
  records_.reset();
}
