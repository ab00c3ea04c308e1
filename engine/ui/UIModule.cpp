#include "engine/ui/UIModule.h"

#include <algorithm>
#include <limits>

#include "engine/assets/Image.h"
#include "engine/core/RunningEngine.h"
#include "engine/render/FrameOutput.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/KeyboardFocus.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenQuery.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIParts.h"

namespace engine {

namespace {
// Before drawing-independent modules; the order among modules only matters
// within a step, and nothing else lays out or draws.
const bool registered = EngineModule::Register(100, [](const ModuleContext& c) { return std::make_unique<UIModule>(c); });

// The rectangle given to roots and enabled canvases, and the outermost clip.
constexpr Rect kScreen{0, 0, DrawList::kReferenceWidth, DrawList::kReferenceHeight};

bool Enabled(const Component* c) { return c && c->enabled(); }
}  // namespace

struct UIModule::Frame {
  Rect rect;        // layout space
  Affine2D world;   // layout space to screen
  Rect clip;        // screen
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  int shifted = -1;  // in shifted_: what a scroll view moves without a layout
  Rect inner;        // the clips inside it (screen, as laid out), when innerClips
  bool innerClips = false;
};

struct UIModule::Visit {
  SceneObject* object;
  // Nothing of an object without UI parts or children reaches the layout
  // or the frame, so nothing of it is recorded.
  bool recorded;
  UIParts parts;
  int id;
  Graphic* graphic;
  int graphicId;
  Button* button;
  int buttonId;
  Rect rect;
  Affine2D world;
  Rect clip;
  float alpha;
  bool blocksRaycasts;
  bool interactable;
  int shifted;
  Rect inner;
  bool innerClips;
};

UIModule::UIModule(const ModuleContext& context)
    : engine_(context), router_(std::make_unique<PointerRouter>([this](Vector2 p) -> SceneObject* {
        Graphic* g = Raycast(p);
        return g ? g->sceneObject() : nullptr;
      })),
      focus_(std::make_unique<KeyboardFocus>([this](Vector2 at) {
        // As a finger would: down and up at once, heard by whatever hears every tap.
        onPointerDown.Invoke(at);
        InputEvent e;
        e.kind = InputEvent::Kind::PointerDown;
        e.position = at;
        router_->Handle(e);
        e.kind = InputEvent::Kind::PointerUp;
        router_->Handle(e);
      })) {}

UIModule::~UIModule() {
  // The published pointer leads into this module's own frame_, so it must be withdrawn before that
  // is freed. It is left alone when another frame has been published since.
  if (FrameOutput::Latest() == &frame_) FrameOutput::Publish(nullptr);
}

UIModule& UIModule::Current() { return RunningEngine::Get(&RunningEngine::Services::ui, "the UI"); }

FontAtlas& UIModule::fonts() {
  if (!fonts_) {
    fonts_ = std::make_unique<FontAtlas>(&engine_.resources);
    for (const std::string& problem : fonts_->problems())
      engine_.reportUnplayable(problem + "; texts cannot be drawn");
  }
  return *fonts_;
}

void UIModule::OnInput(const InputEvent& event) {
  if (event.kind == InputEvent::Kind::Key) {
    if (event.key == InputEvent::KeyCode::Back) {
      if (!PressBackButton()) {
        // A snapshot: an answer may subscribe or end answers.
        const auto answers = backAnswers_->list;
        for (const auto& [id, answer] : answers) {
          if (!answer.answers()) continue;
          answer.act();
          break;
        }
      }
    } else {
      focus_->Handle(event);
    }
    if (focus_->TakeChanged()) drawPending_ = true;
    return;
  }
  if (event.kind == InputEvent::Kind::PointerDown) {
    focus_->PointerPressed();
    if (focus_->TakeChanged()) drawPending_ = true;
    onPointerDown.Invoke(event.position);
  }
  router_->Handle(event);
}

Button* UIModule::BackButton() const {
  // The back key means "back, or close, whatever is in front": a button a
  // finger could reach now whose role is Back, else one whose role is Close;
  // the topmost of each wins.
  Button* close = nullptr;
  for (Button* b : VisibleButtons()) {
    if (b->role == ButtonRole::None) continue;
    if (!ScreenQuery::Reachable(*this, b->sceneObject())) continue;
    if (b->role == ButtonRole::Back) return b;
    if (!close) close = b;
  }
  return close;
}

bool UIModule::PressBackButton() {
  Button* button = BackButton();
  if (button) button->Click();
  return button != nullptr;
}

Subscription UIModule::AnswerBack(BackAnswer answer) {
  const uint64_t id = ++backAnswers_->lastId;
  backAnswers_->list.emplace_back(id, std::move(answer));
  std::weak_ptr<BackAnswers> answers = backAnswers_;
  return Subscription([answers, id] {
    if (auto held = answers.lock()) std::erase_if(held->list, [id](const auto& entry) { return entry.first == id; });
  });
}

bool UIModule::BackActs() const {
  return BackButton() || std::any_of(backAnswers_->list.begin(), backAnswers_->list.end(),
                                     [](const auto& entry) { return entry.second.answers(); });
}

SceneObject* UIModule::selected() const { return router_->selected(); }
SceneObject* UIModule::pressed() const { return router_->pressed(); }
SceneObject* UIModule::hovered() const { return router_->hovered(); }
void UIModule::SetSelected(SceneObject* object) { router_->SetSelected(object); }

void UIModule::SetViewport(const engine::Viewport& view) {
  // Texts bake their glyphs at the size they are shown: drawn again at a new scale.
  if (view.scale != view_.scale) drawPending_ = true;
  view_ = view;
  // The slop follows the window: a phone's magnified reference area and a
  // small desktop window want the same finger's travel.
  router_->SetDragThreshold(view_.TouchSlop());
}

// Layout has to come first: it fills the visits OnDraw paints and sets drawPending_.
void UIModule::Refresh() {
  OnLayout();
  OnDraw();
}

void UIModule::ApplyFitter(RectTransform& rt, ContentSizeFitter& fitter, const Rect& parentRect) {
  using Fit = ContentSizeFitter::FitMode;
  if (fitter.horizontalFit == Fit::Unconstrained && fitter.verticalFit == Fit::Unconstrained) return;
  // The height may depend on the width, as with wrapped text, so a width that is not fitted is
  // passed along as the hint. A width that is itself being fitted gives 0.
  float widthHint = fitter.horizontalFit == Fit::PreferredSize ? 0 : rt.ComputeRect(parentRect).width;
  Vector2 preferred = LayoutUtility::PreferredSize(rt, widthHint);
  // sizeDelta is what comes on top of the span between the anchors. With anchors 0 and 1, a parent
  // 300 wide and a preferred width of 120 it becomes -180; with equal anchors it is simply 120.
  if (fitter.horizontalFit == Fit::PreferredSize)
    rt.sizeDelta.x = preferred.x - (rt.anchorMax.x - rt.anchorMin.x) * parentRect.width;
  if (fitter.verticalFit == Fit::PreferredSize)
    rt.sizeDelta.y = preferred.y - (rt.anchorMax.y - rt.anchorMin.y) * parentRect.height;
}

void UIModule::ApplyScroll(ScrollRect& scroll, const Rect& viewportRect) {
  RectTransform* content = scroll.content.get();
  if (!content) return;
  if (ContentSizeFitter* fitter = content->parts().fitter; Enabled(fitter))
    ApplyFitter(*content, *fitter, viewportRect);
  scroll.ApplyToContent(viewportRect, content->ComputeRect(viewportRect).size());
  // What the view places is found as the layout reaches it.
  Space space;
  space.scroll = &scroll;
  space.laidPosition = scroll.placedPosition();
  space.shownPosition = scroll.scrollPosition();
  space.alongY = scroll.vertical || !scroll.horizontal;
  const int index = int(spaces_.size());
  pending_.push_back({content->sceneObject()->GetInstanceID(), index, false});
  if (RectTransform* bar = scroll.indicator.get()) pending_.push_back({bar->sceneObject()->GetInstanceID(), index, true});
  spaces_.push_back(std::move(space));
}

void UIModule::OnLayout() {
  // The visits are read only while the tree is the one they were made on:
  // after a change they may name objects already freed.
  const uint64_t revision = engine_.world.treeRevision();
  const bool sameTree = revision == treeRevision_;
  const bool changed = !sameTree || RecordInputs();
  if (settled_ && !changed) {
    // A scroll changes no size: what was laid out moves as it is.
    const Shifts shifts = UpdateShifts();
    if (shifts == Shifts::Moved) drawPending_ = true;
    if (shifts != Shifts::NeedLayout) return;
  }
  Layout();
  ++layoutPasses_;
  drawPending_ = true;
  // Settled when the pass changed nothing it reads itself (what it placed,
  // sized and scrolled): the next pass from here would be the same.
  const bool changedByLayout = RecordInputs();
  settled_ = sameTree && !changedByLayout && !replacedViews_ && engine_.world.treeRevision() == revision;
  treeRevision_ = engine_.world.treeRevision();
  // What opened or closed may take or give back the focus.
  focus_->AfterLayout();
  if (focus_->TakeChanged()) settled_ = false;
}

bool UIModule::RecordInputs() {
  record_.Begin();
  // What covers the window follows its shape.
  record_.Add(view_.Window());
  // Texts and plain images take their texture coordinates from the glyph
  // atlas: a new generation moves the glyphs, a taller atlas all of them.
  if (fonts_) {
    record_.Add(uint32_t(fonts_->generation()));
    record_.Add(uint32_t(fonts_->generation() >> 32));
    record_.Add(fonts_->texture()->width());
    record_.Add(fonts_->texture()->height());
  }
  for (const Visit& v : visits_) {
    if (!v.recorded) continue;
    const SceneObject& o = *v.object;
    record_.Add(o.layer);
    record_.Add(o.localPosition);
    record_.Add(o.localScale);
    const UIParts& p = v.parts;
    if (p.rect) p.rect->RecordInputs(record_);
    if (p.graphic) p.graphic->RecordInputs(record_);
    if (p.text && p.text != p.graphic) p.text->RecordInputs(record_);
    if (p.group) p.group->RecordInputs(record_);
    if (p.layout) p.layout->RecordInputs(record_);
    if (p.element) p.element->RecordInputs(record_);
    if (p.fitter) p.fitter->RecordInputs(record_);
    if (p.scroll) p.scroll->RecordInputs(record_);
    if (p.button) p.button->RecordInputs(record_);
  }
  return record_.End();
}

void UIModule::Layout() {
  ClearDrawn();
  visits_.clear();
  visitIndex_.clear();
  viewports_.clear();
  spaces_.clear();
  shifted_.clear();
  pending_.clear();
  depth_ = 0;
  Frame screen;
  screen.rect = kScreen;
  screen.clip = kScreen;
  rootScratch_ = engine_.world.roots();
  std::stable_sort(rootScratch_.begin(), rootScratch_.end(),
                   [](const SceneObject* a, const SceneObject* b) { return a->layer < b->layer; });
  for (size_t i = 0; i < rootScratch_.size(); ++i) LayoutTree(rootScratch_[i], screen, true);
  replacedViews_ = FinishSpaces();
}

void UIModule::ClearDrawn() {
  // What is not drawn again must not say it was: a list's items that
  // scrolled away are not visited at all.
  for (const Range& range : ranges_) {
    for (uint32_t i = range.begin; i < range.end; ++i) {
      const Visit& v = visits_[i];
      if (v.graphic && Object::FindLive(v.graphicId)) v.graphic->SetDrawn({}, {});
    }
  }
  ranges_.clear();
}

bool UIModule::FinishSpaces() {
  bool replaced = false;
  for (Space& s : spaces_) {
    if (s.content < 0) s.fast = false;
    // The next layout places the view as it is moved: a view that cannot
    // be moved by shifts is laid out where it is.
    if (s.scroll->placedByShift() != s.fast) {
      s.scroll->SetPlacedByShift(s.fast);
      replaced = true;
    }
    if (!s.fast) {
      s.items.clear();
      continue;
    }
    for (Item& item : s.items) {
      item.lo = std::numeric_limits<float>::infinity();
      item.hi = -item.lo;
      for (uint32_t i = item.begin; i < item.end; ++i) {
        const Rect r = visits_[i].world.Apply(visits_[i].rect);
        item.lo = std::min(item.lo, s.alongY ? r.y : r.x);
        item.hi = std::max(item.hi, s.alongY ? r.yMax() : r.xMax());
      }
    }
    // Laid out in any order, the items still fall in one run of those that
    // may reach the viewport, found by halving.
    float reach = -std::numeric_limits<float>::infinity();
    for (Item& item : s.items) item.reachHi = reach = std::max(reach, item.hi);
    reach = std::numeric_limits<float>::infinity();
    for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) it->reachLo = reach = std::min(reach, it->lo);
    ChooseItems(s);
  }
  BuildRanges();
  return replaced;
}

