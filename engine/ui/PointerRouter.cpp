/*
 * Turns raw pointer input into element events: hover, press, click, drag, selection and wheel.
 * Handle passes the input to one step, which raycasts the point, climbs from the hit object to the
 * nearest one that handles a kind, and sends it there. Down sets the press, drag and click state
 * that Move and Up work from, and Up clears it.
 */
#include "engine/ui/PointerRouter.h"

#include <algorithm>
#include <cmath>
#include "engine/core/Enum.h"
#include "engine/core/GuardedCall.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/IPointerHandler.h"

namespace engine {

namespace {
bool Handles(Component* c, EventTriggerType kind, IPointerHandler** out) {
  if (c->IsDestroyed() || !c->isActiveAndEnabled()) return false;
  auto* h = dynamic_cast<IPointerHandler*>(c);
  if (!h || !h->HandlesPointerEvent(kind)) return false;
  if (out) *out = h;
  return true;
}

bool IsAtOrBelow(const SceneObject* object, const SceneObject* ancestor) {
  return object && ancestor && (object == ancestor || object->IsChildOf(ancestor));
}
}  // namespace

SceneObject* PointerRouter::FindHandler(SceneObject* from, EventTriggerType kind) {
  for (SceneObject* o = from; o; o = o->parent()) {
    // A destroyed object ends the search; its parents are not tried.
    if (o->IsDestroyed()) return nullptr;
    for (auto& c : o->components())
      if (Handles(c.get(), kind, nullptr)) return o;
  }
  return nullptr;
}

void PointerRouter::Send(SceneObject* target, EventTriggerType kind, const PointerEventData& data) {
  if (!target || target->IsDestroyed()) return;
  // Handlers first, then calls: a handler may add components.
  std::vector<Ref<Component>> handlers;
  for (auto& c : target->components())
    if (Handles(c.get(), kind, nullptr)) handlers.emplace_back(c.get());
  // Each handler is looked up and checked again, since an earlier one may have destroyed or
  // disabled it.
  for (auto& ref : handlers) {
    Component* c = ref.get();
    IPointerHandler* h = nullptr;
    if (!c || !Handles(c, kind, &h)) continue;
    GuardedCall([&] { h->OnPointerEvent(kind, data); },
                [&] { return EnumName(kind) + " of " + c->Describe(); });
  }
}

PointerEventData PointerRouter::Data(Vector2 p) const {
  PointerEventData d;
  d.position = p;
  d.pressPosition = pressPosition_;
  d.delta = p - lastPosition_;
  d.pointerPress = pressed_;
  // hover_ runs leaf first, so this is the innermost object with an enter or exit handler, which
  // may be a parent of the one hit.
  d.pointerEnter = hover_.empty() ? Ref<SceneObject>() : hover_.front();
  d.dragging = dragging_;
  return d;
}

void PointerRouter::Handle(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::PointerDown:
      Down(e.position);
      break;
    case InputEvent::Kind::PointerMove:
      Move(e.position);
      break;
    case InputEvent::Kind::PointerUp:
      Up(e.position);
      break;
    case InputEvent::Kind::Wheel:
      Wheel(e.position, e.wheel);
      break;
    default:  // keys are the back key's; window news is the engine's
      break;
  }
}

// Hover covers the hit object and its parents, as far as they handle enter or exit. Going from
// button A to button B in the same panel P changes the chain from A, P to B, P: A exits, B enters
// and P hears nothing.
void PointerRouter::UpdateHover(SceneObject* hit) {
  std::vector<Ref<SceneObject>> chain;
  for (SceneObject* o = hit; o; o = o->parent()) {
    if (o->IsDestroyed()) break;
    for (auto& c : o->components()) {
      if (Handles(c.get(), EventTriggerType::PointerEnter, nullptr) ||
          Handles(c.get(), EventTriggerType::PointerExit, nullptr)) {
        chain.emplace_back(o);
        break;
      }
    }
  }
  auto contains = [](const std::vector<Ref<SceneObject>>& list, SceneObject* o) {
    for (auto& r : list)
      if (r.get() == o) return true;
    return false;
  };
  auto old = std::move(hover_);
  // Set before sending, so exit events already carry the new pointerEnter; the loops use the local
  // lists, which handlers cannot change.
  hover_ = chain;
  PointerEventData data = Data(lastPosition_);
  // Exits leaf first, enters from the outside in.
  for (auto& r : old)
    if (SceneObject* o = r.get(); o && !contains(chain, o)) Send(o, EventTriggerType::PointerExit, data);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (SceneObject* o = it->get(); o && !contains(old, o)) Send(o, EventTriggerType::PointerEnter, data);
}

