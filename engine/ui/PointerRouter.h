#pragma once

#include <functional>
#include <vector>

#include "engine/core/Input.h"
#include "engine/render/Viewport.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventTriggerType.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class SceneObject;

// Turns pointer events into element events:
//  - down: to the topmost raycast target's nearest handler (the pressed
//    element); the element selected before is deselected and the new one
//    (nearest select handler, or nothing) selected;
//  - move: enter/exit along the hovered chain; while held, leaving the
//    pressed element sends it exit; moving far enough inside a scroll view
//    starts a drag, which releases the pressed element without a click;
//  - up: to the pressed element, then click when the pointer is still over
//    it (the hit element is it or below it);
//  - wheel: to the nearest scroll handler under the pointer.
class PointerRouter {
 public:
  // Finds the element under a point (the UI's raycast).
  using Raycaster = std::function<SceneObject*(Vector2)>;
  explicit PointerRouter(Raycaster raycast) : raycast_(std::move(raycast)) {}

  // Presses that travel this far (reference units) become drags; the UI
  // sets it from the window's touch slop (Viewport::TouchSlop).
  void SetDragThreshold(float reference) { dragThreshold_ = reference; }
  float dragThreshold() const { return dragThreshold_; }

  void Handle(const InputEvent& event);

  SceneObject* pressed() const { return pressed_.get(); }
  SceneObject* selected() const { return selected_.get(); }
  SceneObject* hovered() const { return hover_.empty() ? nullptr : hover_.front().get(); }
  bool dragging() const { return dragging_; }
  void SetSelected(SceneObject* object);

  // The nearest object from `from` upwards with an enabled handler of that kind.
  static SceneObject* FindHandler(SceneObject* from, EventTriggerType kind);
  // Every enabled handler of that kind on the object, in component order;
  // each call is guarded (a failure is logged and the next runs).
  static void Send(SceneObject* target, EventTriggerType kind, const PointerEventData& data);

 private:
  void Down(Vector2 p);
  void Move(Vector2 p);
  void Up(Vector2 p);
  void Wheel(Vector2 p, float amount);
  void UpdateHover(SceneObject* hit);
  PointerEventData Data(Vector2 p) const;

  Raycaster raycast_;
  Ref<SceneObject> pressed_;
  Ref<SceneObject> dragTarget_;
  Ref<SceneObject> selected_;
  std::vector<Ref<SceneObject>> hover_;  // leaf first
  float dragThreshold_ = Viewport::kTouchSlopPoints;
  Vector2 pressPosition_;
  Vector2 lastPosition_;
  bool down_ = false;
  bool dragging_ = false;
  bool eligibleForClick_ = false;
};

}  // namespace engine
