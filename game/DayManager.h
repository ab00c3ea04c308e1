#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class InGameUIPanel;

// The day counter the game controller drives. Every action passes one day;
// the arrival of endGameDay ends the game.
class DayManager : public engine::Component {
  ENGINE_TYPE(DayManager, "DayManager")

  // Editor-set: the day whose arrival ends the game.
  int endGameDay = 0;
  // The heads-up display, looked up before the first frame.
  engine::Ref<InGameUIPanel> inGameUIPanel;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnStart() override;

  int currentDay() const { return currentDay_; }
  // Day 1, also on the heads-up display, so a new game never shows the
  // last game's day.
  void InitializeGame();
  // One day more, shown; the game ends once endGameDay is reached.
  void AdvanceDay();
  // A saved game's day, shown; never ends the game.
  void RestoreDay(int day);

 private:
  int currentDay_ = 0;
};
