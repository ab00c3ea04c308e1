/*
 * Runs one matchmaking game from the deal to the end screen. InitializeGame settles the seed
 * before the managers set up their side from the shared random source. A player action then goes
 * through a refusal check, its Run step, RecordAction and SaveGame, in that order. The game can
 * end in the middle of a Run step, so those steps look at endGame before they show anything more.
 * A watched replay uses the same public actions through PlayAction, while ContinueGame rebuilds a
 * game from its save instead of dealing one.
 */
#include "game/GameManager.h"


#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/core/ClassState.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/storage/Storage.h"
#include "engine/scene/FieldVisitor.h"
#include "game/ClientManager.h"
#include "game/DayManager.h"
#include "game/GameLimits.h"
#include "game/GameReplay.h"
#include "game/ReplayShelf.h"
#include "game/MatchInsight.h"
#include "game/ReputationManager.h"
#include "game/SavedGame.h"
#include "game/SavedGameStore.h"
#include "game/ui/EndGameUIPanel.h"
#include "game/ui/InGameUIPanel.h"
#include "game/ui/LaptopUIPanel.h"
#include "game/ui/Motion.h"
#include "game/ui/OfficeUIPanel.h"
#include "game/ui/PhoneUIPanel.h"
#include "game/ui/PopupUIPanel.h"
#include "game/ui/StartGameUIPanel.h"
#include "game/ui/TipsUIPanel.h"
#include "korvane/core/DailyLoginData.h"
#include "korvane/presentation/SettingsManager.h"
#include "korvane/core/FileSerializer.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/AudioManager.h"
#include "korvane/presentation/UIManager.h"

// Defined here and not in the header, where SavedGameStore is only declared: the unique_ptr needs
// the whole type to delete it.
GameManager::GameManager() = default;
GameManager::~GameManager() = default;

void GameManager::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("matchmakePointReq", matchmakePointReq, -1000, 1000);
  v.Field("successRep", successRep, 0, GameLimits::kMostReputationChange);
  v.Field("failRep", failRep, 0, GameLimits::kMostReputationChange);
  // A game lasts at most a few dozen actions, so no heart needs more.
  v.Field("oneHeartMatches", oneHeartMatches, 1, 100);
  v.Field("twoHeartMatches", twoHeartMatches, 1, 100);
  v.Field("threeHeartMatches", threeHeartMatches, 1, 100);
}

// With thresholds 1, 2 and 3, two matches give 1 + 1 + 0 = 2 hearts; with 5, 3 and 8, four matches
// give 0 + 1 + 0 = 1.
int GameManager::Hearts(int matches) const {
  // Counted one by one, so thresholds authored out of order still give a
  // result between none and three.
  return (matches >= oneHeartMatches ? 1 : 0) + (matches >= twoHeartMatches ? 1 : 0) +
         (matches >= threeHeartMatches ? 1 : 0);
}

namespace {

struct GameManagerState {
  engine::Ref<GameManager> instance;
};

}  // namespace

engine::Ref<GameManager> GameManager::instance() { return engine::ClassState<GameManagerState>().instance; }

void GameManager::OnCreate() {
  // A later controller replaces an earlier one.
  engine::ClassState<GameManagerState>().instance = this;
  dayManager = GetComponent<DayManager>();
  reputationManager = GetComponent<ReputationManager>();
  clientManager = GetComponent<ClientManager>();
  savedGames_ = std::make_unique<SavedGameStore>(*this);
}

// Its saves on quit and suspend end with it.
void GameManager::OnDestroy() { savedGames_.reset(); }

void GameManager::OnStart() {
  engine::Ref<Korvane::Toolbox> toolbox = Korvane::Toolbox::Instance();
  audioManager = toolbox->GetManager<Korvane::Audio::AudioManager>();
  uiManager = toolbox->GetManager<Korvane::UIManager>();
  laptopUIPanel = uiManager->GetPanel<LaptopUIPanel>();
  phoneUIPanel = uiManager->GetPanel<PhoneUIPanel>();
  officeUIPanel = uiManager->GetPanel<OfficeUIPanel>();
  popupUIPanel = uiManager->GetPanel<PopupUIPanel>();
  endGameUIPanel = uiManager->GetPanel<EndGameUIPanel>();
  inGameUIPanel = uiManager->GetPanel<InGameUIPanel>();
  tipsUIPanel = uiManager->GetPanel<TipsUIPanel>();
  // Applied once by hand, since the listener below hears only later changes; lookChanged_ keeps
  // the subscription.
  Motion::FollowSettings();
  lookChanged_ = toolbox->GetManager<Korvane::SettingsManager>()->onLookChanged.Listen([] { Motion::FollowSettings(); });
}

