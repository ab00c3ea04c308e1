#pragma once

#include "engine/render/Affine2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Rect.h"

namespace engine {

// What a graphic gets when it adds itself to the frame.
struct UIDrawContext {
  DrawList& list;
  FontAtlas& fonts;
  Rect rect;      // its rectangle in layout space
  Affine2D world; // layout space to screen
  Rect clip;      // on screen
  float alpha = 1;  // product of the enclosing groups' alpha
  int objectId = 0;
};

}  // namespace engine
