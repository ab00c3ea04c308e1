#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "game/SavedGame.h"

class ClientInfo;
class GameManager;

// The game in progress in savedgame.dat, for the GameManager, which only
// runs the rules: written after every action, when the player leaves for
// the title and when the program ends or goes to the background, so it can
// be continued exactly where it was; read once a run to offer Continue;
// deleted when the game ends, after the records have taken it in.
class SavedGameStore {
 public:
  explicit SavedGameStore(GameManager& game);

  // Whether savedgame.dat holds a game that can be continued. The file is
  // read once per run; one that cannot be used is moved aside then, with one
  // error naming it, and one the records already count (its run died while
  // it ended) is deleted.
  bool HasSavedGame();
  // Saves the game in progress, with the records in the same batch ahead of
  // it; nothing when none is running. A save that fails leaves the file
  // before it as it was, with one error, and the game goes on.
  void Save();
  // The saved game with its roster looked up, or false (the file moved
  // aside when it cannot be used).
  bool Read(SavedGame& game, std::vector<std::shared_ptr<ClientInfo>>& roster);
  // The game is over: the file goes, after whatever the open batch holds.
  void Delete();
  // The records of the saved game read or written last; nullptr when none.
  const std::optional<SavedGame::Records>* records() const { return records_ ? &*records_ : nullptr; }

 private:
  bool ReadFile(SavedGame& game, std::vector<std::shared_ptr<ClientInfo>>& roster);

  GameManager& game_;
  bool checked_ = false;
  bool available_ = false;
  std::optional<std::optional<SavedGame::Records>> records_;
  engine::Subscription onQuit_;
  engine::Subscription onSuspend_;
};
