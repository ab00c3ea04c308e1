#include "engine/app/TextMode.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <istream>
#include <ostream>

#include "engine/app/AutomationScript.h"
#include "engine/app/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenQuery.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIModule.h"

namespace engine {

namespace {

// The screen counts as settled once what the mode would print has stayed
// the same this long (longer than the card animations, and than what waits
// for the screen to be still before it appears, such as the first game's
// tips), looked at every kSettleStep; never longer than kLongestSettle.
constexpr double kSettleSeconds = 0.5;
constexpr double kSettleStep = 0.1;
constexpr double kLongestSettle = 5.0;

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Runs frames until the screen has settled: what the mode prints stays the
// same for kSettleSeconds.
void Settle(Engine& engine) {
  if (engine.quitRequested()) return;
  std::string screen = TextMode::Describe();
  double still = 0;
  for (double ran = 0; still < kSettleSeconds && ran < kLongestSettle && !engine.quitRequested(); ran += kSettleStep) {
    engine.RunFor(kSettleStep);
    std::string now = TextMode::Describe();
    still = now == screen ? still + kSettleStep : 0;
    screen = std::move(now);
  }
}

}  // namespace

std::vector<TextMode::Choice> TextMode::Choices(const Pages& pages) {
  std::vector<Choice> out;
  // In reading order; a list comes where its first item in view does, a
  // page of it at a time.
  std::vector<ScreenQuery::Pressable> pressables = ScreenQuery::Pressables();
  for (size_t i = 0; i < pressables.size();) {
    const ScreenQuery::Pressable& p = pressables[i];
    if (!p.list) {
      out.push_back({Choice::Kind::Button, p.button, nullptr, ScreenQuery::LabelOf(p.button)});
      ++i;
      continue;
    }
    size_t count = 0;
    while (i + count < pressables.size() && pressables[i + count].list == p.list) ++count;
    size_t first = 0;
    if (auto it = pages.find(p.list->sceneObject()->GetInstanceID()); it != pages.end() && it->second < count) first = it->second;
    size_t end = count > kPageSize ? std::min(first + kPageSize, count) : count;
    for (size_t k = first; k < end; ++k)
      out.push_back({Choice::Kind::ListItem, pressables[i + k].button, p.list, ScreenQuery::LabelOf(pressables[i + k].button)});
    if (count > kPageSize) out.push_back({Choice::Kind::MorePage, nullptr, p.list, "more"});
    i += count;
  }
  for (Choice& step : SliderChoices()) out.push_back(std::move(step));
  return out;
}

std::vector<TextMode::Choice> TextMode::SliderChoices() {
  std::vector<Choice> out;
  for (Slider* s : ScreenQuery::ReachableSliders()) {
    std::string name = ScreenQuery::NameOf(s);
    out.push_back({Choice::Kind::SliderLower, nullptr, nullptr, "Lower " + name, s});
    out.push_back({Choice::Kind::SliderRaise, nullptr, nullptr, "Raise " + name, s});
  }
  return out;
}

std::string TextMode::Describe(const Pages& pages, Told* told) {
  std::vector<Choice> choices = Choices(pages);
  // Labels of what can be pressed are listed with the choices, not twice.
  std::vector<ScreenQuery::Pressable> offered;
  for (const Choice& c : choices)
    if (c.button) offered.push_back({c.button, c.list});
  std::vector<ScreenQuery::Reading> texts = ScreenQuery::Texts(offered);
  if (told) {
    // A note that has gone is forgotten, so one that comes up again is read again.
    Told stays;
    std::erase_if(texts, [&](const ScreenQuery::Reading& r) {
      if (!r.readOnceId) return false;
      std::pair<int, std::string> note{r.readOnceId, r.text};
      const bool before = told->count(note) > 0;
      stays.insert(std::move(note));
      return before;
    });
    *told = std::move(stays);
  }

  std::string out = "\n----------------------------------------\n";
  for (const ScreenQuery::Reading& reading : texts) {
    const std::string& text = reading.text;
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      std::replace(line.begin(), line.end(), '\t', ' ');
      out += "  " + line + "\n";
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  out += "\n";
  if (choices.empty()) {
    out += "(nothing to press)\n";
  } else {
    for (size_t i = 0; i < choices.size(); ++i) {
      const Choice& c = choices[i];
      out += "  [" + std::to_string(i + 1) + "] " + c.label + (c.button ? ScreenQuery::ExtrasOf(c.button) : "") + "\n";
    }
  }
  return out;
}

void TextMode::Press(Engine& engine, Button* button) {
  AutomationScript::Tap(engine, UIModule::Current().VisibleRectOf(button->sceneObject()).center());
  Settle(engine);
}

void TextMode::Choose(Engine& engine, const Choice& choice, Pages& pages) {
  switch (choice.kind) {
    case Choice::Kind::MorePage: {
      size_t& first = pages[choice.list->sceneObject()->GetInstanceID()];
      first += kPageSize;
      if (first >= ScreenQuery::ItemsOf(choice.list).size()) first = 0;  // past the last page: back to the first
      return;
    }
    case Choice::Kind::ListItem:
      ScreenQuery::ScrollIntoView(choice.list, choice.button);
      UIModule::Current().Refresh();
      break;
    case Choice::Kind::Button:
      break;
    case Choice::Kind::SliderLower:
    case Choice::Kind::SliderRaise:
      // The screen stays as it is, lists on their pages.
      if (choice.kind == Choice::Kind::SliderRaise) choice.slider->Raise();
      else choice.slider->Lower();
      Settle(engine);
      return;
  }
  // A new screen starts its lists on their first pages.
  pages.clear();
  Press(engine, choice.button);
}

int TextMode::Run(Engine& engine, std::istream& in, std::ostream& out) {
  Settle(engine);
  Pages pages;
  Told told;
  out << Describe(pages, &told);
  std::string line;
  while (!engine.quitRequested()) {
    out << "Press a number or type a label (end of input quits): " << std::flush;
    // Nobody can see the game any more (the terminal or the pipe it was
    // shown in has gone): it ends as if quit, which saves.
    if (!out) return 1;
    if (!std::getline(in, line)) {
      out << "\n";
      return 0;
    }
    std::string choice = Trim(line);
    if (choice.empty()) {
      out << Describe(pages, &told);
      continue;
    }
    std::vector<Choice> choices = Choices(pages);
    const Choice* chosen = nullptr;
    bool number = std::all_of(choice.begin(), choice.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (number) {
      size_t n = choice.size() > 6 ? 0 : size_t(std::stoul(choice));
      if (n >= 1 && n <= choices.size()) chosen = &choices[n - 1];
    } else {
      for (const Choice& c : choices)
        if (Lower(c.label) == Lower(choice)) {
          chosen = &c;
          break;
        }
    }
    if (!chosen) {
      out << "There is nothing called '" << choice << "' to press here.\n";
      continue;
    }
    Choose(engine, *chosen, pages);
    if (engine.quitRequested()) break;
    out << Describe(pages, &told);
  }
  return 0;
}

}  // namespace engine
