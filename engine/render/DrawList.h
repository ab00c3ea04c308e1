#pragma once

// What one frame shows, backend-neutral: textured, coloured triangles
// (usually quads) grouped into commands that share a texture and a clip
// rectangle, in drawing order. Solid colours sample a white texel of the
// font atlas, so most of the UI is one texture.
//
// A window (engine/platform/Window.h) only has to:
//   - find each command's texture through the engine's TextureCache (an
//     engine::Image, RGBA8, straight alpha, uploaded again when its
//     revision() changes);
//   - map reference coordinates (referenceSize, origin top left) and clips
//     through the Viewport it is given, and draw indices
//     [firstIndex, firstIndex + indexCount) of the shared vertex buffer with
//     straight-alpha "over" blending;
//   - present.
// Besides the geometry the list keeps one record per drawn element (image or
// text) so tests and automation can ask what is visible, where and with
// which text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Rect.h"
#include "engine/render/Viewport.h"

namespace engine {

class Image;

struct DrawVertex {
  float x = 0, y = 0;  // reference coordinates
  float u = 0, v = 0;  // normalised texture coordinates
  uint32_t color = 0xFFFFFFFF;  // RGBA8, r in the lowest byte (as SDL_Color in memory)
};

struct DrawCommand {
  Image* texture = nullptr;
  Rect clip;  // reference coordinates; nothing outside it is drawn
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

// One visible element of the frame, for inspection.
struct DrawnElement {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  int objectId = 0;   // the scene object it belongs to
  Rect rect;          // where it is on screen, before clipping
  Rect clip;          // the clip rectangle it was drawn with
  Color color;        // final colour (tint and group alpha applied)
  std::string text;   // the text as written, for text elements
  const void* sprite = nullptr;  // the engine::Sprite drawn, if any
  bool raycastTarget = false;
  // The vertices it added (a text's glyph quads), so a check can tell its
  // own pixels from what lies behind them.
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;

  Rect visibleRect() const { return rect.Intersect(clip); }
};

class DrawList {
 public:
  static constexpr float kReferenceWidth = 720;
  static constexpr float kReferenceHeight = 1280;
  // The frame's reference area: 720 wide, taller on a taller window
  // (Viewport::referenceHeight).
  Vector2 referenceSize{kReferenceWidth, kReferenceHeight};

  std::vector<DrawVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<DrawCommand> commands;
  std::vector<DrawnElement> elements;

  // Keeps the capacity, so a steady frame allocates nothing.
  void Clear();

  // Pure geometry. Corners in order top-left, top-right, bottom-right,
  // bottom-left (any convex quad works); uv the same order.
  void AddQuad(Image* texture, const Rect& clip, const Vector2 (&pos)[4], const Vector2 (&uv)[4],
               const uint32_t (&colors)[4]);
  void AddQuad(Image* texture, const Rect& clip, const Rect& rect, Vector2 uv0, Vector2 uv1, uint32_t color);
  void AddTriangle(Image* texture, const Rect& clip, const DrawVertex& a, const DrawVertex& b, const DrawVertex& c);

  // A hash of what reaches the screen (geometry, clips, textures by
  // identity and revision; not the inspection records): equal for two
  // frames that look the same, so the engine can skip drawing the second.
  uint64_t Fingerprint() const;

  static uint32_t PackColor(const Color& c);
  static Color UnpackColor(uint32_t packed);

  // Inspection helpers over elements.
  // Text elements in drawing order.
  std::vector<const DrawnElement*> Texts() const;
  // The first text element whose text equals / contains the given text.
  const DrawnElement* FindText(std::string_view exact) const;
  const DrawnElement* FindTextContaining(std::string_view part) const;

 private:
  DrawCommand& CommandFor(Image* texture, const Rect& clip);
};

// The commands a window draws for this view, in order, each with its clip
// in whole output pixels (Viewport::ClipOf): those with nothing to draw, or
// clipped away entirely, left out. Every window presents through this.
template <class Draw>
void ForEachShownCommand(const DrawList& list, const Viewport& view, Draw draw) {
  for (const DrawCommand& c : list.commands) {
    const PixelRect clip = view.ClipOf(c.clip);
    if (c.indexCount > 0 && !clip.empty()) draw(c, clip);
  }
}

}  // namespace engine
