#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ClientInfo.h"
#include "game/GameAction.h"
#include "game/GameSetup.h"
#include "game/SavedGame.h"

class DayManager;
class SavedGameStore;
class ReputationManager;
class ClientManager;
class PopupUIPanel;
class TipsUIPanel;
class LaptopUIPanel;
class PhoneUIPanel;
class OfficeUIPanel;
class EndGameUIPanel;
class InGameUIPanel;
struct GameReplay;
namespace Korvane {
class UIManager;
}
namespace Korvane::Audio {
class AudioManager;
}

// The game controller: starts a game, carries out the player's day actions
// and ends the game. Screens and the other rule components reach it through
// GameManager::instance().
//
// Every action passes exactly one day. An action asked for after the game
// has ended only warns. An action that ends the game part-way still carries
// out its own steps up to the passing of the day: a failed match whose
// reputation loss ends the game still passes its day, and a search whose
// waiting clients leave and end it still brings its new clients and passes
// its day. What follows the day's passing (the day's wait for the others,
// the cards and the lists shown again) is skipped once the game has ended.
class GameManager : public engine::Component {
  ENGINE_TYPE(GameManager, "GameManager")

  // The single game instance: the GameManager created last; empty once it
  // is destroyed.
  static engine::Ref<GameManager> instance();

  // Siblings on the game object, found at creation.
  engine::Ref<DayManager> dayManager;
  engine::Ref<ReputationManager> reputationManager;
  engine::Ref<ClientManager> clientManager;

  // Registry and panel lookups, before the first frame.
  engine::Ref<Korvane::Audio::AudioManager> audioManager;
  engine::Ref<Korvane::UIManager> uiManager;
  engine::Ref<PopupUIPanel> popupUIPanel;
  engine::Ref<LaptopUIPanel> laptopUIPanel;
  engine::Ref<PhoneUIPanel> phoneUIPanel;
  engine::Ref<OfficeUIPanel> officeUIPanel;
  engine::Ref<EndGameUIPanel> endGameUIPanel;
  engine::Ref<InGameUIPanel> inGameUIPanel;
  engine::Ref<TipsUIPanel> tipsUIPanel;

  // Editor-set.
  int matchmakePointReq = 0;  // the lowest pair score that counts as a match
  int successRep = 0;
  int failRep = 0;
  // A game is judged by its matches: the matches that earn the first,
  // second and third heart. Chosen with matchmaker-sim so that matching
  // blind almost never earns one (assets/scenes/README.md).
  int oneHeartMatches = 1;
  int twoHeartMatches = 2;
  int threeHeartMatches = 3;

  // What a client who walks out costs the agency.
  static constexpr int kLeavingReputationCost = 5;

  bool endGame = false;
  int successfulMatches = 0;
  // What the day's action came to, in one line for the end screen, whose
  // arrival closes that action's card.
  std::string lastActionResult;

  // What happens in play, for whoever keeps the player's records. Each is
  // raised once, as it happens, before the game's own reaction (which may
  // end the game).
  engine::Event<> onGameStarted;
  engine::Event<const ClientInfo&> onClientInterviewed;
  engine::Event<int> onClientsFound;     // how many a search brought, 0 included
  engine::Event<int, bool> onMatchMade;  // the pair's score, and whether it was a match
  engine::Event<int> onClientsLeft;      // how many left in a daily step, at least 1
  engine::Event<int> onGameEnded;        // the final reputation
  // The saved game keeps what the records counted of the game in play:
  // asked for at every save (inside the save's batch, so the records may
  // save what the disk lacks ahead of the game), told when a saved game
  // that can be continued is read, and handed back when it continues
  // (empty for a game saved before it kept them).
  engine::Event<SavedGame::Records&> onSavingRecords;
  engine::Event<const std::optional<SavedGame::Records>&> onSavedGameFound;
  engine::Event<const std::optional<SavedGame::Records>&> onGameContinued;

  GameManager();
  ~GameManager() override;

