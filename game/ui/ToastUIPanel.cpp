#include "game/ui/ToastUIPanel.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "engine/core/PlayerNotices.h"
#include "engine/core/Time.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenQuery.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIModule.h"
#include "game/AchievementCatalogue.h"
#include "game/PlayerRecords.h"
#include "game/SavedGame.h"
#include "game/DailyGames.h"
#include "game/ReplayShelf.h"
#include "game/ui/PopupUIPanel.h"
#include "game/ui/TipsUIPanel.h"
#include "korvane/core/AchievementProgress.h"
#include "korvane/core/DailyLoginManager.h"
#include "korvane/core/LevelManager.h"
#include "korvane/core/PlayerInventory.h"
#include "korvane/core/StatisticsManager.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/SettingsManager.h"
#include "korvane/presentation/UIManager.h"

void ToastUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("toast", toast);
  v.Field("animator", animator);
  v.Field("headingText", headingText);
  v.Field("nameText", nameText);
  v.Field("holdSeconds", holdSeconds);
  v.Field("margin", margin);
}

// At creation, as the panel is made hidden: it must hear of achievements
// and of notices before it is ever shown.
void ToastUIPanel::OnCreate() {
  Korvane::Toolbox::Instance()->GetManager<PlayerRecords>()->onAchievementReached +=
      [this](const AchievementEntry& entry) { ShowAchievement(entry); };
  engine::Ref<ToastUIPanel> self = this;
  noticesSubscription_ = engine::PlayerNotices::Delivered().Subscribe([self](const auto& notices) {
    if (self) self->ShowPlayerNotices(notices);
  });
}

void ToastUIPanel::OnDestroy() { engine::PlayerNotices::Delivered().Unsubscribe(noticesSubscription_); }

void ToastUIPanel::ShowAchievement(const AchievementEntry& entry) { Queue("Achievement reached", entry.name); }

namespace {

// What each of the player's files holds, as they know it, most precious
// first.
const std::pair<const char*, const char*> kSubjects[] = {
    {SavedGame::kFileName, "Your saved game"},
    {Korvane::StatisticsManager::statisticsFileName, "Your records"},
    {Korvane::Achievements::AchievementProgress::achievementsFileName, "Your achievements"},
    {Korvane::DailyLoginManager::dailyLoginRecordFileName, "Your daily visits"},
    {DailyGames::kFileName, "Your daily games"},
    {Korvane::SettingsManager::kFileName, "Your settings"},
    {Korvane::LevelManager::levelManagerFileName, "Your levels"},
    {Korvane::Inventory::PlayerInventory::stackableFileName, "Your inventory"},
};

// Its place in kSubjects; after them all for a file not listed there.
size_t Rank(const std::string& file) {
  for (size_t i = 0; i < std::size(kSubjects); ++i)
    if (file == kSubjects[i].first) return i;
  return std::size(kSubjects);
}

}  // namespace

