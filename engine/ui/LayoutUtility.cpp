/*
 * Works out an element's sizes from its rectangle and from the layout element, group and text its
 * parts() gives, where a disabled one counts as missing. PreferredSize starts from CurrentSize and
 * lets each stronger source replace the weaker one.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <typeinfo>

#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

RectTransform* LayoutUtility::FindRect(const SceneObject& object) {
  for (auto& c : object.components()) {
    // The exact type first: a typeid compare is much cheaper than a cast.
    if (typeid(*c) == typeid(RectTransform)) return c->IsDestroyed() ? nullptr : static_cast<RectTransform*>(c.get());
  }
  // Reached only when no component is exactly a RectTransform, so this finds derived types.
  for (auto& c : object.components())
    if (auto* rt = dynamic_cast<RectTransform*>(c.get()); rt && !c->IsDestroyed()) return rt;
  return nullptr;
}

Vector2 LayoutUtility::CurrentSize(RectTransform& e) {
  const Rect& r = e.rect();
  return {e.anchorMin.x == e.anchorMax.x ? e.sizeDelta.x : r.width,
          e.anchorMin.y == e.anchorMax.y ? e.sizeDelta.y : r.height};
}

bool LayoutUtility::IgnoresLayout(RectTransform& e) {
  LayoutElement* le = e.parts().element;
  return le && le->enabled() && le->ignoreLayout;
}

Vector2 LayoutUtility::FlexibleSize(RectTransform& e) {
  LayoutElement* le = e.parts().element;
  if (!le || !le->enabled()) return {};
  // Unset weights (-1) become 0.
  return {le->flexibleWidth > 0 ? le->flexibleWidth : 0, le->flexibleHeight > 0 ? le->flexibleHeight : 0};
}

Vector2 LayoutUtility::PreferredSize(RectTransform& e, float widthHint) {
  const UIParts& p = e.parts();
  Vector2 size = CurrentSize(e);
  float width = widthHint > 0 ? widthHint : size.x;
  if (p.layout && p.layout->enabled()) {
    size = p.layout->PreferredSize(width);
  } else if (p.text && p.text->enabled()) {
    // A wrapping text still reports its unwrapped width: 350 wide with a hint of 200 gives x 350
    // and the height of the text wrapped at 200.
    float unwrapped = p.text->preferredWidth();
    size = {unwrapped, p.text->preferredHeight(p.text->wrap ? width : unwrapped)};
  }
  if (LayoutElement* le = p.element; le && le->enabled()) {
    if (le->preferredWidth >= 0) size.x = le->preferredWidth;
    if (le->preferredHeight >= 0) size.y = le->preferredHeight;
    // An unset minimum (-1) changes nothing, while a set one beats a smaller preferred size:
    // preferred 80 with minimum 120 gives 120.
    size.x = std::max(size.x, le->minWidth);
    size.y = std::max(size.y, le->minHeight);
  }
  return size;
}

}  // namespace engine
