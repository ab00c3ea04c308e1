#include "game/PlayerRecords.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldVisitor.h"
#include "game/AchievementCatalogue.h"
#include "game/ClientInfo.h"
#include "game/ClientManager.h"
#include "game/GameManager.h"
#include "korvane/core/AchievementManager.h"
#include "korvane/core/AchievementProgress.h"
#include "korvane/core/DailyLoginManager.h"
#include "korvane/core/StatisticsManager.h"
#include "korvane/core/Toolbox.h"
#include "korvane/core/UserProfileManager.h"

namespace {

const char* const kKnownStatistics[] = {
    Statistic::gamesPlayed,        Statistic::gamesWon,           Statistic::gamesLasted,
    Statistic::gamesLost,          Statistic::matchesMade,        Statistic::matchesFailed,
    Statistic::clientsInterviewed, Statistic::clientsFound,       Statistic::clientsLost,
    Statistic::bestReputation,     Statistic::mostMatchesInGame,  Statistic::mostHeartsInGame,
    Statistic::winStreak,          Statistic::bestWinStreak,      Statistic::strongMatches,
    Statistic::cleanWins,          Statistic::highReputationWins, Statistic::fullInterviewGames,
    Statistic::bestDailyRun,
};

bool KnownStatistic(const std::string& key) {
  return std::find(std::begin(kKnownStatistics), std::end(kKnownStatistics), key) != std::end(kKnownStatistics);
}

}  // namespace

void PlayerRecords::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("achievementCatalogue", achievementCatalogue);
}

// The toolbox sets its managers up in hierarchy order, so the profile
// (placed before this) has loaded its files by now.
void PlayerRecords::InitializeManager() {
  engine::Ref<Korvane::Toolbox> toolbox = Korvane::Toolbox::Instance();
  profile_ = toolbox->GetManager<Korvane::UserProfile::UserProfileManager>();
  achievementManager_ = toolbox->GetManager<Korvane::Achievements::AchievementManager>();
  LoadAchievements();
  CountVisit();
  // Nobody listens yet: this brings the progress up to date, and OnStart
  // tells what the visit reached.
  UpdateAchievements();
}

void PlayerRecords::OnStart() {
  gameManager_ = GameManager::instance();
  if (gameManager_) {
    GameManager& game = *gameManager_;
    auto follow = [this](auto& event, auto handler) {
      auto id = event.Subscribe(handler);
      unsubscribe_.push_back([this, &event, id] {
        if (gameManager_) event.Unsubscribe(id);
      });
    };
    follow(game.onGameStarted, [this] { OnGameStarted(); });
    follow(game.onClientInterviewed, [this](const ClientInfo& c) { OnClientInterviewed(c); });
    follow(game.onClientsFound, [this](int n) { OnClientsFound(n); });
    follow(game.onMatchMade, [this](int score, bool success) { OnMatchMade(score, success); });
    follow(game.onClientsLeft, [this](int n) { OnClientsLeft(n); });
    follow(game.onGameEnded, [this](int reputation) { OnGameEnded(reputation); });
    follow(game.onSavingRecords, [this](SavedGame::Records& r) { SaveGameRecords(r); });
    // Saved with the game, so that a game continued after the program was
    // stopped without a word (a phone ending it in the background) finds
    // the statistics as far as the game itself has come.
    follow(game.onGameSaved, [this] { SaveProfile(); });
    follow(game.onGameContinued, [this](const std::optional<SavedGame::Records>& r) { OnGameContinued(r); });
  }
  UpdateAchievements();
  // A visit counts even if this run ends without a word.
  if (visitCounted_) SaveProfile();
  engine::Engine* running = engine::Engine::Current();
  auto id = running->onQuit.Subscribe([this] { SaveProfile(); });
  unsubscribe_.push_back([running, id] { running->onQuit.Unsubscribe(id); });
}

void PlayerRecords::OnDestroy() {
  for (auto& undo : unsubscribe_) undo();
  unsubscribe_.clear();
}

Korvane::StatisticsManager& PlayerRecords::statistics() const {
  return *profile_->GetDataManager<Korvane::StatisticsManager>();
}
Korvane::DailyLoginManager& PlayerRecords::dailyLogin() const {
  return *profile_->GetDataManager<Korvane::DailyLoginManager>();
}
Korvane::Achievements::AchievementProgress& PlayerRecords::achievementProgress() const {
  return *profile_->GetDataManager<Korvane::Achievements::AchievementProgress>();
}

