/*
 * Carries out a parsed art program by walking its statements and painting on canvases. exec picks
 * the action for a statement, eval and call work out its values, and shapeSpec turns a shape into
 * a path with paints that drawShape rasterizes. The walk shares three pieces of state: the scopes
 * with the variables, the current transform and the canvas being drawn on, each put back when the
 * block that changed it ends. Finished groups go to the handler during the walk, and the main
 * canvas is returned at the end. A mistake in the art goes to fail with its source location and
 * ends the run.
 */
#include "tools/vecart/ArtInterpreter.h"

#include "tools/vecart/ArtLexer.h"
#include "tools/vecart/Path.h"
#include "tools/vecart/Stroke.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <unordered_map>

namespace vecart::lang {

namespace {

// What an expression yields or a variable holds. Only the member that type names carries a
// meaning; the others keep their defaults.
struct Value {
  enum class Type { Number, Paint, Word };
  Type type = Type::Number;
  double number = 0.0;
  Paint paint;
  std::string word;

  static Value ofNumber(double v) {
    Value x;
    x.number = v;
    return x;
  }
  static Value ofPaint(Paint p) {
    Value x;
    x.type = Type::Paint;
    x.paint = std::move(p);
    return x;
  }
  static Value ofWord(std::string w) {
    Value x;
    x.type = Type::Word;
    x.word = std::move(w);
    return x;
  }
};

// Text for a number inside a name. Values within 1e-9 of a whole number print without decimals, so
// 0.1 * 30 gives "3" despite its rounding error; others print with the stream's six digits, 2.5 as
// "2.5".
std::string numberText(double v) {
  if (std::fabs(v - std::round(v)) < 1e-9) return std::to_string(static_cast<long long>(std::llround(v)));
  std::ostringstream os;
  os << v;
  return os.str();
}

float toFloat(double v) { return static_cast<float>(v); }

// State of a single run. It keeps references to the program and the handler, so both must outlive
// it, and run() moves the main canvas out, so each run needs a new Runner.
class Runner {
 public:
  Runner(const Artwork::Program& program, const Artwork::GroupHandler& onGroup)
      : p_(program), onGroup_(onGroup), main_(program.width, program.height) {
    // The outermost scope holds the built-in paints. Top-level assignments go into the same scope,
    // so an art file can give "white" another meaning.
    scopes_.emplace_back();
    auto& globals = scopes_.back();
    globals["white"] = Value::ofPaint(Paint::solid({1.f, 1.f, 1.f, 1.f}));
    globals["black"] = Value::ofPaint(Paint::solid({0.f, 0.f, 0.f, 1.f}));
    globals["transparent"] = Value::ofPaint(Paint::solid({0.f, 0.f, 0.f, 0.f}));
    globals["erase"] = Value::ofPaint(Paint::erase());
    // Points into this very object, so a Runner must not be copied or moved.
    target_ = &main_;
  }

  Canvas run() {
    runBlock(p_.top);
    return std::move(main_);
  }

 private:
  using Scope = std::unordered_map<std::string, Value>;

  // Blocks get a scope of their own; everything they change is put back.
  template <typename F>
  void scoped(F f) {
    const Affine saved = transform_;
    scopes_.emplace_back();
    f();
    scopes_.pop_back();
    transform_ = saved;
  }

  void runBlock(const std::vector<Statement>& body) {
    for (const Statement& s : body) exec(s);
  }

