#pragma once
// Artwork: pictures written as text, one shape per line, drawn with the
// rasteriser. The generators keep their art in this form so that every
// sprite is a readable, diffable source file.
//
// ---------------------------------------------------------------------------
// The shape language
// ---------------------------------------------------------------------------
// One statement per line. Blank lines are ignored. A `#` that begins a line,
// or a `#` followed by a space, starts a comment (so `#E8506E` after a word
// is a colour). Numbers are separated by spaces or commas. Coordinates are
// canvas pixels, x to the right and y down.
//
//   canvas 256 256                  # size of every picture (default 256 256)
//
//   skin = #F1C9A5                  # a variable (`let skin = ...` also works)
//   shade = darken(skin, 15%)
//   eyeY = 118
//
//   circle  128 120 40 skin                         # cx cy r
//   ellipse 128 120 60 70 skin rotate 10            # cx cy rx ry
//   rect    20 20 100 60 12 #FFF8F0                 # x y w h [corner radius]
//   poly    10 10  50 10  30 40 #C0392B             # closed polygon
//   line    40 40 80 60 #2E2233 width 4             # stroked, round caps
//   polyline 10 10  20 30  40 20 ink width 3
//   arc     128 150 30 20 160 #2E2233 width 3       # cx cy r a0 a1 (or cx cy rx ry a0 a1)
//   path M 60 200 C 80 150 176 150 196 200 Z fill shirt stroke ink width 2
//
// Values
//   12  -3.5  40%                  numbers (40% is 0.4)
//   #RGB #RGBA #RRGGBB #RRGGBBAA   colours, straight alpha
//   "word"                         a word, for building names: style = "bob"
//   name                           a variable; white, black, transparent and
//                                  erase (a paint that rubs out what lies
//                                  beneath) are predefined
//   (cx + 2*r)  cx+2*r             arithmetic: + - * / and parentheses; an
//                                  expression with spaces needs parentheses
//   darken(c, 15%)  lighten(c, 20%)  mix(a, b, 30%)  alpha(c, 40%)
//   linear(x0, y0, x1, y1, c0, c1, ...)   gradient along a line, stops evenly spread
//   radial(cx, cy, r, c0, c1, ...)        gradient from a centre outwards
//   min(a, b) max(a, b) abs(x) sqrt(x) sin(deg) cos(deg) floor(x) round(x)
//   mod(a, b) (never negative for positive b: handy for staggered rows)
//   {word} inside a name is replaced by that variable's value:
//   `with hair_{colour}`, `group face_{tone}_round`, `fill {part}_base`.
//
// Shapes
//   After the numbers, a bare paint is the fill (the stroke for line,
//   polyline and arc). Options, in any order:
//     fill P   stroke P   width W (stroke width, default 1)
//     cap round|butt (default round; joins are always round)
//     opacity A   rotate DEG (about the shape's centre)
//   A shape may have both a fill and a stroke; the stroke is drawn on top.
//   Filling follows the non-zero rule: a second contour drawn the other way
//   round cuts a hole. `erase` as the paint cuts one from what is drawn
//   already (within the current group or layer).
//   Path commands: M x y, L x y, H x, V y, Q cx cy x y, T x y,
//   C c1x c1y c2x c2y x y, S c2x c2y x y, Z; lower case is relative to the
//   current point, and numbers left over repeat the command (after M: L).
//   These letters (either case) are reserved inside a path, so no variable
//   may be called M, c, ... Nor may one be called fill, stroke, width, cap,
//   opacity, rotate, erase, with, in or end.
//
// Blocks (each closed by `end`)
//   palette NAME          named variables: only `name = value` and `with`
//   end                   lines. `with NAME...` brings them into the
//                         current block, evaluated there and in order.
//   symbol NAME           a drawing to reuse; `use NAME [transform options]`
//   end                   draws it with the variables of the place of use.
//   group NAME [with P...]   a named picture on its own transparent canvas,
//   end                      handed to the program separately (a sprite);
//                            at the top level or inside `for` only.
//   for VAR in WORD...    the block once per word; VAR holds the word
//   end                   (a number or colour when it reads as one).
//   mirror [X]            the block, then again reflected across the
//   end                   vertical line x = X (default the canvas centre).
//   transform OPTIONS     translate dx dy | scale s [sy] | rotate deg [cx cy]
//   end                   | flip X; as in SVG, the last option applies first.
//   layer [opacity A] [blur S] [erase]   the block drawn on a layer of its
//   end                  own, then blurred and laid over what is beneath;
//                        with `erase` it rubs out what is beneath wherever it
//                        covers instead (its colours do not matter).
//   clip SHAPE            the block drawn only inside the shape (written
//   end                   like a shape statement, without paint), or with
//                         `clip use NAME [transform options]` only where
//                         that symbol draws (by its opacity).
// Variables defined in a block belong to it and to the blocks inside it.
//
// Top level only
//   canvas W H            before anything is drawn
//   include FILE          reads another file (relative to this one) in place;
//                         quote a name with spaces: include "my art.vart"
//
// Drawing outside any group goes to the artwork's main picture.
// Every mistake is reported as `file:line: problem`.
// ---------------------------------------------------------------------------

#include "tools/vecart/Canvas.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vecart {

// A mistake in an art source, or a file that cannot be read; the message
// starts with "file:line: ".
class ArtError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Artwork {
 public:
  // Reads a file and everything it includes. Throws ArtError.
  static Artwork load(const std::string& path);
  // Parses text; sourceName names it in messages, and includes are read
  // relative to its folder. Throws ArtError.
  static Artwork parse(std::string_view text, const std::string& sourceName);

  int width() const;
  int height() const;

  using GroupHandler = std::function<void(const std::string& name, const Canvas& canvas)>;
  // Runs the artwork, handing each group over as soon as it is drawn (the
  // canvas is reused afterwards: copy what you keep), and returns what was
  // drawn outside groups. Throws ArtError.
  Canvas render(const GroupHandler& onGroup = {}) const;

  struct Program;

 private:
  explicit Artwork(std::shared_ptr<const Program> program);
  std::shared_ptr<const Program> program_;
};

}  // namespace vecart
