/*
 * Writes the numbers it is handed straight into the display's labels and keeps no copy of them, so
 * a label shows the last value set until the next call. The menu button is the one optional part.
 */
#include "game/ui/InGameUIPanel.h"

#include "engine/scene/FieldVisitor.h"

#include <fmt/format.h>

void InGameUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("dayText", dayText);
  v.Field("reputationText", reputationText);
  v.Field("moneyText", moneyText);
  v.Field("menuButton", menuButton);
}

#include "game/ui/PauseMenuUIPanel.h"
#include "korvane/presentation/UIButtonExtension.h"
#include "korvane/presentation/UIManager.h"

void InGameUIPanel::OnCreate() {
  // A display without a menu (a bare test one) just shows its numbers.
  if (menuButton) Korvane::UIButtonExtension::SetOnClickCallback(menuButton, [this] { OnClickMenuButton(); });
}

// Looked up at each click rather than kept, so this panel needs no OnStart.
void InGameUIPanel::OnClickMenuButton() { uiManager()->GetPanel<PauseMenuUIPanel>()->ShowPanel(); }

void InGameUIPanel::SetDay(int day) { dayText->SetText(fmt::format("day {0}", day)); }

void InGameUIPanel::SetReputation(int reputation) { reputationText->SetText(fmt::format("{0}", reputation)); }

void InGameUIPanel::SetMoney(int money) { moneyText->SetText(fmt::format("{0}", money)); }
