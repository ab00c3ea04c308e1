/*
 * Rasterises a draw list into a floating-point RGBA buffer, then converts it to bytes once all
 * commands are blended. Render scales reference coordinates to pixels, turns each command's clip
 * into a pixel rectangle and passes its triangles, in list order, to Triangle. That tests pixel
 * centres with edge functions, samples the texture and blends over what earlier triangles left, so
 * command order decides what ends up on top. WritePng is independent of this and saves any
 * matching byte buffer.
 */
#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/assets/Image.h"

namespace engine {

namespace {
struct Texel {
  float r, g, b, a;
};

// Reads RGBA8 texels it does not own, so the image must outlive it. Without pixels it yields
// white, which leaves the vertex colours unchanged.
struct Sampler {
  const uint8_t* px = nullptr;
  int w = 0, h = 0;

  Texel At(int x, int y) const {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const uint8_t* p = px + (size_t(y) * size_t(w) + size_t(x)) * 4;
    return {float(p[0]), float(p[1]), float(p[2]), float(p[3])};
  }
  // Bilinear with clamped edges; channels 0..1.
  Texel Sample(float u, float v) const {
    if (!px) return {1, 1, 1, 1};
    // Texel centres lie at half positions: with w = 4, u = 0.375 gives fx = 1.0, exactly texel 1.
    // At u = 0, fx is -0.5, so x0 is -1 and At clamps it to the edge texel.
    float fx = u * float(w) - 0.5f, fy = v * float(h) - 0.5f;
    float x0f = std::floor(fx), y0f = std::floor(fy);
    float tx = fx - x0f, ty = fy - y0f;
    int x0 = int(x0f), y0 = int(y0f);
    Texel a = At(x0, y0), b = At(x0 + 1, y0), c = At(x0, y0 + 1), d = At(x0 + 1, y0 + 1);
    auto mix = [&](float pa, float pb, float pc, float pd) {
      float top = pa + (pb - pa) * tx, bottom = pc + (pd - pc) * tx;
      return (top + (bottom - top) * ty) / 255.0f;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
  }
};

struct V {
  float x, y, u, v, r, g, b, a;
};

V Scaled(const DrawVertex& d, float sx, float sy) {
  Color c = DrawList::UnpackColor(d.color);
  return {d.x * sx, d.y * sy, d.u, d.v, c.r, c.g, c.b, c.a};
}

// Twice the signed area of a, b and the point; the sign tells which side of the edge the point is
// on.
float Edge(const V& a, const V& b, float px, float py) { return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x); }

// Top-left rule, so pixels on an edge shared by two triangles are drawn once.
bool TopLeft(const V& a, const V& b) { return (a.y == b.y && b.x < a.x) || (b.y < a.y); }

void Triangle(std::vector<float>& buf, int width, int x0, int y0, int x1, int y1, V a, V b, V c,
              const Sampler& tex) {
  float area = Edge(a, b, c.x, c.y);
  if (area == 0) return;
  // Either winding is drawn: swapping two corners makes the area positive, so inside always means
  // three non-negative edge values below.
  if (area < 0) {
    std::swap(b, c);
    area = -area;
  }
  // The bounding box may be slightly too large, as the edge tests decide; what matters is that it
  // stays inside the clip, because the buffer is indexed unchecked.
  int minX = std::max(x0, int(std::floor(std::min({a.x, b.x, c.x}))));
  int maxX = std::min(x1 - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
  int minY = std::max(y0, int(std::floor(std::min({a.y, b.y, c.y}))));
  int maxY = std::min(y1 - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
  bool tlA = TopLeft(b, c), tlB = TopLeft(c, a), tlC = TopLeft(a, b);
  for (int y = minY; y <= maxY; ++y) {
    float py = float(y) + 0.5f;
    for (int x = minX; x <= maxX; ++x) {
      float px = float(x) + 0.5f;
      float w0 = Edge(b, c, px, py), w1 = Edge(c, a, px, py), w2 = Edge(a, b, px, py);
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      // Neighbours with the same winding walk a shared edge in opposite directions, so TopLeft
      // holds for just one of them and a centre exactly on the edge is not blended twice.
      if ((w0 == 0 && !tlA) || (w1 == 0 && !tlB) || (w2 == 0 && !tlC)) continue;
      // Each edge value over the area is the weight of the opposite corner; the last is derived so
      // that the weights sum to 1.
      float l0 = w0 / area, l1 = w1 / area, l2 = 1.0f - l0 - l1;
      auto lerp = [&](float va, float vb, float vc) { return va * l0 + vb * l1 + vc * l2; };
      Texel t = tex.Sample(lerp(a.u, b.u, c.u), lerp(a.v, b.v, c.v));
      float sr = t.r * lerp(a.r, b.r, c.r), sg = t.g * lerp(a.g, b.g, c.g), sb = t.b * lerp(a.b, b.b, c.b);
      float sa = t.a * lerp(a.a, b.a, c.a);
      if (sa <= 0) continue;
      float* d = &buf[(size_t(y) * size_t(width) + size_t(x)) * 4];
      // Source-over blending: alpha 0.5 over an opaque pixel gives 0.5 + 1 * 0.5 = 1, so an opaque
      // background stays opaque.
      float keep = 1.0f - sa;
      d[0] = sr * sa + d[0] * keep;
      d[1] = sg * sa + d[1] * keep;
      d[2] = sb * sa + d[2] * keep;
      d[3] = sa + d[3] * keep;
    }
  }
}
}  // namespace

std::vector<uint8_t> SoftwareRenderer::Render(const DrawList& list, int width, int height, Color background) {
  std::vector<float> buf(size_t(width) * size_t(height) * 4);
  for (size_t i = 0; i < buf.size(); i += 4) {
    buf[i] = background.r;
    buf[i + 1] = background.g;
    buf[i + 2] = background.b;
    buf[i + 3] = background.a;
  }
  float sx = float(width) / list.referenceSize.x, sy = float(height) / list.referenceSize.y;
  for (const DrawCommand& cmd : list.commands) {
    Sampler tex;
    if (cmd.texture) {
      tex.w = cmd.texture->width();
      tex.h = cmd.texture->height();
      tex.px = cmd.texture->pixels().data();
    }
    // Clip edges round to whole pixels: at sx = 0.5, x = 101 becomes 50.5 and then 51. Clips
    // sharing an edge value therefore meet without a gap or overlap.
    int x0 = std::max(0, int(std::lround(cmd.clip.x * sx)));
    int y0 = std::max(0, int(std::lround(cmd.clip.y * sy)));
    int x1 = std::min(width, int(std::lround(cmd.clip.xMax() * sx)));
    int y1 = std::min(height, int(std::lround(cmd.clip.yMax() * sy)));
    if (x1 <= x0 || y1 <= y0) continue;
    // Adding 2 on the left avoids unsigned underflow for an empty command and ignores an
    // incomplete last triangle.
    for (uint32_t i = 0; i + 2 < cmd.indexCount; i += 3) {
      const uint32_t* idx = &list.indices[cmd.firstIndex + i];
      Triangle(buf, width, x0, y0, x1, y1, Scaled(list.vertices[idx[0]], sx, sy), Scaled(list.vertices[idx[1]], sx, sy),
               Scaled(list.vertices[idx[2]], sx, sy), tex);
    }
  }
  std::vector<uint8_t> out(buf.size());
  for (size_t i = 0; i < buf.size(); ++i) out[i] = uint8_t(std::lround(std::clamp(buf[i], 0.0f, 1.0f) * 255.0f));
  return out;
}

bool SoftwareRenderer::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                                std::string* problem) {
  // The PNG writer reads height rows of width * 4 bytes, so a shorter buffer would be read past
  // its end.
  if (rgba.size() != size_t(width) * size_t(height) * 4) {
    if (problem) *problem = "the picture's size does not match its pixels";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (problem) *problem = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace engine