  void exec(const Statement& s) {
    switch (s.kind) {
      case Statement::Kind::Assign:
        // Writes the innermost scope, and the right side is evaluated first. With x = 1 outside, x
        // = x + 1 in a block reads the 1 and makes a new x of 2, which is gone when the block
        // ends.
        scopes_.back()[s.name] = eval(s.values[0], s.loc);
        break;
      case Statement::Kind::With:
        // The palettes run in the current scope, so their colours last until the enclosing block
        // ends. With several palettes, a later one overwrites names it shares with an earlier one.
        for (const std::string& w : s.words) applyPalette(interpolate(w, s.loc), s.loc);
        break;
      case Statement::Kind::Shape:
        drawShape(s);
        break;
      case Statement::Kind::Use:
        useSymbol(s);
        break;
      case Statement::Kind::Group:
        runGroup(s);
        break;
      case Statement::Kind::For:
        // Each pass has a new scope, so a variable assigned in the body does not reach the next
        // pass.
        for (const std::string& raw : s.words) {
          const std::string word = interpolate(raw, s.loc);
          scoped([&] {
            // Converted so that a listed 3 can be used in arithmetic and a hex colour as a paint.
            scopes_.back()[s.name] = wordValue(word);
            runBlock(s.body);
          });
        }
        break;
      case Statement::Kind::Mirror: {
        // Without a value the axis is the middle of the canvas: x = 128 on one 256 wide. It is
        // measured in the current coordinates, inside the transforms already in force.
        const float axis = s.values.empty() ? static_cast<float>(p_.width) / 2.f : number(s.values[0], s.loc, "mirror");
        // The body is drawn as written first, then flipped, so the flipped copy lies on top where
        // the two overlap. Each pass starts without the other's variables.
        scoped([&] { runBlock(s.body); });
        scoped([&] {
          transform_ = transform_ * Affine::flipX(axis);
          runBlock(s.body);
        });
        break;
      }
      case Statement::Kind::Transform:
        scoped([&] {
          transform_ = transform_ * transformOf(s.ops, s.loc);
          runBlock(s.body);
        });
        break;
      case Statement::Kind::Layer: {
        const float opacity = s.opacity ? number(*s.opacity, s.loc, "opacity") : 1.f;
        const float blur = s.blur ? number(*s.blur, s.loc, "blur") : 0.f;
        // The body draws with the current transform on a canvas of full size. The layer is
        // therefore already in canvas coordinates and is put down without a transform.
        Canvas layer = drawInLayer(s.body);
        // The blur has to come before the layer is combined with the target, or it would smear
        // what is already there. Its amount is used as written and does not grow with transform_.
        if (blur > 0.f) layer.blur(blur);
        if (s.erase) target_->eraseLayer(layer, opacity);
        else target_->drawLayer(layer, opacity);
        giveBack(std::move(layer));
        break;
      }
      case Statement::Kind::Clip: {
        // Made before the body runs, under the transform outside the block, so transforms in the
        // body move the picture but not the clip.
        const Coverage mask = clipMask(s.clip[0]);
        Canvas layer = drawInLayer(s.body);
        // The body is cut once, as a whole, when its layer is put down, not shape by shape.
        target_->drawLayer(layer, 1.f, &mask);
        giveBack(std::move(layer));
        break;
      }
    }
  }

