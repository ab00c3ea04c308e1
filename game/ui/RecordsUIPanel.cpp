/*
 * Makes the rows of the records once from templates, then rewrites their texts from PlayerRecords
 * and ReplayShelf each time the panel is shown. MakeRows fills the private vectors in the order of
 * the data, and the refresh methods pair a row with its data by index alone, so both sides must
 * keep the same order. A Watch button knows just its row's index and looks the replay up in
 * shownReplays_, which RefreshReplays rebuilds together with the summaries. OnCreate has to run
 * before the first ShowPanel, since the rows and their contents both come from playerRecords.
 */
#include "game/ui/RecordsUIPanel.h"

#include <iterator>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/app/SceneCalls.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/UIImage.h"
#include "game/AchievementCatalogue.h"
#include "game/DailyGame.h"
#include "game/DailyGames.h"
#include "game/GameManager.h"
#include "game/PlayerRecords.h"
#include "game/ReplayPlayer.h"
#include "game/ReplayShelf.h"
#include "game/ui/StartGameUIPanel.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/UIButtonExtension.h"
#include "korvane/presentation/UIManager.h"

namespace {

// The Text of a row's part, or the engine's error naming what is missing.
engine::Text* TextOf(engine::SceneObject* row, std::string_view part) {
  // An empty part means the row object itself carries the Text, as the statistic rows do.
  engine::SceneObject* object = part.empty() ? row : row->Find(part);
  engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
  // A part that does not exist and a part without a Text both end here, so a template that lacks a
  // text stops at row creation and no null reaches the vectors.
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
  v.Field("dailyList", dailyList);
  v.Field("dailyMarks", dailyMarks);
  v.Field("replayList", replayList);
  v.Field("replayRowTemplate", replayRowTemplate);
  v.Field("playedMarkColor", playedMarkColor);
  v.Field("missedMarkColor", missedMarkColor);
}

void RecordsUIPanel::OnCreate() {
  Korvane::UIButtonExtension::SetOnClickCallback(backButton, [this] { onClickBackButton(); });
  // Here rather than before the first frame: the rows are filled in as the
  // panel is shown.
  playerRecords = Korvane::Toolbox::Instance()->GetManager<PlayerRecords>();
}

void RecordsUIPanel::ShowPanel() {
  Korvane::UIPanel::ShowPanel();
  // MakeRows fills these vectors, so a later showing finds them filled and reuses the rows;
  // without the test each showing would add another set to the lists.
  if (statisticTexts_.empty() && achievementTexts_.empty()) MakeRows();
  Refresh();
}

void RecordsUIPanel::onClickBackButton() { HidePanel(); }

void RecordsUIPanel::MakeRows() {
  engine::Engine* engine = &engine::Engine::Current();
  for (size_t i = 0; i < statisticRows.size(); ++i) {
    // No object from a template ends the whole method, and the lists further down get no rows. The
    // refresh loops count the rows that were made, so they still run.
    engine::SceneObject* row = engine->Instantiate(statisticRowTemplate, statisticList.get());
    if (!row) return;
    statisticTexts_.push_back(TextOf(row, ""));
  }
  // Four rows, one for each entry of lines in RefreshDaily; a fifth line there needs a fifth row
  // here.
  if (dailyList)
    for (int i = 0; i < 4; ++i) {
      engine::SceneObject* row = engine->Instantiate(statisticRowTemplate, dailyList.get());
      if (!row) return;
      dailyTexts_.push_back(TextOf(row, ""));
    }
  // One row more than kKept. RefreshReplays hides the rows that have no entry, and an entry beyond
  // the last row would not be listed.
  if (replayList && !replayRowTemplate.empty())
    for (int i = 0; i < ReplayShelf::kKept + 1; ++i) {
      engine::SceneObject* row = engine->Instantiate(replayRowTemplate, replayList.get());
      if (!row) return;
      engine::SceneObject* watch = row->Find("watchButton");
      engine::Button* button = watch ? watch->GetComponent<engine::Button>() : nullptr;
      if (!button)
        throw std::runtime_error(fmt::format("RecordsUIPanel: the row template {} has no watchButton", row->name()));
      // Taken before the push_back below, so it is the position this row is about to get.
      const size_t index = replayRows_.size();
      Korvane::UIButtonExtension::SetOnClickCallback(button, [this, index] {
        // The replay is looked up at the click, not captured, because the row is reused for other
        // replays. The bound covers a row that has no replay at the moment.
        if (index < shownReplays_.size()) Watch(shownReplays_[index]);
      });
      replayRows_.push_back({row, TextOf(row, "summaryText"), button});
      // Hidden until RefreshReplays finds an entry for it.
      row->SetActive(false);
    }
  for (size_t i = 0; i < playerRecords->achievements().size(); ++i) {
    engine::SceneObject* row = engine->Instantiate(achievementRowTemplate, achievementList.get());
    if (!row) return;
    achievementTexts_.push_back({TextOf(row, "progressText"), TextOf(row, "descriptionText"), TextOf(row, "reachedText")});
  }
}

void RecordsUIPanel::RefreshDaily() {
  const DailyGames& daily = playerRecords->dailyGames();
  const int32_t today = DailyGame::Today();
  const std::optional<DailyGames::Result>& best = daily.record.best;
  // The order here is the order of the rows on the panel. A best of 1 heart and 3 matches reads
  // "Best: 1 heart, 3 matches".
  const std::string lines[] = {
      fmt::format("Daily games played: {0}", daily.record.played),
      fmt::format("Days in a row: {0}", daily.RunOn(today)),
      fmt::format("Most days in a row: {0}", daily.record.bestRun),
      best ? fmt::format("Best: {0} heart{1}, {2} match{3}", best->hearts, best->hearts == 1 ? "" : "s",
                         best->matches, best->matches == 1 ? "" : "es")
           : std::string("Best: none yet"),
  };
  // Bounded by both sizes: dailyTexts_ is empty when the panel has no dailyList.
  for (size_t i = 0; i < dailyTexts_.size() && i < std::size(lines); ++i) dailyTexts_[i]->SetText(lines[i]);
  if (!dailyMarks) return;
  // Oldest first, today last; a mark tells its day by its figure as well as its colour.
  const auto& marks = dailyMarks->children();
  for (size_t i = 0; i < marks.size(); ++i) {
    // With seven marks, i = 0 gives today - 6 and i = 6 gives today. The unsigned subtraction
    // cannot wrap, since i is below marks.size().
    const int32_t day = today - int32_t(marks.size() - 1 - i);
    std::optional<DailyGames::Result> result = daily.ResultOn(day);
    // A day counts as played when it has a result, whatever the score: a game that ended with no
    // hearts gets the played colour and "0", a day without a result the missed colour and "-".
    if (auto* image = marks[i]->GetComponent<engine::UIImage>()) image->color = result ? playedMarkColor : missedMarkColor;
    if (engine::SceneObject* label = marks[i]->Find("label"))
      if (auto* text = label->GetComponent<engine::Text>()) text->SetText(result ? std::to_string(result->hearts) : "-");
  }
}

std::string RecordsUIPanel::Summary(const GameReplay& replay, int hearts, bool best) {
  // "2027-01-02 17:30:00" as "2 Jan 2027, 17:30".
  std::string when = replay.finishedAt;
  // The first ten characters are the date and the five from index 11 are hours and minutes. A text
  // shorter than 16 characters gives the date alone, and the length test also keeps substr from
  // throwing on a start past the end. If the date does not parse, finishedAt is shown as it is.
  if (std::optional<int32_t> day = DailyGame::ParseDateKey(when.substr(0, 10)))
    when = DailyGame::DisplayDate(*day) + (when.size() >= 16 ? ", " + when.substr(11, 5) : "");
  std::string about = fmt::format("day {0}", replay.endDay);
  if (replay.setup.kind == GameSetup::Kind::Daily) about += ", daily";
  if (replay.setup.kind == GameSetup::Kind::Practice) about += ", practice";
  if (best) about += ", the best";
  return fmt::format("{0}\n{1} heart{2}, {3} match{4}\n{5}", when, hearts, hearts == 1 ? "" : "s", replay.endMatches,
                     replay.endMatches == 1 ? "" : "es", about);
}

void RecordsUIPanel::RefreshReplays() {
  // Without rows there is nothing to fill, so the shelf is not read.
  if (replayRows_.empty()) return;
  // Emptied and refilled in the same pass as the rows. The used rows come first without gaps, so
  // shownReplays_[i] belongs to replayRows_[i].
  shownReplays_.clear();
  engine::Ref<GameManager> game = GameManager::instance();
  std::vector<ReplayShelf::Entry> kept = ReplayShelf::List();
  for (size_t i = 0; i < replayRows_.size(); ++i) {
    const bool used = i < kept.size();
    replayRows_[i].row->SetActive(used);
    if (!used) continue;
    const GameReplay& replay = kept[i].replay;
    // The hearts are worked out from the number of matches by the GameManager, and read 0 when
    // there is none.
    const int hearts = game ? game->Hearts(replay.endMatches) : 0;
    replayRows_[i].summary->SetText(Summary(replay, hearts, kept[i].best));
    shownReplays_.push_back(replay);
  }
}

// From a row's button, replay refers to an element of shownReplays_, so that list must not be
// rebuilt before the player has been given it.
void RecordsUIPanel::Watch(const GameReplay& replay) {
  auto* player = engine::FindObjectOfType<ReplayPlayer>();
  // Looked for before any panel is hidden, so without a player the records stay open.
  if (!player) return;
  HidePanel();
  if (auto* title = uiManager()->GetPanel<StartGameUIPanel>()) title->HidePanel();
  player->Watch(replay);
}

void RecordsUIPanel::Refresh() {
  RefreshDaily();
  RefreshReplays();
  for (size_t i = 0; i < statisticTexts_.size(); ++i) {
    // statisticTexts_[i] was made for statisticRows[i], so that list must not shrink once the rows
    // exist.
    const StatisticRow& row = statisticRows[i];
    statisticTexts_[i]->SetText(fmt::format("{0}: {1}", row.label, playerRecords->GetStatistic(row.statistic)));
  }
  const auto& achievements = playerRecords->achievements();
  for (size_t i = 0; i < achievementTexts_.size(); ++i) {
    const AchievementEntry& entry = achievements[i];
    achievementTexts_[i].progress->SetText(
        fmt::format("{0}: {1}/{2}", entry.name, playerRecords->Progress(entry), entry.goal));
    achievementTexts_[i].description->SetText(entry.description);
    // The mark's wording stays the template's own; just its object is switched on or off.
    achievementTexts_[i].reached->sceneObject()->SetActive(playerRecords->Reached(entry));
  }
}
