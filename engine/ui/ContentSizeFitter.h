#pragma once

#include "engine/core/Enum.h"
#include "engine/scene/Component.h"

namespace engine {

class UIInputRecord;

// Sizes its object to what its content prefers ("engine.ContentSizeFitter"),
// e.g. a scroll view's content to its layout group's rows, or a label to its
// text. PreferredSize on an axis sets the size there each layout.
class ContentSizeFitter : public Component {
  ENGINE_TYPE(ContentSizeFitter, "engine.ContentSizeFitter")

  enum class FitMode { Unconstrained, PreferredSize };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void DeclareFields(FieldVisitor& v) override;
  // What the layout reads, for the UI to see a change.
  void RecordInputs(UIInputRecord& record) const;
};

}  // namespace engine

ENGINE_ENUM(engine::ContentSizeFitter::FitMode, false, Unconstrained, PreferredSize)