  // A clip shape's own coverage, or the alpha of what a symbol draws.
  Coverage clipMask(const Statement& clip) {
    // Only the filled area of the path counts. Paints, stroke width and opacity play no part,
    // which is why the spec is asked for geometry only.
    if (clip.kind == Statement::Kind::Shape) {
      const ShapeSpec spec = shapeSpec(clip, true);
      return rasterize(spec.path.flatten(transform_ * spec.local), p_.width, p_.height);
    }
    // The symbol is drawn on a layer of its own so that its alpha can be read without touching the
    // target.
    Canvas drawn = drawInLayer(std::vector<Statement>{clip});
    const PixelRect r = drawn.drawnBounds();
    Coverage mask;
    // The mask covers just the drawn rectangle, stored row by row, with its corner kept in canvas
    // coordinates.
    mask.x0 = r.x;
    mask.y0 = r.y;
    mask.width = r.width;
    mask.height = r.height;
    mask.values.resize(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
    for (int y = 0; y < mask.height; ++y) {
      for (int x = 0; x < mask.width; ++x) {
        mask.values[static_cast<size_t>(y) * static_cast<size_t>(mask.width) + x] =
            std::min(1.f, drawn.at(r.x + x, r.y + y).a);
      }
    }
    giveBack(std::move(drawn));
    return mask;
  }

  // Layers come from a pool: a fresh canvas costs more to clear than most
  // layers cost to draw.
  Canvas takeCanvas() {
    // Canvases in the pool are always blank. Nested layers each take their own, so the pool grows
    // only as large as the number in use at the same time.
    if (pool_.empty()) return Canvas(p_.width, p_.height);
    Canvas c = std::move(pool_.back());
    pool_.pop_back();
    return c;
  }

  void giveBack(Canvas&& c) {
    // Cleared on return, since takeCanvas hands pooled canvases out without looking at them.
    c.clear();
    pool_.push_back(std::move(c));
  }

  // Runs the body with a blank canvas as target. The caller owns the result and should pass it to
  // giveBack when done, or the pool has to make a new one next time.
  Canvas drawInLayer(const std::vector<Statement>& body) {
    Canvas layer = takeCanvas();
    Canvas* saved = target_;
    target_ = &layer;
    scoped([&] { runBlock(body); });
    // Put back before returning, because target_ points at a local variable here.
    target_ = saved;
    return layer;
  }

  void runGroup(const Statement& s) {
    // Variables in the name let a loop draw a family of groups: hair_{n} gives hair_1, hair_2 and
    // so on.
    const std::string name = interpolate(s.name, s.loc);
    if (!isPlainName(name) || name.find('{') != std::string::npos) fail(s.loc, inQuotes(name) + " is not a valid group name");
    const auto seen = groups_.find(name);
    if (seen != groups_.end()) {
      fail(s.loc, "group " + inQuotes(name) + " is drawn twice (first at " + where(seen->second) + ")");
    }
    // Noted before the body runs, so a group of the same name inside it would count as a repeat
    // too.
    groups_.emplace(name, s.loc);
    Canvas canvas = takeCanvas();
    Canvas* saved = target_;
    target_ = &canvas;
    scoped([&] {
      // Applied inside the group's scope, so these palettes end with the group.
      for (const std::string& w : s.words) applyPalette(interpolate(w, s.loc), s.loc);
      runBlock(s.body);
    });
    target_ = saved;
    // The handler must copy what it wants to keep: the canvas is cleared and reused right after
    // the call. Without a handler the group is still drawn, so its mistakes are still found.
    if (onGroup_) onGroup_(name, canvas);
    giveBack(std::move(canvas));
  }

  // Runs the palette's statements without a scope of their own, so that the assignments land in
  // the scope of whoever applied it.
  void applyPalette(const std::string& name, const Loc& loc) {
    const auto found = p_.palettes.find(name);
    if (found == p_.palettes.end()) fail(loc, "unknown palette " + inQuotes(name));
    // The count is shared with useSymbol: 64 palettes and symbols may be open inside one another,
    // and the next one fails before the recursion can exhaust the stack.
    if (++depth_ > 64) fail(loc, "palettes include each other endlessly");
    for (const Statement& s : found->second.body) exec(s);
    --depth_;
  }

  void useSymbol(const Statement& s) {
    const std::string name = interpolate(s.name, s.loc);
    const auto found = p_.symbols.find(name);
    if (found == p_.symbols.end()) fail(s.loc, "unknown symbol " + inQuotes(name));
    if (++depth_ > 64) fail(s.loc, "symbols use each other endlessly");
    // The symbol's body sees the variables of the place that uses it, because lookup climbs the
    // scopes open at that moment. A caller can so set a colour before the use, and what the symbol
    // assigns stays inside.
    scoped([&] {
      transform_ = transform_ * transformOf(s.ops, s.loc);
      runBlock(found->second.body);
    });
    --depth_;
  }

  // Each step is multiplied on the right, so the last one written acts on the shape first:
  // translate 10 0 followed by scale 2 takes x = 5 to 10 and then to 20. The argument counts must
  // already be right: two for translate, one or two for scale, one or three for rotate.
  Affine transformOf(const std::vector<TransformOp>& ops, const Loc& loc) {
    Affine m;
    for (const TransformOp& op : ops) {
      std::vector<float> a;
      for (const Expr& e : op.args) a.push_back(number(e, loc, op.op));
      if (op.op == "translate") m = m * Affine::translate(a[0], a[1]);
      else if (op.op == "scale") m = m * Affine::scale(a[0], a.size() > 1 ? a[1] : a[0]);
      else if (op.op == "rotate") m = m * (a.size() == 3 ? Affine::rotateAround(a[0], {a[1], a[2]}) : Affine::rotate(a[0]));
      else m = m * Affine::flipX(a[0]);
    }
    return m;
  }

  // -- values

  Value wordValue(const std::string& word) {
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // The whole word has to be a number: 12 is one, 12px stays a word. strtod also accepts 1e3 and
    // inf. Numbers are tried before colours, so a word of digits alone is never a colour.
    if (!word.empty() && end == word.c_str() + word.size()) return Value::ofNumber(v);
    if (const auto c = Colour::fromHex(word)) return Value::ofPaint(Paint::solid(*c));
    return Value::ofWord(word);
  }

  // Searches from the innermost scope outwards, so a block's own variable hides an outer one. The
  // pointer leads into a scope, so use or copy the value before that scope can change or close.
  const Value* lookup(const std::string& name) const {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      const auto found = it->find(name);
      if (found != it->end()) return &found->second;
    }
    return nullptr;
  }

