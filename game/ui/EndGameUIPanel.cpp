#include "game/ui/EndGameUIPanel.h"

#include <fmt/format.h>

#include "engine/scene/FieldVisitor.h"
#include "game/PlayerRecords.h"
#include "game/ui/OfficeUIPanel.h"
#include "game/ui/StartGameUIPanel.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/UIButtonExtension.h"
#include "korvane/presentation/UIManager.h"

void EndGameUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("backToTitle", backToTitle);
  v.Field("dayText", dayText);
  v.Field("reputationText", reputationText);
  v.Field("successfulMatchText", successfulMatchText);
  v.Field("newBestBadge", newBestBadge);
}

void EndGameUIPanel::OnCreate() {
  Korvane::UIButtonExtension::SetOnClickCallback(backToTitle, [this] { onClickBackButton(); });
  // Here rather than before the first frame: the results are filled in
  // before the screen is first shown.
  playerRecords = Korvane::Toolbox::Instance()->GetManager<PlayerRecords>();
}

void EndGameUIPanel::OnStart() {
  startGameUIPanel = uiManager()->GetPanel<StartGameUIPanel>();
  officeUIPanel = uiManager()->GetPanel<OfficeUIPanel>();
}

void EndGameUIPanel::ShowResult(int day, int reputation, int matches) {
  dayText->SetText(fmt::format("Day: {0}", day));
  reputationText->SetText(fmt::format("Reputation: {0}", reputation));
  successfulMatchText->SetText(fmt::format("Successful Matches: {0}", matches));
  newBestBadge->SetActive(playerRecords->newBest());
  ShowPanel();
}

void EndGameUIPanel::onClickBackButton() {
  HidePanel();
  officeUIPanel->HidePanel();
  startGameUIPanel->ShowPanel();
}
