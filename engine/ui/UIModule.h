#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Event.h"
#include "engine/render/Affine2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Rect.h"
#include "engine/render/Viewport.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIInputRecord.h"

namespace engine {

class Button;
class ContentSizeFitter;
class RectTransform;
class ScrollRect;
class Graphic;
class KeyboardFocus;
class PointerRouter;
class SceneObject;

// The UI's frame steps: pointer input routed to elements and keys to the
// keyboard focus and the back key (OnInput), the
// layout of every rectangle (OnLayout) and the frame's draw list (OnDraw).
// Roots, and children of each object, are visited in sibling order, stably
// sorted by their object's layer, so panels draw in layer order and
// within a panel in sibling order; the pointer hits the last-drawn raycast
// target under it.
//
// An unchanged UI is not laid out or drawn again: the last layout and draw
// list stand while the world's tree is the same (World::treeRevision) and
// every value the layout and drawing read, recorded after the last layout
// (UIInputRecord), is the same too. A layout is trusted once it has
// settled, i.e. once laying out again from what it left changed nothing.
class UIModule : public EngineModule {
 public:
  explicit UIModule(const ModuleContext& context);
  ~UIModule() override;

  // The running engine's UI; NoEngineError when no engine runs.
  static UIModule& Current();

  void OnInput(const InputEvent& event) override;
  void OnLayout() override;
  void OnDraw() override;

  // Where the reference area is on the window (set by the engine that shows
  // it): what covers the window is laid out over all of it, and a press
  // becomes a drag after the window's touch slop.
  void SetViewport(const engine::Viewport& view);
  const engine::Viewport& viewport() const { return view_; }

  // The frame built by the last OnDraw (valid until the next one).
  const DrawList& frame() const { return frame_; }
  // Made on first use, so engines that draw no text never load a font.
  FontAtlas& fonts();
  // Output pixels per reference unit in the window (a browser canvas's
  // backing pixels): texts bake their glyphs at that size. 1 without a
  // window, so the golden screens keep the reference size.
  float glyphScale() const { return view_.scale; }

  // State of the last frame, for routing, tests and automation.
  // The topmost raycast target under a point (nullptr: none).
  Graphic* Raycast(Vector2 point) const;
  // Drawing position of an object in the last frame (-1: not visited,
  // i.e. inactive or under something inactive).
  int DrawOrderOf(const SceneObject* object) const;
  // The part of an object's rectangle on screen inside its clip, from the
  // last layout; empty when it was not laid out or is clipped away.
  Rect VisibleRectOf(const SceneObject* object) const;
  // Buttons laid out last frame that are interactable and at least partly
  // visible, topmost (last drawn) first.
  std::vector<Button*> VisibleButtons() const;

  SceneObject* selected() const;
  SceneObject* pressed() const;
  SceneObject* hovered() const;
  // Moves the selection (deselect, then select events).
  void SetSelected(SceneObject* object);

  // Keyboard play: the focused control and its ring (KeyboardFocus).
  KeyboardFocus& focus() { return *focus_; }

  // The back key (Escape): clicks the topmost reachable button whose role is
  // Back, else the topmost whose role is Close. False when there is none.
  bool PressBackButton();
  // A screen with nothing to go back to that still answers the back key
  // when no button does (the office of a running game: the pause menu).
  // `answers` says whether it would now; `act` is run when it does.
  struct BackAnswer {
    std::function<bool()> answers;
    std::function<void()> act;
  };
  [[nodiscard]] Subscription AnswerBack(BackAnswer answer);
  // Whether the back key would do anything now. Nothing answers it on the
  // first screen (the title): there a platform leaves the back gesture to
  // itself (a browser goes back out of the site).
  bool BackActs() const;
  // Every pointer press, where it lands, before it is routed to an element:
  // for whatever must hear any tap without taking it (a coach mark that any
  // tap dismisses). The press goes on to its element as usual.
  Event<Vector2> onPointerDown;

  // Lays out and draws now, outside the frame (tests reading rectangles);
  // like a frame's steps, only when something changed.
  void Refresh();
  // How many times the UI was laid out since it was made.
  uint64_t layoutPasses() const { return layoutPasses_; }

