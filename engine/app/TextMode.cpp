#include "engine/app/TextMode.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <istream>
#include <ostream>
#include <set>

#include "engine/app/AutomationScript.h"
#include "engine/app/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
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

// Reading order: rows from the top (a little tolerance for labels that sit
// a few pixels apart on one line), then left to right.
bool ReadsBefore(const Rect& a, const Rect& b) {
  float rowA = std::floor(a.y / 12.0f), rowB = std::floor(b.y / 12.0f);
  if (rowA != rowB) return rowA < rowB;
  return a.x < b.x;
}

template <class T>
bool Contains(const std::vector<T>& v, const T& x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

bool IsInside(const SceneObject* object, const SceneObject* ancestor) {
  return object == ancestor || object->IsChildOf(ancestor);
}

// A finger at the middle of the object's visible rectangle reaches it:
// nothing in front (a popup's backdrop, a sheet) takes the touch.
bool IsReachable(const UIModule& ui, const SceneObject* object) {
  Graphic* hit = ui.Raycast(ui.VisibleRectOf(object).center());
  return hit && IsInside(hit->sceneObject(), object);
}

// Hidden behind the screen in front: drawn over the middle of element i by
// something later that is mostly opaque (a phone over the office, a profile
// over its list) or that takes a finger's touch there (a card's backdrop,
// however faint: what lies behind it is out of reach, the heads-up display
// as much as its menu button). A touch area drawn fully transparent hides
// nothing.
bool IsCovered(const UIModule& ui, size_t i, Vector2 middle) {
  const DrawList& frame = ui.frame();
  Graphic* hit = ui.Raycast(middle);
  const int hitId = hit ? hit->sceneObject()->GetInstanceID() : 0;
  for (size_t j = i + 1; j < frame.elements.size(); ++j) {
    const DrawnElement& e = frame.elements[j];
    if (e.kind != DrawnElement::Kind::Image || !e.visibleRect().Contains(middle)) continue;
    if (e.color.a >= 0.35f || (e.objectId == hitId && e.color.a > 0)) return true;
  }
  return false;
}

// The text as read out: a label set in the template comes first ("50" reads
// "Reputation 50").
std::string ReadingOf(const std::string& shown, const Text* label) {
  std::string text = Trim(shown);
  if (label && !label->readingLabel.empty()) text = label->readingLabel + " " + text;
  return text;
}

// The scrolling list an object is part of the content of, if any.
ScrollRect* ListOf(const SceneObject* item) {
  for (const SceneObject* o = item->parent(); o; o = o->parent()) {
    for (ScrollRect* list : o->GetComponents<ScrollRect>()) {
      RectTransform* content = list->content.get();
      if (list->enabled() && content && IsInside(item, content->sceneObject())) return list;
    }
  }
  return nullptr;
}

// Every item of a list that can be pressed, in the list's order, also those
// scrolled out of view.
std::vector<Button*> ItemsOf(ScrollRect* list) {
  std::vector<Button*> items;
  for (Button* b : list->content->sceneObject()->GetComponentsInChildren<Button>())
    if (b->enabled() && b->IsInteractable()) items.push_back(b);
  return items;
}

// Where a text of a scrolling list's content that is scrolled out of view
// is read: at the edge of the viewport it lies beyond, all at one point, so
// the whole list reads in its order and before what comes below it.
Rect EdgePlace(const Rect& view, const Rect& text) {
  bool before = text.yMax() <= view.yMin() || text.xMax() <= view.xMin();
  return Rect(view.xMin(), before ? view.yMin() : view.yMax() - 1, 1, 1);
}

// Scrolls the list so that the item lies inside the viewport.
void ScrollIntoView(ScrollRect* list, Button* item) {
  auto* itemRect = item->sceneObject()->GetComponent<RectTransform>();
  RectTransform* viewport = list->viewportRect();
  if (!itemRect || !viewport) return;
  Rect r = itemRect->worldRect(), view = viewport->worldRect();
  Vector2 position = list->scrollPosition();
  if (list->vertical) {
    if (r.yMin() < view.yMin()) position.y -= view.yMin() - r.yMin();
    else if (r.yMax() > view.yMax()) position.y += r.yMax() - view.yMax();
  }
  if (list->horizontal) {
    if (r.xMin() < view.xMin()) position.x -= view.xMin() - r.xMin();
    else if (r.xMax() > view.xMax()) position.x += r.xMax() - view.xMax();
  }
  list->SetScrollPosition(position);
}

// A text as one line of a choice.
std::string OneLine(const std::string& shown) {
  std::string text = Trim(shown);
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// The text a button is called by: its first one with something to say.
Text* LabelTextOf(Button* button) {
  for (Text* label : button->sceneObject()->GetComponentsInChildren<Text>())
    if (label->enabled() && !Trim(label->text).empty()) return label;
  return nullptr;
}

}  // namespace

std::string TextMode::LabelOf(Button* button) {
  Text* label = LabelTextOf(button);
  return label ? OneLine(label->text) : button->sceneObject()->name();
}

std::string TextMode::ExtrasOf(Button* button) {
  const Text* label = LabelTextOf(button);
  std::string out;
  button->sceneObject()->ForEachInTree(
      [&](SceneObject* o) {
        for (Text* text : o->GetComponents<Text>())
          if (text != label && text->enabled() && !Trim(text->text).empty()) out += " (" + OneLine(text->text) + ")";
        for (UIImage* image : o->GetComponents<UIImage>())
          if (image->enabled() && !image->altText.empty()) out += " (" + image->altText + ")";
      },
      /*activeOnly=*/true);
  return out;
}

namespace {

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

std::vector<Button*> TextMode::PressableButtons() {
  std::vector<Button*> out;
  UIModule* ui = UIModule::Current();
  if (!ui) return out;
  // Not those covered by something in front (a backdrop): a finger cannot reach them.
  for (Button* b : ui->VisibleButtons())
    if (IsReachable(*ui, b->sceneObject())) out.push_back(b);
  std::stable_sort(out.begin(), out.end(), [ui](Button* a, Button* b) {
    return ReadsBefore(ui->VisibleRectOf(a->sceneObject()), ui->VisibleRectOf(b->sceneObject()));
  });
  return out;
}

std::vector<TextMode::Choice> TextMode::Choices(const Pages& pages) {
  std::vector<Choice> out;
  std::set<ScrollRect*> listed;
  // In reading order; a list comes where its first item in view does.
  for (Button* b : PressableButtons()) {
    ScrollRect* list = ListOf(b->sceneObject());
    if (!list) {
      out.push_back({Choice::Kind::Button, b, nullptr, LabelOf(b)});
      continue;
    }
    if (!listed.insert(list).second) continue;
    std::vector<Button*> items = ItemsOf(list);
    size_t first = 0;
    if (auto it = pages.find(list->sceneObject()->GetInstanceID()); it != pages.end() && it->second < items.size()) first = it->second;
    size_t end = items.size() > kPageSize ? std::min(first + kPageSize, items.size()) : items.size();
    for (size_t i = first; i < end; ++i) out.push_back({Choice::Kind::ListItem, items[i], list, LabelOf(items[i])});
    if (items.size() > kPageSize) out.push_back({Choice::Kind::MorePage, nullptr, list, "more"});
  }
  for (Choice& step : SliderChoices()) out.push_back(std::move(step));
  return out;
}

std::vector<TextMode::Choice> TextMode::SliderChoices() {
  std::vector<Choice> out;
  UIModule* ui = UIModule::Current();
  Engine* running = Engine::Current();
  if (!ui || !running) return out;
  std::vector<Slider*> sliders;
  for (Slider* s : running->world().FindObjectsOfType<Slider>()) {
    if (!s->interactable || ui->VisibleRectOf(s->sceneObject()).empty()) continue;
    // Covered by something in front, as buttons are.
    if (IsReachable(*ui, s->sceneObject())) sliders.push_back(s);
  }
  std::stable_sort(sliders.begin(), sliders.end(), [ui](Slider* a, Slider* b) {
    return ReadsBefore(ui->VisibleRectOf(a->sceneObject()), ui->VisibleRectOf(b->sceneObject()));
  });
  for (Slider* s : sliders) {
    std::string name = s->sceneObject()->name();
    if (name.size() > 6 && name.compare(name.size() - 6, 6, "Slider") == 0) name.resize(name.size() - 6);
    name = Lower(name);
    out.push_back({Choice::Kind::SliderLower, nullptr, nullptr, "Lower " + name, s});
    out.push_back({Choice::Kind::SliderRaise, nullptr, nullptr, "Raise " + name, s});
  }
  return out;
}

std::string TextMode::Describe(const Pages& pages) {
  UIModule* ui = UIModule::Current();
  if (!ui) return "";
  const DrawList& frame = ui->frame();
  std::vector<Choice> choices = Choices(pages);
  // Labels of what can be pressed are listed with the choices, not twice.
  auto isButtonLabel = [&](const DrawnElement& e) {
    auto* object = dynamic_cast<SceneObject*>(Object::FindLive(e.objectId));
    if (!object) return false;
    for (const Choice& c : choices)
      if (c.button && IsInside(object, c.button->sceneObject())) return true;
    return false;
  };
  // Each text as read, with where it is read.
  struct Reading {
    std::string text;
    Rect at;
  };
  std::vector<Reading> texts;
  std::vector<ScrollRect*> lists;
  for (size_t i = 0; i < frame.elements.size(); ++i) {
    const DrawnElement& e = frame.elements[i];
    if (e.kind != DrawnElement::Kind::Text || e.visibleRect().empty() || Trim(e.text).empty()) continue;
    if (IsCovered(*ui, i, e.visibleRect().center()) || isButtonLabel(e)) continue;
    auto* object = dynamic_cast<SceneObject*>(Object::FindLive(e.objectId));
    texts.push_back({ReadingOf(e.text, object ? object->GetComponent<Text>() : nullptr), e.visibleRect()});
    if (ScrollRect* list = object ? ListOf(object) : nullptr; list && !Contains(lists, list)) lists.push_back(list);
  }
  // The rest of each list in sight, scrolled out of view (a player could
  // scroll to it); the texts of its buttons come with the choices.
  for (ScrollRect* list : lists) {
    RectTransform* viewport = list->viewportRect();
    if (!viewport) continue;
    Rect view = ui->VisibleRectOf(viewport->sceneObject());
    for (Text* t : list->content->sceneObject()->GetComponentsInChildren<Text>()) {
      if (!t->enabled() || Trim(t->text).empty() || !ui->VisibleRectOf(t->sceneObject()).empty()) continue;
      if (t->sceneObject()->GetComponentInParent<Button>()) continue;
      auto* rt = t->sceneObject()->GetComponent<RectTransform>();
      texts.push_back({ReadingOf(t->text, t), EdgePlace(view, rt ? rt->worldRect() : Rect())});
    }
  }
  std::stable_sort(texts.begin(), texts.end(), [](auto& a, auto& b) { return ReadsBefore(a.at, b.at); });

  std::string out = "\n----------------------------------------\n";
  for (const Reading& reading : texts) {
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
      out += "  [" + std::to_string(i + 1) + "] " + c.label + (c.button ? ExtrasOf(c.button) : "") + "\n";
    }
  }
  return out;
}

void TextMode::Press(Engine& engine, Button* button) {
  AutomationScript::Tap(engine, UIModule::Current()->VisibleRectOf(button->sceneObject()).center());
  Settle(engine);
}

void TextMode::Choose(Engine& engine, const Choice& choice, Pages& pages) {
  switch (choice.kind) {
    case Choice::Kind::MorePage: {
      size_t& first = pages[choice.list->sceneObject()->GetInstanceID()];
      first += kPageSize;
      if (first >= ItemsOf(choice.list).size()) first = 0;  // past the last page: back to the first
      return;
    }
    case Choice::Kind::ListItem:
      ScrollIntoView(choice.list, choice.button);
      UIModule::Current()->Refresh();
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
  out << Describe(pages);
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
      out << Describe(pages);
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
    out << Describe(pages);
  }
  return 0;
}

}  // namespace engine
