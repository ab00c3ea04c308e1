#include "game/ui/RecordsUIPanel.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/scene/FieldVisitor.h"
#include "game/AchievementCatalogue.h"
#include "game/PlayerRecords.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/UIButtonExtension.h"

namespace {

// The Text of a row's part, or the engine's error naming what is missing.
engine::Text* TextOf(engine::SceneObject* row, std::string_view part) {
  engine::SceneObject* object = part.empty() ? row : row->Find(part);
  engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
  if (!text)
    throw std::runtime_error(fmt::format("RecordsUIPanel: the row template {} has no text '{}'", row->name(), part));
  return text;
}

}  // namespace

void RecordsUIPanel::StatisticRow::DeclareFields(engine::FieldVisitor& v) {
  v.Field("label", label);
  v.Field("statistic", statistic);
}

void RecordsUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("backButton", backButton);
  v.Field("statisticList", statisticList);
  v.Field("achievementList", achievementList);
  v.Field("statisticRowTemplate", statisticRowTemplate);
  v.Field("achievementRowTemplate", achievementRowTemplate);
  v.Field("statisticRows", statisticRows);
}

void RecordsUIPanel::OnCreate() {
  Korvane::UIButtonExtension::SetOnClickCallback(backButton, [this] { onClickBackButton(); });
  // Here rather than before the first frame: the rows are filled in as the
  // panel is shown.
  playerRecords = Korvane::Toolbox::Instance()->GetManager<PlayerRecords>();
}

void RecordsUIPanel::ShowPanel() {
  Korvane::UIPanel::ShowPanel();
  if (statisticTexts_.empty() && achievementTexts_.empty()) MakeRows();
  Refresh();
}

void RecordsUIPanel::onClickBackButton() { HidePanel(); }

void RecordsUIPanel::MakeRows() {
  engine::Engine* engine = &engine::Engine::Current();
  for (size_t i = 0; i < statisticRows.size(); ++i) {
    engine::SceneObject* row = engine->Instantiate(statisticRowTemplate, statisticList.get());
    if (!row) return;
    statisticTexts_.push_back(TextOf(row, ""));
  }
  for (size_t i = 0; i < playerRecords->achievements().size(); ++i) {
    engine::SceneObject* row = engine->Instantiate(achievementRowTemplate, achievementList.get());
    if (!row) return;
    achievementTexts_.push_back({TextOf(row, "progressText"), TextOf(row, "descriptionText"), TextOf(row, "reachedText")});
  }
}

void RecordsUIPanel::Refresh() {
  for (size_t i = 0; i < statisticTexts_.size(); ++i) {
    const StatisticRow& row = statisticRows[i];
    statisticTexts_[i]->SetText(fmt::format("{0}: {1}", row.label, playerRecords->GetStatistic(row.statistic)));
  }
  const auto& achievements = playerRecords->achievements();
  for (size_t i = 0; i < achievementTexts_.size(); ++i) {
    const AchievementEntry& entry = achievements[i];
    achievementTexts_[i].progress->SetText(
        fmt::format("{0}: {1}/{2}", entry.name, playerRecords->Progress(entry), entry.goal));
    achievementTexts_[i].description->SetText(entry.description);
    achievementTexts_[i].reached->sceneObject()->SetActive(playerRecords->Reached(entry));
  }
}