void UIModule::ChooseItems(Space& s) {
  const Shifted& content = shifted_[size_t(s.content)];
  const Vector2 d = *content.shift;
  const Rect& clip = content.outerClip;
  // A pixel to spare, for the rounding of a shift against a layout; each
  // visit is still tested as it is drawn.
  constexpr float kSpare = 1;
  const float lo = (s.alongY ? clip.y - d.y : clip.x - d.x) - kSpare;
  const float hi = (s.alongY ? clip.yMax() - d.y : clip.xMax() - d.x) + kSpare;
  auto first = std::partition_point(s.items.begin(), s.items.end(), [&](const Item& i) { return !(i.reachHi > lo); });
  auto last = std::partition_point(s.items.begin(), s.items.end(), [&](const Item& i) { return i.reachLo < hi; });
  s.first = uint32_t(first - s.items.begin());
  s.last = std::max(s.first, uint32_t(last - s.items.begin()));
}

void UIModule::BuildRanges() {
  ranges_.clear();
  fastScratch_.clear();
  for (Space& s : spaces_)
    if (s.fast) fastScratch_.push_back(&s);
  std::sort(fastScratch_.begin(), fastScratch_.end(),
            [](const Space* a, const Space* b) { return a->contentBegin < b->contentBegin; });
  uint32_t cursor = 0;
  auto add = [this](uint32_t begin, uint32_t end) {
    if (begin < end) ranges_.push_back({begin, end});
  };
  for (const Space* s : fastScratch_) {
    add(cursor, s->contentBegin + 1);
    if (s->first < s->last) add(s->items[s->first].begin, s->items[s->last - 1].end);
    cursor = s->contentEnd;
  }
  add(cursor, uint32_t(visits_.size()));
}

