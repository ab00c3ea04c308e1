/*
 * Runs the help page, which needs no data before it is shown and hides only itself when left.
 */
#include "game/ui/HowToPlayUIPanel.h"

#include "engine/scene/FieldVisitor.h"
#include "korvane/presentation/UIButtonExtension.h"

void HowToPlayUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("backButton", backButton);
  v.Field("details", details);
}

void HowToPlayUIPanel::OnCreate() {
  Korvane::UIButtonExtension::SetOnClickCallback(backButton, [this] { onClickBackButton(); });
}

void HowToPlayUIPanel::ShowPanel() {
  Korvane::UIPanel::ShowPanel();
  // Done on every showing, so a page scrolled down earlier opens at its top again.
  if (details) details->SetScrollPosition({0, 0});
}

void HowToPlayUIPanel::onClickBackButton() { HidePanel(); }
