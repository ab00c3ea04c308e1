/*
 * Runs the title menu and brings every way of starting a new game down to one GameSetup. The start
 * button, the daily button and a game named at launch all pass through OfferGame, which keeps the
 * setup in pendingSetup_ and either starts it or opens the question; StartNewGame reads it from
 * there in both cases. OnCreate connects the buttons and fetches PlayerRecords, OnStart finds the
 * other panels, and the first OnUpdate looks at the launch options. RefreshMenu brings Continue,
 * the question and the daily line back in step with the stored game and records.
 */
#include "game/ui/StartGameUIPanel.h"

#include <charconv>

#include <fmt/format.h>

#include "engine/app/SceneCalls.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldVisitor.h"
#include "game/DailyGame.h"
#include "game/DailyGames.h"
#include "game/GameManager.h"
#include "game/PlayerRecords.h"
#include "game/ui/CreditsUIPanel.h"
#include "game/ui/HowToPlayUIPanel.h"
#include "game/ui/RecordsUIPanel.h"
#include "game/ui/SettingsUIPanel.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/AudioManager.h"
#include "korvane/presentation/UIButtonExtension.h"
#include "korvane/presentation/UIManager.h"

void StartGameUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("startGamePanel", startGamePanel);
  v.Field("startGameButton", startGameButton);
  v.Field("creditsButton", creditsButton);
  v.Field("exitButton", exitButton);
  v.Field("continueButton", continueButton);
  v.Field("settingsButton", settingsButton);
  v.Field("confirmPanel", confirmPanel);
  v.Field("confirmStartButton", confirmStartButton);
  v.Field("confirmCancelButton", confirmCancelButton);
  v.Field("recordsButton", recordsButton);
  v.Field("howToPlayButton", howToPlayButton);
  v.Field("visitRunText", visitRunText);
  v.Field("dailyButton", dailyButton);
  v.Field("dailyText", dailyText);
}

void StartGameUIPanel::OnCreate() {
  using Korvane::UIButtonExtension;
  UIButtonExtension::SetOnClickCallback(startGameButton, [this] { OnClickStartGameButton(); });
  UIButtonExtension::SetOnClickCallback(creditsButton, [this] { OnClickCreditsButton(); });
  UIButtonExtension::SetOnClickCallback(exitButton, [this] { OnClickExitButton(); });
  UIButtonExtension::SetOnClickCallback(recordsButton, [this] { OnClickRecordsButton(); });
  // The one button tested here; the others have to be set in the editor.
  if (howToPlayButton) UIButtonExtension::SetOnClickCallback(howToPlayButton, [this] { OnClickHowToPlayButton(); });
  UIButtonExtension::SetOnClickCallback(continueButton, [this] { OnClickContinueButton(); });
  UIButtonExtension::SetOnClickCallback(settingsButton, [this] { OnClickSettingsButton(); });
  UIButtonExtension::SetOnClickCallback(confirmStartButton, [this] { OnClickConfirmStartButton(); });
  UIButtonExtension::SetOnClickCallback(confirmCancelButton, [this] { OnClickConfirmCancelButton(); });
  UIButtonExtension::SetOnClickCallback(dailyButton, [this] { OnClickDailyButton(); });
  // Fetched at creation because OnStart already reads it, through ShowVisitRun and RefreshMenu.
  playerRecords = Korvane::Toolbox::Instance()->GetManager<PlayerRecords>();
  // Until the saved game has been looked at, the title offers nothing to continue.
  continueButton->sceneObject()->SetActive(false);
  confirmPanel->SetActive(false);
}

void StartGameUIPanel::OnStart() {
  creditsUIPanel = uiManager()->GetPanel<CreditsUIPanel>();
  recordsUIPanel = uiManager()->GetPanel<RecordsUIPanel>();
  settingsUIPanel = uiManager()->GetPanel<SettingsUIPanel>();
  audioManager = Korvane::Toolbox::Instance()->GetManager<Korvane::Audio::AudioManager>();
  // The launch shows the title without ShowPanel.
  ShowVisitRun();
  RefreshMenu();
}

void StartGameUIPanel::ShowPanel() {
  Korvane::UIPanel::ShowPanel();
  // OnClickCreditsButton switches the menu off, so coming back to the title has to switch it on
  // again.
  startGamePanel->SetActive(true);
  ShowVisitRun();
  RefreshMenu();
  audioManager->PlayAudioClip("bgm", Korvane::Audio::AudioManager::ClipType::RepeatBGM);
}

void StartGameUIPanel::RefreshMenu() {
  engine::Ref<GameManager> game = GameManager::instance();
  // Without a GameManager there is nothing to continue either.
  continueButton->sceneObject()->SetActive(game && game->HasSavedGame());
  // A question left open does not survive a refresh; the player has to choose the game again.
  confirmPanel->SetActive(false);
  dailyText->SetText(DailyStatus());
}