  // Replaces each {name} by its variable: eyes_{n} with n = 2 gives eyes_2. Inserted text is not
  // searched for braces again, and a '}' without a '{' before it stays as it is.
  std::string interpolate(const std::string& text, const Loc& loc) const {
    if (text.find('{') == std::string::npos) return text;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '{') {
        out += text[i];
        continue;
      }
      const size_t close = text.find('}', i);
      if (close == std::string::npos) fail(loc, "missing '}' in " + inQuotes(text));
      const std::string var = text.substr(i + 1, close - i - 1);
      const Value* v = lookup(var);
      if (!v) fail(loc, "unknown variable " + inQuotes(var) + " in " + inQuotes(text));
      if (v->type == Value::Type::Word) out += v->word;
      else if (v->type == Value::Type::Number) out += numberText(v->number);
      else fail(loc, inQuotes(var) + " is a colour and cannot be part of the name " + inQuotes(text));
      // The loop's own step then moves past the '}'.
      i = close;
    }
    return out;
  }

  static const char* typeName(Value::Type t) {
    switch (t) {
      case Value::Type::Number: return "a number";
      case Value::Type::Paint: return "a colour";
      case Value::Type::Word: return "a word";
    }
    return "?";
  }

  // The parameter what names the value in the error message, such as "opacity" or "scale".
  float number(const Expr& e, const Loc& loc, const std::string& what) {
    const Value v = eval(e, loc);
    if (v.type != Value::Type::Number) fail(loc, what + " needs a number, got " + typeName(v.type));
    return toFloat(v.number);
  }

  // Results are copies, so a caller can keep one while scopes change. Numbers stay double here and
  // become float only when handed to drawing.
  Value eval(const Expr& e, const Loc& loc) {
    switch (e.kind) {
      case Expr::Kind::Number:
        return Value::ofNumber(e.number);
      case Expr::Kind::Colour:
        return Value::ofPaint(Paint::solid(e.colour));
      case Expr::Kind::Word:
        return Value::ofWord(interpolate(e.name, loc));
      case Expr::Kind::Name: {
        // The name itself may hold variables: skin_{tone} with tone = dark reads the variable
        // skin_dark.
        const std::string name = interpolate(e.name, loc);
        const Value* v = lookup(name);
        if (!v) fail(loc, "unknown variable " + inQuotes(name));
        return *v;
      }
      case Expr::Kind::Neg: {
        const Value v = eval(e.args[0], loc);
        if (v.type != Value::Type::Number) fail(loc, "cannot negate " + std::string(typeName(v.type)));
        return Value::ofNumber(-v.number);
      }
      case Expr::Kind::Add:
      case Expr::Kind::Sub:
      case Expr::Kind::Mul:
      case Expr::Kind::Div: {
        const Value l = eval(e.args[0], loc), r = eval(e.args[1], loc);
        if (l.type != Value::Type::Number || r.type != Value::Type::Number) {
          // Names the left operand's type if that is the wrong one, else the right one's.
          fail(loc, "arithmetic works on numbers, not on " +
                        std::string(typeName(l.type != Value::Type::Number ? l.type : r.type)));
        }
        if (e.kind == Expr::Kind::Add) return Value::ofNumber(l.number + r.number);
        if (e.kind == Expr::Kind::Sub) return Value::ofNumber(l.number - r.number);
        if (e.kind == Expr::Kind::Mul) return Value::ofNumber(l.number * r.number);
        if (r.number == 0.0) fail(loc, "division by zero");
        return Value::ofNumber(l.number / r.number);
      }
      case Expr::Kind::Call:
        return call(e, loc);
    }
    fail(loc, "bad expression");
  }

