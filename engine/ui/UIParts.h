#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Button;
class Canvas;
class CanvasGroup;
class Component;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class LayoutGroup;
class RectMask;
class RectTransform;
class ScrollRect;
class SceneObject;
class Text;

// The UI components of one scene object. Entries may be disabled; users
// check enabled() themselves.
struct UIParts {
  RectTransform* rect = nullptr;
  Graphic* graphic = nullptr;  // the first graphic
  Text* text = nullptr;
  Canvas* canvas = nullptr;
  CanvasGroup* group = nullptr;
  RectMask* mask = nullptr;
  LayoutGroup* layout = nullptr;
  LayoutElement* element = nullptr;
  ContentSizeFitter* fitter = nullptr;
  ScrollRect* scroll = nullptr;
  Button* button = nullptr;

  // Finds the parts among the object's components (no allocation).
  void Gather(const SceneObject& object);
  // None at all: an object the UI only passes through.
  bool none() const {
    return !rect && !graphic && !text && !canvas && !group && !mask && !layout && !element && !fitter && !scroll &&
           !button;
  }
};

// An object's parts, found once and kept until its component list changes,
// so a steady frame does no type lookups.
class UIPartsCache {
 public:
  // Brought up to date with the object's components.
  const UIParts& Get(const SceneObject& object);

 private:
  struct Seen {
    const Component* component;
    int id;
  };
  UIParts parts_;
  std::vector<Seen> seen_;
  bool Unchanged(const SceneObject& object) const;
};

}  // namespace engine
