// The monkey: seeded random play of the shipped game on the sanitizer build.
// Each run presses reachable buttons, taps anywhere, sends the back key and
// lets time pass, at random; after every step no error line is in the log
// and the HUD's day and reputation are the game's. Then the game must lead
// back to the title (closing what is open and matching carelessly until the
// game ends). ./scripts/test runs a few seeds; scripts/monkey N runs N.
//
// MM_MONKEY_RUNS (default 3), MM_MONKEY_FIRST_SEED (default 1) and
// MM_MONKEY_STEPS (default 400) choose the runs.

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include <fmt/core.h>

#include "engine/app/SceneCalls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScreenQuery.h"
#include "game/DayManager.h"
#include "game/ReputationManager.h"
#include "game/ui/InGameUIPanel.h"
#include "tests/game/PlayFixture.h"

namespace {

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

class MonkeyTest : public playtest::PlayTest, public ::testing::WithParamInterface<int> {
 protected:
  static constexpr const char* kHudDay = "UIRoot/InGameUIPanel/bar/dayText";
  static constexpr const char* kHudReputation = "UIRoot/InGameUIPanel/bar/reputationText";
  static constexpr const char* kClientCards = "UIRoot/LaptopUIPanel/laptop/screen/clientList/cards/content/";
  static constexpr const char* kPartnerCards = "UIRoot/LaptopUIPanel/laptop/screen/clientSelect/partners/content/";

  engine::EngineOptions Options() override {
    engine::EngineOptions o = PlayTest::Options();
    o.seed = uint64_t(GetParam());
    return o;
  }

  // A number from 0 up to but not including n, from the monkey's own
  // generator (std::mt19937 is the same everywhere; the distributions are not).
  int Pick(int n) { return n <= 0 ? 0 : int(rng() % uint32_t(n)); }

  static bool Reachable(engine::Button* b) { return engine::ScreenQuery::Reachable(b->sceneObject()); }
  std::vector<engine::Button*> Pressable() const {
    std::vector<engine::Button*> out;
    for (engine::Button* b : engine::UIModule::Current().VisibleButtons())
      if (b->sceneObject()->name() != "exitButton" && Reachable(b)) out.push_back(b);  // quitting ends the run
    return out;
  }
  std::string ButtonNames() const {
    std::string out;
    engine::UIModule* ui = &engine::UIModule::Current();
    for (engine::Button* b : ui->VisibleButtons()) {
      engine::Graphic* hit = ui->Raycast(ui->VisibleRectOf(b->sceneObject()).center());
      out += b->sceneObject()->GetPath() + " (a tap there reaches " +
             (hit ? hit->sceneObject()->GetPath() : std::string("nothing")) + ") ";
    }
    return out;
  }
  void Press(engine::Button* b) {
    Note("press " + b->sceneObject()->GetPath());
    Tap(engine::UIModule::Current().VisibleRectOf(b->sceneObject()).center());
  }
  // The last actions, for the message of a failing run.
  void Note(std::string action) {
    recent.push_back(std::move(action));
    if (recent.size() > 25) recent.erase(recent.begin());
  }
  std::string Recent() const {
    std::string out;
    for (const std::string& a : recent) out += "  " + a + "\n";
    return out;
  }

  void RandomStep() {
    const int roll = Pick(100);
    auto buttons = Pressable();
    if (roll < 75 && !buttons.empty()) {
      Press(buttons[size_t(Pick(int(buttons.size())))]);
    } else if (roll < 88) {
      const engine::Vector2 at{float(Pick(720)), float(Pick(1280))};
      Note(fmt::format("tap {} {}", at.x, at.y));
      Tap(at);
    } else if (roll < 95) {
      engine::InputEvent back;
      back.kind = engine::InputEvent::Kind::Key;
      back.key = engine::InputEvent::KeyCode::Back;
      Note("back key");
      engine().PushInput(back);
      engine().Step();
    } else {
      const double seconds = 0.1 * Pick(20);
      Note(fmt::format("wait {:.1f} s", seconds));
      engine().RunFor(seconds);
    }
  }

