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

// The UI components of one scene object, found once and kept until the
// object's component list changes, so a steady frame does no type lookups.
// Entries may be disabled; users check enabled() themselves.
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

  // Brings the parts up to date with the object's components.
  void Refresh(const SceneObject& object);
  // Finds the parts without remembering the component list (no allocation),
  // for objects without a RectTransform to keep them in.
  void Gather(const SceneObject& object);

 private:
  struct Seen {
    const Component* component;
    int id;
  };
  std::vector<Seen> seen_;
  bool Unchanged(const SceneObject& object) const;
};

}  // namespace engine
