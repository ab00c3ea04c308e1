#include "game/PlayerRecords.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldVisitor.h"
#include "game/AchievementCatalogue.h"
#include "game/ClientInfo.h"
#include "game/ClientManager.h"
#include "game/DailyGame.h"
#include "game/DayManager.h"
#include "game/GameLimits.h"
#include "game/GameManager.h"
#include "korvane/core/AchievementManager.h"
#include "korvane/core/AchievementProgress.h"
#include "korvane/core/DailyLoginManager.h"
#include "korvane/core/FileSerializer.h"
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

// The key is a std::string, so the search compares text and not pointers.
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
  // The game's own part of the profile, saved with the rest from here on.
  profile_->AddDataManager<DailyGames>();
  dailyGames().LoadData();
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
    // A watched replay is a game played before: nothing of it counts again.
    auto follow = [this](auto& event, auto handler) {
      subscriptions_.push_back(event.Listen([this, handler](auto&&... args) {
        if (gameManager_ && gameManager_->watching()) return;
        handler(args...);
      }));
    };
    follow(game.onGameStarted, [this] { OnGameStarted(); });
    follow(game.onClientInterviewed, [this](const ClientInfo& c) { OnClientInterviewed(c); });
    follow(game.onClientsFound, [this](int n) { OnClientsFound(n); });
    follow(game.onMatchMade, [this](int score, bool success) { OnMatchMade(score, success); });
    follow(game.onClientsLeft, [this](int n) { OnClientsLeft(n); });
    follow(game.onGameEnded, [this](int reputation) { OnGameEnded(reputation); });
    follow(game.onSavingRecords, [this](SavedGame::Records& r) { SaveGameRecords(r); });
    follow(game.onSavedGameFound, [this](const std::optional<SavedGame::Records>& r) { HoldGame(r); });
    follow(game.onGameContinued, [this](const std::optional<SavedGame::Records>& r) { OnGameContinued(r); });
    // The title may have read the saved game before this listened.
    if (const std::optional<SavedGame::Records>* found = game.savedGameRecords()) HoldGame(*found);
  }
  UpdateAchievements();
  // Raised at every start, not only at a counted visit, so that a visit
  // whose files a dying run wrote only in part is put right.
  RaiseTo(Statistic::bestDailyRun, dailyLogin().dailyLoginData.dailyLoginStreak);
  // The visit counts even if this run ends without a word (unchanged files
  // are not written).
  SaveProfile();
  subscriptions_.push_back(engine::Engine::Current().onQuit.Listen([this] { SaveProfile(); }));
}

// Needs profile_, which InitializeManager sets, as do the two accessors below.
Korvane::StatisticsManager& PlayerRecords::statistics() const {
  return *profile_->GetDataManager<Korvane::StatisticsManager>();
}
Korvane::DailyLoginManager& PlayerRecords::dailyLogin() const {
  return *profile_->GetDataManager<Korvane::DailyLoginManager>();
}
Korvane::Achievements::AchievementProgress& PlayerRecords::achievementProgress() const {
  return *profile_->GetDataManager<Korvane::Achievements::AchievementProgress>();
}

DailyGames& PlayerRecords::dailyGames() const { return *profile_->GetDataManager<DailyGames>(); }

GameSetup PlayerRecords::TodaysGame() const { return DailyGameOn(DailyGame::Today()); }

GameSetup PlayerRecords::DailyGameOn(int32_t dailyDay) const {
  return DailyGame::SetupFor(dailyDay, dailyGames().StartedOn(dailyDay));
}

int32_t PlayerRecords::RecordedStatistic(const std::string& key) const {
  const int32_t* value = statistics().staticsticsDictionary.find(key);
  return value ? *value : 0;
}

int32_t PlayerRecords::GetStatistic(const std::string& key) const {
  int32_t value = RecordedStatistic(key);
  if (!holdingGame_) return value;
  auto it = gameStatistics_.find(key);
  const int32_t game = it != gameStatistics_.end() ? it->second : 0;
  if (key == Statistic::mostMatchesInGame) return std::max({value, game, int32_t(matchesThisGame_)});
  return value + game;
}

int32_t PlayerRecords::dailyRun() const { return dailyLogin().dailyLoginData.dailyLoginStreak; }

int32_t PlayerRecords::Progress(const AchievementEntry& entry) const {
  // Both start at 0, so the answer is 0 if the manager does not fill them in.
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
    else if (entry.name.size() > GameLimits::kLongestLabel)
      problem = fmt::format("has a name of {} bytes, more than the {} it may have", entry.name.size(),
                            GameLimits::kLongestLabel);
    else if (entry.description.size() > GameLimits::kLongestLine)
      problem = fmt::format("has a description of {} bytes, more than the {} it may have", entry.description.size(),
                            GameLimits::kLongestLine);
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
  // The current run falls back when a day is missed, while this statistic keeps the longest one.
  if (visitCounted_) RaiseTo(Statistic::bestDailyRun, login.dailyLoginData.dailyLoginStreak);
}

