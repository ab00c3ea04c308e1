/*
 * Answers what can be seen, reached and pressed by combining the last frame's drawn elements,
 * visible rectangles and raycasts with the live objects. Buttons and sliders pass Reachable, while
 * drawn texts pass Covered. Scrolling lists are then filled out from the object tree, because
 * their items out of view have no visible rectangle. Pressables feeds FocusOrder, and its result
 * is also handed to Texts so that button labels are not read twice. The object pointers returned
 * are not owned by the caller.
 */
#include "engine/ui/ScreenQuery.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "engine/render/DrawList.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModule.h"

namespace engine {

namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  // With nothing but blanks there is no start, and substr would throw on npos.
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

bool IsInside(const SceneObject* object, const SceneObject* ancestor) {
  return object == ancestor || object->IsChildOf(ancestor);
}

// A text as one line of a label.
std::string OneLine(const std::string& shown) {
  std::string text = Trim(shown);
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// LabelOf and ExtrasOf both choose the label here, so the text used as the name is the one left
// out of the extras.
Text* LabelTextOf(Button* button) {
  for (Text* label : button->sceneObject()->GetComponentsInChildren<Text>())
    if (label->enabled() && !Trim(label->text).empty()) return label;
  return nullptr;
}

// The text as read out: a label set in the template comes first ("50" reads
// "Reputation 50").
std::string ReadingOf(const std::string& shown, const Text* label) {
  std::string text = Trim(shown);
  if (label && !label->readingLabel.empty()) text = label->readingLabel + " " + text;
  return text;
}

// Where a text of a scrolling list's content that is scrolled out of view
// is read: at the edge of the viewport it lies beyond, all at one point, so
// the whole list reads in its order and before what comes below it.
Rect EdgePlace(const Rect& view, const Rect& text) {
  // For a view from y 200 to 600, a text above it is placed at 200 and one below at 599, still
  // ahead of what starts at 600.
  bool before = text.yMax() <= view.yMin() || text.xMax() <= view.xMin();
  return Rect(view.xMin(), before ? view.yMin() : view.yMax() - 1, 1, 1);
}

// Stable, so items that share a row and x keep the order they came in.
template <class T>
void SortByReading(std::vector<T*>& items) {
  const UIModule& ui = UIModule::Current();
  std::stable_sort(items.begin(), items.end(), [&ui](T* a, T* b) {
    return ScreenQuery::ReadsBefore(ui.VisibleRectOf(a->sceneObject()), ui.VisibleRectOf(b->sceneObject()));
  });
}

}  // namespace

bool ScreenQuery::Reachable(const SceneObject* object) { return Reachable(UIModule::Current(), object); }

// A hit on a child counts, such as a button's own label, but a hit on a parent does not. Hitting
// nothing means out of reach.
bool ScreenQuery::Reachable(const UIModule& ui, const SceneObject* object) {
  Graphic* hit = ui.Raycast(ui.VisibleRectOf(object).center());
  return hit && IsInside(hit->sceneObject(), object);
}

// However faint a backdrop is, what lies behind it is out of reach (the
// heads-up display as much as its menu button); a touch area drawn fully
// transparent hides nothing.
bool ScreenQuery::Covered(size_t element) {
  const UIModule& ui = UIModule::Current();
  const DrawList& frame = ui.frame();
  const Vector2 middle = frame.elements[element].visibleRect().center();
  Graphic* hit = ui.Raycast(middle);
  const int hitId = hit ? hit->sceneObject()->GetInstanceID() : 0;
  // Elements are in drawing order, so only later ones can lie in front; starting at the element
  // itself would let an image cover itself.
  for (size_t j = element + 1; j < frame.elements.size(); ++j) {
    const DrawnElement& e = frame.elements[j];
    if (e.kind != DrawnElement::Kind::Image || !e.visibleRect().Contains(middle)) continue;
    // From alpha 0.35 up an image hides what is behind it whether or not it takes the touch. A
    // fainter one, say 0.2, hides it only if the raycast hit that image's object, and at 0 it
    // never does.
    if (e.color.a >= 0.35f || (e.objectId == hitId && e.color.a > 0)) return true;
  }
  return false;
}

// A little tolerance for labels that sit a few pixels apart on one line.
bool ScreenQuery::ReadsBefore(const Rect& a, const Rect& b) {
  // Rows are fixed bands 12 high, not distances: y 13 and 23 share row 1 and go by x, while 11 and
  // 12 fall in rows 0 and 1.
  float rowA = std::floor(a.y / 12.0f), rowB = std::floor(b.y / 12.0f);
  if (rowA != rowB) return rowA < rowB;
  return a.x < b.x;
}

std::vector<Button*> ScreenQuery::ReachableButtons() {
  std::vector<Button*> out;
  for (Button* b : UIModule::Current().VisibleButtons())
    if (Reachable(b->sceneObject())) out.push_back(b);
  SortByReading(out);
  return out;
}

// The first reachable item of a list brings in the whole list, and the set makes its later items
// add nothing. With items 4 to 6 of ten in reach, item 4 adds all ten and 5 and 6 are skipped.
std::vector<ScreenQuery::Pressable> ScreenQuery::Pressables() {
  std::vector<Pressable> out;
  std::set<ScrollRect*> listed;
  for (Button* b : ReachableButtons()) {
    ScrollRect* list = ListOf(b->sceneObject());
    if (!list) {
      out.push_back({b, nullptr});
    } else if (listed.insert(list).second) {
      for (Button* item : ItemsOf(list)) out.push_back({item, list});
    }
  }
  return out;
}

std::vector<Slider*> ScreenQuery::ReachableSliders() {
  const UIModule& ui = UIModule::Current();
  std::vector<Slider*> out;
  for (Slider* s : World::Current().FindObjectsOfType<Slider>())
    if (s->interactable && !ui.VisibleRectOf(s->sceneObject()).empty() && Reachable(s->sceneObject()))
      out.push_back(s);
  SortByReading(out);
  return out;
}

std::vector<SceneObject*> ScreenQuery::FocusOrder() {
  const UIModule& ui = UIModule::Current();
  std::vector<SceneObject*> order;
  std::vector<Rect> places;  // where each reads; empty for list items out of view
  for (const Pressable& p : Pressables()) {
    order.push_back(p.button->sceneObject());
    places.push_back(ui.VisibleRectOf(p.button->sceneObject()));
  }
  for (Slider* s : ReachableSliders()) {
    const Rect at = ui.VisibleRectOf(s->sceneObject());
    // Finds the first entry in view that reads after the slider, then steps back over entries out
    // of view just before it. With two hidden items, a third at y 300 and a slider at y 100, i
    // stops at 2 and returns to 0, ahead of the list. A slider that reads after everything goes to
    // the end.
    size_t i = 0;
    while (i < order.size() && (places[i].empty() || !ReadsBefore(at, places[i]))) ++i;
    // Not into the middle of a list.
    while (i > 0 && i < order.size() && places[i - 1].empty()) --i;
    // Both vectors grow together, so the next slider is compared with the right places.
    order.insert(order.begin() + long(i), s->sceneObject());
    places.insert(places.begin() + long(i), at);
  }
  return order;
}

// Works in two passes: first the texts drawn in the last frame, noting the lists they belong to,
// then the texts of those lists that are out of view. Both go into one vector that is sorted at
// the end.
std::vector<ScreenQuery::Reading> ScreenQuery::Texts(const std::vector<Pressable>& pressables) {
  const UIModule& ui = UIModule::Current();
  const DrawList& frame = ui.frame();
  auto isButtonLabel = [&](const SceneObject* object) {
    for (const Pressable& p : pressables)
      if (IsInside(object, p.button->sceneObject())) return true;
    return false;
  };
  std::vector<Reading> texts;
  std::vector<ScrollRect*> lists;
  for (size_t i = 0; i < frame.elements.size(); ++i) {
    const DrawnElement& e = frame.elements[i];
    if (e.kind != DrawnElement::Kind::Text || e.visibleRect().empty() || Trim(e.text).empty()) continue;
    auto* object = dynamic_cast<SceneObject*>(Object::FindLive(e.objectId));
    if (Covered(i) || (object && isButtonLabel(object))) continue;
    const Text* text = object ? object->GetComponent<Text>() : nullptr;
    texts.push_back({ReadingOf(e.text, text), e.visibleRect(), text && text->readOnce ? e.objectId : 0});
    // A list is noted only once one of its drawn texts got past the checks above, so a covered
    // list is not read out.
    if (ScrollRect* list = object ? ListOf(object) : nullptr;
        list && std::find(lists.begin(), lists.end(), list) == lists.end())
      lists.push_back(list);
  }
  // The texts of a list's buttons come with its pressables.
  for (ScrollRect* list : lists) {
    RectTransform* viewport = list->viewportRect();
    if (!viewport) continue;
    Rect view = ui.VisibleRectOf(viewport->sceneObject());
    for (Text* t : list->content->sceneObject()->GetComponentsInChildren<Text>()) {
      // Texts with a visible rectangle were dealt with in the first pass and would be doubled
      // here.
      if (!t->enabled() || Trim(t->text).empty() || !ui.VisibleRectOf(t->sceneObject()).empty()) continue;
      if (t->sceneObject()->GetComponentInParent<Button>()) continue;
      auto* rt = t->sceneObject()->GetComponent<RectTransform>();
      texts.push_back({ReadingOf(t->text, t), EdgePlace(view, rt ? rt->worldRect() : Rect())});
    }
  }
  // Must be stable: a list's texts beyond the same edge share one point, and only their insertion
  // order keeps them in the list's order.
  std::stable_sort(texts.begin(), texts.end(), [](auto& a, auto& b) { return ReadsBefore(a.at, b.at); });
  return texts;
}

std::string ScreenQuery::LabelOf(Button* button) {
  Text* label = LabelTextOf(button);
  return label ? OneLine(label->text) : button->sceneObject()->name();
}

std::string ScreenQuery::ExtrasOf(Button* button) {
  const Text* label = LabelTextOf(button);
  std::string out;
  // Each part starts with a blank, so the result can be put straight after the label.
  button->sceneObject()->ForEachInTree(
      [&](SceneObject* o) {
        for (Text* text : o->GetComponents<Text>())
          if (text != label && text->enabled() && !Trim(text->text).empty()) out += " (" + OneLine(text->text) + ")";
        for (UIImage* image : o->GetComponents<UIImage>())
          if (image->enabled() && !image->altText.empty()) out += " (" + image->altText + ")";
      },
      /*activeOnly=*/true);
  return out;
}

std::string ScreenQuery::NameOf(Slider* slider) {
  // A name that is just "Slider" is kept and becomes "slider", so the result is not emptied.
  std::string name = slider->sceneObject()->name();
  if (name.size() > 6 && name.compare(name.size() - 6, 6, "Slider") == 0) name.resize(name.size() - 6);
  // The cast matters for bytes above 127, as tolower is undefined for negative values other than
  // EOF.
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// The search starts at the parent, so a list is not an item of itself, and the nearest enclosing
// list wins. Objects under a list but outside its content, such as a scroll indicator beside it,
// are passed over.
ScrollRect* ScreenQuery::ListOf(const SceneObject* item) {
  for (const SceneObject* o = item->parent(); o; o = o->parent()) {
    for (ScrollRect* list : o->GetComponents<ScrollRect>()) {
      RectTransform* content = list->content.get();
      if (list->enabled() && content && IsInside(item, content->sceneObject())) return list;
    }
  }
  return nullptr;
}

// The list must have content, which holds for any list that ListOf returns.
std::vector<Button*> ScreenQuery::ItemsOf(ScrollRect* list) {
  std::vector<Button*> items;
  for (Button* b : list->content->sceneObject()->GetComponentsInChildren<Button>())
    if (b->enabled() && b->IsInteractable()) items.push_back(b);
  return items;
}

// Moves by no more than what sticks out: an item from y 580 to 640 in a view from 200 to 600 adds
// 40. SetScrollPosition clamps the result and stops any glide, even when the item was already in
// view.
void ScreenQuery::ScrollIntoView(ScrollRect* list, Button* item) {
  auto* itemRect = item->sceneObject()->GetComponent<RectTransform>();
  RectTransform* viewport = list->viewportRect();
  if (!itemRect || !viewport) return;
  Rect r = itemRect->worldRect(), view = viewport->worldRect();
  Vector2 position = list->scrollPosition();
  if (list->vertical) {
    if (r.yMin() < view.yMin()) position.y -= view.yMin() - r.yMin();
    else if (r.yMax() > view.yMax()) position.y += r.yMax() - view.yMax();
  }
  if (list->horizontal) {
    if (r.xMin() < view.xMin()) position.x -= view.xMin() - r.xMin();
    else if (r.xMax() > view.xMax()) position.x += r.xMax() - view.xMax();
  }
  list->SetScrollPosition(position);
}

}  // namespace engine
