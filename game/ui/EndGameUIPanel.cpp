/*
 * Fills in the results of a finished game and leads back to the title. The results come in two
 * parts: ShowEnding writes the optional labels and leaves the panel's visibility alone, while
 * ShowResult writes the numbers and the badge and then shows the panel. The back button uses the
 * panels that OnStart looks up, so it depends on OnStart having run.
 */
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
  v.Field("headingText", headingText);
  v.Field("verdictText", verdictText);
  v.Field("ratingText", ratingText);
  v.Field("lastActionText", lastActionText);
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
  // Set on each call, on or off, so a badge from an earlier game does not linger.
  newBestBadge->SetActive(playerRecords->newBest());
  ShowPanel();
}

void EndGameUIPanel::ShowEnding(bool outOfReputation, int day, int matches, const std::string& lastAction) {
  if (headingText) headingText->SetText(outOfReputation ? "Game Over" : "Time's up!");
  if (verdictText)
    verdictText->SetText(outOfReputation ? fmt::format("The agency's reputation ran out on day {0}.", day)
                                         : fmt::format("The agency kept its doors open to day {0}.", day));
  if (ratingText) ratingText->SetText(fmt::format("Rating: {0}", Rating(matches)));
  // An empty action clears the label, so the line of an earlier game does not stay.
  if (lastActionText) lastActionText->SetText(lastAction.empty() ? "" : "Last: " + lastAction);
}

// The bounds are tested from low to high, so each test needs only its upper end: 3 fails the first
// two and returns "a trusted matchmaker". A negative count is rated like 0.
std::string EndGameUIPanel::Rating(int matches) {
  if (matches <= 0) return "lonely hearts";
  if (matches <= 2) return "a promising start";
  if (matches <= 4) return "a trusted matchmaker";
  return "Cupid's own agency";
}

void EndGameUIPanel::onClickBackButton() {
  HidePanel();
  officeUIPanel->HidePanel();
  startGameUIPanel->ShowPanel();
}
