/*
 * Lists the texts and controls of the last frame as JSON and lets a caller act on a control by its
 * id. Describe merges two lists that are each in reading order, the texts and the focus order, by
 * giving out the texts that read before each control ahead of it. Focus and Press look the id up
 * again through InReach, since the screen may have changed after it was described, and then work
 * through the keyboard focus.
 */
#include "engine/ui/ScreenMirror.h"

#include <algorithm>

#include "engine/core/Json.h"
#include "engine/core/RunningEngine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/KeyboardFocus.h"
#include "engine/ui/ScreenQuery.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"

namespace engine {

namespace {

// Texts this large are a screen's or a card's title.
constexpr float kHeadingSize = 44;

bool HasUI() { return RunningEngine::IfRunning() && RunningEngine::IfRunning()->ui; }

// Being alive is not enough: the object must also be in the focus order now, so an id whose
// control has since been covered gives nullptr.
SceneObject* InReach(int id) {
  if (!HasUI()) return nullptr;
  auto* object = dynamic_cast<SceneObject*>(Object::FindLive(id));
  if (!object) return nullptr;
  for (SceneObject* o : ScreenQuery::FocusOrder())
    if (o == object) return object;
  return nullptr;
}

}  // namespace

std::string ScreenMirror::Describe() {
  if (!HasUI()) return "";
  UIModule& ui = UIModule::Current();
  std::vector<ScreenQuery::Pressable> pressables = ScreenQuery::Pressables();
  std::vector<ScreenQuery::Reading> texts = ScreenQuery::Texts(pressables);
  // Headings by size: the texts as read carry no object, so they are found
  // again among the frame's large texts.
  std::vector<std::string> large;
  for (const DrawnElement& e : ui.frame().elements) {
    if (e.kind != DrawnElement::Kind::Text) continue;
    auto* object = dynamic_cast<SceneObject*>(Object::FindLive(e.objectId));
    Text* t = object ? object->GetComponent<Text>() : nullptr;
    if (t && t->fontSize >= kHeadingSize) large.push_back(t->text);
  }
  Json items = Json::array();
  size_t next = 0;
  Rect last;
  // Gives out the texts that read before a place, or all that remain for an empty one. `next` only
  // moves forward, so no text comes twice.
  auto textsBefore = [&](const Rect& at) {
    while (next < texts.size() && (at.empty() || ScreenQuery::ReadsBefore(texts[next].at, at))) {
      const std::string& text = texts[next].text;
      // Compared at the end because a reading label may stand in front: a large "50" makes
      // "Reputation 50" a heading.
      const bool heading = std::any_of(large.begin(), large.end(), [&](const std::string& l) {
        return !l.empty() && text.size() >= l.size() && text.compare(text.size() - l.size(), l.size(), l) == 0;
      });
      items.push_back({{"text", text}, {"heading", heading}});
      ++next;
    }
  };
  for (SceneObject* o : ScreenQuery::FocusOrder()) {
    Rect at = ui.VisibleRectOf(o);
    // An item of a list scrolled out of view reads where the last in view did.
    if (at.empty()) at = last;
    // Still empty means no control so far had a place; passing that on would give out all the
    // texts at once.
    if (!at.empty()) textsBefore(at);
    last = at;
    const int id = o->GetInstanceID();
    if (auto* button = o->GetComponent<Button>()) {
      items.push_back({{"id", id}, {"name", ScreenQuery::LabelOf(button) + ScreenQuery::ExtrasOf(button)}});
    } else if (auto* slider = o->GetComponent<Slider>()) {
      const std::string name = ScreenQuery::NameOf(slider);
      items.push_back({{"id", id}, {"name", "Lower " + name}, {"step", -1}});
      items.push_back({{"id", id}, {"name", "Raise " + name}, {"step", 1}});
    }
  }
  textsBefore(Rect());
  SceneObject* focused = ui.focus().shown() ? ui.focus().focused() : nullptr;
  return Json{{"items", items}, {"focused", focused ? focused->GetInstanceID() : 0}}.dump();
}

bool ScreenMirror::Focus(int id) {
  SceneObject* object = InReach(id);
  if (!object) return false;
  UIModule::Current().focus().Focus(object);
  return true;
}

// A negative step lowers a slider and any other raises it, and the result is true even if the
// value was at its end. For other controls the step is ignored and the result is what the focus
// made of the key.
bool ScreenMirror::Press(int id, int step) {
  SceneObject* object = InReach(id);
  if (!object) return false;
  if (auto* slider = object->GetComponent<Slider>()) {
    UIModule::Current().focus().Focus(object);
    if (step < 0) slider->Lower();
    else slider->Raise();
    return true;
  }
  // Focus has to move first, as the Enter key carries no target of its own.
  UIModule::Current().focus().Focus(object);
  InputEvent enter;
  enter.kind = InputEvent::Kind::Key;
  enter.key = InputEvent::KeyCode::Enter;
  return UIModule::Current().focus().Handle(enter);
}

}  // namespace engine