UIModule::Shifts UIModule::UpdateShifts() {
  bool moved = false;
  for (Space& s : spaces_) {
    const Vector2 position = s.scroll->scrollPosition();
    if (position.x == s.shownPosition.x && position.y == s.shownPosition.y) continue;
    if (!s.fast) return Shifts::NeedLayout;
    s.shownPosition = position;
    *shifted_[size_t(s.content)].shift = ContentShift(s);
    if (s.indicator >= 0) *shifted_[size_t(s.indicator)].shift = IndicatorShift(s);
    const uint32_t first = s.first, last = s.last;
    ChooseItems(s);
    // The items that left the view were drawn last and are not now.
    for (uint32_t item = first; item < last; ++item) {
      if (item >= s.first && item < s.last) continue;
      for (uint32_t i = s.items[item].begin; i < s.items[item].end; ++i) {
        const Visit& v = visits_[i];
        if (v.graphic && Object::FindLive(v.graphicId)) v.graphic->SetDrawn({}, {});
      }
    }
    moved = true;
  }
  if (!moved) return Shifts::Same;
  BuildRanges();
  return Shifts::Moved;
}

Vector2 UIModule::ContentShift(const Space& s) {
  // The content moves by the opposite of the view's move.
  const Vector2 d{s.scroll->horizontal ? s.laidPosition.x - s.shownPosition.x : 0.0f,
                  s.scroll->vertical ? s.laidPosition.y - s.shownPosition.y : 0.0f};
  return {d.x * s.contentScale.x, d.y * s.contentScale.y};
}