// A reached achievement is claimed as it is told, so it is told once in the
// player's life, whatever happens to the statistics later.
void PlayerRecords::UpdateAchievements() {
  for (const AchievementEntry& entry : achievements_) {
    auto* data = achievementManager_->achievementDictionary.find(entry.key);
    if (!data) continue;  // taken out of the manager's map by someone else
    const int32_t progress = std::min(GetStatistic(entry.statistic), entry.goal);
    // While a game is held, what it reaches is the saved game's to keep.
    if (progress > data->currentProgress) {
      achievementManager_->SetAchievementProgress(entry.key, progress);
      if (!holdingGame_) profileChanged_ = true;
    }
    if (data->achievementCompleted() && !data->achievementClaimed && !onAchievementReached.Empty()) {
      achievementManager_->ClaimAchivement(entry.key);
      if (!holdingGame_) profileChanged_ = true;
      if (holdingGame_) toldThisGame_.insert(entry.key);
      onAchievementReached(entry);
    }
  }
}

void PlayerRecords::Add(const char* key, int32_t amount) {
  if (holdingGame_) {
    gameStatistics_[key] += amount;
  } else {
    statistics().Add(key, amount);
    profileChanged_ = true;
  }
}

void PlayerRecords::RaiseTo(const char* key, int32_t value) {
  int32_t& stored = statistics().staticsticsDictionary[key];
  if (value > stored) profileChanged_ = true;
  stored = std::max(stored, value);
}

void PlayerRecords::SaveProfile() {
  // Achievements the catalogue left out keep their saved entry. While a
  // game is held its progress and what it told are the saved game's: the
  // file gets what the records alone reach.
  auto& saved = achievementProgress().achievementDictionary;
  for (const AchievementEntry& entry : achievements_) {
    const auto* data = achievementManager_->achievementDictionary.find(entry.key);
    if (!data) continue;
    Korvane::Achievements::AchievementData kept = *data;
    if (holdingGame_) {
      const auto* before = saved.find(entry.key);
      kept.currentProgress = std::max(before ? before->currentProgress : 0,
                                      std::min(RecordedStatistic(entry.statistic), entry.goal));
      kept.achievementClaimed = data->achievementClaimed && !toldThisGame_.count(entry.key);
    }
    saved[entry.key] = kept;
  }
  profileChanged_ = false;
  profile_->SaveAllData();
}

void PlayerRecords::TakeInGame() {
  if (!holdingGame_) return;
  for (const auto& [key, amount] : gameStatistics_)
    if (key != Statistic::mostMatchesInGame) statistics().Add(key, amount);
  holdingGame_ = false;
  // A best, not a count: of this game and of any given up for it.
  RaiseTo(Statistic::mostMatchesInGame, matchesThisGame_);
  if (auto it = gameStatistics_.find(Statistic::mostMatchesInGame); it != gameStatistics_.end())
    RaiseTo(Statistic::mostMatchesInGame, it->second);
  if (gameNumber_ > 0) RaiseTo(Statistic::countedGame, gameNumber_);
  gameStatistics_.clear();
  toldThisGame_.clear();
}

void PlayerRecords::OnGameStarted() {
  const GameSetup& setup = gameManager_->setup();
  // From its first start on, any other try of the day's game is practice.
  // The mark reaches the disk with the game's first save, ahead of it: a
  // run that dies in the game still finds the day's game started.
  if (setup.kind == GameSetup::Kind::Daily && !dailyGames().StartedOn(setup.dailyDay)) {
    dailyGames().MarkStarted(setup.dailyDay);
    profileChanged_ = true;
  }
  if (holdingGame_ && gameNumber_ != 0) {
    // A game given up for this one: what it counted goes on with this one
    // and reaches the records when this one ends, so that starting is still
    // the one write of the new saved game.
    if (matchesThisGame_ > 0) {
      int32_t& most = gameStatistics_[Statistic::mostMatchesInGame];
      most = std::max(most, int32_t(matchesThisGame_));
    }
  } else {
    // Nothing held, or a game saved before games had numbers, which counted
    // into the records as it went.
    gameStatistics_.clear();
    toldThisGame_.clear();
    gameNumber_ = RecordedStatistic(Statistic::countedGame) + 1;
  }
  holdingGame_ = true;
  endCounted_ = false;
  interviewedThisGame_.clear();
  matchesThisGame_ = 0;
  clientsLeftThisGame_ = 0;
  RememberBests();
}

