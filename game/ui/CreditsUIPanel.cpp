/*
 * Swaps the credits for the title: the back button, wired at creation, hides this panel and then
 * shows the start panel that OnStart looked up through the UI manager.
 */
#include "game/ui/CreditsUIPanel.h"

#include "engine/scene/FieldVisitor.h"
#include "game/ui/StartGameUIPanel.h"
#include "korvane/presentation/UIButtonExtension.h"
#include "korvane/presentation/UIManager.h"

void CreditsUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("backToTitle", backToTitle);
}

void CreditsUIPanel::OnCreate() {
  Korvane::UIButtonExtension::SetOnClickCallback(backToTitle, [this] { onClickBackButton(); });
}

void CreditsUIPanel::OnStart() { startGameUIPanel = uiManager()->GetPanel<StartGameUIPanel>(); }

void CreditsUIPanel::onClickBackButton() {
  HidePanel();
  startGameUIPanel->ShowPanel();
}