Vector2 UIModule::IndicatorShift(const Space& s) {
  const float top = s.scroll->IndicatorTopAt(s.shownPosition) - s.scroll->IndicatorTopAt(s.laidPosition);
  return {0, top * s.indicatorScale.y};
}

Affine2D UIModule::ShownWorld(const Visit& v) const {
  if (v.shifted < 0) return v.world;
  return {v.world.scale, v.world.offset + *shifted_[size_t(v.shifted)].shift};
}

Rect UIModule::ShownClip(const Visit& v) const {
  if (v.shifted < 0) return v.clip;
  const Shifted& s = shifted_[size_t(v.shifted)];
  const Vector2 d = *s.shift;
  if (d.x == 0 && d.y == 0) return v.clip;
  if (!v.innerClips) return s.outerClip;
  return s.outerClip.Intersect({v.inner.x + d.x, v.inner.y + d.y, v.inner.width, v.inner.height});
}

Rect UIModule::ShownRect(const Visit& v) const { return ShownWorld(v).Apply(v.rect); }

void UIModule::LayoutTree(SceneObject* object, const Frame& parent, bool root) {
  if (object->IsDestroyed() || !object->activeSelf()) return;
  RectTransform* rt = LayoutUtility::FindRect(*object);
  UIParts local;
  const UIParts* parts = &local;
  if (rt) parts = &rt->parts();
  else local.Gather(*object);

  Frame f = parent;
  Rect r;
  if (root || Enabled(parts->canvas)) {
    r = kScreen;
  } else if (rt) {
    if (Enabled(parts->fitter)) ApplyFitter(*rt, *parts->fitter, parent.rect);
    r = rt->ComputeRect(parent.rect);
  } else {
    r = parent.rect;
  }
  if (rt && rt->coversWindow) {
    const Rect window = view_.Window();
    const Vector2 min = parent.world.Inverse(window.min()), max = parent.world.Inverse(window.max());
    r = {min.x, min.y, max.x - min.x, max.y - min.y};
    f.clip = window;
  }
  // localPosition moves the element, localScale scales it about its pivot.
  Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
  Vector2 pv{r.x + r.width * pivot.x, r.y + r.height * pivot.y};
  const Vector3& lp = object->localPosition;
  const Vector3& ls = object->localScale;
  Affine2D local2d{{ls.x, ls.y}, {pv.x - pv.x * ls.x + lp.x, pv.y - pv.y * ls.y + lp.y}};
  f.world = parent.world * local2d;
  f.rect = r;
  if (rt) rt->SetLayoutResult(parent.rect, r, f.world);

  int id = object->GetInstanceID();
  // A scroll view's content (or indicator) reached: it and all below it
  // move with the view, by a shift and no new layout, unless it lies in
  // what another view moves.
  int startedSpace = -1, matched = -1;
  for (size_t i = 0; i < pending_.size(); ++i) {
    const Pending p = pending_[i];
    if (p.objectId != id) continue;
    Space& s = spaces_[size_t(p.space)];
    if (matched >= 0 || f.shifted >= 0) {
      s.fast = false;
      spaces_[size_t(matched >= 0 ? matched : shifted_[size_t(f.shifted)].space)].fast = false;
      continue;
    }
    matched = p.space;
    shifted_.push_back({p.space, parent.clip, std::make_shared<Vector2>()});
    f.shifted = int(shifted_.size()) - 1;
    f.innerClips = false;
    if (p.indicator) {
      s.indicator = f.shifted;
      s.indicatorScale = parent.world.scale;
      *shifted_.back().shift = IndicatorShift(s);
    } else {
      s.content = f.shifted;
      s.contentScale = parent.world.scale;
      *shifted_.back().shift = ContentShift(s);
      s.contentBegin = uint32_t(visits_.size());
      startedSpace = p.space;
    }
  }
  if (f.shifted >= 0 && ((rt && rt->coversWindow) || Enabled(parts->scroll)))
    spaces_[size_t(shifted_[size_t(f.shifted)].space)].fast = false;
  if (rt) rt->SetLayoutShift(f.shifted >= 0 ? shifted_[size_t(f.shifted)].shift : nullptr);

  if (CanvasGroup* g = parts->group; Enabled(g)) {
    if (g->ignoreParentGroups) {
      f.alpha = g->alpha;
      f.interactable = g->interactable;
      f.blocksRaycasts = g->blocksRaycasts;
    } else {
      f.alpha *= g->alpha;
      f.interactable = f.interactable && g->interactable;
      f.blocksRaycasts = f.blocksRaycasts && g->blocksRaycasts;
    }
  }

  bool clips = Enabled(parts->mask);
  // A scroll view's viewport clips and places the content before the
  // content itself is laid out.
  if (ScrollRect* scroll = parts->scroll; Enabled(scroll)) {
    RectTransform* vp = scroll->viewportRect();
    if (!vp || vp == rt) {
      clips = true;
      ApplyScroll(*scroll, r);
    } else {
      viewports_.push_back({vp->sceneObject()->GetInstanceID(), scroll});
    }
  }
  for (size_t i = 0; i < viewports_.size(); ++i) {
    if (viewports_[i].id != id) continue;
    clips = true;
    ApplyScroll(*viewports_[i].scroll, r);
  }
  if (clips) {
    const Rect mine = f.world.Apply(r);
    f.clip = f.clip.Intersect(mine);
    if (f.shifted >= 0) {
      f.inner = f.innerClips ? f.inner.Intersect(mine) : mine;
      f.innerClips = true;
    }
  }

  if (LayoutGroup* layout = parts->layout; Enabled(layout)) layout->ArrangeChildren(r);
  Button* button = parts->button;
  if (button) button->RefreshStateColor(f.interactable && button->interactable);

  Graphic* graphic = Enabled(parts->graphic) ? parts->graphic : nullptr;
  int n = object->childCount();
  visits_.push_back({object, n > 0 || !parts->none(), *parts, id, graphic, graphic ? graphic->GetInstanceID() : 0,
                     button, button ? button->GetInstanceID() : 0, r, f.world, f.clip, f.alpha, f.blocksRaycasts,
                     f.interactable, f.shifted, f.inner, f.innerClips});
  // Each child of a view's content is an item, drawn only when on screen.
  auto layoutChild = [&](SceneObject* child) {
    const uint32_t begin = uint32_t(visits_.size());
    LayoutTree(child, f, false);
    if (startedSpace >= 0 && visits_.size() > begin)
      spaces_[size_t(startedSpace)].items.push_back({begin, uint32_t(visits_.size()), 0, 0, 0, 0});
  };
  struct EndSpace {
    UIModule* ui;
    int space;
    ~EndSpace() {
      if (space >= 0) ui->spaces_[size_t(space)].contentEnd = uint32_t(ui->visits_.size());
    }
  } endSpace{this, startedSpace};

  if (n == 0) return;
  bool sameLayer = true;
  int firstLayer = object->GetChild(0)->layer;
  for (int i = 1; i < n && sameLayer; ++i) sameLayer = object->GetChild(i)->layer == firstLayer;
  ++depth_;
  if (sameLayer) {
    for (int i = 0; i < n; ++i) layoutChild(object->GetChild(i));
  } else {
    if (childScratch_.size() < depth_ + 1) childScratch_.resize(depth_ + 1);
    auto& sorted = childScratch_[depth_];
    sorted.clear();
    for (int i = 0; i < n; ++i) sorted.push_back(object->GetChild(i));
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SceneObject* a, const SceneObject* b) { return a->layer < b->layer; });
    // Index loop: a deeper level may grow childScratch_, moving this vector.
    for (size_t i = 0; i < childScratch_[depth_].size(); ++i) layoutChild(childScratch_[depth_][i]);
  }
  --depth_;
}