void GameManager::InitializeGame(GameSetup setup) {
  // The wish to watch holds for one game: taken and cleared here, it cannot reach the next start.
  watching_ = watchNext_;
  watchNext_ = false;
  // Read before it is replaced, so the records keep what it counted.
  if (!watching_) HasSavedGame();
  // Must be settled before the managers set up below, because the deal draws from this source. A
  // given seed resets the source; without one, SeedOfState names the seed of where it stands and
  // the source is left as it is. Whichever way is taken, setup.seed is set afterwards.
  engine::RandomSource& random = engine::Random::Source();
  if (setup.seed) {
    random.Seed(*setup.seed);
  } else {
    setup.seed = random.SeedOfState();
    // Only a source set from a foreign stream has no seed of its own.
    if (!setup.seed) {
      setup.seed = random.NextU64();
      random.Seed(*setup.seed);
    }
  }
  setup_ = setup;
  actions_.clear();
  replayPending_ = false;
  endGame = false;
  successfulMatches = 0;
  lastActionResult.clear();
  inGameUIPanel->ShowPanel();
  dayManager->InitializeGame();
  reputationManager->ResetReputation();
  clientManager->InitializeGame();
  // A new game starts in the office, whatever device the last one ended on.
  laptopUIPanel->HidePanel();
  officeUIPanel->ShowPanel();
  UpdateClients();
  popupUIPanel->StartGame();
  if (watching_) {
    gameInProgress_ = true;
    return;
  }
  // The first game's coach marks, once the briefing card is closed.
  tipsUIPanel->StartGame();
  // The records hear of the game before SaveGame asks them for their counts, and gameInProgress_
  // is already set when the store makes its first save.
  onGameStarted();
  gameInProgress_ = true;
  SaveGame();
}

void GameManager::RecordAction(GameAction::Kind kind, int32_t first, int32_t second) {
  GameAction a;
  a.kind = kind;
  a.first = first;
  a.second = second;
  a.day = dayManager->currentDay();
  a.reputation = reputationManager->reputation();
  a.matches = successfulMatches;
  a.clients = int32_t(clientManager->GetAllClientsForUI().size());
  a.draws = GameAction::DrawsOf(engine::Random::Source().State());
  actions_.push_back(a);
  // EndGame runs inside the action, before that action is in the list: if the twelfth action ends
  // the game, actions_ holds eleven at that moment. Keeping the replay here gives it all twelve.
  if (replayPending_) {
    replayPending_ = false;
    KeepReplay();
  }
}

GameReplay GameManager::MakeReplay() const {
  GameReplay replay;
  replay.setup = setup_;
  replay.actions = actions_;
  replay.endDay = endDay_;
  replay.endReputation = endReputation_;
  replay.endMatches = endMatches_;
  replay.finishedAt = Korvane::DailyLoginData::DateTimeText(engine::Clock::Now());
  return replay;
}

void GameManager::KeepReplay() {
  // ToPayload would write a missing seed as 0, and a replay dealt from 0 would be another game.
  if (!setup_.seed) return;
  ReplayShelf::Keep(MakeReplay());
}

// The flag has to be up before InitializeGame, which consumes it. The actions follow one at a time
// through PlayAction.
void GameManager::WatchReplay(const GameReplay& replay) {
  watchNext_ = true;
  InitializeGame(replay.setup);
}

