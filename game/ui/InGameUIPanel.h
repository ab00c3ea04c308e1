#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ClientInfo.h"
#include "korvane/presentation/UIPanel.h"

// The heads-up display over the game screens: the day, the reputation, the
// menu button that pauses the game, and under the bar who walks out
// tonight unless the player sees to them. It decides nothing; the day
// counter, the reputation owner and the game controller write to it.
class InGameUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(InGameUIPanel, "InGameUIPanel")

 public:
  // Editor-set.
  engine::Ref<engine::Text> dayText;
  engine::Ref<engine::Text> reputationText;
  // Nothing in the game writes money; the label keeps its template text.
  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::Button> menuButton;  // opens the pause menu
  // Optional, editor-set: the strip under the bar that warns of clients on
  // their last day, and its text.
  engine::Ref<engine::SceneObject> walkOutWarning;
  engine::Ref<engine::Text> walkOutText;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnUpdate() override;

  // "day {0}"
  void SetDay(int day);
  // "{0}", negative values included, at once.
  void SetReputation(int reputation);
  // A gain counts up to the new value (over Motion::CountSeconds()), as the
  // reward the player sees land; anything else shows at once.
  void CountReputationTo(int reputation);
  // The value the bar shows or is counting to, and whether it is counting.
  int reputationTarget() const { return reputationTarget_; }
  bool countingReputation() const { return countTime_ < countSeconds_; }
  void SetMoney(int money);
  // Names the roster's clients on their last day, or hides the warning when
  // there are none: any action but seeing to them lets them walk out.
  void ShowWalkOuts(const std::vector<std::shared_ptr<ClientInfo>>& roster);
  // "Mia leaves tonight unless you see to her."; empty for nobody.
  static std::string WalkOutLine(const std::vector<const ClientInfo*>& leaving);
  void OnClickMenuButton();

 private:
  void ShowReputationNumber(int value);

  int countFrom_ = 0;
  int reputationTarget_ = 0;
  float countTime_ = 0;
  float countSeconds_ = 0;
};