 private:
  struct Frame;
  struct Visit;
  struct Viewport {
    int id;
    ScrollRect* scroll;
  };
  // A part of the last layout that a scroll view moves on screen without a
  // new layout: its content, or its indicator.
  struct Shifted {
    int space;  // in spaces_
    Rect outerClip;  // what clips it from outside, which does not move
    std::shared_ptr<Vector2> shift;  // on screen since the layout; shared with its rectangles
  };
  // A direct child of a scroll view's content: its visits, and where they
  // reach along the scroll's axis (on screen, as laid out).
  struct Item {
    uint32_t begin, end;
    float lo, hi;
    float reachLo, reachHi;  // the least lo from here on, the greatest hi up to here
  };
  // A scroll view placed by the last layout. A fast one's moves are shifts
  // of what was laid out, and only the items that may be on screen are
  // drawn and hit; any other's move is laid out again.
  struct Space {
    ScrollRect* scroll;
    Vector2 laidPosition;  // where the layout placed the view
    Vector2 shownPosition;  // where the last frame shows it
    bool fast = true;
    int content = -1, indicator = -1;  // in shifted_
    Vector2 contentScale, indicatorScale;  // screen pixels per layout pixel
    float indicatorLaidTop = 0;
    bool alongY = true;
    uint32_t contentBegin = 0, contentEnd = 0;
    std::vector<Item> items;
    uint32_t first = 0, last = 0;  // the items that may be on screen
  };
  struct Pending {
    int objectId;
    int space;
    bool indicator;
  };
  struct Range {
    uint32_t begin, end;
  };
  enum class Shifts { Same, Moved, NeedLayout };
  void Layout();
  // After a layout: the items' reach and what is drawn; true when a view
  // is to be placed otherwise by the next layout.
  bool FinishSpaces();
  static Vector2 ContentShift(const Space& space);
  static Vector2 IndicatorShift(const Space& space);
  // Follows the scroll views' positions without a layout when they can.
  Shifts UpdateShifts();
  void ChooseItems(Space& space);
  void BuildRanges();
  // A visit as the last frame shows it.
  Affine2D ShownWorld(const Visit& v) const;
  Rect ShownClip(const Visit& v) const;
  Rect ShownRect(const Visit& v) const;
  void ClearDrawn();
  void LayoutTree(SceneObject* object, const Frame& parent, bool root);
  // Records what the layout and drawing read from the objects of the last
  // layout; true when anything differs from the recording before.
  bool RecordInputs();
  void ApplyScroll(ScrollRect& scroll, const Rect& viewportRect);
  static void ApplyFitter(RectTransform& rect, ContentSizeFitter& fitter, const Rect& parentRect);
  const Visit* FindVisit(const SceneObject* object) const;
  Button* BackButton() const;

  ModuleContext engine_;
  std::unique_ptr<FontAtlas> fonts_;
  std::unique_ptr<PointerRouter> router_;
  std::unique_ptr<KeyboardFocus> focus_;
  DrawList frame_;
  std::vector<Visit> visits_;  // the last layout, in drawing order
  // Where each object of the last layout is in visits_, so that asking
  // where one thing is costs the same however long the screen's lists are.
  mutable std::unordered_map<const SceneObject*, uint32_t> visitIndex_;
  std::vector<Viewport> viewports_;
  std::vector<Space> spaces_;
  std::vector<Shifted> shifted_;
  std::vector<Pending> pending_;
  // The visits that may be on screen, in drawing order: all but the items
  // of fast scroll views that lie outside their viewports.
  std::vector<Range> ranges_;
  std::vector<Space*> fastScratch_;
  std::vector<std::vector<SceneObject*>> childScratch_;
  std::vector<SceneObject*> rootScratch_;
  size_t depth_ = 0;

  engine::Viewport view_ = engine::Viewport::Fit(DrawList::kReferenceWidth, DrawList::kReferenceHeight);
  UIInputRecord record_;
  uint64_t treeRevision_ = ~uint64_t(0);  // the world's, at the last layout
  bool settled_ = false;
  bool replacedViews_ = false;
  bool drawPending_ = false;
  uint64_t layoutPasses_ = 0;
  // Shared with the subscriptions, which may outlive the module.
  struct BackAnswers {
    uint64_t lastId = 0;
    std::vector<std::pair<uint64_t, BackAnswer>> list;
  };
  std::shared_ptr<BackAnswers> backAnswers_ = std::make_shared<BackAnswers>();
};

}  // namespace engine