void UIModule::OnDraw() {
  // The focus may have moved between frames (a screen reader moved it).
  if (focus_->TakeChanged()) drawPending_ = true;
  // Without a new layout the last frame stands.
  if (!drawPending_) {
    FrameOutput::Publish(&frame_);
    return;
  }
  drawPending_ = false;
  frame_.Clear();
  for (const Range& range : ranges_) {
    for (uint32_t i = range.begin; i < range.end; ++i) {
      const Visit& v = visits_[i];
      Graphic* g = v.graphic;
      if (!g || !Object::FindLive(v.graphicId) || !g->enabled()) continue;
      const Affine2D world = ShownWorld(v);
      const Rect clip = ShownClip(v);
      Rect screen = world.Apply(v.rect);
      if (!screen.Overlaps(clip)) {
        g->SetDrawn({}, {});
        continue;
      }
      g->SetDrawn(screen, clip);
      UIDrawContext ctx{frame_, fonts(), v.rect, world, clip, v.alpha, v.id};
      g->Populate(ctx);
    }
  }
  // The ring is geometry only, no element: it covers nothing a query asks about.
  focus_->Draw(frame_, fonts());
  FrameOutput::Publish(&frame_);
}

Graphic* UIModule::Raycast(Vector2 point) const {
  for (auto range = ranges_.rbegin(); range != ranges_.rend(); ++range) {
    for (uint32_t i = range->end; i-- > range->begin;) {
      const Visit& v = visits_[i];
      if (!v.graphic || !v.blocksRaycasts || !Object::FindLive(v.graphicId)) continue;
      Graphic* g = v.graphic;
      if (!g->raycastTarget || !g->enabled() || !g->sceneObject()->activeInHierarchy()) continue;
      if (ShownRect(v).Intersect(ShownClip(v)).Contains(point)) return g;
    }
  }
  return nullptr;
}

