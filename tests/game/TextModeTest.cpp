// The text mode on the shipped screens: what it prints is what a player
// sees (nothing from behind the screen in front, the heads-up numbers
// labelled, a partner's mark, the first game's tip), and every item of a
// scrolling list can be chosen.

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/TextMode.h"
#include "game/ui/ToastUIPanel.h"
#include "korvane/presentation/UIManager.h"
#include "tests/game/PlayFixture.h"

namespace {

using engine::TextMode;

constexpr const char* kPhoneTip = "Interview clients on the phone to learn about them.";
constexpr const char* kLaptopTip = "Match two clients on the laptop.";

class TextModeTest : public playtest::PlayTest {
 protected:
  // The printed lines, without their indent.
  static std::vector<std::string> Lines(const std::string& described) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < described.size()) {
      size_t end = described.find('\n', start);
      if (end == std::string::npos) end = described.size();
      std::string line = described.substr(start, end - start);
      line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
      out.push_back(line);
      start = end + 1;
    }
    return out;
  }
  static bool Printed(const std::string& described, const std::string& line) {
    auto lines = Lines(described);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static std::vector<std::string> Labels(const std::vector<TextMode::Choice>& choices) {
    std::vector<std::string> out;
    for (auto& c : choices) out.push_back(c.label);
    return out;
  }
  // Presses the choice with that label as the text mode does.
  void Choose(const std::string& label) {
    std::vector<TextMode::Choice> choices = TextMode::Choices();
    auto choice = std::find_if(choices.begin(), choices.end(), [&](auto& c) { return c.label == label; });
    ASSERT_NE(choice, choices.end()) << "no choice '" << label << "'\n" << TextMode::Describe();
    TextMode::Pages pages;
    TextMode::Choose(engine(), *choice, pages);
  }
  void StartGame() {
    Click("Start");
    engine().RunFor(0.5);
  }
  // The clients the laptop's list offers.
  std::vector<TextMode::Choice> LaptopChoices() {
    Click("Laptop");
    std::vector<TextMode::Choice> items;
    for (auto& c : TextMode::Choices())
      if (c.kind == TextMode::Choice::Kind::ListItem) items.push_back(c);
    return items;
  }
};

TEST_F(TextModeTest, NothingBehindACardsBackdropIsPrinted) {
  StartGame();
  struct Card {
    const char* name;
    std::function<void()> open;
    const char* heading;
    const char* under;  // the heading of the card behind, if any
  };
  // One over the other: the day's card over the office, then the pause
  // menu, then the settings over the pause menu.
  const Card cards[] = {
      {"the day's card", [] {}, "Day 0 Summary", nullptr},
      {"the pause menu", [this] { CloseCard(); Click("Menu"); }, "Paused", nullptr},
      {"the settings", [this] { Click("Settings"); }, "Settings", "Paused"},
  };
  for (const Card& card : cards) {
    SCOPED_TRACE(card.name);
    card.open();
    engine().RunFor(0.5);
    std::string screen = TextMode::Describe();
    EXPECT_TRUE(Printed(screen, card.heading)) << screen;
    // The office and the heads-up display lie behind the backdrop, dimmed
    // and out of a finger's reach, its menu as much as its numbers.
    for (const char* behind : {"Phone", "Laptop", "Menu", "day 1", "Reputation"})
      EXPECT_EQ(screen.find(behind), std::string::npos) << behind << "\n" << screen;
    if (card.under) {
      EXPECT_FALSE(Printed(screen, card.under)) << screen;
    }
  }
}

TEST_F(TextModeTest, TheHeadsUpNumbersAreLabelledAndItsMenuComesFirst) {
  StartGame();
  CloseCard();
  std::string screen = TextMode::Describe();
  EXPECT_TRUE(Printed(screen, "day 1")) << screen;
  EXPECT_TRUE(Printed(screen, "Reputation 50")) << screen;
  // In reading order.
  EXPECT_EQ(Labels(TextMode::Choices()), (std::vector<std::string>{"Menu", "Phone", "Laptop"})) << screen;
}

TEST_F(TextModeTest, TheFirstGamesTipsArePrintedWhenTheyComeUp) {
  StartGame();
  // OK pressed as a text player does: the tip waits for a still office.
  ASSERT_NO_FATAL_FAILURE(Choose("OK"));
  std::string screen = TextMode::Describe();
  EXPECT_TRUE(Shows(kPhoneTip)) << ScreenDump();
  EXPECT_TRUE(Printed(screen, kPhoneTip)) << screen;

  // The menu's press dismisses it, and the next waits behind the pause menu
  // until the game goes on.
  ASSERT_NO_FATAL_FAILURE(Choose("Menu"));
  engine().RunFor(1);
  EXPECT_FALSE(Shows(kLaptopTip)) << ScreenDump();
  ASSERT_NO_FATAL_FAILURE(Choose("Resume"));
  screen = TextMode::Describe();
  EXPECT_TRUE(Printed(screen, kLaptopTip)) << screen;
}

