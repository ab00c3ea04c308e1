#include "game/ui/ToastUIPanel.h"

#include "engine/core/PlayerNotices.h"
#include "engine/core/Time.h"
#include "engine/scene/FieldVisitor.h"
#include "game/AchievementCatalogue.h"
#include "game/PlayerRecords.h"
#include "game/SavedGame.h"
#include "game/DailyGames.h"
#include "game/ReplayShelf.h"
#include "korvane/core/AchievementProgress.h"
#include "korvane/core/DailyLoginManager.h"
#include "korvane/core/StatisticsManager.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/SettingsManager.h"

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

void ToastUIPanel::ShowAchievement(const AchievementEntry& entry) { Queue("Achievement reached", entry.name); }

void ToastUIPanel::ShowPlayerNotices() {
  for (const engine::PlayerNotice& notice : engine::PlayerNotices::Take()) {
    auto [heading, subject] = Wording(notice);
    Queue(std::move(heading), std::move(subject));
  }
}

std::pair<std::string, std::string> ToastUIPanel::Wording(const engine::PlayerNotice& notice) {
  using Kind = engine::PlayerNotice::Kind;
  if (notice.kind == Kind::NothingKept) return {"This device's storage cannot be used", "Progress will not be kept"};
  static const std::pair<const char*, const char*> kSubjects[] = {
      {SavedGame::kFileName, "Your saved game"},
      {Korvane::StatisticsManager::statisticsFileName, "Your records"},
      {Korvane::Achievements::AchievementProgress::achievementsFileName, "Your achievements"},
      {Korvane::DailyLoginManager::dailyLoginRecordFileName, "Your daily visits"},
      {DailyGames::kFileName, "Your daily games"},
      {Korvane::SettingsManager::kFileName, "Your settings"},
  };
  std::string subject = notice.file;
  for (const auto& [file, words] : kSubjects)
    if (notice.file == file) subject = words;
  if (ReplayShelf::IsShelfFile(notice.file)) subject = "A kept game";
  if (notice.kind == Kind::FileNotSaved) return {"Could not be saved", subject};
  return {"Could not be read, so it starts afresh", subject};
}

void ToastUIPanel::Queue(std::string heading, std::string subject) {
  waiting_.emplace_back(std::move(heading), std::move(subject));
  if (!showing()) ShowNext();
}

void ToastUIPanel::ShowNext() {
  if (waiting_.empty()) return;
  ShowPanel();
  headingText->SetText(waiting_.front().first);
  nameText->SetText(waiting_.front().second);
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
