#include "game/ui/StartGameUIPanel.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/app/Scene.h"
#include "game/GameManager.h"
#include "game/ui/CreditsUIPanel.h"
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
}

void StartGameUIPanel::OnCreate() {
  Korvane::UIButtonExtension::SetOnClickCallback(startGameButton, [this] { OnClickStartGameButton(); });
  Korvane::UIButtonExtension::SetOnClickCallback(creditsButton, [this] { OnClickCreditsButton(); });
  Korvane::UIButtonExtension::SetOnClickCallback(exitButton, [this] { OnClickExitButton(); });
}

void StartGameUIPanel::OnStart() {
  creditsUIPanel = uiManager()->GetPanel<CreditsUIPanel>();
  audioManager = Korvane::Toolbox::Instance()->GetManager<Korvane::Audio::AudioManager>();
}

void StartGameUIPanel::ShowPanel() {
  Korvane::UIPanel::ShowPanel();
  startGamePanel->SetActive(true);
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