TEST_F(TextModeTest, APartnerWhoCannotWorkIsMarkedOnItsRow) {
  StartGame();
  CloseCard();
  Click("Laptop");
  std::vector<std::string> clients = LaptopClients();
  int marked = 0, unmarked = 0;
  for (const std::string& client : clients) {
    SCOPED_TRACE(client);
    Click(client);
    Click("Arrange match");
    std::string screen = TextMode::Describe();
    std::vector<std::string> lines = Lines(screen);
    std::vector<TextMode::Choice> choices = TextMode::Choices();
    for (size_t i = 0; i < choices.size(); ++i) {
      engine::SceneObject* card = choices[i].button ? choices[i].button->sceneObject() : nullptr;
      if (!card || card->GetPath().rfind(kPartnerCards, 0) != 0) continue;
      // As the window shows it: "[4] Henrik Campbell (42/M) (Female) (patience 6 of 6) (Not their type)".
      bool notTheirType = card->Find("details/fitMark")->activeInHierarchy();
      (notTheirType ? marked : unmarked)++;
      std::string row = "[" + std::to_string(i + 1) + "] " + choices[i].label + " (";
      auto line = std::find_if(lines.begin(), lines.end(), [&](auto& l) { return l.rfind(row, 0) == 0; });
      ASSERT_NE(line, lines.end()) << row << "\n" << screen;
      EXPECT_EQ(line->find("(Not their type)") != std::string::npos, notTheirType) << *line;
    }
    Click("Back");
    Click("Back");
  }
  EXPECT_GT(marked, 0) << "no partner of any client was out of their type";
  EXPECT_GT(unmarked, 0);
}

TEST_F(TextModeTest, AProfileIsPrintedWithoutTheListBehindIt) {
  StartGame();
  CloseCard();
  Click("Laptop");
  std::vector<std::string> names = LaptopClients();
  ASSERT_GE(names.size(), 2u) << ScreenDump();
  ASSERT_NO_FATAL_FAILURE(Choose(names[0]));

  std::string screen = TextMode::Describe();
  EXPECT_NE(screen.find(names[0]), std::string::npos) << screen;
  for (size_t i = 1; i < names.size(); ++i) EXPECT_EQ(screen.find(names[i]), std::string::npos) << names[i] << "\n" << screen;
}

TEST_F(TextModeTest, EveryClientOfAScrollingListCanBeChosen) {
  StartGame();
  CloseCard();
  // Searches until the list is longer than its view.
  std::vector<TextMode::Choice> items = LaptopChoices();
  for (int day = 0; day < 4 && items.size() <= LaptopClients().size(); ++day) {
    ASSERT_TRUE(engine::UIModule::Current().PressBackButton());
    engine().RunFor(0.5);
    Click("Phone");
    Click("Find clients");
    Click("Search");
    CloseCard();
    items = LaptopChoices();
  }
  ASSERT_GT(items.size(), LaptopClients().size()) << "the roster never outgrew the list's view\n" << ScreenDump();
  ASSERT_LE(items.size(), TextMode::kPageSize) << "one page";

  // The last one is scrolled out of view; choosing it scrolls it in and opens it.
  const TextMode::Choice& last = items.back();
  std::string name = last.label;
  EXPECT_TRUE(engine::UIModule::Current().VisibleRectOf(last.button->sceneObject()).empty()) << name;
  TextMode::Pages pages;
  TextMode::Choose(engine(), last, pages);
  std::string screen = TextMode::Describe();
  EXPECT_NE(screen.find(name), std::string::npos) << screen;
  std::vector<std::string> labels = Labels(TextMode::Choices());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Arrange match"), labels.end()) << "the profile is open\n" << screen;
}

// A note is printed as it comes up, not again with every screen it stays
// on; one that comes up again after it went is printed again.
TEST_F(TextModeTest, ANoteIsPrintedOnce) {
  auto* toast = Korvane::Toolbox::Instance()->GetManager<Korvane::UIManager>()->GetPanel<ToastUIPanel>();
  ASSERT_NE(toast, nullptr);
  toast->ShowNote("Copied", "Paste it to share your result");
  std::istringstream in("Settings\nClose\nSettings\nClose\n");
  std::ostringstream out;
  TextMode::Run(engine(), in, out);
  auto count = [](const std::string& printed, const std::string& what) {
    size_t n = 0;
    for (size_t at = printed.find(what); at != std::string::npos; at = printed.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(out.str(), "Paste it to share your result"), 1u) << out.str();
  // Gone and come up again, the same note is news again.
  engine().RunFor(4);
  TextMode::Told told;
  EXPECT_EQ(count(TextMode::Describe({}, &told), "Paste it to share your result"), 0u);
  toast->ShowNote("Copied", "Paste it to share your result");
  engine().RunFor(0.5);
  EXPECT_EQ(count(TextMode::Describe({}, &told), "Paste it to share your result"), 1u);
  EXPECT_EQ(count(TextMode::Describe({}, &told), "Paste it to share your result"), 0u);
}

}  // namespace
