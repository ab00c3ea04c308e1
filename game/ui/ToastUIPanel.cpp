#include "game/ui/ToastUIPanel.h"

#include "engine/core/Time.h"
#include "engine/scene/FieldVisitor.h"
#include "game/AchievementCatalogue.h"
#include "game/PlayerRecords.h"
#include "korvane/core/Toolbox.h"

void ToastUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("toast", toast);
  v.Field("animator", animator);
  v.Field("headingText", headingText);
  v.Field("nameText", nameText);
  v.Field("holdSeconds", holdSeconds);
}

// At creation, as the panel is made hidden: it must hear of achievements
// before it is ever shown.
void ToastUIPanel::OnCreate() {
  Korvane::Toolbox::Instance()->GetManager<PlayerRecords>()->onAchievementReached +=
      [this](const AchievementEntry& entry) { ShowAchievement(entry); };
}

void ToastUIPanel::ShowAchievement(const AchievementEntry& entry) {
  waiting_.push_back(entry.name);
  if (!showing()) ShowNext();
}

void ToastUIPanel::ShowNext() {
  if (waiting_.empty()) return;
  ShowPanel();
  headingText->SetText("Achievement reached");
  nameText->SetText(waiting_.front());
  waiting_.pop_front();
  shownFor_ = 0;
  hiding_ = false;
  toast->SetActive(true);
}

void ToastUIPanel::OnUpdate() {
  if (!showing()) {
    ShowNext();
    return;
  }
  shownFor_ += engine::Time::deltaTime();
  if (!hiding_ && shownFor_ >= holdSeconds) {
    hiding_ = true;
    animator->SetTrigger("hide");
  }
}
