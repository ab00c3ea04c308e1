/*
 * Counts the game's days and shows each change on the heads-up display. OnStart has to come before
 * the other steps, since they use the panel it looks up.
 */
#include "game/DayManager.h"

#include "engine/scene/FieldVisitor.h"
#include "game/GameLimits.h"
#include "game/GameManager.h"
#include "game/ui/InGameUIPanel.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/UIManager.h"

void DayManager::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("endGameDay", endGameDay, 1, GameLimits::kMostDays);
}

void DayManager::OnStart() {
  inGameUIPanel = Korvane::Toolbox::Instance()->GetManager<Korvane::UIManager>()->GetPanel<InGameUIPanel>();
}

void DayManager::InitializeGame() {
  currentDay_ = 1;
  inGameUIPanel->SetDay(currentDay_);
}

void DayManager::AdvanceDay() {
  currentDay_ += 1;
  inGameUIPanel->SetDay(currentDay_);
  // With endGameDay 30, the step from 29 to 30 ends the game, after 30 is shown.
  if (currentDay_ >= endGameDay) GameManager::instance()->EndGame();
}

void DayManager::RestoreDay(int day) {
  currentDay_ = day;
  inGameUIPanel->SetDay(currentDay_);
}
