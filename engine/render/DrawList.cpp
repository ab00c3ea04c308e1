/*
 * Collects a frame's triangles as shared vertex and index arrays, cut into commands that each
 * cover one run of indices with a single texture and clip. The Add methods go through CommandFor,
 * which extends the last command or opens a new one, and then append their geometry. Fingerprint
 * condenses the result so that a backend can skip an unchanged frame. The list of elements stands
 * beside the geometry and serves the text searches.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/Image.h"

namespace engine {

// The four go together, since commands index into indices and those into vertices. Clearing keeps
// the vectors' capacity for the next filling.
void DrawList::Clear() {
  vertices.clear();
  indices.clear();
  commands.clear();
  elements.clear();
}

uint64_t DrawList::Fingerprint() const {
  // FNV-style, eight bytes a step: this runs over every vertex of every
  // frame, and a byte at a time it was a fifth of an unchanged frame's cost.
  uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](const void* data, size_t size) {
    auto* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; p += 8, size -= 8) {
      uint64_t word;
      // Copied because the data need not be aligned for a 64-bit read.
      std::memcpy(&word, p, sizeof(word));
      h = (h ^ word) * 1099511628211ULL;
      // Multiplication carries changes only towards the higher bits; this folds them back into the
      // lower half. A lone 20-byte vertex takes two such steps and four single bytes.
      h ^= h >> 32;
    }
    for (; size > 0; ++p, --size) h = (h ^ *p) * 1099511628211ULL;
  };
  mix(vertices.data(), vertices.size() * sizeof(DrawVertex));
  mix(indices.data(), indices.size() * sizeof(uint32_t));
  for (auto& c : commands) {
    mix(&c.texture, sizeof(c.texture));
    // The pointer alone would miss new pixels in the same picture, so its revision is hashed too.
    uint64_t revision = c.texture ? c.texture->revision() : 0;
    mix(&revision, sizeof(revision));
    mix(&c.clip, sizeof(c.clip));
    mix(&c.firstIndex, sizeof(c.firstIndex));
    mix(&c.indexCount, sizeof(c.indexCount));
  }
  return h;
}

// Merges only with the last command, so painting order holds: textures A, B, A make three
// commands. Call it before adding indices, because a new command starts at the current end. The
// reference lasts until another command is added.
DrawCommand& DrawList::CommandFor(Image* texture, const Rect& clip) {
  if (commands.empty() || commands.back().texture != texture || !(commands.back().clip == clip)) {
    DrawCommand c;
    c.texture = texture;
    c.clip = clip;
    c.firstIndex = uint32_t(indices.size());
    commands.push_back(c);
  }
  return commands.back();
}

void DrawList::AddQuad(Image* texture, const Rect& clip, const Vector2 (&pos)[4], const Vector2 (&uv)[4],
                       const uint32_t (&colors)[4]) {
  DrawCommand& c = CommandFor(texture, clip);
  auto base = uint32_t(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back({pos[i].x, pos[i].y, uv[i].x, uv[i].y, colors[i]});
  // Corners run around the quad and share the diagonal 0-2. With four vertices already present,
  // the indices are 4, 5, 6, 4, 6, 7.
  const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
  for (uint32_t q : quad) indices.push_back(base + q);
  c.indexCount += 6;
}

void DrawList::AddQuad(Image* texture, const Rect& clip, const Rect& rect, Vector2 uv0, Vector2 uv1, uint32_t color) {
  const Vector2 pos[4] = {rect.min(), {rect.xMax(), rect.y}, rect.max(), {rect.x, rect.yMax()}};
  const Vector2 uv[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
  const uint32_t colors[4] = {color, color, color, color};
  AddQuad(texture, clip, pos, uv, colors);
}

void DrawList::AddTriangle(Image* texture, const Rect& clip, const DrawVertex& a, const DrawVertex& b,
                           const DrawVertex& c) {
  DrawCommand& cmd = CommandFor(texture, clip);
  auto base = uint32_t(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  indices.push_back(base);
  indices.push_back(base + 1);
  indices.push_back(base + 2);
  cmd.indexCount += 3;
}

// Clamps, rounds and packs with red lowest: (1, 0.5, 0, 1) becomes 0xFF0080FF, as 127.5 rounds to
// 128.
uint32_t DrawList::PackColor(const Color& c) {
  auto channel = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return channel(c.r) | (channel(c.g) << 8) | (channel(c.b) << 16) | (channel(c.a) << 24);
}

Color DrawList::UnpackColor(uint32_t p) {
  return {float(p & 0xFF) / 255.0f, float((p >> 8) & 0xFF) / 255.0f, float((p >> 16) & 0xFF) / 255.0f,
          float((p >> 24) & 0xFF) / 255.0f};
}

// The pointers lead into elements and hold only until that vector is changed or cleared.
std::vector<const DrawnElement*> DrawList::Texts() const {
  std::vector<const DrawnElement*> out;
  for (auto& e : elements)
    if (e.kind == DrawnElement::Kind::Text) out.push_back(&e);
  return out;
}

const DrawnElement* DrawList::FindText(std::string_view exact) const {
  for (auto& e : elements)
    if (e.kind == DrawnElement::Kind::Text && e.text == exact) return &e;
  return nullptr;
}

// Gives the first match in list order, or null. An empty part matches the first text there is.
const DrawnElement* DrawList::FindTextContaining(std::string_view part) const {
  for (auto& e : elements)
    if (e.kind == DrawnElement::Kind::Text && e.text.find(part) != std::string::npos) return &e;
  return nullptr;
}

}  // namespace engine
