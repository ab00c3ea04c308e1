/*
 * Turns a label's string into glyph quads and answers how large it would be. Measuring and drawing
 * both go through Layout, which keeps one cached result per slot, so a size query does not throw
 * away the layout used for drawing. The public fields may be written directly and nothing marks
 * the label dirty: Layout compares its inputs with the cached ones, and RecordInputs reports them
 * to the UI. The line count comes from the drawing slot, so it lags behind the text until Populate
 * lays it out.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UIInputRecord.h"

namespace engine {

namespace {
FontAtlas& Fonts() { return UIModule::Current().fonts(); }

// Compares exactly. A setting that affects the layout must be listed here, or Layout returns a
// stale result when it changes.
bool SameSettings(const TextLayoutSettings& a, const TextLayoutSettings& b) {
  return a.fontSize == b.fontSize && a.style == b.style && a.wrap == b.wrap && a.lineSpacing == b.lineSpacing &&
         a.tabWidth == b.tabWidth && a.alignX == b.alignX && a.alignY == b.alignY && a.glyphScale == b.glyphScale;
}
}  // namespace

Text::Text() {
  color = Color::Black();
  raycastTarget = false;
}

void Text::DeclareFields(FieldVisitor& v) {
  Graphic::DeclareFields(v);
  v.Field("text", text);
  v.Field("fontSize", fontSize);
  v.Field("bold", bold);
  v.Field("alignment", alignment);
  v.Field("wrap", wrap);
  v.Field("lineSpacing", lineSpacing);
  v.Field("tabWidth", tabWidth);
  v.Field("highlightCharacters", highlightCharacters);
  v.Field("highlightColor", highlightColor);
  v.Field("readingLabel", readingLabel);
  v.Field("readOnce", readOnce);
  // Written as a negated test so that NaN is refused too; Settings uses the same condition and
  // falls back to 1.
  if (v.reading() && v.context() && !(fontSize > 0)) v.context()->Error("fontSize must be above 0");
}

bool Text::IsHighlighted(uint32_t codepoint) const {
  // Single characters only; most labels have none.
  if (highlightCharacters.empty() || codepoint > 0x7F) return false;
  // The range check has to come before this narrowing: U+013F cut to one byte is 0x3F and would
  // match "?".
  return highlightCharacters.find(char(codepoint)) != std::string::npos;
}

TextLayoutSettings Text::Settings() const {
  TextLayoutSettings s;
  s.fontSize = fontSize > 0 ? fontSize : 1;
  s.style = bold ? FontStyle::Bold : FontStyle::Regular;
  s.wrap = wrap;
  s.lineSpacing = lineSpacing;
  s.tabWidth = tabWidth;
  s.alignX = AnchorX(alignment);
  s.alignY = AnchorY(alignment);
  s.glyphScale = UIModule::Current().glyphScale();
  return s;
}

const TextLayoutResult& Text::Layout(Slot slot, Vector2 box) {
  static const TextLayoutResult empty;
  FontAtlas* fonts = &Fonts();
  Cache& c = caches_[slot];
  bool bake = slot == kDraw;
  TextLayoutSettings s = Settings();
  if (!bake) {
    // Measuring ignores alignment, the box's height and the output's scale.
    s.alignX = s.alignY = 0;
    // With these fixed, a new alignment, box height or output scale leaves the measuring caches
    // valid.
    s.glyphScale = 1;
    box.y = 0;
  }
  if (slot == kUnwrapped) {
    s.wrap = false;
    box = {0, 0};
  }
  // Only drawing depends on the atlas generation, because only it bakes glyphs. A new cache holds
  // the box {-1, -1}, so the first request misses even for empty text.
  if (c.box == box && c.text == text && SameSettings(c.settings, s) &&
      (!bake || c.atlasRevision == fonts->generation()))
    return c.result;
  c.text = text;
  c.settings = s;
  c.box = box;
  // Read before LayoutText: if baking moves the generation on, the next draw lays the text out
  // again.
  c.atlasRevision = fonts->generation();
  LayoutText(*fonts, text, s, box, bake, c.result);
  return c.result;
}

float Text::preferredWidth() { return Layout(kUnwrapped, {0, 0}).width; }

float Text::preferredHeight(float width) {
  if (width < 0) {
    auto* rt = GetComponent<RectTransform>();
    width = rt ? rt->rect().width : 0;
  }
  return Layout(kWrapped, {width, 0}).height;
}

int Text::lineCount() { return caches_[kDraw].result.lineCount; }

void Text::Populate(UIDrawContext& ctx) {
  Color c = displayColor();
  c.a *= ctx.alpha;
  if (text.empty()) return;
  // Recorded even while faded out: a label that is active and inside its
  // clip counts as shown (a popup fading in is already on screen).
  DrawnElement e;
  e.kind = DrawnElement::Kind::Text;
  e.objectId = ctx.objectId;
  e.rect = ctx.world.Apply(ctx.rect);
  e.clip = ctx.clip;
  e.color = c;
  e.text = text;
  e.raycastTarget = raycastTarget;
  e.firstVertex = uint32_t(ctx.list.vertices.size());
  ctx.list.elements.push_back(std::move(e));
  // An index, because a reference would dangle if the vector grew; the vertex count is filled in
  // after the loop.
  const size_t record = ctx.list.elements.size() - 1;
  if (c.a <= 0) return;

  const TextLayoutResult& layout = Layout(kDraw, ctx.rect.size());
  uint32_t packed = DrawList::PackColor(c);
  Color h = highlightColor;
  h.a *= ctx.alpha;
  const uint32_t highlighted = DrawList::PackColor(h);
  Image* texture = ctx.fonts.texture();
  Vector2 origin = ctx.rect.min();
  for (const PlacedGlyph& g : layout.glyphs) {
    Rect local{origin.x + g.rect.x, origin.y + g.rect.y, g.rect.width, g.rect.height};
    Rect screen = ctx.world.Apply(local);
    // Glyphs wholly outside the clip add no vertices; those partly inside are still cut by the
    // clip passed to AddQuad.
    if (!screen.Overlaps(ctx.clip)) continue;
    Vector2 uv0 = ctx.fonts.UV(float(g.baked.x), float(g.baked.y));
    Vector2 uv1 = ctx.fonts.UV(float(g.baked.x + g.baked.width), float(g.baked.y + g.baked.height));
    ctx.list.AddQuad(texture, ctx.clip, screen, uv0, uv1, IsHighlighted(g.codepoint) ? highlighted : packed);
  }
  ctx.list.elements[record].vertexCount = uint32_t(ctx.list.vertices.size()) - ctx.list.elements[record].firstVertex;
}

void Text::RecordInputs(UIInputRecord& r) const {
  Graphic::RecordInputs(r);
  r.Add(std::string_view(text));
  r.Add(fontSize);
  r.Add(bold);
  r.Add(int(alignment));
  r.Add(wrap);
  r.Add(lineSpacing);
  r.Add(tabWidth);
  r.Add(std::string_view(highlightCharacters));
  r.Add(highlightColor);
  r.Add(std::string_view(readingLabel));
}

}  // namespace engine