int32_t PlayerRecords::GetStatistic(const std::string& key) const {
  const int32_t* value = statistics().staticsticsDictionary.find(key);
  return value ? *value : 0;
}

int32_t PlayerRecords::dailyRun() const { return dailyLogin().dailyLoginData.dailyLoginStreak; }

int32_t PlayerRecords::Progress(const AchievementEntry& entry) const {
  int32_t current = 0, max = 0;
  achievementManager_->GetAchivementPercentageProgress(entry.key, current, max);
  return std::min(current, max);
}

bool PlayerRecords::Reached(const AchievementEntry& entry) const {
  return achievementManager_->IsAchievementCompleted(entry.key);
}

// The manager's map is filled from the catalogue, with the progress saved
// last time; an entry the catalogue no longer has stays in the file.
void PlayerRecords::LoadAchievements() {
  if (!achievementCatalogue) {
    engine::Log::Error("PlayerRecords: no achievementCatalogue is set, so there are no achievements");
    return;
  }
  auto& dictionary = achievementManager_->achievementDictionary;
  const auto& saved = achievementProgress().achievementDictionary;
  const std::string where = fmt::format("{}: achievement", achievementCatalogue->path());
  for (const AchievementEntry& entry : achievementCatalogue->achievements) {
    std::string problem;
    if (entry.key.empty())
      problem = "has no key";
    else if (dictionary.contains(entry.key))
      problem = "repeats a key";
    else if (!KnownStatistic(entry.statistic))
      problem = fmt::format("counts '{}', which the game does not keep", entry.statistic);
    else if (entry.goal < 1)
      problem = fmt::format("has the goal {}, not 1 or more", entry.goal);
    if (!problem.empty()) {
      engine::Log::Error(fmt::format("{} '{}' {}; it is left out", where, entry.key, problem));
      continue;
    }
    Korvane::Achievements::AchievementData data;
    data.achievementKey = entry.key;
    data.achievementType = entry.statistic;
    data.maxProgress = entry.goal;
    if (const auto* before = saved.find(entry.key)) {
      data.currentProgress = before->currentProgress;
      data.achievementClaimed = before->achievementClaimed;
    }
    dictionary.insert(entry.key, data);
    achievements_.push_back(entry);
  }
}

void PlayerRecords::CountVisit() {
  Korvane::DailyLoginManager& login = dailyLogin();
  visitCounted_ = login.RegisterLogin();
  if (visitCounted_) RaiseTo(Statistic::bestDailyRun, login.dailyLoginData.dailyLoginStreak);
}

// A reached achievement is claimed as it is told, so it is told once in the
// player's life, whatever happens to the statistics later.
void PlayerRecords::UpdateAchievements() {
  for (const AchievementEntry& entry : achievements_) {
    auto* data = achievementManager_->achievementDictionary.find(entry.key);
    if (!data) continue;  // taken out of the manager's map by someone else
    const int32_t progress = std::min(GetStatistic(entry.statistic), entry.goal);
    if (progress > data->currentProgress) achievementManager_->SetAchievementProgress(entry.key, progress);
    if (data->achievementCompleted() && !data->achievementClaimed && !onAchievementReached.Empty()) {
      achievementManager_->ClaimAchivement(entry.key);
      onAchievementReached(entry);
    }
  }
}

void PlayerRecords::Add(const char* key, int32_t amount) { statistics().Add(key, amount); }

void PlayerRecords::RaiseTo(const char* key, int32_t value) {
  int32_t& stored = statistics().staticsticsDictionary[key];
  stored = std::max(stored, value);
}

void PlayerRecords::SaveProfile() {
  // Achievements the catalogue left out keep their saved entry.
  auto& saved = achievementProgress().achievementDictionary;
  for (const auto& [key, data] : achievementManager_->achievementDictionary) saved[key] = data;
  profile_->SaveAllData();
}

void PlayerRecords::OnGameStarted() {
  endCounted_ = false;
  interviewedThisGame_.clear();
  matchesThisGame_ = 0;
  clientsLeftThisGame_ = 0;
  RememberBests();
}