  void DeclareFields(engine::FieldVisitor& v) override;

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  // A new game replaces a saved one at once (the records keep what the
  // saved one counted). The setup says what kind of
  // game it is and what it deals from; a game without a seed deals on from
  // where the play random source stands, and is given the seed of that
  // point, so every game can be replayed and shared.
  void InitializeGame(GameSetup setup = {});
  const GameSetup& setup() const { return setup_; }
  // The actions of the game in play, each with where the game stood after it.
  const std::vector<GameAction>& actions() const { return actions_; }
  // The game in play as a replay, once it has ended.
  GameReplay MakeReplay() const;

  // Watching a kept game: it is dealt again and its actions are played by
  // whoever drives it (ReplayPlayer), but nothing of it is kept: no saved
  // game is written or removed, the records do not count it and it is not
  // kept as a replay itself. Going back to the title ends the watching.
  void WatchReplay(const GameReplay& replay);
  bool watching() const { return watching_; }
  // What the end screen of the game that ended last shows: day, reputation, matches.
  int endDay() const { return endDay_; }
  int endReputation() const { return endReputation_; }
  int endMatches() const { return endMatches_; }
  // Carries out a recorded action on the game in play; false, saying why,
  // when it cannot be (a client who is not at the agency, the game over).
  bool PlayAction(const GameAction& action, std::string& problem);
  void Interview(const std::shared_ptr<ClientInfo>& clientInfo);
  void SearchNewClients();
  void MatchMake(const std::shared_ptr<ClientInfo>& client1, const std::shared_ptr<ClientInfo>& client2);
  // The names of the clients who left in a daily step. Virtual so a test
  // can watch the roster hand them over.
  virtual void QueueClientLeaving(std::vector<std::string> clientNames);
  // How many hearts, from 0 to 3, a game with that many matches earns.
  int Hearts(int matches) const;
  // Has no guard: a second call in one game repeats every step. Removes the
  // saved game once the records have taken the game in.
  void EndGame();

  // The game in progress is kept by a SavedGameStore (savedgame.dat).
  bool HasSavedGame();
  void SaveGame();
  // The saved game back on the office, with the heads-up display and both
  // lists as they were, and the leaving page when the player had not seen
  // it yet. False, with the game untouched, when there is none to continue.
  bool ContinueGame();
  // Saves the game and leaves every game screen for the title.
  void BackToTitle();
  bool gameInProgress() const { return gameInProgress_; }
  // The game as it stands, for its saved game (without the records).
  SavedGame Snapshot() const;
  // The records of the saved game read or written last; nullptr when none.
  const std::optional<SavedGame::Records>* savedGameRecords() const;

 private:
  // Both lists get the same fresh copy of the roster.
  void UpdateClients();
  // Each reveals the next unseen entry and shows it; false when none is left.
  bool InterviewSelfPerk(const std::shared_ptr<ClientInfo>& clientInfo);
  bool InterviewPerkAffinity(const std::shared_ptr<ClientInfo>& clientInfo);
  // Writes the warning of an action asked for after the end.
  bool RefuseAfterEnd(const char* action) const;
  // The steps of the three actions; the public calls add the save.
  void RunInterview(const std::shared_ptr<ClientInfo>& clientInfo);
  void RunSearch();
  void RunMatch(const std::shared_ptr<ClientInfo>& client1, const std::shared_ptr<ClientInfo>& client2);
  // Adds the action just carried out, with where it left the game, and
  // keeps the game as a replay when it ended.
  void RecordAction(GameAction::Kind kind, int32_t first, int32_t second);
  // The shelf's copy of the game that just ended; nothing for a game whose
  // seed is not known (continued from a save that did not keep it).
  void KeepReplay();

  GameSetup setup_;
  std::vector<GameAction> actions_;
  // What the end screen showed last; the replay is kept once the action that
  // ended the game is recorded.
  int endDay_ = 0, endReputation_ = 0, endMatches_ = 0;
  bool replayPending_ = false;
  bool watching_ = false;
  bool watchNext_ = false;  // the next InitializeGame starts a watched game
  bool gameInProgress_ = false;
  std::unique_ptr<SavedGameStore> savedGames_;
  // The screens' motion follows the reduced-motion setting.
  engine::Subscription lookChanged_;
};