// Clients are looked up by id because the replayed game deals its own ClientInfo objects. The end
// is checked first, since the public actions would only warn and the caller would still be told
// true.
bool GameManager::PlayAction(const GameAction& action, std::string& problem) {
  if (endGame) {
    problem = "the game has already ended";
    return false;
  }
  auto find = [&](int32_t id) -> std::shared_ptr<ClientInfo> {
    for (const auto& c : clientManager->GetAllClientsForUI())
      if (c->clientId == id) return c;
    problem = fmt::format("client {0} is not at the agency", id);
    return nullptr;
  };
  switch (action.kind) {
    case GameAction::Kind::Interview:
      if (auto c = find(action.first)) {
        Interview(c);
        return true;
      }
      return false;
    case GameAction::Kind::Search:
      SearchNewClients();
      return true;
    case GameAction::Kind::Match: {
      auto c1 = find(action.first);
      auto c2 = c1 ? find(action.second) : nullptr;
      if (!c2) return false;
      MatchMake(c1, c2);
      return true;
    }
  }
  problem = "the action is of no known kind";
  return false;
}

void GameManager::UpdateClients() {
  std::vector<std::shared_ptr<ClientInfo>> clients = clientManager->GetAllClientsForUI();
  laptopUIPanel->UpdateClients(clients);
  phoneUIPanel->UpdateClients(clients);
  // Said before the next action, which would let them go.
  inGameUIPanel->ShowWalkOuts(clients);
}

bool GameManager::RefuseAfterEnd(const char* action) const {
  if (!endGame) return false;
  engine::Log::Warning(fmt::format("GameManager.{0}: the game has ended, so nothing changes", action));
  return true;
}

// The order matters: Snapshot copies actions_, so saving before recording would store a game one
// day on whose action list lacks that day.
void GameManager::Interview(const std::shared_ptr<ClientInfo>& clientInfo) {
  if (RefuseAfterEnd("Interview")) return;
  RunInterview(clientInfo);
  RecordAction(GameAction::Kind::Interview, clientInfo->clientId, -1);
  SaveGame();
}

void GameManager::SearchNewClients() {
  if (RefuseAfterEnd("SearchNewClients")) return;
  RunSearch();
  RecordAction(GameAction::Kind::Search, -1, -1);
  SaveGame();
}

void GameManager::MatchMake(const std::shared_ptr<ClientInfo>& client1, const std::shared_ptr<ClientInfo>& client2) {
  if (RefuseAfterEnd("MatchMake")) return;
  RunMatch(client1, client2);
  RecordAction(GameAction::Kind::Match, client1->clientId, client2->clientId);
  SaveGame();
}

void GameManager::RunInterview(const std::shared_ptr<ClientInfo>& clientInfo) {
  onClientInterviewed(*clientInfo);
  // The reputation itself is the threshold, not a share of it: during play
  // it is at least 1, so an interview reveals something whenever something
  // is left.
  lastActionResult = fmt::format("you interviewed {0}.", clientInfo->clientName);
  const float reputation = float(reputationManager->reputation());
  // The first draw stands left of the || and is made even for a client with nothing left to
  // reveal; the second is made only when something is left. Changing the number of draws would
  // shift every later one and make kept replays play out differently.
  if (engine::Random::Value() >= reputation || (clientInfo->showedAllPerks(0) && clientInfo->showedAllPerks(1))) {
    popupUIPanel->ShowInterviewFail(*clientInfo);
  } else if (engine::Random::Value() < reputation) {
    // The check above leaves at least one of the two lists with something unseen, so when the
    // drawn one is used up the other still has an entry.
    if (!InterviewSelfPerk(clientInfo)) InterviewPerkAffinity(clientInfo);
  } else {
    if (!InterviewPerkAffinity(clientInfo)) InterviewSelfPerk(clientInfo);
  }

  // By the time this returns the end screen may be up; going on would bring the office and a card
  // back over it.
  dayManager->AdvanceDay();
  if (endGame) return;
  clientManager->ReduceAllClientSatisfaction({clientInfo->clientId});
  // Clients leaving in the daily step may have ended the game.
  if (endGame) return;
  officeUIPanel->ShowPanel();
  // So those who just left disappear from the phone and the laptop.
  UpdateClients();
  popupUIPanel->UpdateDay(dayManager->currentDay());
}

bool GameManager::InterviewSelfPerk(const std::shared_ptr<ClientInfo>& clientInfo) {
  if (clientInfo->showedAllPerks(0)) return false;
  // The count goes up first and then stands one past the entry: with 2 shown it becomes 3 and
  // selfPerks[2] is revealed. The showedAllPerks check therefore has to come before it.
  clientInfo->showNumOfPerks[0] += 1;
  popupUIPanel->ShowInterview(*clientInfo, *clientInfo->selfPerks[size_t(clientInfo->showNumOfPerks[0] - 1)]);
  return true;
}