  // The arguments are evaluated before the function's name is looked at, so a mistake in an
  // argument is reported ahead of an unknown function.
  Value call(const Expr& e, const Loc& loc) {
    const std::string& f = e.name;
    std::vector<Value> a;
    for (const Expr& x : e.args) a.push_back(eval(x, loc));
    // Must come before num, paint or solid, which index the arguments without checking how many
    // there are.
    auto need = [&](size_t count, const char* usage) {
      if (a.size() != count) fail(loc, f + " takes " + usage);
    };
    auto num = [&](size_t i) {
      if (a[i].type != Value::Type::Number) fail(loc, f + ": argument " + std::to_string(i + 1) + " must be a number");
      return a[i].number;
    };
    auto paint = [&](size_t i) -> const Paint& {
      if (a[i].type != Value::Type::Paint) fail(loc, f + ": argument " + std::to_string(i + 1) + " must be a colour");
      return a[i].paint;
    };
    // For places that need one colour; a gradient or the erase paint is refused.
    auto solid = [&](size_t i) {
      const Paint& p = paint(i);
      if (p.kind() != Paint::Kind::Solid) fail(loc, f + ": argument " + std::to_string(i + 1) + " must be a plain colour");
      return p.colour();
    };
    if (f == "darken" || f == "lighten") {
      need(2, "(colour, amount)");
      const float t = std::clamp(toFloat(num(1)), 0.f, 1.f);
      const bool dark = f == "darken";
      return Value::ofPaint(paint(0).mapColours([&](Colour c) {
        // Darken moves a channel towards 0 and lighten towards 1 by the share t: with 0.25, a
        // channel of 0.8 becomes 0.6 or 0.85. Alpha is left as it was, and a gradient has its
        // colours changed one by one.
        auto ch = [&](float v) { return dark ? v * (1.f - t) : v + (1.f - v) * t; };
        return Colour{ch(c.r), ch(c.g), ch(c.b), c.a};
      }));
    }
    if (f == "alpha") {
      need(2, "(colour, alpha)");
      // Replaces the alpha instead of multiplying it, so 0.5 on a colour that is already half
      // transparent stays 0.5.
      const float t = std::clamp(toFloat(num(1)), 0.f, 1.f);
      return Value::ofPaint(paint(0).mapColours([&](Colour c) { return Colour{c.r, c.g, c.b, t}; }));
    }
    if (f == "mix") {
      need(3, "(colour, colour, amount)");
      const Colour x = solid(0), y = solid(1);
      const float t = std::clamp(toFloat(num(2)), 0.f, 1.f);
      // An amount of 0 gives the first colour and 1 the second; 0.25 between 0.2 and 0.6 gives
      // 0.3. Alpha is mixed in the same way.
      auto m = [&](float p, float q) { return p + (q - p) * t; };
      return Value::ofPaint(Paint::solid({m(x.r, y.r), m(x.g, y.g), m(x.b, y.b), m(x.a, y.a)}));
    }
    if (f == "linear" || f == "radial") {
      // How many numbers come before the colours. At least two colours must follow, so linear
      // needs six arguments and radial five.
      const size_t geometry = f == "linear" ? 4 : 3;
      if (a.size() < geometry + 2) {
        fail(loc, f + (f == "linear" ? " takes (x0, y0, x1, y1, colour, colour...)" : " takes (cx, cy, r, colour, colour...)"));
      }
      std::vector<Colour> stops;
      for (size_t i = geometry; i < a.size(); ++i) stops.push_back(solid(i));
      if (f == "linear") {
        return Value::ofPaint(Paint::linear({toFloat(num(0)), toFloat(num(1))}, {toFloat(num(2)), toFloat(num(3))}, stops));
      }
      return Value::ofPaint(Paint::radial({toFloat(num(0)), toFloat(num(1))}, toFloat(num(2)), stops));
    }
    if (f == "min" || f == "max") {
      need(2, "two numbers");
      return Value::ofNumber(f == "min" ? std::min(num(0), num(1)) : std::max(num(0), num(1)));
    }
    if (f == "mod") {
      need(2, "two numbers (mod(a, b) is a minus the largest multiple of b not above it)");
      const double b = num(1);
      if (b == 0.0) fail(loc, "mod by zero");
      // Rounding down makes the result follow the sign of b, unlike fmod: mod(-1, 4) is -1 - 4 *
      // -1 = 3. Patterns so repeat evenly across zero.
      return Value::ofNumber(num(0) - b * std::floor(num(0) / b));
    }
    if (f == "floor" || f == "round") {
      need(1, "one number");
      // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
      return Value::ofNumber(f == "floor" ? std::floor(num(0)) : std::round(num(0)));
    }
    if (f == "abs" || f == "sqrt" || f == "sin" || f == "cos") {
      need(1, "one number");
      const double x = num(0);
      if (f == "abs") return Value::ofNumber(std::fabs(x));
      if (f == "sqrt") {
        if (x < 0) fail(loc, "sqrt of a negative number");
        return Value::ofNumber(std::sqrt(x));
      }
      // Angles are in degrees: sin(30) is 0.5.
      const double r = x * 3.14159265358979323846 / 180.0;
      return Value::ofNumber(f == "sin" ? std::sin(r) : std::cos(r));
    }
    fail(loc, "unknown function " + inQuotes(f));
  }

  // -- shapes

  struct ShapeSpec {
    // In the coordinates the art is written in, before local and the current transform.
    Path path;
    Affine local;  // the shape's own rotation
    // Independent of each other: a shape may have either or both.
    std::optional<Paint> fill, stroke;
    float width = 1.f;
    LineCap cap = LineCap::Round;
    float opacity = 1.f;
  };

