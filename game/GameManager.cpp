#include "game/GameManager.h"

#include "engine/core/ClassState.h"
#include "engine/core/Errors.h"
#include "game/ClientManager.h"
#include "game/DayManager.h"
#include "game/ReputationManager.h"

namespace {

struct GameManagerState {
  engine::Ref<GameManager> instance;
};

[[noreturn]] void NotYet(const char* operation) {
  throw engine::NotImplementedError(std::string("GameManager.") + operation +
                                    " is not available yet: it comes with the game flow and its panels");
}

}  // namespace

engine::Ref<GameManager> GameManager::instance() { return engine::ClassState<GameManagerState>().instance; }

void GameManager::OnCreate() {
  // A later controller replaces an earlier one.
  engine::ClassState<GameManagerState>().instance = this;
  dayManager = GetComponent<DayManager>();
  reputationManager = GetComponent<ReputationManager>();
  clientManager = GetComponent<ClientManager>();
}

void GameManager::InitializeGame() { NotYet("InitializeGame"); }
void GameManager::Interview(const std::shared_ptr<ClientInfo>&) { NotYet("Interview"); }
void GameManager::SearchNewClients() { NotYet("SearchNewClients"); }
void GameManager::MatchMake(const std::shared_ptr<ClientInfo>&, const std::shared_ptr<ClientInfo>&) {
  NotYet("MatchMake");
}
void GameManager::QueueClientLeaving(std::vector<std::string>) { NotYet("QueueClientLeaving"); }
void GameManager::EndGame() { NotYet("EndGame"); }