void ToastUIPanel::ShowPlayerNotices(const std::vector<engine::PlayerNotice>& notices) {
  // A folder whose path is too long, or a full disk, says the same of
  // several files at once: one note, not a row of them, naming the one
  // that matters most.
  struct Note {
    std::string heading;
    std::vector<std::pair<size_t, std::string>> subjects;  // rank, words
  };
  std::vector<Note> notes;
  for (const engine::PlayerNotice& notice : notices) {
    std::pair<std::string, std::string> words = Wording(notice);
    auto same = std::find_if(notes.begin(), notes.end(), [&](const Note& n) { return n.heading == words.first; });
    if (same == notes.end()) same = notes.insert(notes.end(), Note{std::move(words.first), {}});
    same->subjects.emplace_back(Rank(notice.file), std::move(words.second));
  }
  for (Note& note : notes) {
    std::stable_sort(note.subjects.begin(), note.subjects.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::string& first = note.subjects.front().second;
    Queue(std::move(note.heading),
          note.subjects.size() == 1 ? first : fmt::format("{} and {} more", first, note.subjects.size() - 1));
  }
}

std::pair<std::string, std::string> ToastUIPanel::Wording(const engine::PlayerNotice& notice) {
  using Kind = engine::PlayerNotice::Kind;
  using Why = engine::PlayerNotice::Why;
  if (notice.kind == Kind::NothingKept) return {"This device's storage cannot be used", "Progress will not be kept"};
  if (notice.kind == Kind::FolderInUse) return {"The game is already open elsewhere", "Progress will not be kept"};
  // A file the player never heard of is still theirs.
  const size_t rank = Rank(notice.file);
  const std::string subject = rank < std::size(kSubjects)              ? kSubjects[rank].second
                              : ReplayShelf::IsShelfFile(notice.file) ? "A kept game"
                                                                      : "Part of your progress";
  switch (notice.kind) {
    case Kind::FileNotSaved:
      return {"Could not be saved", subject};
    case Kind::FileLeftAlone:
      // Left where it is, so this run's progress of that kind is not kept.
      switch (notice.why) {
        case Why::NewerVersion: return {"Made by a newer version: progress not kept", subject};
        case Why::SomethingInItsPlace: return {"Something is in its place: progress not kept", subject};
        case Why::PathTooLong: return {"Its folder's path is too long: progress not kept", subject};
        case Why::CannotOpen: return {"Cannot be opened: progress not kept", subject};
        case Why::None: break;
      }
      return {"Cannot be used: progress not kept", subject};
    default:
      return {"Could not be read, so it starts afresh", subject};
  }
}

void ToastUIPanel::Queue(std::string heading, std::string subject) {
  waiting_.emplace_back(std::move(heading), std::move(subject));
  // Shown so that its update runs, which brings the note up when there is
  // room for it.
  ShowPanel();
  if (!showing()) ShowNext();
}

bool ToastUIPanel::CardOpen() const {
  const PopupUIPanel* popup = uiManager() ? uiManager()->GetPanel<PopupUIPanel>() : nullptr;
  return popup && popup->sceneObject()->activeInHierarchy();
}

engine::Rect ToastUIPanel::RestRect(float y) const {
  const engine::Rect screen = engine::UIModule::Current().VisibleRectOf(sceneObject());
  auto* rect = toast->GetComponent<engine::RectTransform>();
  // As tall as its lines make it (it grows to two for a long heading), with
  // what hangs below it: the shadow reaches lowest.
  engine::Vector2 size = {rect->sizeDelta.x, engine::LayoutUtility::PreferredSize(*rect, rect->sizeDelta.x).y};
  const engine::Vector2 own = size;
  for (int i = 0; i < toast->childCount(); ++i)
    if (const auto* part = toast->GetChild(i)->GetComponent<engine::RectTransform>()) {
      const float right = part->anchorMax.x * own.x + part->anchoredPosition.x + part->sizeDelta.x * (1 - part->pivot.x);
      const float bottom = part->anchorMax.y * own.y + part->anchoredPosition.y + part->sizeDelta.y * (1 - part->pivot.y);
      size.x = std::max(size.x, right);
      size.y = std::max(size.y, bottom);
    }
  return {screen.x + (screen.width - size.x) * 0.5f, screen.y + y, size.x, size.y};
}

float ToastUIPanel::ClearTop() const {
  engine::UIModule& ui = engine::UIModule::Current();
  const engine::Rect screen = ui.VisibleRectOf(sceneObject());
  if (screen.empty()) return -1;
  std::vector<engine::Rect> taken;
  for (engine::Button* button : engine::ScreenQuery::ReachableButtons())
    taken.push_back(ui.VisibleRectOf(button->sceneObject()));
  for (engine::Slider* slider : engine::ScreenQuery::ReachableSliders())
    taken.push_back(ui.VisibleRectOf(slider->sceneObject()));
  // A coach mark is read, and pointed at something: not hidden either.
  if (const TipsUIPanel* tips = uiManager() ? uiManager()->GetPanel<TipsUIPanel>() : nullptr; tips && tips->tipShown())
    taken.push_back(ui.VisibleRectOf(tips->tip->sceneObject()));
  // The highest place is at the top margin or just under something taken.
  std::vector<float> tops{margin};
  for (const engine::Rect& r : taken) tops.push_back(r.yMax() - screen.y);
  std::sort(tops.begin(), tops.end());
  for (float top : tops) {
    if (top < margin) continue;
    const engine::Rect place = RestRect(top);
    if (place.yMax() > screen.yMax() - margin) break;
    if (std::none_of(taken.begin(), taken.end(), [&](const engine::Rect& r) { return r.Overlaps(place); }))
      return top;
  }
  return -1;
}

void ToastUIPanel::ShowNext() {
  if (waiting_.empty() || CardOpen()) return;
  // Its place depends on how many lines its words take.
  headingText->SetText(waiting_.front().first);
  nameText->SetText(waiting_.front().second);
  const float top = ClearTop();
  if (top < 0) return;
  shown_ = std::move(waiting_.front());
  waiting_.pop_front();
  auto* rect = toast->GetComponent<engine::RectTransform>();
  rect->anchoredPosition = {RestRect(top).x - engine::UIModule::Current().VisibleRectOf(sceneObject()).x, top};
  shownFor_ = 0;
  hiding_ = false;
  toast->SetActive(true);
}

void ToastUIPanel::OnUpdate() {
  if (!showing()) {
    ShowNext();
    return;
  }
  // What opened since it came up may want its place.
  const float top = CardOpen() ? -1 : ClearTop();
  if (top < 0) {
    // Leaving already, it is gone; else it waits for room, first in line.
    if (!hiding_) waiting_.push_front(shown_);
    toast->SetActive(false);
    return;
  }
  toast->GetComponent<engine::RectTransform>()->anchoredPosition.y = top;
  shownFor_ += engine::Time::deltaTime();
  if (!hiding_ && shownFor_ >= holdSeconds) {
    hiding_ = true;
    animator->SetTrigger("hide");
  }
  if (!hiding_) engine::Time::WakeAfter(holdSeconds - shownFor_);
}
