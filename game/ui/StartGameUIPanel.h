#pragma once

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "korvane/presentation/UIPanel.h"

class CreditsUIPanel;
class PlayerRecords;
class RecordsUIPanel;
namespace Korvane::Audio {
class AudioManager;
}

// The title screen: start a game, show the records or the credits, quit;
// and the run of days with a visit ("Day 3 in a row") once it is above 1.
class StartGameUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(StartGameUIPanel, "StartGameUIPanel")

 public:
  // Editor-set.
  engine::Ref<engine::SceneObject> startGamePanel;  // the menu, hidden while the credits show
  engine::Ref<engine::Button> startGameButton;
  engine::Ref<engine::Button> creditsButton;
  engine::Ref<engine::Button> exitButton;
  engine::Ref<engine::Button> recordsButton;
  engine::Ref<engine::Text> visitRunText;
  // Before the first frame.
  engine::Ref<CreditsUIPanel> creditsUIPanel;
  engine::Ref<RecordsUIPanel> recordsUIPanel;
  engine::Ref<Korvane::Audio::AudioManager> audioManager;
  // At creation.
  engine::Ref<PlayerRecords> playerRecords;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnStart() override;

  // Shows the menu and asks for the title music. The launch shows the title
  // without this (the panel manager activates it directly), so the title's
  // template starts the music on its own at launch.
  void ShowPanel() override;

  void OnClickStartGameButton();
  void OnClickCreditsButton();
  void OnClickExitButton();
  void OnClickRecordsButton();

 private:
  void ShowVisitRun();
};
