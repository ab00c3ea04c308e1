/*
 * Writes the bar's figures and the walk-out warning as they are handed in; the only thing it works
 * out over time is the reputation count. SetReputation jumps to a value and ends a running count,
 * while CountReputationTo sets up a count that OnUpdate carries on until countTime_ reaches
 * countSeconds_. ShowWalkOuts picks out the clients about to leave, and WalkOutLine puts them into
 * a sentence.
 */
#include "game/ui/InGameUIPanel.h"

#include "engine/core/Time.h"
#include "engine/scene/FieldVisitor.h"

#include <algorithm>

#include <fmt/format.h>

void InGameUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("dayText", dayText);
  v.Field("reputationText", reputationText);
  v.Field("moneyText", moneyText);
  v.Field("menuButton", menuButton);
  v.Field("walkOutWarning", walkOutWarning);
  v.Field("walkOutText", walkOutText);
}

#include "game/MatchInsight.h"
#include "game/ui/PatienceMeter.h"
#include "game/ui/Motion.h"
#include "game/ui/PauseMenuUIPanel.h"
#include "korvane/presentation/UIButtonExtension.h"
#include "korvane/presentation/UIManager.h"

void InGameUIPanel::OnCreate() {
  // A display without a menu (a bare test one) just shows its numbers.
  if (menuButton) Korvane::UIButtonExtension::SetOnClickCallback(menuButton, [this] { OnClickMenuButton(); });
}

void InGameUIPanel::OnClickMenuButton() { uiManager()->GetPanel<PauseMenuUIPanel>()->ShowPanel(); }

void InGameUIPanel::SetDay(int day) { dayText->SetText(fmt::format("day {0}", day)); }

void InGameUIPanel::SetReputation(int reputation) {
  reputationTarget_ = reputation;
  // With a length of zero countingReputation() is false, which stops a count under way.
  countSeconds_ = 0;
  ShowReputationNumber(reputation);
}

void InGameUIPanel::CountReputationTo(int reputation) {
  // Starts from the number now on show, so a second gain does not jump. Halfway from 10 to 30 this
  // is 20, and a new gain to 40 counts on from there. It has to be worked out before the fields
  // below are overwritten.
  const int from = countingReputation() ? countFrom_ + int((reputationTarget_ - countFrom_) * countTime_ / countSeconds_)
                                        : reputationTarget_;
  // A hidden bar runs no frames to count with: it shows the value at once.
  if (reputation <= from || !isActiveAndEnabled() || Motion::CountSeconds() <= 0) {
    // The test is against the number on show, not the old target: at 20 on the way to 30, a new
    // value of 25 still counts up, while 15 is set at once.
    SetReputation(reputation);
    return;
  }
  reputationTarget_ = reputation;
  countFrom_ = from;
  countTime_ = 0;
  countSeconds_ = Motion::CountSeconds();
  ShowReputationNumber(from);
}

void InGameUIPanel::OnUpdate() {
  if (!countingReputation()) return;
  // The cap keeps t at 1 or below, so the last step shows exactly the target, and it also ends the
  // count.
  countTime_ = std::min(countSeconds_, countTime_ + engine::Time::deltaTime());
  engine::Time::WakeAfter(0);  // a number may stay a few frames: counting on all the same
  const float t = countTime_ / countSeconds_;
  // The fraction is dropped: from 10 to 13, halfway shows 11.
  ShowReputationNumber(countFrom_ + int((reputationTarget_ - countFrom_) * t));
}

void InGameUIPanel::ShowReputationNumber(int value) { reputationText->SetText(fmt::format("{0}", value)); }

void InGameUIPanel::SetMoney(int money) { moneyText->SetText(fmt::format("{0}", money)); }

void InGameUIPanel::ShowWalkOuts(const std::vector<std::shared_ptr<ClientInfo>>& roster) {
  if (!walkOutWarning || !walkOutText) return;
  std::vector<const ClientInfo*> leaving;
  for (const auto& client : roster)
    if (client && PatienceMeter::LeavesTomorrow(*client)) leaving.push_back(client.get());
  walkOutText->SetText(WalkOutLine(leaving));
  walkOutWarning->SetActive(!leaving.empty());
}

std::string InGameUIPanel::WalkOutLine(const std::vector<const ClientInfo*>& leaving) {
  if (leaving.empty()) return "";
  // Past three names the line would not fit the strip: the first two and
  // how many more.
  std::vector<std::string> shown;
  for (size_t i = 0; i < leaving.size() && (leaving.size() <= 3 || i < 2); ++i)
    shown.push_back(MatchInsight::FirstName(*leaving[i]));
  // Four clients are the fewest that get here, so the number is at least 2 and "others" is always
  // right. Five clients read as two names "and 3 others".
  if (leaving.size() > 3) shown.push_back(fmt::format("{0} others", leaving.size() - 2));
  std::string names;
  // The last entry is joined with " and ", those between with commas: two give "A and B", three
  // "A, B and C".
  for (size_t i = 0; i < shown.size(); ++i) names += (i == 0 ? "" : i + 1 == shown.size() ? " and " : ", ") + shown[i];
  if (leaving.size() > 1) return fmt::format("{0} leave tonight unless you see to them.", names);
  // Just one client is left at this point, so the front one decides the pronoun.
  const ClientInfo::ClientIdentity identity = leaving.front()->identity;
  const char* pronoun = identity == ClientInfo::ClientIdentity::Female ? "her"
                        : identity == ClientInfo::ClientIdentity::Male ? "him"
                                                                       : "them";
  return fmt::format("{0} leaves tonight unless you see to {1}.", names, pronoun);
}