void PlayerRecords::SaveGameRecords(SavedGame::Records& records) {
  // The records change on disk only between games, and are saved then.
  // What changed in them since (the day's game marked as started when it
  // starts), or a save of them that failed (a full disk at a game's end), is
  // written here, in the save's batch, so the records land before the game
  // that follows them.
  if (profileChanged_ || Korvane::FileSerializer::AnySaveFailed()) SaveProfile();
  records.interviewedClients.assign(interviewedThisGame_.begin(), interviewedThisGame_.end());
  records.clientsLeft = clientsLeftThisGame_;
  records.matches = matchesThisGame_;
  records.mostMatchesBefore = mostMatchesBefore_;
  // A game saved before games had numbers gets the next one now.
  if (gameNumber_ == 0) gameNumber_ = RecordedStatistic(Statistic::countedGame) + 1;
  records.game = gameNumber_;
  records.statistics = gameStatistics_;
  records.achievementsTold.assign(toldThisGame_.begin(), toldThisGame_.end());
}

void PlayerRecords::HoldGame(const std::optional<SavedGame::Records>& records) {
  // The file's counts, even for the game in memory: what goes on from here
  // is the game as the file has it.
  holdingGame_ = true;
  endCounted_ = false;
  RememberBests();
  gameStatistics_.clear();
  toldThisGame_.clear();
  gameNumber_ = 0;
  if (!records) {
    // Saved before the records were kept: the game's matches are known, the
    // rest goes on from nothing.
    interviewedThisGame_.clear();
    clientsLeftThisGame_ = 0;
    matchesThisGame_ = gameManager_ ? gameManager_->successfulMatches : 0;
    return;
  }
  interviewedThisGame_ = {records->interviewedClients.begin(), records->interviewedClients.end()};
  clientsLeftThisGame_ = records->clientsLeft;
  matchesThisGame_ = records->matches;
  mostMatchesBefore_ = records->mostMatchesBefore;
  gameNumber_ = records->game;
  gameStatistics_ = records->statistics;
  // Told in play: not told again.
  for (const std::string& key : records->achievementsTold) {
    auto* data = achievementManager_->achievementDictionary.find(key);
    if (!data) continue;
    data->achievementClaimed = true;
    toldThisGame_.insert(key);
  }
  UpdateAchievements();
}

void PlayerRecords::OnGameContinued(const std::optional<SavedGame::Records>& records) {
  HoldGame(records);
  if (!records) matchesThisGame_ = gameManager_->successfulMatches;
}

void PlayerRecords::RememberBests() {
  // Those of the records and of games given up for this one.
  playedBefore_ = GetStatistic(Statistic::gamesPlayed) > 0;
  bestReputationBefore_ = GetStatistic(Statistic::bestReputation);
  mostMatchesBefore_ = GetStatistic(Statistic::mostMatchesInGame);
  bestWinStreakBefore_ = GetStatistic(Statistic::bestWinStreak);
  mostHeartsBefore_ = GetStatistic(Statistic::mostHeartsInGame);
}

void PlayerRecords::OnClientInterviewed(const ClientInfo& client) {
  // The insertion fails for an identifier already in the set, so a repeated interview counts
  // nothing, even after the game was saved and continued.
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
  // Counted with the game's statistics (GetStatistic) until it ends.
  if (!holdingGame_) RaiseTo(Statistic::mostMatchesInGame, matchesThisGame_);
  if (score >= 2 * gameManager_->matchmakePointReq) Add(Statistic::strongMatches);
  UpdateAchievements();
}

void PlayerRecords::OnClientsLeft(int count) {
  Add(Statistic::clientsLost, count);
  // Kept for the end of the game, where a win counts as clean only if this is still 0.
  clientsLeftThisGame_ += count;
}

void PlayerRecords::OnGameEnded(int reputation) {
  // The controller may end a game twice; it is counted once.
  if (endCounted_) return;
  endCounted_ = true;
  // The game's counts into the records, which from now on count this game.
  TakeInGame();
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

  if (const GameSetup& setup = gameManager_->setup(); setup.kind == GameSetup::Kind::Daily) {
    DailyGames::Result result;
    result.dailyDay = setup.dailyDay;
    result.day = gameManager_->dayManager->currentDay();
    result.reputation = reputation;
    result.matches = gameManager_->successfulMatches;
    result.hearts = gameManager_->Hearts(result.matches);
    dailyGames().Count(result);
  }

  newBest_ = playedBefore_ && (reputation > bestReputationBefore_ || matchesThisGame_ > mostMatchesBefore_ ||
                               lastHearts_ > mostHeartsBefore_ ||
                               GetStatistic(Statistic::bestWinStreak) > bestWinStreakBefore_);
  UpdateAchievements();
  SaveProfile();
}
