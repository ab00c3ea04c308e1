#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/FieldVisitor.h"

// The day counter the game controller drives. Its operations arrive with
// the game flow and the heads-up display; until then they throw
// engine::NotImplementedError naming themselves.
class DayManager : public engine::Component {
  ENGINE_TYPE(DayManager, "DayManager")

  // Editor-set: the day whose arrival ends the game.
  int endGameDay = 0;

  void DeclareFields(engine::FieldVisitor& v) override {
    engine::Component::DeclareFields(v);
    v.Field("endGameDay", endGameDay);
  }

  int currentDay() const { return currentDay_; }
  void InitializeGame();
  void AdvanceDay();

 private:
  int currentDay_ = 0;
};
