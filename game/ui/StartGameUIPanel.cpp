#include "game/ui/StartGameUIPanel.h"

#include <fmt/format.h>

#include "engine/app/Scene.h"
#include "engine/scene/FieldVisitor.h"
#include "game/GameManager.h"
#include "game/PlayerRecords.h"
#include "game/ui/CreditsUIPanel.h"
#include "game/ui/HowToPlayUIPanel.h"
#include "game/ui/RecordsUIPanel.h"
#include "game/ui/SettingsUIPanel.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/AudioManager.h"
#include "korvane/presentation/UIButtonExtension.h"
#include "korvane/presentation/UIManager.h"

void StartGameUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("startGamePanel", startGamePanel);
  v.Field("startGameButton", startGameButton);
  v.Field("creditsButton", creditsButton);
  v.Field("exitButton", exitButton);
  v.Field("continueButton", continueButton);
  v.Field("settingsButton", settingsButton);
  v.Field("confirmPanel", confirmPanel);
  v.Field("confirmStartButton", confirmStartButton);
  v.Field("confirmCancelButton", confirmCancelButton);
  v.Field("recordsButton", recordsButton);
  v.Field("howToPlayButton", howToPlayButton);
  v.Field("visitRunText", visitRunText);
}

void StartGameUIPanel::OnCreate() {
  using Korvane::UIButtonExtension;
  UIButtonExtension::SetOnClickCallback(startGameButton, [this] { OnClickStartGameButton(); });
  UIButtonExtension::SetOnClickCallback(creditsButton, [this] { OnClickCreditsButton(); });
  UIButtonExtension::SetOnClickCallback(exitButton, [this] { OnClickExitButton(); });
  UIButtonExtension::SetOnClickCallback(recordsButton, [this] { OnClickRecordsButton(); });
  if (howToPlayButton) UIButtonExtension::SetOnClickCallback(howToPlayButton, [this] { OnClickHowToPlayButton(); });
  UIButtonExtension::SetOnClickCallback(continueButton, [this] { OnClickContinueButton(); });
  UIButtonExtension::SetOnClickCallback(settingsButton, [this] { OnClickSettingsButton(); });
  UIButtonExtension::SetOnClickCallback(confirmStartButton, [this] { OnClickConfirmStartButton(); });
  UIButtonExtension::SetOnClickCallback(confirmCancelButton, [this] { OnClickConfirmCancelButton(); });
  playerRecords = Korvane::Toolbox::Instance()->GetManager<PlayerRecords>();
  // Until the saved game has been looked at, the title offers nothing to continue.
  continueButton->sceneObject()->SetActive(false);
  confirmPanel->SetActive(false);
}

void StartGameUIPanel::OnStart() {
  creditsUIPanel = uiManager()->GetPanel<CreditsUIPanel>();
  recordsUIPanel = uiManager()->GetPanel<RecordsUIPanel>();
  settingsUIPanel = uiManager()->GetPanel<SettingsUIPanel>();
  audioManager = Korvane::Toolbox::Instance()->GetManager<Korvane::Audio::AudioManager>();
  // The launch shows the title without ShowPanel.
  ShowVisitRun();
  RefreshMenu();
}

void StartGameUIPanel::ShowPanel() {
  Korvane::UIPanel::ShowPanel();
  startGamePanel->SetActive(true);
  ShowVisitRun();
  RefreshMenu();
  audioManager->PlayAudioClip("bgm", Korvane::Audio::AudioManager::ClipType::RepeatBGM);
}

void StartGameUIPanel::RefreshMenu() {
  engine::Ref<GameManager> game = GameManager::instance();
  continueButton->sceneObject()->SetActive(game && game->HasSavedGame());
  confirmPanel->SetActive(false);
}

void StartGameUIPanel::OnClickStartGameButton() {
  if (GameManager::instance()->HasSavedGame()) {
    confirmPanel->SetActive(true);
    return;
  }
  StartNewGame();
}

void StartGameUIPanel::OnClickConfirmStartButton() {
  confirmPanel->SetActive(false);
  StartNewGame();
}

void StartGameUIPanel::OnClickConfirmCancelButton() { confirmPanel->SetActive(false); }

void StartGameUIPanel::StartNewGame() {
  GameManager::instance()->InitializeGame();
  HidePanel();
}

void StartGameUIPanel::OnClickContinueButton() {
  if (GameManager::instance()->ContinueGame()) {
    HidePanel();
    return;
  }
  // The file turned out unusable after all (it has been moved aside).
  RefreshMenu();
}

void StartGameUIPanel::OnClickSettingsButton() { settingsUIPanel->ShowPanel(); }

void StartGameUIPanel::OnClickCreditsButton() {
  // The title stays shown behind the credits; only its menu goes.
  startGamePanel->SetActive(false);
  creditsUIPanel->ShowPanel();
}

void StartGameUIPanel::OnClickExitButton() { engine::Quit(); }

void StartGameUIPanel::OnClickRecordsButton() { recordsUIPanel->ShowPanel(); }

void StartGameUIPanel::OnClickHowToPlayButton() { uiManager()->GetPanel<HowToPlayUIPanel>()->ShowPanel(); }

void StartGameUIPanel::ShowVisitRun() {
  const int run = playerRecords->dailyRun();
  visitRunText->SetText(run > 1 ? fmt::format("Day {0} in a row", run) : "");
}
