#pragma once

// Small scenes for the UI tests: rectangles placed by their top-left corner
// in reference pixels, and a finger that taps.

#include <string>

#include "engine/app/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace uitest {

inline engine::SceneObject* MakeRect(const std::string& name, engine::SceneObject* parent, engine::Rect r) {
  engine::SceneObject* o = engine::Engine::Current().world().CreateObject(name, parent);
  auto* rt = o->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->pivot = {0, 0};
  rt->anchoredPosition = {r.x, r.y};
  rt->sizeDelta = {r.width, r.height};
  return o;
}

inline engine::UIImage* MakeImage(const std::string& name, engine::SceneObject* parent, engine::Rect r,
                                  engine::Color color = engine::Color::White()) {
  auto* image = MakeRect(name, parent, r)->AddComponent<engine::UIImage>();
  image->color = color;
  return image;
}

inline engine::Text* AddLabel(engine::SceneObject* parent, const std::string& text, float size = 32) {
  engine::SceneObject* o = engine::Engine::Current().world().CreateObject(parent->name() + "Label", parent);
  o->AddComponent<engine::RectTransform>()->Stretch();
  auto* label = o->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = size;
  return label;
}

inline engine::Button* MakeButton(const std::string& name, engine::SceneObject* parent, engine::Rect r,
                                  const std::string& label = "") {
  engine::UIImage* image = MakeImage(name, parent, r);
  auto* button = image->sceneObject()->AddComponent<engine::Button>();
  // An empty label adds no child object, so such a button contributes nothing to VisibleTexts().
  if (!label.empty()) AddLabel(image->sceneObject(), label);
  return button;
}

// A vertical scrolling list over `viewport`: rows added to its content stack
// from the content's top and the content grows to fit them.
struct ScrollList {
  engine::ScrollRect* list;
  engine::SceneObject* content;
};
inline ScrollList MakeScrollList(const std::string& name, engine::SceneObject* parent, engine::Rect viewport) {
  engine::SceneObject* view = MakeImage(name, parent, viewport)->sceneObject();
  auto* list = view->AddComponent<engine::ScrollRect>();
  engine::SceneObject* content = engine::World::Current().CreateObject("Content", view);
  auto* rect = content->AddComponent<engine::RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 0};
  rect->pivot = {0.5f, 0};
  content->AddComponent<engine::VerticalLayoutGroup>();
  content->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  list->content = rect;
  return {list, content};
}

inline void Pointer(engine::InputEvent::Kind kind, engine::Vector2 at, float wheel = 0) {
  engine::InputEvent e;
  e.kind = kind;
  e.position = at;
  e.wheel = wheel;
  engine::Engine::Current().PushInput(e);
  engine::Engine::Current().Step();
}
inline void Down(engine::Vector2 at) { Pointer(engine::InputEvent::Kind::PointerDown, at); }
inline void Up(engine::Vector2 at) { Pointer(engine::InputEvent::Kind::PointerUp, at); }
inline void Move(engine::Vector2 at) { Pointer(engine::InputEvent::Kind::PointerMove, at); }
// Like a finger: pressed in one frame, released in the next.
inline void Tap(engine::Vector2 at) {
  Down(at);
  Up(at);
}

// The back key (Escape, a phone's back button), in one frame.
inline void PressBack() {
  engine::InputEvent e;
  e.kind = engine::InputEvent::Kind::Key;
  e.key = engine::InputEvent::KeyCode::Back;
  engine::Engine::Current().PushInput(e);
  engine::Engine::Current().Step();
}

inline engine::UIModule& UI() { return engine::UIModule::Current(); }
inline const engine::DrawList& Frame() { return UI().frame(); }

// The visible texts of the last frame, in drawing order, joined by "|".
inline std::string VisibleTexts() {
  std::string out;
  // Texts whose visible rectangle is empty are skipped. The separator depends on what is already
  // collected, so a leading empty string leaves no "|" before the next text.
  for (auto* e : Frame().Texts())
    if (!e->visibleRect().empty()) out += (out.empty() ? "" : "|") + e->text;
  return out;
}

}  // namespace uitest
