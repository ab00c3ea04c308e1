#include "game/ui/InGameUIPanel.h"

#include "engine/scene/FieldVisitor.h"

#include <fmt/format.h>

void InGameUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("dayText", dayText);
  v.Field("reputationText", reputationText);
  v.Field("moneyText", moneyText);
}

void InGameUIPanel::SetDay(int day) { dayText->SetText(fmt::format("day {0}", day)); }

void InGameUIPanel::SetReputation(int reputation) { reputationText->SetText(fmt::format("{0}", reputation)); }

void InGameUIPanel::SetMoney(int money) { moneyText->SetText(fmt::format("{0}", money)); }