bool GameManager::InterviewPerkAffinity(const std::shared_ptr<ClientInfo>& clientInfo) {
  if (clientInfo->showedAllPerks(1)) return false;
  clientInfo->showNumOfPerks[1] += 1;
  popupUIPanel->ShowInterview(*clientInfo, clientInfo->perkAffinities[size_t(clientInfo->showNumOfPerks[1] - 1)]);
  return true;
}

void GameManager::RunSearch() {
  // A search spends the day on nobody in particular: everyone waits.
  lastActionResult.clear();
  // The wait comes before the finds, so clients who arrive today do not wait on their first day.
  // Walk-outs reach lastActionResult during this call, and the search's own text is put in front
  // afterwards: "your search found 2 clients. Ann walked out (-5 reputation each)."
  clientManager->ReduceAllClientSatisfaction({});
  const int found = engine::Random::Range(0, GameLimits::kMostClientsFoundADay + 1);
  for (int i = 0; i < found; ++i) clientManager->AddNewClient();
  // Those who walked out while the agency searched come after the finds.
  lastActionResult = fmt::format("your search found {0} client{1}.", found, found == 1 ? "" : "s") + lastActionResult;
  onClientsFound(found);
  dayManager->AdvanceDay();
  if (endGame) return;
  officeUIPanel->ShowPanel();
  UpdateClients();
  popupUIPanel->UpdateDay(dayManager->currentDay());
  popupUIPanel->ShowFindNewClients(found);
}

void GameManager::RunMatch(const std::shared_ptr<ClientInfo>& client1, const std::shared_ptr<ClientInfo>& client2) {
  std::vector<MatchHit> hits;
  const int score = clientManager->MatchClient(*client1, *client2, hits);
  engine::Log::Info(fmt::format("Match: {0}", score));
  const std::string reason =
      score < matchmakePointReq ? MatchInsight::ExplainFailure(*client1, *client2, score, matchmakePointReq, hits).line
                                : std::string();

  // Reaching the requirement is enough: with 15 required, 15 is a match and 14 is not. The reason
  // above uses the opposite test, so no explanation is asked for when this is true.
  const bool success = score >= matchmakePointReq;
  // Written before any reputation changes, because a loss that ends the game sends this line
  // straight to the end screen.
  lastActionResult =
      success ? fmt::format("{0} and {1} made a match (+{2} reputation).", client1->clientName, client2->clientName,
                            successRep)
              : fmt::format("{0} and {1} did not hit it off (-{2} reputation). {3}", client1->clientName,
                            client2->clientName, failRep, reason);
  onMatchMade(score, success);
  int change = 0;
  if (!success) {
    clientManager->BadMatch({client1->clientId, client2->clientId});
    reputationManager->ReduceReputation(failRep);
    change = failRep;
  } else {
    clientManager->RemoveClient(client1);
    clientManager->RemoveClient(client2);
    reputationManager->AddReputation(successRep);
    successfulMatches += 1;
    change = successRep;
  }

  dayManager->AdvanceDay();
  if (endGame) return;
  // After a success both are off the roster; after a failure this brings
  // both back to the starting satisfaction.
  clientManager->ReduceAllClientSatisfaction({client1->clientId, client2->clientId});
  if (endGame) return;
  popupUIPanel->ShowMatchResult(*client1, *client2, success, change);
  if (!success) popupUIPanel->ShowMatchReason(reason);
  popupUIPanel->UpdateDay(dayManager->currentDay());
  laptopUIPanel->ShowPanel();
  UpdateClients();
}

void GameManager::QueueClientLeaving(std::vector<std::string> clientNames) {
  if (!clientNames.empty()) {
    std::string names;
    for (size_t i = 0; i < clientNames.size(); ++i) names += (i ? ", " : "") + clientNames[i];
    lastActionResult += fmt::format(" {0} walked out (-{1} reputation each).", names, kLeavingReputationCost);
    onClientsLeft(int(clientNames.size()));
    // Comes after the text and the event, since the loss may end the game and EndGame hands
    // lastActionResult to its screen. Three leavers cost 3 * 5 = 15 in one step, not in three
    // separate losses.
    reputationManager->ReduceReputation(kLeavingReputationCost * int(clientNames.size()));
  }
  // Handed on also when empty, so the card never shows an earlier day's leavers.
  popupUIPanel->QueueLeavingClients(std::move(clientNames));
}

