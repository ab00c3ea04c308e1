#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "korvane/presentation/UIPanel.h"

// The heads-up display over the game screens: the day, the reputation and
// the menu button that pauses the game. It decides nothing; the day counter
// and the reputation owner write to it.
class InGameUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(InGameUIPanel, "InGameUIPanel")

 public:
  // Editor-set.
  engine::Ref<engine::Text> dayText;
  engine::Ref<engine::Text> reputationText;
  // Nothing in the game writes money; the label keeps its template text.
  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::Button> menuButton;  // opens the pause menu

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  // "day {0}"
  void SetDay(int day);
  // "{0}", negative values included
  void SetReputation(int reputation);
  void SetMoney(int money);
  void OnClickMenuButton();
};