void PointerRouter::SetSelected(SceneObject* object) {
  if (selected_.get() == object) return;
  PointerEventData data = Data(lastPosition_);
  if (SceneObject* old = selected_.get()) {
    // Cleared first, so a Deselect handler that calls SetSelected does not deselect the old object
    // twice.
    selected_ = nullptr;
    Send(old, EventTriggerType::Deselect, data);
  }
  selected_ = object;
  if (object) Send(object, EventTriggerType::Select, data);
}

void PointerRouter::Down(Vector2 p) {
  lastPosition_ = p;
  SceneObject* hit = raycast_(p);
  UpdateHover(hit);
  SceneObject* press = FindHandler(hit, EventTriggerType::PointerDown);
  // Clicks are tried only when no object up to the root takes PointerDown, so a parent that takes
  // it wins over a nearer click-only child.
  if (!press) press = FindHandler(hit, EventTriggerType::PointerClick);
  // Null when nothing here takes Select; the press then just clears the selection.
  SceneObject* select = FindHandler(hit, EventTriggerType::Select);
  down_ = true;
  dragging_ = false;
  eligibleForClick_ = true;
  pressPosition_ = p;
  pressed_ = press;
  // Drag and EndDrag go to this object too, so handling BeginDrag is what makes an object
  // draggable.
  dragTarget_ = FindHandler(hit, EventTriggerType::BeginDrag);
  // The old selection goes before the press, the new one comes with it.
  if (selected_.get() && selected_.get() != select) {
    SceneObject* old = selected_.get();
    selected_ = nullptr;
    Send(old, EventTriggerType::Deselect, Data(p));
  }
  if (press) Send(press, EventTriggerType::PointerDown, Data(p));
  if (select && selected_.get() != select) {
    selected_ = select;
    Send(select, EventTriggerType::Select, Data(p));
  }
}

void PointerRouter::Move(Vector2 p) {
  SceneObject* hit = raycast_(p);
  // Built before lastPosition_ moves on, or delta would be zero.
  PointerEventData data = Data(p);
  lastPosition_ = p;
  UpdateHover(hit);
  if (!down_) return;
  SceneObject* drag = dragTarget_.get();
  if (!dragging_ && drag) {
    // Measured from the press, not the last move, so a slow drag adds up: 6 across and 8 down is a
    // distance of 10.
    Vector2 d = p - pressPosition_;
    if (std::sqrt(d.x * d.x + d.y * d.y) >= dragThreshold_) {
      dragging_ = true;
      // The press becomes the scroll view's drag: the element pressed is
      // released and will not click.
      if (SceneObject* pressed = pressed_.get(); pressed && pressed != drag) {
        Send(pressed, EventTriggerType::PointerUp, data);
        pressed_ = nullptr;
      }
      // This holds also when the pressed element is the drag target itself: it stays pressed until
      // Up, but gets no click.
      eligibleForClick_ = false;
      data.dragging = true;
      Send(drag, EventTriggerType::BeginDrag, data);
    }
  }
  // The move that starts the drag sends BeginDrag and then Drag, both with this move's delta.
  if (dragging_ && drag) Send(drag, EventTriggerType::Drag, data);
}

void PointerRouter::Up(Vector2 p) {
  SceneObject* hit = raycast_(p);
  PointerEventData data = Data(p);
  lastPosition_ = p;
  if (!down_) {
    UpdateHover(hit);
    return;
  }
  down_ = false;
  SceneObject* pressed = pressed_.get();
  // Releasing on a child of the pressed element, such as its label, still counts as over it.
  bool over = IsAtOrBelow(hit, pressed);
  if (pressed) {
    Send(pressed, EventTriggerType::PointerUp, data);
    // The PointerUp handler may have destroyed the element. One that handles only PointerDown gets
    // nothing here, as Send checks the kind.
    if (eligibleForClick_ && over && !pressed->IsDestroyed()) Send(pressed, EventTriggerType::PointerClick, data);
  }
  if (dragging_)
    if (SceneObject* drag = dragTarget_.get()) Send(drag, EventTriggerType::EndDrag, data);
  pressed_ = nullptr;
  dragTarget_ = nullptr;
  dragging_ = false;
  eligibleForClick_ = false;
  // Cast again, because the handlers above may have opened, moved or closed what was hit.
  UpdateHover(raycast_(p));
}

void PointerRouter::Wheel(Vector2 p, float amount) {
  SceneObject* hit = raycast_(p);
  // Hover and lastPosition_ stay as they are, so the next move's delta still counts from the last
  // pointer event.
  PointerEventData data = Data(p);
  data.scrollDelta = amount;
  if (SceneObject* target = FindHandler(hit, EventTriggerType::Scroll)) Send(target, EventTriggerType::Scroll, data);
}

}  // namespace engine