std::string StartGameUIPanel::DailyStatus() const {
  const int32_t today = DailyGame::Today();
  const DailyGames& daily = playerRecords->dailyGames();
  // A finished game is tested before a started one, so a day with a result reads as done. One
  // heart and three matches give "Today's game: done, 1 heart, 3 matches".
  if (std::optional<DailyGames::Result> result = daily.ResultOn(today))
    return fmt::format("Today's game: done, {0} heart{1}, {2} match{3}", result->hearts,
                       result->hearts == 1 ? "" : "s", result->matches, result->matches == 1 ? "" : "es");
  if (daily.StartedOn(today)) return "Today's game: in progress";
  return daily.record.played > 0 ? "Today's game: not played yet" : "";
}

void StartGameUIPanel::OnUpdate() {
  if (launchChecked_) return;
  // Set before the options are read, so a bad value warns once and a question the player cancelled
  // does not come back on the next frame.
  launchChecked_ = true;
  GameSetup setup;
  if (LaunchedGame(setup)) OfferGame(setup);
}

bool StartGameUIPanel::LaunchedGame(GameSetup& setup) const {
  engine::Engine& running = engine::Engine::Current();
  // The date goes before the seed: with --daily present, --game-seed is not looked at, even when
  // the date is refused.
  if (const std::string* date = running.AppOption("daily")) {
    std::optional<int32_t> day = DailyGame::ParseDateKey(*date);
    if (!day) {
      engine::Log::Warning(fmt::format("--daily needs a date as YYYY-MM-DD, got '{0}'", *date));
      return false;
    }
    // A day to come has no game yet, wherever the player is.
    if (*day > DailyGame::Today()) {
      engine::Log::Warning(fmt::format("the daily game of {0} is not out yet", *date));
      return false;
    }
    setup = playerRecords->DailyGameOn(*day);
    return true;
  }
  if (const std::string* seed = running.AppOption("game-seed")) {
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(seed->data(), seed->data() + seed->size(), value);
    // The whole text must be a number that fits 64 bits. "12abc" parses as 12 but end stops at the
    // "a", a sign or a leading space fails at once, and too large a number sets ec.
    if (seed->empty() || ec != std::errc() || end != seed->data() + seed->size()) {
      engine::Log::Warning(fmt::format("--game-seed needs a whole number, got '{0}'", *seed));
      return false;
    }
    // Today's deal by its seed is today's game, with its practice rule.
    const int32_t today = DailyGame::Today();
    // Just today's seed is recognised. The seed of another day's game goes on below as a plain
    // setup with that seed.
    if (value == DailyGame::SeedFor(today)) {
      setup = playerRecords->DailyGameOn(today);
      return true;
    }
    // Starts from a fresh setup, so nothing the caller left in it mixes with the seed.
    setup = GameSetup();
    setup.seed = value;
    return true;
  }
  return false;
}

void StartGameUIPanel::OfferGame(const GameSetup& setup) {
  // Stored before the test, since StartNewGame takes the game from here whether or not the
  // question comes first.
  pendingSetup_ = setup;
  if (GameManager::instance()->HasSavedGame()) {
    confirmPanel->SetActive(true);
    return;
  }
  StartNewGame();
}

void StartGameUIPanel::OnClickStartGameButton() { OfferGame(GameSetup()); }

void StartGameUIPanel::OnClickDailyButton() { OfferGame(playerRecords->TodaysGame()); }

void StartGameUIPanel::OnClickConfirmStartButton() {
  confirmPanel->SetActive(false);
  StartNewGame();
}

// pendingSetup_ keeps the refused game, which has no effect: the next OfferGame overwrites it
// before anything can start.
void StartGameUIPanel::OnClickConfirmCancelButton() { confirmPanel->SetActive(false); }

void StartGameUIPanel::StartNewGame() {
  GameManager::instance()->InitializeGame(pendingSetup_);
  HidePanel();
}

void StartGameUIPanel::OnClickContinueButton() {
  // The title is hidden only once the saved game has really been taken up; otherwise the player
  // stays on the menu.
  if (GameManager::instance()->ContinueGame()) {
    HidePanel();
    return;
  }
  // The file turned out unusable after all (it has been moved aside).
  RefreshMenu();
}

void StartGameUIPanel::OnClickSettingsButton() { settingsUIPanel->ShowPanel(); }

void StartGameUIPanel::OnClickCreditsButton() {
  // The title stays shown behind the credits; only its menu goes.
  startGamePanel->SetActive(false);
  creditsUIPanel->ShowPanel();
}

void StartGameUIPanel::OnClickExitButton() { engine::Quit(); }

void StartGameUIPanel::OnClickRecordsButton() { recordsUIPanel->ShowPanel(); }

// Looked up at the click and not in OnStart, so a title without this button never asks for the
// panel.
void StartGameUIPanel::OnClickHowToPlayButton() { uiManager()->GetPanel<HowToPlayUIPanel>()->ShowPanel(); }

void StartGameUIPanel::ShowVisitRun() {
  const int run = playerRecords->dailyRun();
  // A run of 1 writes an empty text instead of skipping the call, which also clears a line from an
  // earlier showing.
  visitRunText->SetText(run > 1 ? fmt::format("Day {0} in a row", run) : "");
}
