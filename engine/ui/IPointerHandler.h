#pragma once

#include "engine/ui/EventTriggerType.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// A component that takes pointer events (Button, EventTrigger, ScrollRect).
// An event goes to the nearest object, from the element hit upwards, that
// has a component handling that kind; every such component on that object
// gets it, in component order.
class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;
  virtual bool HandlesPointerEvent(EventTriggerType kind) const = 0;
  virtual void OnPointerEvent(EventTriggerType kind, const PointerEventData& data) = 0;
};

}  // namespace engine
