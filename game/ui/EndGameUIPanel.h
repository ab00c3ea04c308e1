#pragma once

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "korvane/presentation/UIPanel.h"

class StartGameUIPanel;
class OfficeUIPanel;
class PlayerRecords;

// The results of a finished game, and the way back to the title.
class EndGameUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(EndGameUIPanel, "EndGameUIPanel")

 public:
  // Editor-set.
  engine::Ref<engine::Button> backToTitle;
  engine::Ref<engine::Text> dayText;
  engine::Ref<engine::Text> reputationText;
  engine::Ref<engine::Text> successfulMatchText;
  engine::Ref<engine::SceneObject> newBestBadge;  // "New best!", shown when the game beat a best
  // Before the first frame.
  engine::Ref<StartGameUIPanel> startGameUIPanel;
  engine::Ref<OfficeUIPanel> officeUIPanel;
  // At creation.
  engine::Ref<PlayerRecords> playerRecords;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnStart() override;

  // Fills in the three results and the badge, then shows the screen.
  void ShowResult(int day, int reputation, int matches);
  // Back to the title; the office goes too, though no new game has started.
  void onClickBackButton();
};