  // What a player reads is what the game holds; no error was logged.
  void CheckInvariants(const std::string& where) {
    for (size_t i = checkedLog; i < LogRecords().size(); ++i)
      ASSERT_NE(LogRecords()[i].level, engine::LogLevel::Error) << where << ": " << LogRecords()[i].text << "\nafter\n" << Recent();
    checkedLog = LogRecords().size();
    const std::string day = TextAt(kHudDay), reputation = TextAt(kHudReputation);
    if (!day.empty()) {
      auto* days = engine::FindObjectOfType<DayManager>();
      ASSERT_NE(days, nullptr);
      ASSERT_EQ(day, fmt::format("day {}", days->currentDay())) << where;
    }
    if (!reputation.empty()) {
      auto* rep = engine::FindObjectOfType<ReputationManager>();
      ASSERT_NE(rep, nullptr);
      // A gain counts up on the bar for a moment; it must be counting to
      // the game's value.
      auto* hud = engine::FindObjectOfType<InGameUIPanel>();
      if (hud && hud->countingReputation()) ASSERT_EQ(hud->reputationTarget(), rep->reputation()) << where;
      else ASSERT_EQ(reputation, fmt::format("{}", rep->reputation())) << where;
    }
  }

  bool TitleShown() const { return engine::AutomationScript::FindButton("startGameButton") != nullptr; }
  bool Pressed(std::string_view label) {
    engine::Button* b = engine::AutomationScript::FindButton(label);
    if (!b || !Reachable(b)) return false;
    Press(b);
    return true;
  }

  // One careless step towards the title: close what is open, match the
  // first two clients blindly (confirming the match asked for, and searching
  // for more when fewer are left), and leave the end screen.
  void HomingStep() {
    for (const char* label : {"Back to title", "OK"})
      if (Pressed(label)) {
        engine().RunFor(0.3);  // the card's closing animation, as a player waits for it
        return;
      }
    // A profile opened from the confirmation (it offers no match) covers it.
    if (ShowsAnyUnder("UIRoot/LaptopUIPanel/laptop/screen/clientInfo/") &&
        !engine::AutomationScript::FindButton("arrangeMatchButton") && Pressed("Close"))
      return;
    if (Pressed("confirmMatchButton")) return;
    std::vector<std::string> partners = TextsNamed(kPartnerCards, "clientNameTMP");
    if (!partners.empty() && Pressed(partners[0])) return;
    if (Pressed("Arrange match")) return;
    if (ShowsAnyUnder("UIRoot/LaptopUIPanel/")) {  // the roster, or an empty one
      std::vector<std::string> cards = TextsNamed(kClientCards, "clientNameTMP");
      if (cards.size() >= 2 && Pressed(cards[0])) return;
      needClients = true;
    }
    if (needClients) {
      if (Pressed("Search")) {
        needClients = false;
        return;
      }
      if (Pressed("Find clients") || Pressed("Phone")) return;
    } else if (!ShowsAnyUnder("UIRoot/PhoneUIPanel/") && Pressed("Laptop")) {
      return;  // with the phone open the laptop lies under it: close the phone first
    }
    if (Pressed("closeButton") || Pressed("backButton")) return;
    RandomStep();
  }

  bool needClients = false;
  std::vector<std::string> recent;
  std::mt19937 rng;
  size_t checkedLog = 0;
};

TEST_P(MonkeyTest, RandomPlayKeepsTheGameSoundAndLeadsBackToTheTitle) {
  rng.seed(uint32_t(GetParam()));
  const int steps = EnvInt("MM_MONKEY_STEPS", 400);
  for (int step = 0; step < steps; ++step) {
    RandomStep();
    ASSERT_NO_FATAL_FAILURE(CheckInvariants(fmt::format("seed {} step {}", GetParam(), step)));
    if (engine().quitRequested()) return;  // the game ended itself (the back key on the title)
  }
  int homing = 0;
  while (!TitleShown()) {
    ASSERT_LT(++homing, 600) << "seed " << GetParam() << ": no way back to the title from\n"
                             << ScreenDump() << "with the buttons " << ButtonNames() << "\nafter\n" << Recent();
    HomingStep();
    ASSERT_NO_FATAL_FAILURE(CheckInvariants(fmt::format("seed {} on the way back, step {}", GetParam(), homing)));
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest,
                         ::testing::Range(EnvInt("MM_MONKEY_FIRST_SEED", 1),
                                          EnvInt("MM_MONKEY_FIRST_SEED", 1) + EnvInt("MM_MONKEY_RUNS", 3)));

}  // namespace