  // Reads a shape in two steps: the leading numbers with at most one bare paint, then the options,
  // with i marking where the first step stopped. geometryOnly lets a clip shape go without a
  // paint.
  ShapeSpec shapeSpec(const Statement& s, bool geometryOnly) {
    ShapeSpec spec;
    const std::string& kind = s.name;
    // These kinds are open lines, so a colour without a keyword is taken as their stroke and not
    // as a fill.
    const bool strokeByDefault = kind == "line" || kind == "polyline" || kind == "arc";
    size_t i = 0;
    std::optional<Paint> bare;
    std::vector<float> nums;
    Vec2 centre;

    if (kind == "path") {
      i = pathData(s, spec.path, bare);
      centre = centreOf(spec.path);
    } else {
      // Stops at the first option word or paint. In circle 128 90 40 white opacity 0.5 it collects
      // three numbers, keeps white as the bare paint and leaves i at opacity.
      for (; i < s.items.size() && s.items[i].kind == Item::Kind::Value; ++i) {
        Value v = eval(s.items[i].value, s.loc);
        if (v.type != Value::Type::Number) {
          if (v.type == Value::Type::Paint) bare = std::move(v.paint);
          else fail(s.loc, inQuotes(v.word) + " is a word, not a number or colour");
          // Steps past the paint, or the options loop would meet it again and report two paints.
          ++i;
          break;
        }
        nums.push_back(toFloat(v.number));
      }
      auto count = [&](std::initializer_list<size_t> allowed, const char* usage) {
        if (std::find(allowed.begin(), allowed.end(), nums.size()) == allowed.end()) {
          fail(s.loc, inQuotes(kind) + " takes " + usage + ", got " + std::to_string(nums.size()) + " number" +
                          (nums.size() == 1 ? "" : "s"));
        }
      };
      auto points = [&](size_t least, const char* usage) {
        // The numbers must form whole pairs: a poly needs at least 6, and 7 are refused.
        if (nums.size() < least * 2 || nums.size() % 2 != 0) {
          fail(s.loc, inQuotes(kind) + " takes " + usage + ", got " + std::to_string(nums.size()) + " numbers");
        }
        std::vector<Vec2> pts;
        for (size_t k = 0; k + 1 < nums.size(); k += 2) pts.push_back({nums[k], nums[k + 1]});
        return pts;
      };
      if (kind == "circle") {
        count({3}, "3 numbers (cx cy r)");
        spec.path = Path::circle({nums[0], nums[1]}, nums[2]);
        centre = {nums[0], nums[1]};
      } else if (kind == "ellipse") {
        count({4}, "4 numbers (cx cy rx ry)");
        spec.path = Path::ellipse({nums[0], nums[1]}, nums[2], nums[3]);
        centre = {nums[0], nums[1]};
      } else if (kind == "rect") {
        count({4, 5}, "4 or 5 numbers (x y w h [radius])");
        spec.path = Path::roundRect(nums[0], nums[1], nums[2], nums[3], nums.size() > 4 ? nums[4] : 0.f);
        centre = {nums[0] + nums[2] / 2.f, nums[1] + nums[3] / 2.f};
      } else if (kind == "poly" || kind == "polyline") {
        const bool closed = kind == "poly";
        spec.path = Path::polygon(points(closed ? 3 : 2, closed ? "at least 3 points (x y x y x y...)"
                                                                 : "at least 2 points (x y x y...)"),
                                  closed);
        centre = centreOf(spec.path);
      } else if (kind == "line") {
        count({4}, "4 numbers (x1 y1 x2 y2)");
        spec.path = Path::polygon({{nums[0], nums[1]}, {nums[2], nums[3]}}, false);
        centre = {(nums[0] + nums[2]) / 2.f, (nums[1] + nums[3]) / 2.f};
      } else {  // arc
        count({5, 6}, "5 or 6 numbers (cx cy r a0 a1, or cx cy rx ry a0 a1)");
        // With five numbers r serves as both radii and the angles are the fourth and fifth; with
        // six the angles move on by one.
        const bool two = nums.size() == 6;
        spec.path = Path::arc({nums[0], nums[1]}, nums[2], two ? nums[3] : nums[2], nums[two ? 4 : 3], nums[two ? 5 : 4]);
        centre = {nums[0], nums[1]};
      }
    }

    // Stored before the options are read, so a second bare paint finds the slot taken. A named
    // fill or stroke overwrites the slot instead.
    if (bare) {
      if (strokeByDefault) spec.stroke = std::move(bare);
      else spec.fill = std::move(bare);
    }
    for (; i < s.items.size(); ++i) {
      const Item& it = s.items[i];
      if (it.kind == Item::Kind::Value) {
        const Value v = eval(it.value, s.loc);
        if (v.type == Value::Type::Number) {
          fail(s.loc, "unexpected number " + numberText(v.number) + " among the options of " + inQuotes(kind));
        }
        if (v.type != Value::Type::Paint) fail(s.loc, "unexpected word " + inQuotes(v.word));
        auto& slot = strokeByDefault ? spec.stroke : spec.fill;
        if (slot) fail(s.loc, inQuotes(kind) + " has two paints; write 'fill P' and 'stroke P'");
        slot = v.paint;
        continue;
      }
      if (it.kind == Item::Kind::Command) fail(s.loc, "path command " + inQuotes(it.text) + " after the options");
      const std::string& key = it.text;
      if (key == "cap") {
        spec.cap = s.items[++i].text == "butt" ? LineCap::Butt : LineCap::Round;
        continue;
      }
      // Each option from here on takes exactly one value, which the ++i below consumes.
      if (i + 1 >= s.items.size() || s.items[i + 1].kind != Item::Kind::Value) fail(s.loc, inQuotes(key) + " needs a value");
      const Value v = eval(s.items[++i].value, s.loc);
      if (key == "fill" || key == "stroke") {
        if (v.type != Value::Type::Paint) fail(s.loc, inQuotes(key) + " needs a colour, got " + typeName(v.type));
        (key == "fill" ? spec.fill : spec.stroke) = v.paint;
        continue;
      }
      if (v.type != Value::Type::Number) fail(s.loc, inQuotes(key) + " needs a number, got " + typeName(v.type));
      const float x = toFloat(v.number);
      if (key == "width") {
        if (x <= 0.f) fail(s.loc, "the stroke width must be above 0");
        spec.width = x;
      } else if (key == "opacity") {
        spec.opacity = std::clamp(x, 0.f, 1.f);
      } else if (key == "rotate") {
        // Turns around the shape's own centre. A second rotate replaces the first instead of
        // adding to it.
        spec.local = Affine::rotateAround(x, centre);
      }
    }
    if (!geometryOnly && !spec.fill && !spec.stroke) {
      fail(s.loc, inQuotes(kind) + " has no paint (add a colour, 'fill P' or 'stroke P')");
    }
    return spec;
  }

