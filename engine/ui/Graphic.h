#pragma once

#include <optional>

#include "engine/core/Color.h"
#include "engine/render/Rect.h"
#include "engine/scene/Component.h"
#include "engine/ui/UIDrawContext.h"

namespace engine {

class UIInputRecord;

// Something the UI draws in its object's rectangle (UIImage, Text). A
// graphic that is a raycast target is what the pointer hits.
class Graphic : public Component {
  ENGINE_TYPE(Graphic, "engine.Graphic")

  Color color = Color::White();
  bool raycastTarget = true;

  void DeclareFields(FieldVisitor& v) override;
  // What its drawing reads, for the UI to see a change; a graphic that
  // reads more in Populate records that too, after its base.
  virtual void RecordInputs(UIInputRecord& record) const;

  // A colour shown instead of color while a button is pressed or disabled;
  // never from data.
  std::optional<Color> stateColor;
  Color displayColor() const { return stateColor ? *stateColor : color; }

  // Adds the graphic's geometry and its inspection record to the frame.
  virtual void Populate(UIDrawContext& context) = 0;

  // Where it was drawn last frame, on screen (before clipping); empty when
  // it was not drawn.
  const Rect& drawnRect() const { return drawnRect_; }
  const Rect& drawnClip() const { return drawnClip_; }
  void SetDrawn(const Rect& rect, const Rect& clip) {
    drawnRect_ = rect;
    drawnClip_ = clip;
  }

 private:
  Rect drawnRect_;
  Rect drawnClip_;
};

}  // namespace engine