void PlayerRecords::SaveGameRecords(SavedGame::Records& records) const {
  records.interviewedClients.assign(interviewedThisGame_.begin(), interviewedThisGame_.end());
  records.clientsLeft = clientsLeftThisGame_;
  records.matches = matchesThisGame_;
  records.mostMatchesBefore = mostMatchesBefore_;
}

void PlayerRecords::OnGameContinued(const std::optional<SavedGame::Records>& records) {
  endCounted_ = false;
  RememberBests();
  if (!records) {
    // Saved before the records were kept: the game's matches are known, the
    // rest goes on from nothing.
    interviewedThisGame_.clear();
    clientsLeftThisGame_ = 0;
    matchesThisGame_ = gameManager_->successfulMatches;
    return;
  }
  interviewedThisGame_ = {records->interviewedClients.begin(), records->interviewedClients.end()};
  clientsLeftThisGame_ = records->clientsLeft;
  matchesThisGame_ = records->matches;
  mostMatchesBefore_ = records->mostMatchesBefore;
}

void PlayerRecords::RememberBests() {
  playedBefore_ = GetStatistic(Statistic::gamesPlayed) > 0;
  bestReputationBefore_ = GetStatistic(Statistic::bestReputation);
  mostMatchesBefore_ = GetStatistic(Statistic::mostMatchesInGame);
  bestWinStreakBefore_ = GetStatistic(Statistic::bestWinStreak);
  mostHeartsBefore_ = GetStatistic(Statistic::mostHeartsInGame);
}

void PlayerRecords::OnClientInterviewed(const ClientInfo& client) {
  if (!interviewedThisGame_.insert(client.clientId).second) return;
  Add(Statistic::clientsInterviewed);
  UpdateAchievements();
}

void PlayerRecords::OnClientsFound(int count) {
  if (count <= 0) return;
  Add(Statistic::clientsFound, count);
  UpdateAchievements();
}

void PlayerRecords::OnMatchMade(int score, bool success) {
  if (!success) {
    Add(Statistic::matchesFailed);
    return;
  }
  Add(Statistic::matchesMade);
  matchesThisGame_ += 1;
  RaiseTo(Statistic::mostMatchesInGame, matchesThisGame_);
  if (score >= 2 * gameManager_->matchmakePointReq) Add(Statistic::strongMatches);
  UpdateAchievements();
}

void PlayerRecords::OnClientsLeft(int count) {
  Add(Statistic::clientsLost, count);
  clientsLeftThisGame_ += count;
}

void PlayerRecords::OnGameEnded(int reputation) {
  // The controller may end a game twice; it is counted once.
  if (endCounted_) return;
  endCounted_ = true;
  Add(Statistic::gamesPlayed);
  // Judged by the matches alone: a game that lasted its days without two
  // matches is no win, and one that ran out of reputation after them is.
  lastHearts_ = gameManager_->Hearts(matchesThisGame_);
  RaiseTo(Statistic::mostHeartsInGame, lastHearts_);
  if (lastHearts_ > 0) {
    Add(Statistic::gamesWon);
    Add(Statistic::winStreak);
    RaiseTo(Statistic::bestWinStreak, GetStatistic(Statistic::winStreak));
    if (clientsLeftThisGame_ == 0) Add(Statistic::cleanWins);
    if (reputation > kHighReputation) Add(Statistic::highReputationWins);
  } else {
    statistics().staticsticsDictionary[Statistic::winStreak] = 0;
  }
  Add(reputation > 0 ? Statistic::gamesLasted : Statistic::gamesLost);
  if (playedBefore_)
    RaiseTo(Statistic::bestReputation, reputation);
  else
    statistics().staticsticsDictionary[Statistic::bestReputation] = reputation;
  const int clientsThisGame = gameManager_->clientManager->clientIdCount;
  if (clientsThisGame > 0 && int(interviewedThisGame_.size()) == clientsThisGame) Add(Statistic::fullInterviewGames);

  newBest_ = playedBefore_ && (reputation > bestReputationBefore_ || matchesThisGame_ > mostMatchesBefore_ ||
                               lastHearts_ > mostHeartsBefore_ ||
                               GetStatistic(Statistic::bestWinStreak) > bestWinStreakBefore_);
  UpdateAchievements();
  SaveProfile();
}
