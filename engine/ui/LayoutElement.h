#pragma once

#include "engine/scene/Component.h"

namespace engine {

class UIInputRecord;

// How a child takes part in its parent's layout group ("engine.LayoutElement").
// Negative values are unset: the child's own size (or its text, or its own
// group) decides. ignoreLayout leaves the child where its rectangle puts it.
// A minimum keeps a card at least its picture's size while its texts are
// short, and lets it grow with them when they are not.
class LayoutElement : public Component {
  ENGINE_TYPE(LayoutElement, "engine.LayoutElement")

  bool ignoreLayout = false;
  float preferredWidth = -1;
  float preferredHeight = -1;
  float flexibleWidth = -1;
  float flexibleHeight = -1;
  float minWidth = -1;
  float minHeight = -1;

  void DeclareFields(FieldVisitor& v) override;
  // What the layout reads, for the UI to see a change.
  void RecordInputs(UIInputRecord& record) const;
};

}  // namespace engine
