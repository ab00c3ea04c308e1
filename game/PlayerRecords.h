#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/AchievementCatalogue.h"
#include "game/DailyGames.h"
#include "game/GameSetup.h"
#include "game/SavedGame.h"
#include "korvane/core/IManager.h"

class ClientInfo;
class GameManager;
namespace Korvane {
class DailyLoginManager;
class StatisticsManager;
}  // namespace Korvane
namespace Korvane::Achievements {
class AchievementManager;
class AchievementProgress;
}  // namespace Korvane::Achievements
namespace Korvane::UserProfile {
class UserProfileManager;
}

// The statistics the game keeps, by their key in statistics.dat.
namespace Statistic {
inline constexpr const char* gamesPlayed = "gamesPlayed";
// A game is won by its matches: one that earned at least one heart. The
// counts of wins have keys of their own, so the counts kept before hearts
// (when lasting all the days was a win) keep what they meant.
inline constexpr const char* gamesWon = "gamesWithAHeart";
inline constexpr const char* gamesLasted = "gamesWon";  // lasted all their days; the key it always had
inline constexpr const char* gamesLost = "gamesLost";   // ran out of reputation
inline constexpr const char* matchesMade = "matchesMade";
inline constexpr const char* matchesFailed = "matchesFailed";
inline constexpr const char* clientsInterviewed = "clientsInterviewed";  // each client once per game
inline constexpr const char* clientsFound = "clientsFound";
inline constexpr const char* clientsLost = "clientsLost";
inline constexpr const char* bestReputation = "bestReputation";  // the best final reputation
inline constexpr const char* mostMatchesInGame = "mostMatchesInGame";
inline constexpr const char* mostHeartsInGame = "mostHeartsInGame";
inline constexpr const char* winStreak = "heartStreak";
inline constexpr const char* bestWinStreak = "bestHeartStreak";
// Counted for the achievements.
inline constexpr const char* strongMatches = "strongMatches";            // scored twice what a match needs
inline constexpr const char* cleanWins = "cleanHeartGames";              // won with no client leaving
inline constexpr const char* highReputationWins = "highReputationWins";  // won above kHighReputation
inline constexpr const char* fullInterviewGames = "fullInterviewGames";  // every client interviewed
inline constexpr const char* bestDailyRun = "bestDailyRun";
// Not a count: the number of the last game the records have taken in (see
// SavedGame::Records), so a saved game they already count is not counted
// again.
inline constexpr const char* countedGame = "countedGame";
}  // namespace Statistic

// The player's record over all games, kept through the framework's profile:
// the statistics in the StatisticsManager, the achievements through the
// AchievementManager (authored in an AchievementCatalogue, progress kept in
// achievements.dat) and the daily visits in the DailyLoginManager.
//
// A manager of the toolbox, set up after the profile has loaded: it counts
// the day's visit then and follows play through the GameManager's events.
//
// What a game counts as it goes is the game's own until it ends: it is kept
// in the saved game (SavedGame::Records), which every action writes, and
// the records files change only between games: at the visit, when a game
// ends, and at quit (a game given up for a new one hands its counts on to
// the new one). The statistics shown are
// the records' plus the game's. So the records on disk and the saved game
// always describe the same moment (engine/storage/README.md).
class PlayerRecords : public engine::Component, public Korvane::IManager {
  ENGINE_TYPE(PlayerRecords, "PlayerRecords")

 public:
  static constexpr int kHighReputation = 80;

  // Editor-set.
  AchievementCatalogue* achievementCatalogue = nullptr;

  // An achievement reached, told once in the player's life (it is claimed
  // as it is told); held back while nobody listens.
  engine::Event<const AchievementEntry&> onAchievementReached;

  void DeclareFields(engine::FieldVisitor& v) override;
  void InitializeManager() override;
  void OnStart() override;

  // A statistic's value, the game in play's counts included; 0 for one
  // never counted.
  int32_t GetStatistic(const std::string& key) const;
  // The current run of days with a visit (1 on a first or broken run).
  int32_t dailyRun() const;
  // The hearts of the game that ended last.
  int lastHearts() const { return lastHearts_; }
  // Whether the game that ended last beat a best of an earlier game.
  bool newBest() const { return newBest_; }
  // The authored achievements that are sound, in order.
  const std::vector<AchievementEntry>& achievements() const { return achievements_; }
  // Progress towards an authored achievement, at most its goal.
  int32_t Progress(const AchievementEntry& entry) const;
  bool Reached(const AchievementEntry& entry) const;

  // The daily games (dailyGames.dat, registered with the profile).
  DailyGames& dailyGames() const;
  // Today's game as the title starts it: the daily game, or its practice
  // once it was started today.
  GameSetup TodaysGame() const;
  // The game of another date, as a link names it: practice unless it is today's.
  GameSetup DailyGameOn(int32_t dailyDay) const;

  // The profile through the profile manager's save, achievements included.
  void SaveProfile();

 private:
  void CountVisit();
  void LoadAchievements();
  // Moves every achievement up to its statistic and tells those reached.
  void UpdateAchievements();
  void Add(const char* key, int32_t amount = 1);
  void RaiseTo(const char* key, int32_t value);

  // The bests a game must beat for "New best!".
  void RememberBests();
  void OnGameStarted();
  // What this game has counted so far, for the saved game (with the records
  // first, in the same batch), and back from it.
  void SaveGameRecords(SavedGame::Records& records);
  void OnGameContinued(const std::optional<SavedGame::Records>& records);
  // A saved game that can be continued, read before it is: its counts are
  // held as the game's, to be shown, and kept should a new game replace it.
  void HoldGame(const std::optional<SavedGame::Records>& records);
  // The game's counts into the records, which then name it as counted.
  void TakeInGame();
  int32_t RecordedStatistic(const std::string& key) const;
  void OnClientInterviewed(const ClientInfo& client);
  void OnClientsFound(int count);
  void OnMatchMade(int score, bool success);
  void OnClientsLeft(int count);
  void OnGameEnded(int reputation);

  // The profile's data managers, registered by the profile manager.
  Korvane::StatisticsManager& statistics() const;
  Korvane::DailyLoginManager& dailyLogin() const;
  Korvane::Achievements::AchievementProgress& achievementProgress() const;

  engine::Ref<Korvane::UserProfile::UserProfileManager> profile_;
  engine::Ref<Korvane::Achievements::AchievementManager> achievementManager_;
  engine::Ref<GameManager> gameManager_;
  std::vector<AchievementEntry> achievements_;
  // Dropped with this.
  std::vector<engine::Subscription> subscriptions_;

  bool visitCounted_ = false;  // the day's visit was counted at this start
  // The profile in memory holds what its files lack (a daily game marked as
  // started, a count made outside a game): the next save of the game writes
  // the records first, in its batch.
  bool profileChanged_ = false;
  // The game in play, or saved and not yet over, since its start: kept in
  // the saved game, not yet in the records.
  bool holdingGame_ = false;
  int32_t gameNumber_ = 0;  // 0 for a game saved before games had numbers
  std::map<std::string, int32_t> gameStatistics_;
  std::set<std::string> toldThisGame_;
  bool endCounted_ = false;
  std::set<int> interviewedThisGame_;
  int matchesThisGame_ = 0;
  int clientsLeftThisGame_ = 0;
  bool playedBefore_ = false;
  int32_t bestReputationBefore_ = 0;
  int32_t mostMatchesBefore_ = 0;
  int32_t bestWinStreakBefore_ = 0;
  int32_t mostHeartsBefore_ = 0;
  bool newBest_ = false;
  int lastHearts_ = 0;
};