  // Reads the path commands into path; returns the index of the first item
  // after them. A bare paint ends the path data.
  size_t pathData(const Statement& s, Path& path, std::optional<Paint>& bare) {
    // Numbers needed for one segment, keyed by the capital letter; lower case means the same
    // command with relative coordinates.
    static const std::map<char, size_t> arity{{'M', 2}, {'L', 2}, {'H', 1}, {'V', 1}, {'Q', 4},
                                              {'T', 2}, {'C', 6}, {'S', 4}, {'Z', 0}};
    // The command in force, or 0 when numbers are not allowed. lastControl and lastOp remember the
    // previous segment for the smooth curves T and S.
    char cmd = 0;
    std::vector<float> args;
    Vec2 lastControl;
    char lastOp = 0;
    size_t i = 0;
    // Adds one segment once args is complete, then empties args but keeps cmd, so further numbers
    // repeat the command without its letter.
    auto flush = [&]() {
      const bool rel = std::islower(static_cast<unsigned char>(cmd));
      const char op = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
      // Taken once per segment, so all points of a relative curve count from its start: at (10,
      // 20), l 5 0 leads to (15, 20).
      const Vec2 base = rel ? path.current() : Vec2{};
      auto pt = [&](size_t k) { return Vec2{args[k], args[k + 1]} + base; };
      switch (op) {
        case 'M':
          path.moveTo(pt(0));
          cmd = rel ? 'l' : 'L';  // further pairs are lines
          break;
        case 'L': path.lineTo(pt(0)); break;
        // H and V carry one number, so they cannot use pt; the other coordinate stays where the
        // path is.
        case 'H': path.lineTo({args[0] + (rel ? path.current().x : 0.f), path.current().y}); break;
        case 'V': path.lineTo({path.current().x, args[0] + (rel ? path.current().y : 0.f)}); break;
        case 'Q':
          lastControl = pt(0);
          path.quadTo(pt(0), pt(2));
          break;
        case 'T': {
          // Mirrors the last control point through the current point so the curve goes on
          // smoothly: at (10, 0) with control (5, 5) it is (15, -5). After anything but Q or T the
          // current point itself is used.
          const Vec2 c = lastOp == 'Q' || lastOp == 'T' ? path.current() * 2.f - lastControl : path.current();
          lastControl = c;
          path.quadTo(c, pt(0));
          break;
        }
        case 'C':
          lastControl = pt(2);
          path.cubicTo(pt(0), pt(2), pt(4));
          break;
        case 'S': {
          // The same mirroring for cubic curves, where only the second control point of the
          // previous C or S matters.
          const Vec2 c1 = lastOp == 'C' || lastOp == 'S' ? path.current() * 2.f - lastControl : path.current();
          lastControl = pt(0);
          path.cubicTo(c1, pt(0), pt(2));
          break;
        }
        default: break;
      }
      // Set after the switch, because T and S have to see the command before them.
      lastOp = op;
      args.clear();
    };
    for (; i < s.items.size(); ++i) {
      const Item& it = s.items[i];
      if (it.kind == Item::Kind::Command) {
        // Full segments have been flushed already, so numbers left here are an unfinished one: L
        // 10 20 30 draws to (10, 20) and leaves the 30.
        if (cmd && !args.empty()) {
          fail(s.loc, "path: " + inQuotes(std::string(1, cmd)) + " needs " +
                          std::to_string(arity.at(static_cast<char>(std::toupper(cmd)))) + " numbers, got " +
                          std::to_string(args.size()));
        }
        cmd = it.text[0];
        // Z takes no numbers, so it acts at once instead of waiting for flush. Setting cmd to 0
        // makes a number directly after it an error.
        if (std::toupper(cmd) == 'Z') {
          path.close();
          lastOp = 'Z';
          cmd = 0;
        } else if (path.empty() && std::toupper(cmd) != 'M') {
          fail(s.loc, "path must start with M");
        }
        continue;
      }
      if (it.kind != Item::Kind::Value) break;
      Value v = eval(it.value, s.loc);
      if (v.type == Value::Type::Paint) {
        bare = std::move(v.paint);
        ++i;
        break;
      }
      if (v.type != Value::Type::Number) fail(s.loc, "path: " + inQuotes(v.word) + " is not a number");
      if (!cmd) fail(s.loc, "path: number " + numberText(v.number) + " without a command before it");
      args.push_back(toFloat(v.number));
      if (args.size() == arity.at(static_cast<char>(std::toupper(cmd)))) flush();
    }
    // The same check for the last command, which has no command after it to trigger the one above.
    if (cmd && !args.empty()) {
      fail(s.loc, "path: " + inQuotes(std::string(1, cmd)) + " needs " +
                      std::to_string(arity.at(static_cast<char>(std::toupper(cmd)))) + " numbers, got " +
                      std::to_string(args.size()));
    }
    if (path.empty()) fail(s.loc, "path has no commands");
    return i;
  }

