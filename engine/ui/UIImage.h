#pragma once

#include <string>

#include "engine/assets/SpriteField.h"
#include "engine/core/Enum.h"
#include "engine/ui/Graphic.h"

namespace engine {

class UIInputRecord;

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// An image element ("engine.Image"): a sprite, or a plain colour when there
// is none, tinted by color. Options:
//   cornerRadius     rounded corners (reference pixels; clamped to half the shorter side)
//   borderWidth/Color the outer band of that width in borderColor, the fill
//                    inset inside it (so give a bordered image an opaque fill)
//   gradientColor    when its alpha is above 0, a vertical gradient from
//                    color (top) to gradientColor (bottom), for plain fills
//   fillMethod       None, Horizontal, Vertical or Radial360; fillAmount 0..1
//                    (kept in range) shows that part, from fillOrigin
//                    (Horizontal 0 left / 1 right; Vertical 0 top / 1 bottom;
//                    Radial360 0 top, 1 right, 2 bottom, 3 left), clockwise
//                    unless fillClockwise is false
//   preserveAspect   fits the sprite's picture inside the rectangle, centred
//   sliceTop/Bottom  rows of the sprite's picture at its top and bottom that
//                    keep their height (sliceScale reference units a row, or
//                    the picture's horizontal scale when 0) while the rows
//                    between stretch: a device's frame that grows taller on
//                    a tall screen without its corners and keyboard
//                    stretching
//   altText          what the picture says, in words, for the text mode
//                    (a meter's "patience 2 of 6"); usually set from code
// A sprite that is a piece of a layered picture (offset and canvas set) is
// placed on its canvas, so layers of one portrait line up in one rectangle.
class UIImage : public Graphic {
  ENGINE_TYPE(UIImage, "engine.Image")

  const Sprite* sprite = nullptr;
  float cornerRadius = 0;
  float borderWidth = 0;
  Color borderColor = Color::Clear();
  Color gradientColor = Color::Clear();
  FillMethod fillMethod = FillMethod::None;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float sliceTop = 0, sliceBottom = 0, sliceScale = 0;
  std::string altText;

  void DeclareFields(FieldVisitor& v) override;
  void RecordInputs(UIInputRecord& record) const override;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  void Populate(UIDrawContext& context) override;

 private:
  float fillAmount_ = 1;
};

}  // namespace engine

ENGINE_ENUM(engine::FillMethod, false, None, Horizontal, Vertical, Radial360)
