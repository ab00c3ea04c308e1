/*
 * Wires the pause menu's buttons: resume closes the menu, settings and How to play open their own
 * panels and leave the menu shown, and the title button closes it before the game manager takes
 * over. The other panels are looked up at the press, so none is kept here.
 */
#include "game/ui/PauseMenuUIPanel.h"

#include "engine/scene/FieldVisitor.h"
#include "game/GameManager.h"
#include "game/ui/HowToPlayUIPanel.h"
#include "game/ui/SettingsUIPanel.h"
#include "korvane/presentation/UIButtonExtension.h"
#include "korvane/presentation/UIManager.h"

void PauseMenuUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("resumeButton", resumeButton);
  v.Field("settingsButton", settingsButton);
  v.Field("titleButton", titleButton);
  v.Field("howToPlayButton", howToPlayButton);
}

void PauseMenuUIPanel::OnCreate() {
  using Korvane::UIButtonExtension;
  UIButtonExtension::SetOnClickCallback(resumeButton, [this] { OnClickResumeButton(); });
  UIButtonExtension::SetOnClickCallback(settingsButton, [this] { OnClickSettingsButton(); });
  UIButtonExtension::SetOnClickCallback(titleButton, [this] { OnClickTitleButton(); });
  // The only button here that may be unset, so it alone is checked before it is wired.
  if (howToPlayButton) UIButtonExtension::SetOnClickCallback(howToPlayButton, [this] { OnClickHowToPlayButton(); });
}

// Hiding the panel is all that resuming does here.
void PauseMenuUIPanel::OnClickResumeButton() { HidePanel(); }

// The settings open over the menu, which is there again when they close.
void PauseMenuUIPanel::OnClickSettingsButton() { uiManager()->GetPanel<SettingsUIPanel>()->ShowPanel(); }

// Over the menu too, which is there again when the page closes.
void PauseMenuUIPanel::OnClickHowToPlayButton() { uiManager()->GetPanel<HowToPlayUIPanel>()->ShowPanel(); }

void PauseMenuUIPanel::OnClickTitleButton() {
  // BackToTitle is told nothing of the menu, so the menu is closed here first.
  HidePanel();
  GameManager::instance()->BackToTitle();
}
