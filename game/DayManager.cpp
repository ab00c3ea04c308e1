#include "game/DayManager.h"

#include <string>

#include "engine/core/Errors.h"

namespace {

[[noreturn]] void NotYet(const char* operation) {
  throw engine::NotImplementedError(std::string("DayManager.") + operation +
                                    " is not available yet: it comes with the game flow and the heads-up display");
}

}  // namespace

void DayManager::InitializeGame() { NotYet("InitializeGame"); }
void DayManager::AdvanceDay() { NotYet("AdvanceDay"); }
