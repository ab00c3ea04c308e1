/*
 * Draws a picture or a plain rounded rectangle, with optional gradient, border, partial fill and
 * stretched middle. Populate works out where the sprite lands and which clip applies, records the
 * element, then picks one way of drawing. Painter carries the texture, clip and colours for that
 * draw, and its shapes are built in layout space and transformed vertex by vertex. The order in
 * Populate matters: the early returns before the element is recorded leave the image out of the
 * frame's elements, while the later ones only skip geometry.
 */
#include "engine/ui/UIImage.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Image.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/UIInputRecord.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;

Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Emits geometry in layout space through the element's transform, with a
// colour that may change from top to bottom of the image.
struct Painter {
  UIDrawContext& ctx;
  Image* texture;
  Rect clip;
  Rect colorSpan;  // the rectangle the gradient runs over
  Color top, bottom;

  // Measured against colorSpan and not the quad being drawn, so neighbouring pieces agree where
  // they meet. With a span from y 100 and height 200, y 150 gives a quarter of the way from top to
  // bottom. A span without height would divide by zero, so it takes the top colour.
  uint32_t ColorAt(float y) const {
    if (top == bottom || colorSpan.height <= 0) return DrawList::PackColor(top);
    return DrawList::PackColor(Lerp(top, bottom, std::clamp((y - colorSpan.y) / colorSpan.height, 0.0f, 1.0f)));
  }
  void Quad(const Rect& r, Vector2 uv0, Vector2 uv1) const {
    // Rounded and Sliced rely on this to drop strips that shrink to nothing.
    if (r.width <= 0 || r.height <= 0) return;
    Vector2 pos[4] = {ctx.world.Apply(r.min()), ctx.world.Apply(Vector2{r.xMax(), r.y}), ctx.world.Apply(r.max()),
                      ctx.world.Apply(Vector2{r.x, r.yMax()})};
    const Vector2 uv[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
    uint32_t t = ColorAt(r.y), b = ColorAt(r.yMax());
    const uint32_t colors[4] = {t, t, b, b};
    ctx.list.AddQuad(texture, clip, pos, uv, colors);
  }
  // A rounded rectangle from the white texel and the corner mask.
  void Rounded(const Rect& r, float radius) const {
    // Opposite corners may meet but not cross: a 100 by 20 rectangle with radius 30 gets radius
    // 10, and its middle strip vanishes.
    radius = std::min({radius, r.width * 0.5f, r.height * 0.5f});
    Vector2 white = ctx.fonts.whiteUV();
    if (radius < 0.5f) {
      Quad(r, white, white);
      return;
    }
    Rect m = ctx.fonts.cornerMaskUV();
    float x0 = r.x, x1 = r.x + radius, x2 = r.xMax() - radius, x3 = r.xMax();
    float y0 = r.y, y1 = r.y + radius, y2 = r.yMax() - radius, y3 = r.yMax();
    // The three strips and four corners do not overlap, since a translucent colour would blend
    // twice where they did.
    Quad({x1, y0, x2 - x1, radius}, white, white);
    Quad({x0, y1, r.width, y2 - y1}, white, white);
    Quad({x1, y2, x2 - x1, radius}, white, white);
    // The mask's full corner (u1, v1) faces the inside of the rectangle.
    Quad({x0, y0, radius, radius}, {m.xMin(), m.yMin()}, {m.xMax(), m.yMax()});
    // The one mask serves all four corners: swapping the u or v ends mirrors it.
    Quad({x2, y0, radius, radius}, {m.xMax(), m.yMin()}, {m.xMin(), m.yMax()});
    Quad({x0, y2, radius, radius}, {m.xMin(), m.yMax()}, {m.xMax(), m.yMin()});
    Quad({x2, y2, radius, radius}, {m.xMax(), m.yMax()}, {m.xMin(), m.yMin()});
    (void)x3;
    (void)y3;
  }
  // The part of r swept from a start angle through sweep radians (y down,
  // so growing angles turn clockwise on screen), as a fan from the centre.
  void Radial(const Rect& r, Vector2 uv0, Vector2 uv1, float start, float sweep) const {
    Vector2 c = r.center();
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    if (hw <= 0 || hh <= 0) return;
    // Finds where a ray from the centre leaves the rectangle: the nearer of its crossings with the
    // vertical and horizontal sides. The huge value stands for a side the ray runs parallel to, so
    // the other one wins.
    auto boundary = [&](float a) {
      float dx = std::cos(a), dy = std::sin(a);
      float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                         std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
      return Vector2{c.x + dx * t, c.y + dy * t};
    };
    std::vector<Vector2> points;
    points.push_back(boundary(start));
    struct Corner {
      float rel;
      Vector2 p;
    };
    Corner corners[4];
    const Vector2 cornerPoints[4] = {r.min(), {r.xMax(), r.y}, r.max(), {r.x, r.yMax()}};
    for (int i = 0; i < 4; ++i) {
      float a = std::atan2(cornerPoints[i].y - c.y, cornerPoints[i].x - c.x);
      // The corner's angle past the start, from 0 to a full turn. The two added turns keep the
      // fmod operand positive for the starts Populate passes, which lie between -2.5 pi and pi.
      float rel = std::fmod(a - start + 4 * kPi, 2 * kPi);
      corners[i] = {rel, cornerPoints[i]};
    }
    // The fan joins consecutive points, so the corners must come in sweep order.
    std::sort(std::begin(corners), std::end(corners), [](const Corner& a, const Corner& b) { return a.rel < b.rel; });
    // A half sweep from the top of a square passes corners at a quarter and three quarters of pi,
    // giving top middle, top right, bottom right, bottom middle: three triangles. A corner exactly
    // at the start is left out, as the boundary point already covers it.
    for (auto& k : corners)
      if (k.rel > 0 && k.rel < sweep) points.push_back(k.p);
    points.push_back(boundary(start + sweep));
    auto vertex = [&](Vector2 p) {
      DrawVertex v;
      Vector2 s = ctx.world.Apply(p);
      v.x = s.x;
      v.y = s.y;
      // Texture coordinates follow the position, so a sweep uncovers the picture without
      // distorting it.
      v.u = uv0.x + (p.x - r.x) / r.width * (uv1.x - uv0.x);
      v.v = uv0.y + (p.y - r.y) / r.height * (uv1.y - uv0.y);
      v.color = ColorAt(p.y);
      return v;
    };
    DrawVertex centre = vertex(c);
    for (size_t i = 0; i + 1 < points.size(); ++i)
      ctx.list.AddTriangle(texture, clip, centre, vertex(points[i]), vertex(points[i + 1]));
  }
};

// A picture whose top and bottom bands keep their height and whose middle
// rows stretch (UIImage::sliceTop).
void Sliced(const Painter& paint, const Rect& piece, Vector2 uv0, Vector2 uv1, const Sprite& sprite, float sliceTop,
            float sliceBottom, float sliceScale) {
  const float rows = float(sprite.height);
  // The top band has priority: with 30 rows and both slices at 20, the bottom keeps 10.
  const float top = std::clamp(sliceTop, 0.0f, rows), bottom = std::clamp(sliceBottom, 0.0f, rows - top);
  // Layout units per sprite row. Without a sliceScale it is the horizontal scale, so the bands
  // keep their proportions.
  const float perRow = sliceScale > 0 ? sliceScale : piece.width / float(sprite.width);
  // Bands taller than the rectangle share it as their rows do.
  const float fit = std::min(1.0f, top + bottom > 0 ? piece.height / ((top + bottom) * perRow) : 1.0f);
  // Bands of 20 and 10 rows at 2 units a row need 60; in a piece 30 high, fit is 0.5, the bands
  // become 20 and 10, and the middle has no height.
  const float topHeight = top * perRow * fit, bottomHeight = bottom * perRow * fit;
  const float v1 = uv0.y + (uv1.y - uv0.y) * top / rows, v2 = uv1.y - (uv1.y - uv0.y) * bottom / rows;
  paint.Quad({piece.x, piece.y, piece.width, topHeight}, uv0, {uv1.x, v1});
  paint.Quad({piece.x, piece.y + topHeight, piece.width, piece.height - topHeight - bottomHeight}, {uv0.x, v1},
             {uv1.x, v2});
  paint.Quad({piece.x, piece.yMax() - bottomHeight, piece.width, bottomHeight}, {uv0.x, v2}, uv1);
}

}  // namespace