  // Middle of the box around the flattened path, so curves count by where they run and not by
  // their control points. The points (0, 0), (10, 0) and (0, 30) give (5, 15), not their average.
  static Vec2 centreOf(const Path& path) {
    const Outline o = path.flatten(Affine{}, 1.f);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Polyline& l : o) {
      for (Vec2 p : l.points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
    }
    // No point was met, so the limits are still crossed; the origin stands in.
    if (x0 > x1) return {};
    return {(x0 + x1) / 2.f, (y0 + y1) / 2.f};
  }

  void drawShape(const Statement& s) {
    const ShapeSpec spec = shapeSpec(s, false);
    // The shape's own rotation acts first, then the transforms around it.
    const Affine m = transform_ * spec.local;
    if (spec.fill) {
      // The paint is transformed with the same matrix as the path, so a gradient moves and turns
      // with its shape.
      target_->fill(rasterize(spec.path.flatten(m), p_.width, p_.height), spec.fill->transformed(m), spec.opacity);
    }
    if (spec.stroke) {
      // The outline is built from the already transformed path, so the width has to be scaled
      // separately: 2 under scale 3 gives 6. It is one factor for all directions, so an uneven
      // scale does not make the line thicker one way. Drawn after the fill, the stroke lies over
      // its edge.
      const Outline outline = strokeOutline(spec.path.flatten(m), spec.width * m.meanScale(), spec.cap);
      target_->fill(rasterize(outline, p_.width, p_.height), spec.stroke->transformed(m), spec.opacity);
    }
  }

  const Artwork::Program& p_;
  const Artwork::GroupHandler& onGroup_;
  // Innermost scope last; the first one stays for the whole run.
  std::vector<Scope> scopes_;
  Affine transform_;
  Canvas main_;
  // Where shapes are drawn now: the main canvas, or that of the innermost open layer or group. Not
  // owned.
  Canvas* target_ = nullptr;
  // Each group name with the place it was first drawn, for the message about a repeat.
  std::map<std::string, Loc> groups_;
  int depth_ = 0;
  std::vector<Canvas> pool_;
};

}  // namespace

// The program is only read, so it can be run again; each call starts with new variables and blank
// canvases.
Canvas run(const Artwork::Program& program, const Artwork::GroupHandler& onGroup) {
  return Runner(program, onGroup).run();
}

}  // namespace vecart::lang
