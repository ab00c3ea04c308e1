#include "game/ui/StartGameUIPanel.h"

#include <fmt/format.h>

#include "engine/app/Scene.h"
#include "engine/scene/FieldVisitor.h"
#include "game/GameManager.h"
#include "game/PlayerRecords.h"
#include "game/ui/CreditsUIPanel.h"
#include "game/ui/RecordsUIPanel.h"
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
  v.Field("recordsButton", recordsButton);
  v.Field("visitRunText", visitRunText);
}

void StartGameUIPanel::OnCreate() {
  Korvane::UIButtonExtension::SetOnClickCallback(startGameButton, [this] { OnClickStartGameButton(); });
  Korvane::UIButtonExtension::SetOnClickCallback(creditsButton, [this] { OnClickCreditsButton(); });
  Korvane::UIButtonExtension::SetOnClickCallback(exitButton, [this] { OnClickExitButton(); });
  Korvane::UIButtonExtension::SetOnClickCallback(recordsButton, [this] { OnClickRecordsButton(); });
  playerRecords = Korvane::Toolbox::Instance()->GetManager<PlayerRecords>();
}

void StartGameUIPanel::OnStart() {
  creditsUIPanel = uiManager()->GetPanel<CreditsUIPanel>();
  recordsUIPanel = uiManager()->GetPanel<RecordsUIPanel>();
  audioManager = Korvane::Toolbox::Instance()->GetManager<Korvane::Audio::AudioManager>();
  ShowVisitRun();
}

void StartGameUIPanel::ShowPanel() {
  Korvane::UIPanel::ShowPanel();
  startGamePanel->SetActive(true);
  ShowVisitRun();
  audioManager->PlayAudioClip("bgm", Korvane::Audio::AudioManager::ClipType::RepeatBGM);
}

void StartGameUIPanel::OnClickStartGameButton() {
  GameManager::instance()->InitializeGame();
  HidePanel();
}

void StartGameUIPanel::OnClickCreditsButton() {
  // The title stays shown behind the credits; only its menu goes.
  startGamePanel->SetActive(false);
  creditsUIPanel->ShowPanel();
}

void StartGameUIPanel::OnClickExitButton() { engine::Quit(); }

void StartGameUIPanel::OnClickRecordsButton() { recordsUIPanel->ShowPanel(); }

void StartGameUIPanel::ShowVisitRun() {
  const int run = playerRecords->dailyRun();
  visitRunText->SetText(run > 1 ? fmt::format("Day {0} in a row", run) : "");
}