void GameManager::EndGame() {
  // The records take the game in and only then does its save go: a run
  // that dies in between leaves a save that the records name as counted.
  Korvane::FileSerializer::Batch batch;
  endGame = true;
  gameInProgress_ = false;
  // Fixed now because the action under way may still pass its day: a failed match that ends the
  // game on day 9 keeps 9 here even when the day manager goes on to 10.
  endDay_ = dayManager->currentDay();
  endReputation_ = reputationManager->reputation();
  endMatches_ = successfulMatches;
  popupUIPanel->HidePanel();
  inGameUIPanel->HidePanel();
  tipsUIPanel->LeaveGame();
  const int reputation = reputationManager->reputation();
  // A watched game ends on the same end screen but touches nothing kept.
  if (!watching_) {
    onGameEnded(reputation);
    savedGames_->Delete();
    replayPending_ = true;
  }
  // A reputation of 0 already loses and 1 is enough to win; the hearts depend on the matches
  // alone.
  audioManager->PlayAudioClip(reputation <= 0 ? "lose" : "win", Korvane::Audio::AudioManager::ClipType::SingleBGM);
  endGameUIPanel->ShowEnding(reputation <= 0, dayManager->currentDay(), Hearts(successfulMatches), lastActionResult);
  endGameUIPanel->ShowResult(dayManager->currentDay(), reputation, successfulMatches);
}

bool GameManager::HasSavedGame() { return savedGames_->HasSavedGame(); }

void GameManager::SaveGame() { savedGames_->Save(); }

const std::optional<SavedGame::Records>* GameManager::savedGameRecords() const { return savedGames_->records(); }

// The random state belongs with this roster and this day: only together do they let a continued
// game draw as it would have. The id count goes along because recorded actions name clients by id.
SavedGame GameManager::Snapshot() const {
  SavedGame game;
  game.currentDay = dayManager->currentDay();
  game.reputation = reputationManager->reputation();
  game.successfulMatches = successfulMatches;
  game.clientIdCount = clientManager->clientIdCount;
  game.clients = clientManager->SaveRoster();
  game.randomState = engine::Random::Source().State();
  game.music = reputationManager->music();
  game.leavingClients = popupUIPanel->clientLeaving;
  game.setup = setup_;
  game.actions = actions_;
  return game;
}

bool GameManager::ContinueGame() {
  SavedGame game;
  std::vector<std::shared_ptr<ClientInfo>> roster;
  // Nothing is touched until the save has been read, so a false leaves the game in play as it was.
  if (!savedGames_->Read(game, roster)) return false;

  endGame = false;
  watching_ = false;
  // The seed comes back only for later saves and the replay; the source is not seeded with it
  // again, as that would repeat the draws from the first day.
  setup_ = game.setup;
  actions_ = game.actions;
  successfulMatches = game.successfulMatches;
  inGameUIPanel->ShowPanel();
  dayManager->RestoreDay(game.currentDay);
  reputationManager->RestoreReputation(game.reputation, game.music);
  clientManager->RestoreRoster(std::move(roster), game.clientIdCount);
  // From here on the game draws what it would have drawn had it never stopped.
  engine::Random::Source().SetState(game.randomState);
  laptopUIPanel->HidePanel();
  officeUIPanel->ShowPanel();
  UpdateClients();
  if (game.leavingClients.empty()) popupUIPanel->HidePanel();
  else popupUIPanel->ShowLeavingClients(game.currentDay, std::move(game.leavingClients));
  gameInProgress_ = true;
  onGameContinued(game.records);
  return true;
}

// The save comes while gameInProgress_ and watching_ still hold, so the store can see the game as
// in progress and a watched one as watched.
void GameManager::BackToTitle() {
  SaveGame();
  gameInProgress_ = false;
  watching_ = false;
  tipsUIPanel->LeaveGame();
  popupUIPanel->HidePanel();
  phoneUIPanel->HidePanel();
  laptopUIPanel->HidePanel();
  officeUIPanel->HidePanel();
  inGameUIPanel->HidePanel();
  uiManager->GetPanel<StartGameUIPanel>()->ShowPanel();
}