const UIModule::Visit* UIModule::FindVisit(const SceneObject* object) const {
  if (!object) return nullptr;
  // Made at the first question after a layout: most frames ask none.
  if (visitIndex_.empty() && !visits_.empty()) {
    visitIndex_.reserve(visits_.size());
    for (size_t i = 0; i < visits_.size(); ++i) visitIndex_.emplace(visits_[i].object, uint32_t(i));
  }
  const auto found = visitIndex_.find(object);
  if (found == visitIndex_.end()) return nullptr;
  const Visit& v = visits_[found->second];
  return Object::FindLive(v.id) ? &v : nullptr;
}

int UIModule::DrawOrderOf(const SceneObject* object) const {
  const Visit* v = FindVisit(object);
  // The position in visits_, which counts objects without a graphic too, so the numbers tell order
  // and may have gaps between drawn elements.
  return v ? int(v - visits_.data()) : -1;
}

Rect UIModule::VisibleRectOf(const SceneObject* object) const {
  const Visit* v = FindVisit(object);
  if (!v) return {};
  return ShownRect(*v).Intersect(ShownClip(*v));
}

std::vector<Button*> UIModule::VisibleButtons() const {
  std::vector<Button*> out;
  for (auto range = ranges_.rbegin(); range != ranges_.rend(); ++range) {
    for (uint32_t i = range->end; i-- > range->begin;) {
      const Visit& v = visits_[i];
      // Only what is still alive is read: the visits may be a frame old.
      if (!v.button || !Object::FindLive(v.id) || !Object::FindLive(v.buttonId)) continue;
      Button* b = v.button;
      if (!b->isActiveAndEnabled() || !b->IsInteractable()) continue;
      if (!v.object->activeInHierarchy()) continue;
      if (ShownRect(v).Intersect(ShownClip(v)).empty()) continue;
      out.push_back(b);
    }
  }
  return out;
}

}  // namespace engine
