/*
 * Sorts an object's components into the UI roles of UIParts and remembers the result per object.
 * UIPartsCache::Get compares the component list with the one it saw last and calls Gather only
 * when they differ. Gather asks KindOf for a component's role bits, and KindOf runs its casts once
 * per class, keeping the answer in a table shared by all objects.
 */
#include "engine/ui/UIParts.h"

#include <typeinfo>
#include <unordered_map>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// One bit per UIParts member, so a class can play several roles at once: one that passes the
// Graphic and Text casts gets 2 | 4 = 6.
enum Kind : uint32_t {
  kRect = 1 << 0,
  kGraphic = 1 << 1,
  kText = 1 << 2,
  kCanvas = 1 << 3,
  kGroup = 1 << 4,
  kMask = 1 << 5,
  kLayout = 1 << 6,
  kElement = 1 << 7,
  kFitter = 1 << 8,
  kScroll = 1 << 9,
  kButton = 1 << 10,
};

// Which UI roles a class plays, worked out once per class.
uint32_t KindOf(Component* c) {
  // Keyed by the address of the type_info, which lives as long as the program. A second address
  // for the same class would only add another entry with the same bits.
  static std::unordered_map<const std::type_info*, uint32_t> kinds;
  const std::type_info* type = &typeid(*c);
  auto it = kinds.find(type);
  if (it != kinds.end()) return it->second;
  uint32_t k = 0;
  if (dynamic_cast<RectTransform*>(c)) k |= kRect;
  if (dynamic_cast<Graphic*>(c)) k |= kGraphic;
  if (dynamic_cast<Text*>(c)) k |= kText;
  if (dynamic_cast<Canvas*>(c)) k |= kCanvas;
  if (dynamic_cast<CanvasGroup*>(c)) k |= kGroup;
  if (dynamic_cast<RectMask*>(c)) k |= kMask;
  if (dynamic_cast<LayoutGroup*>(c)) k |= kLayout;
  if (dynamic_cast<LayoutElement*>(c)) k |= kElement;
  if (dynamic_cast<ContentSizeFitter*>(c)) k |= kFitter;
  if (dynamic_cast<ScrollRect*>(c)) k |= kScroll;
  if (dynamic_cast<Button*>(c)) k |= kButton;
  kinds.emplace(type, k);
  return k;
}
}  // namespace

bool UIPartsCache::Unchanged(const SceneObject& object) const {
  const auto& list = object.components();
  // Equal sizes also make seen_[i] a valid index in the loop below.
  if (list.size() != seen_.size()) return false;
  for (size_t i = 0; i < list.size(); ++i) {
    const Component* c = list[i].get();
    // Only pointers still in the list are read, so this never touches a
    // freed component; the id catches a new one at a reused address.
    if (c != seen_[i].component || c->GetInstanceID() != seen_[i].id || c->IsDestroyed()) return false;
  }
  return true;
}

const UIParts& UIPartsCache::Get(const SceneObject& object) {
  if (Unchanged(object)) return parts_;
  parts_.Gather(object);
  seen_.clear();
  // Taken from the same list Gather just read, destroyed components included, so sizes and
  // positions line up in the next Unchanged.
  for (auto& owned : object.components()) seen_.push_back({owned.get(), owned->GetInstanceID()});
  return parts_;
}

void UIParts::Gather(const SceneObject& object) {
  *this = UIParts();
  for (auto& owned : object.components()) {
    Component* c = owned.get();
    if (c->IsDestroyed()) continue;
    uint32_t k = KindOf(c);
    if (!k) continue;
    // List order decides: the first live component of a role keeps the place and later ones are
    // passed over.
    if ((k & kRect) && !rect) rect = dynamic_cast<RectTransform*>(c);
    if ((k & kGraphic) && !graphic) graphic = dynamic_cast<Graphic*>(c);
    if ((k & kText) && !text) text = dynamic_cast<Text*>(c);
    if ((k & kCanvas) && !canvas) canvas = dynamic_cast<Canvas*>(c);
    if ((k & kGroup) && !group) group = dynamic_cast<CanvasGroup*>(c);
    if ((k & kMask) && !mask) mask = dynamic_cast<RectMask*>(c);
    if ((k & kLayout) && !layout) layout = dynamic_cast<LayoutGroup*>(c);
    if ((k & kElement) && !element) element = dynamic_cast<LayoutElement*>(c);
    if ((k & kFitter) && !fitter) fitter = dynamic_cast<ContentSizeFitter*>(c);
    if ((k & kScroll) && !scroll) scroll = dynamic_cast<ScrollRect*>(c);
    if ((k & kButton) && !button) button = dynamic_cast<Button*>(c);
  }
}

}  // namespace engine
