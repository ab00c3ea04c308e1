#pragma once

#include <string>

#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class UIInputRecord;

// A text label ("engine.Text"). Line breaks are kept as written, a tab moves
// to the next tab stop (every tabWidth pixels, default eight spaces), and
// with wrap on, lines break at spaces to fit the rectangle's width. Text
// outside the rectangle still draws (only clip rectangles cut it). Not a
// raycast target unless set. The characters in highlightCharacters (say
// "?" for what is not known yet) are drawn in highlightColor.
class Text : public Graphic {
  ENGINE_TYPE(Text, "engine.Text")

  Text();

  std::string text;
  float fontSize = 32;
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1.25f;
  float tabWidth = 0;
  std::string highlightCharacters;
  Color highlightColor = Color::White();
  // Said before the text where it is read out (the text mode): "Reputation"
  // makes a bare "50" read "Reputation 50".
  std::string readingLabel;
  // A passing note (a toast): where the screen is printed again after each
  // change (the text mode), it is read out once as it comes up, not again
  // on every later screen while it stays.
  bool readOnce = false;

  void DeclareFields(FieldVisitor& v) override;
  void RecordInputs(UIInputRecord& record) const override;

  void SetText(std::string value) { text = std::move(value); }

  // The unwrapped width of the widest line, and the height of the text
  // wrapped at the given width (the current rectangle's when negative).
  float preferredWidth();
  float preferredHeight(float width = -1);
  // Lines as last laid out for drawing.
  int lineCount();

  void Populate(UIDrawContext& context) override;

 private:
  // Whether a character is one of highlightCharacters (plain ASCII ones).
  bool IsHighlighted(uint32_t codepoint) const;
  enum Slot { kDraw, kUnwrapped, kWrapped };
  const TextLayoutResult& Layout(Slot slot, Vector2 box);
  TextLayoutSettings Settings() const;

  struct Cache {
    std::string text;
    TextLayoutSettings settings;
    Vector2 box{-1, -1};
    uint64_t atlasRevision = 0;
    TextLayoutResult result;
  };
  Cache caches_[3];
};

}  // namespace engine
