#pragma once

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "korvane/presentation/UIPanel.h"

class CreditsUIPanel;
class PlayerRecords;
class RecordsUIPanel;
namespace Korvane::Audio {
class AudioManager;
}

class SettingsUIPanel;

// The title screen: continue the saved game, start a game or today's game,
// show the records, the credits, the settings or How to play (over the
// title, where the title has its button), quit; the run of days with
// a visit ("Day 3 in a row") once it is above 1, and whether today's game is
// done and how it went. Start and Today's game ask first while a saved game
// exists, since the new game replaces it. A game named at launch (a shared
// link's seed or date) starts the same way, asking first too.
class StartGameUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(StartGameUIPanel, "StartGameUIPanel")

 public:
  // Editor-set.
  engine::Ref<engine::SceneObject> startGamePanel;  // the menu, hidden while the credits show
  engine::Ref<engine::Button> startGameButton;
  engine::Ref<engine::Button> creditsButton;
  engine::Ref<engine::Button> exitButton;
  engine::Ref<engine::Button> continueButton;  // shown only while a saved game exists
  engine::Ref<engine::Button> settingsButton;
  // The question before a new game replaces the saved one, with its two answers.
  engine::Ref<engine::SceneObject> confirmPanel;
  engine::Ref<engine::Button> confirmStartButton;
  engine::Ref<engine::Button> confirmCancelButton;
  engine::Ref<engine::Button> recordsButton;
  engine::Ref<engine::Button> howToPlayButton;  // optional: How to play, over the title
  engine::Ref<engine::Text> visitRunText;
  engine::Ref<engine::Button> dailyButton;
  engine::Ref<engine::Text> dailyText;
  // Before the first frame.
  engine::Ref<CreditsUIPanel> creditsUIPanel;
  engine::Ref<RecordsUIPanel> recordsUIPanel;
  engine::Ref<SettingsUIPanel> settingsUIPanel;
  engine::Ref<Korvane::Audio::AudioManager> audioManager;
  // At creation.
  engine::Ref<PlayerRecords> playerRecords;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnStart() override;
  // The game a launch names, on the first frame.
  void OnUpdate() override;

  // Shows the menu and asks for the title music. The launch shows the title
  // without this (the panel manager activates it directly), so the title's
  // template starts the music on its own at launch.
  void ShowPanel() override;

  void OnClickStartGameButton();
  void OnClickCreditsButton();
  void OnClickExitButton();
  void OnClickRecordsButton();
  void OnClickHowToPlayButton();
  void OnClickContinueButton();
  void OnClickSettingsButton();
  void OnClickConfirmStartButton();
  void OnClickConfirmCancelButton();
  void OnClickDailyButton();

  // "Today's game: done, 3 matches", ...; empty before the first daily game.
  std::string DailyStatus() const;

 private:
  void ShowVisitRun();
  // Continue shows exactly while there is a saved game; the question is closed.
  void RefreshMenu();
  void StartNewGame();
  // Starts that game, asking first while a saved game exists.
  void OfferGame(const GameSetup& setup);
  // The game --game-seed or --daily names; false with a warning when the
  // value is not one.
  bool LaunchedGame(GameSetup& setup) const;

  GameSetup pendingSetup_;  // the game the question is about
  bool launchChecked_ = false;
};
