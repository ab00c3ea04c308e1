#pragma once

#include "engine/scene/Component.h"

// The agency's reputation, the game's score. Its operations arrive with the
// game flow, the heads-up display and the music; until then they throw
// engine::NotImplementedError naming themselves.
class ReputationManager : public engine::Component {
  ENGINE_TYPE(ReputationManager, "ReputationManager")

  int reputation() const { return reputation_; }
  void ResetReputation();
  void AddReputation(int reputationChange);
  void ReduceReputation(int reputationChange);

 private:
  int reputation_ = 0;
};