void UIImage::DeclareFields(FieldVisitor& v) {
  Graphic::DeclareFields(v);
  v.Field("sprite", sprite);
  v.Field("cornerRadius", cornerRadius);
  v.Field("borderWidth", borderWidth);
  v.Field("borderColor", borderColor);
  v.Field("gradientColor", gradientColor);
  v.Field("fillMethod", fillMethod);
  v.Field("fillAmount", fillAmount_);
  v.Field("fillOrigin", fillOrigin);
  v.Field("fillClockwise", fillClockwise);
  v.Field("preserveAspect", preserveAspect);
  v.Field("sliceTop", sliceTop);
  v.Field("sliceBottom", sliceBottom);
  v.Field("sliceScale", sliceScale);
  v.Field("altText", altText);
  // The field is read raw, so it goes through the setter to be brought into range.
  if (v.reading()) SetFillAmount(fillAmount_);
}

void UIImage::SetFillAmount(float amount) {
  // NaN is tested first because clamp would let it through.
  fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void UIImage::Populate(UIDrawContext& ctx) {
  Color base = displayColor();
  base.a *= ctx.alpha;
  Color border = borderColor;
  border.a *= ctx.alpha;
  bool hasBorder = borderWidth > 0 && border.a > 0;
  if (fillMethod != FillMethod::None && fillAmount_ <= 0) return;

  const Rect r = ctx.rect;
  Rect area = r;
  Rect piece = r;
  Image* texture = ctx.fonts.texture();
  // Without a sprite both corners sit on the white texel, so the vertex colour alone shows.
  Vector2 uv0 = ctx.fonts.whiteUV(), uv1 = uv0;
  if (sprite && sprite->image && sprite->width > 0 && sprite->height > 0) {
    texture = sprite->image;
    Vector2 canvas = (sprite->canvas.x > 0 && sprite->canvas.y > 0)
                         ? sprite->canvas
                         : Vector2{float(sprite->width), float(sprite->height)};
    if (preserveAspect && r.width > 0 && r.height > 0) {
      // The smaller ratio fits the whole canvas: 50 by 50 in a 200 by 100 rectangle scales by 2
      // and is centred with 50 free on each side.
      float scale = std::min(r.width / canvas.x, r.height / canvas.y);
      Vector2 size = canvas * scale;
      area = {r.x + (r.width - size.x) * 0.5f, r.y + (r.height - size.y) * 0.5f, size.x, size.y};
    }
    // The sprite may cover only part of its canvas. With a 100 by 100 canvas in a 200 by 200 area,
    // a 50 by 40 sprite at offset (10, 20) lands at (20, 40), 100 by 80 in size.
    piece = {area.x + sprite->offset.x / canvas.x * area.width, area.y + sprite->offset.y / canvas.y * area.height,
             float(sprite->width) / canvas.x * area.width, float(sprite->height) / canvas.y * area.height};
  }

  Rect clip = ctx.clip;
  float fill = fillAmount_;
  if ((fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) && fill < 1) {
    // A straight fill is the image cut by a narrower clip.
    Rect part = area;
    // The fill is a share of the area and not of the piece, so empty canvas margins count towards
    // it. Origin 1 keeps the right or bottom end instead of the left or top.
    if (fillMethod == FillMethod::Horizontal) {
      part.width = area.width * fill;
      if (fillOrigin == 1) part.x = area.xMax() - part.width;
    } else {
      part.height = area.height * fill;
      if (fillOrigin == 1) part.y = area.yMax() - part.height;
    }
    clip = clip.Intersect(ctx.world.Apply(part));
    if (clip.empty()) return;
  }

  DrawnElement e;
  e.kind = DrawnElement::Kind::Image;
  e.objectId = ctx.objectId;
  // The element keeps its full rectangle; a straight fill shows in the clip only.
  e.rect = ctx.world.Apply(r);
  e.clip = clip;
  e.color = base;
  e.sprite = sprite;
  e.raycastTarget = raycastTarget;
  ctx.list.elements.push_back(e);
  // Recorded while faded out too (it is shown, only see-through), but
  // nothing to draw.
  if (base.a <= 0 && !hasBorder) return;
  if (texture != ctx.fonts.texture()) {
    // Decoding waits until the picture is really drawn.
    float W = float(texture->width()), H = float(texture->height());
    // Pixels become shares of the whole image: x 64 and width 32 in an image 256 wide give 0.25 to
    // 0.375.
    uv0 = {float(sprite->x) / W, float(sprite->y) / H};
    uv1 = {float(sprite->x + sprite->width) / W, float(sprite->y + sprite->height) / H};
  }

  // A gradient colour with zero alpha means no gradient, so both ends take the base colour.
  Color bottom = gradientColor.a > 0 ? Color{gradientColor.r, gradientColor.g, gradientColor.b, gradientColor.a * ctx.alpha}
                                     : base;
  // The gradient span is copied here, before the border shrinks the piece, so the colours still
  // run over the outer height.
  Painter paint{ctx, texture, clip, piece, base, bottom};
  if (fillMethod == FillMethod::Radial360 && fill < 1) {
    // The double modulo brings negative origins into range: -1 becomes 3, the left side.
    float start = (float(((fillOrigin % 4) + 4) % 4) - 1.0f) * 0.5f * kPi;  // 0 top, 1 right, 2 bottom, 3 left
    float sweep = fill * 2 * kPi;
    // Radial only turns clockwise, so the other direction begins one sweep earlier and ends at the
    // origin.
    paint.Radial(piece, uv0, uv1, fillClockwise ? start : start - sweep, sweep);
    return;
  }
  bool plain = texture == ctx.fonts.texture();
  if (hasBorder) {
    // Drawn before the fill, which then covers the inside of this shape.
    Painter outline{ctx, ctx.fonts.texture(), clip, piece, border, border};
    outline.Rounded(piece, cornerRadius);
    // Limited to half the shorter side so the inset piece cannot get a negative size.
    float w = std::min(borderWidth, std::min(piece.width, piece.height) * 0.5f);
    piece = {piece.x + w, piece.y + w, piece.width - 2 * w, piece.height - 2 * w};
    if (base.a <= 0) return;
    if (plain) {
      // The inner radius shrinks with the inset to keep the band even around corners: radius 12
      // with a border of 4 leaves 8.
      paint.Rounded(piece, std::max(0.0f, cornerRadius - w));
      return;
    }
  }
  if (plain) paint.Rounded(piece, cornerRadius);
  else if (sliceTop > 0 || sliceBottom > 0) Sliced(paint, piece, uv0, uv1, *sprite, sliceTop, sliceBottom, sliceScale);
  else paint.Quad(piece, uv0, uv1);
}


void UIImage::RecordInputs(UIInputRecord& r) const {
  Graphic::RecordInputs(r);
  // The sprite is recorded by address, so pointing to another sprite counts as a change.
  r.Add(static_cast<const void*>(sprite));
  r.Add(cornerRadius);
  r.Add(borderWidth);
  r.Add(borderColor);
  r.Add(gradientColor);
  r.Add(int(fillMethod));
  r.Add(fillAmount_);
  r.Add(fillOrigin);
  r.Add(fillClockwise);
  r.Add(preserveAspect);
  r.Add(sliceTop);
  r.Add(sliceBottom);
  r.Add(sliceScale);
  r.Add(std::string_view(altText));
}

}  // namespace engine
