#include "game/ReputationManager.h"

#include <string>

#include "engine/core/Errors.h"

namespace {

[[noreturn]] void NotYet(const char* operation) {
  throw engine::NotImplementedError(std::string("ReputationManager.") + operation +
                                    " is not available yet: it comes with the game flow, the heads-up display "
                                    "and the music");
}

}  // namespace

void ReputationManager::ResetReputation() { NotYet("ResetReputation"); }
void ReputationManager::AddReputation(int) { NotYet("AddReputation"); }
void ReputationManager::ReduceReputation(int) { NotYet("ReduceReputation"); }
