#include "engine/ui/KeyboardFocus.h"

#include <algorithm>
#include <utility>

#include "engine/core/Color.h"
#include "engine/render/DrawList.h"
#include "engine/render/FontAtlas.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenQuery.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIModule.h"

namespace engine {

namespace {

SceneObject* Live(int id) { return id ? dynamic_cast<SceneObject*>(Object::FindLive(id)) : nullptr; }

long IndexOf(const std::vector<SceneObject*>& order, const SceneObject* object) {
  auto it = std::find(order.begin(), order.end(), object);
  return it == order.end() ? -1 : long(it - order.begin());
}

// The ring: a dark band with a white one inside it, so it shows on the
// cream panels, the pink buttons and the dusk background alike.
constexpr float kGap = 3, kOuter = 5, kInner = 2;
constexpr Color kRingDark{0x2E / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 1};  // the ink
constexpr Color kRingLight = Color::White();

void Band(DrawList& list, FontAtlas& fonts, const Rect& r, float width, const Color& color) {
  const Rect screen{0, 0, list.referenceSize.x, list.referenceSize.y};
  const Vector2 uv = fonts.whiteUV();
  const uint32_t c = DrawList::PackColor(color);
  list.AddQuad(fonts.texture(), screen, Rect(r.x, r.y, r.width, width), uv, uv, c);
  list.AddQuad(fonts.texture(), screen, Rect(r.x, r.yMax() - width, r.width, width), uv, uv, c);
  list.AddQuad(fonts.texture(), screen, Rect(r.x, r.y + width, width, r.height - 2 * width), uv, uv, c);
  list.AddQuad(fonts.texture(), screen, Rect(r.xMax() - width, r.y + width, width, r.height - 2 * width), uv, uv, c);
}

}  // namespace

SceneObject* KeyboardFocus::focused() const { return Live(focused_); }

bool KeyboardFocus::shown() const {
  SceneObject* object = focused();
  return active_ && object && !UIModule::Current().VisibleRectOf(object).empty();
}

bool KeyboardFocus::TakeChanged() { return std::exchange(changed_, false); }

void KeyboardFocus::PointerPressed() {
  changed_ = changed_ || active_;
  active_ = false;
  covered_.clear();
}

void KeyboardFocus::Focus(SceneObject* object) {
  active_ = true;
  covered_.clear();
  MoveTo(object);
}

void KeyboardFocus::MoveTo(SceneObject* object) {
  const int id = object ? object->GetInstanceID() : 0;
  changed_ = true;
  focused_ = id;
  if (!object) return;
  // An item of a list comes into view.
  if (auto* button = object->GetComponent<Button>())
    if (ScrollRect* list = ScreenQuery::ListOf(object)) ScreenQuery::ScrollIntoView(list, button);
}

void KeyboardFocus::Move(const std::vector<SceneObject*>& order, int step, bool wrap) {
  if (order.empty()) return;
  const long at = IndexOf(order, focused());
  const long n = long(order.size());
  if (at < 0) {
    MoveTo(step > 0 ? order.front() : order.back());
    return;
  }
  long next = at + step;
  if (next < 0 || next >= n) {
    if (!wrap) return;
    next = (next + n) % n;
  }
  MoveTo(order[size_t(next)]);
}

bool KeyboardFocus::Handle(const InputEvent& event) {
  using Key = InputEvent::KeyCode;
  const bool wasShown = active_;
  active_ = true;
  changed_ = changed_ || !wasShown;
  std::vector<SceneObject*> order = ScreenQuery::FocusOrder();
  SceneObject* object = focused();
  if (IndexOf(order, object) < 0) object = nullptr;
  auto* slider = object ? object->GetComponent<Slider>() : nullptr;
  ScrollRect* list = object && !slider ? ScreenQuery::ListOf(object) : nullptr;
  switch (event.key) {
    case Key::Tab:
      // The first Tab shows where the focus is before it moves it.
      if (!wasShown && object) return true;
      Move(order, event.shift ? -1 : 1, true);
      return true;
    case Key::Up:
    case Key::Down:
    case Key::Left:
    case Key::Right: {
      const bool forward = event.key == Key::Down || event.key == Key::Right;
      const bool across = event.key == Key::Left || event.key == Key::Right;
      if (slider && across) {
        if (forward) slider->Raise();
        else slider->Lower();
        return true;
      }
      if (list && !across) {
        // Within the list, stopping at its ends.
        std::vector<SceneObject*> items;
        for (Button* b : ScreenQuery::ItemsOf(list)) items.push_back(b->sceneObject());
        Move(items, forward ? 1 : -1, false);
        return true;
      }
      Move(order, forward ? 1 : -1, false);
      return true;
    }
    case Key::Enter:
    case Key::Space: {
      auto* button = object ? object->GetComponent<Button>() : nullptr;
      if (!button) {
        if (!object) Move(order, 1, false);
        return true;
      }
      UIModule& ui = UIModule::Current();
      if (list) {
        ScreenQuery::ScrollIntoView(list, button);
        ui.Refresh();
      }
      if (ScreenQuery::Reachable(object)) press_(ui.VisibleRectOf(object).center());
      return true;
    }
    default:
      active_ = wasShown;
      return false;
  }
}

void KeyboardFocus::AfterLayout() {
  if (!active_) return;
  const std::vector<SceneObject*> order = ScreenQuery::FocusOrder();
  SceneObject* object = focused();
  if (object && IndexOf(order, object) >= 0) {
    reachable_.clear();
    for (SceneObject* o : order) reachable_.push_back(o->GetInstanceID());
    return;
  }
  // What opened: its first control, not one that was in reach before (the
  // heads-up menu beside a phone).
  SceneObject* opened = nullptr;
  for (SceneObject* o : order)
    if (std::find(reachable_.begin(), reachable_.end(), o->GetInstanceID()) == reachable_.end()) {
      opened = o;
      break;
    }
  if (object && object->activeInHierarchy() && !UIModule::Current().VisibleRectOf(object).empty()) {
    // Still there, but covered by what opened in front: that takes the
    // focus, and gives it back when it has gone. Until what opened has a
    // control, the focus waits where it is.
    if (opened) Leave(opened);
    return;
  }
  // Gone (closed, or the screen changed): back to the newest control that
  // was left and is in reach again, else to what opened, else the first.
  covered_.erase(std::remove_if(covered_.begin(), covered_.end(), [](int id) { return !Live(id); }), covered_.end());
  for (size_t i = covered_.size(); i-- > 0;) {
    if (SceneObject* back = Live(covered_[i]); IndexOf(order, back) >= 0) {
      covered_.resize(i);
      MoveTo(back);
      return;
    }
  }
  if (order.empty()) {
    if (object) {
      focused_ = 0;
      changed_ = true;
    }
    return;
  }
  // A control hidden with its screen (the office's laptop button while the
  // laptop is open) gets the focus back when it shows again.
  if (object) Leave(opened ? opened : order.front());
  else MoveTo(opened ? opened : order.front());
}

void KeyboardFocus::Leave(SceneObject* next) {
  covered_.push_back(focused_);
  if (covered_.size() > kRemembered) covered_.erase(covered_.begin());
  MoveTo(next);
}

void KeyboardFocus::Draw(DrawList& list, FontAtlas& fonts) const {
  if (!shown()) return;
  Rect r = UIModule::Current().VisibleRectOf(focused());
  r = Rect(r.x - kGap - kOuter, r.y - kGap - kOuter, r.width + 2 * (kGap + kOuter), r.height + 2 * (kGap + kOuter));
  Band(list, fonts, r, kOuter, kRingDark);
  Band(list, fonts, Rect(r.x + kOuter, r.y + kOuter, r.width - 2 * kOuter, r.height - 2 * kOuter), kInner, kRingLight);
}

}  // namespace engine
