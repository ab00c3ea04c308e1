#include "tools/vecart/Artwork.h"

#include "tools/vecart/Path.h"
#include "tools/vecart/Stroke.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace vecart {

namespace {

// ---------------------------------------------------------------------------
// Source positions and errors

struct Loc {
  const std::string* file = nullptr;
  int line = 0;
};

std::string where(const Loc& loc) { return (loc.file ? *loc.file : std::string("?")) + ":" + std::to_string(loc.line); }

[[noreturn]] void fail(const Loc& loc, const std::string& message) { throw ArtError(where(loc) + ": " + message); }

std::string inQuotes(std::string_view s) { return "'" + std::string(s) + "'"; }

// ---------------------------------------------------------------------------
// Expressions

struct Expr {
  enum class Kind { Number, Colour, Word, Name, Call, Neg, Add, Sub, Mul, Div };
  Kind kind = Kind::Number;
  double number = 0.0;
  Colour colour;
  std::string name;  // word, variable or function
  std::vector<Expr> args;
};

bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '{'; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '{' || c == '}'; }

class ExprParser {
 public:
  ExprParser(std::string_view text, const Loc& loc) : s_(text), loc_(loc) {}

  Expr parse() {
    Expr e = sum();
    skipSpace();
    if (i_ != s_.size()) fail(loc_, "unexpected " + inQuotes(s_.substr(i_, 1)) + " in " + inQuotes(s_));
    return e;
  }

 private:
  void skipSpace() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  bool eat(char c) {
    skipSpace();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }

  Expr binary(Expr::Kind kind, Expr l, Expr r) {
    Expr e;
    e.kind = kind;
    e.args.push_back(std::move(l));
    e.args.push_back(std::move(r));
    return e;
  }

  Expr sum() {
    Expr l = product();
    for (;;) {
      if (eat('+')) l = binary(Expr::Kind::Add, std::move(l), product());
      else if (eat('-')) l = binary(Expr::Kind::Sub, std::move(l), product());
      else return l;
    }
  }

  Expr product() {
    Expr l = unary();
    for (;;) {
      if (eat('*')) l = binary(Expr::Kind::Mul, std::move(l), unary());
      else if (eat('/')) l = binary(Expr::Kind::Div, std::move(l), unary());
      else return l;
    }
  }

  Expr unary() {
    if (eat('-')) {
      Expr e;
      e.kind = Expr::Kind::Neg;
      e.args.push_back(unary());
      return e;
    }
    if (eat('+')) return unary();
    return primary();
  }

  Expr primary() {
    skipSpace();
    if (i_ >= s_.size()) fail(loc_, "a value is missing in " + inQuotes(s_));
    const char c = s_[i_];
    if (eat('(')) {
      Expr e = sum();
      if (!eat(')')) fail(loc_, "missing ')' in " + inQuotes(s_));
      return e;
    }
    Expr e;
    if (c == '"') {
      const size_t close = s_.find('"', i_ + 1);
      if (close == std::string_view::npos) fail(loc_, "missing closing '\"' in " + inQuotes(s_));
      e.kind = Expr::Kind::Word;
      e.name = std::string(s_.substr(i_ + 1, close - i_ - 1));
      i_ = close + 1;
      return e;
    }
    if (c == '#') {
      const size_t start = i_++;
      while (i_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
      const std::string_view text = s_.substr(start, i_ - start);
      const auto colour = Colour::fromHex(text);
      if (!colour || (i_ < s_.size() && isNameChar(s_[i_]))) {
        fail(loc_, "bad colour " + inQuotes(s_.substr(start)) + " (write #RGB, #RGBA, #RRGGBB or #RRGGBBAA)");
      }
      e.kind = Expr::Kind::Colour;
      e.colour = *colour;
      return e;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      const size_t start = i_;
      while (i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.')) ++i_;
      const std::string text(s_.substr(start, i_ - start));
      char* end = nullptr;
      e.number = std::strtod(text.c_str(), &end);
      if (end != text.c_str() + text.size()) fail(loc_, "bad number " + inQuotes(text));
      if (i_ < s_.size() && s_[i_] == '%') {
        e.number /= 100.0;
        ++i_;
      }
      if (i_ < s_.size() && isNameChar(s_[i_])) fail(loc_, "bad number " + inQuotes(s_.substr(start)));
      e.kind = Expr::Kind::Number;
      return e;
    }
    if (isNameStart(c)) {
      const size_t start = i_;
      while (i_ < s_.size() && isNameChar(s_[i_])) ++i_;
      e.name = std::string(s_.substr(start, i_ - start));
      checkBraces(e.name);
      if (i_ < s_.size() && s_[i_] == '(') {
        ++i_;
        e.kind = Expr::Kind::Call;
        if (!eat(')')) {
          do {
            e.args.push_back(sum());
          } while (eat(','));
          if (!eat(')')) fail(loc_, "missing ')' after the arguments of " + inQuotes(e.name));
        }
        return e;
      }
      e.kind = Expr::Kind::Name;
      return e;
    }
    fail(loc_, "unexpected " + inQuotes(s_.substr(i_, 1)) + " in " + inQuotes(s_));
  }

  void checkBraces(const std::string& name) {
    int depth = 0;
    for (size_t k = 0; k < name.size(); ++k) {
      if (name[k] == '{') {
        if (depth > 0 || k + 1 >= name.size() || name[k + 1] == '}') fail(loc_, "bad {..} in " + inQuotes(name));
        ++depth;
      } else if (name[k] == '}') {
        if (depth == 0) fail(loc_, "bad {..} in " + inQuotes(name));
        --depth;
      }
    }
    if (depth != 0) fail(loc_, "missing '}' in " + inQuotes(name));
  }

  std::string_view s_;
  size_t i_ = 0;
  const Loc& loc_;
};

Expr parseExpr(std::string_view text, const Loc& loc) { return ExprParser(text, loc).parse(); }

// ---------------------------------------------------------------------------
// Statements

struct Item {
  enum class Kind { Value, Keyword, Command, Word };
  Kind kind = Kind::Value;
  std::string text;  // keyword, command letter or word
  Expr value;
};

struct TransformOp {
  std::string op;  // translate, scale, rotate, flip
  std::vector<Expr> args;
};

struct Statement {
  enum class Kind { Assign, With, Shape, Use, Group, For, Mirror, Transform, Layer, Clip };
  Kind kind = Kind::Shape;
  Loc loc;
  std::string name;                // target, shape kind, symbol, group or loop variable
  std::vector<std::string> words;  // palettes (with, group), loop words
  std::vector<Expr> values;        // assigned value, mirror axis
  std::vector<Item> items;         // shape
  std::vector<TransformOp> ops;    // use, transform
  std::optional<Expr> opacity, blur;
  bool erase = false;              // layer: rubs out by its coverage
  std::vector<Statement> clip;     // the clip shape (one statement)
  std::vector<Statement> body;
};

struct Definition {
  Loc loc;
  std::vector<Statement> body;
};

const std::set<std::string>& optionKeywords() {
  static const std::set<std::string> k{"fill", "stroke", "width", "cap", "opacity", "rotate"};
  return k;
}

const std::set<std::string>& shapeKinds() {
  static const std::set<std::string> k{"circle", "ellipse", "rect", "poly", "polygon", "polyline", "line", "arc", "path"};
  return k;
}

const std::set<std::string>& reservedNames() {
  static const std::set<std::string> k{"fill", "stroke", "width", "cap", "opacity", "rotate", "erase", "with", "in", "end"};
  return k;
}

bool isPathCommand(std::string_view t) {
  return t.size() == 1 && std::string_view("MLHVQTCSZmlhvqtcsz").find(t[0]) != std::string_view::npos;
}

}  // namespace

struct Artwork::Program {
  int width = 256;
  int height = 256;
  std::deque<std::string> files;  // stable storage for the names in Loc
  std::vector<Statement> top;
  std::map<std::string, Definition> palettes;
  std::map<std::string, Definition> symbols;
};

namespace {

// ---------------------------------------------------------------------------
// Parsing

std::vector<std::string> tokenize(const std::string& line, const Loc& loc) {
  std::vector<std::string> tokens;
  size_t i = 0;
  const size_t n = line.size();
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) || c == ','; };
  while (i < n) {
    while (i < n && space(line[i])) ++i;
    if (i >= n) break;
    if (line[i] == '#' && (tokens.empty() || i + 1 == n || std::isspace(static_cast<unsigned char>(line[i + 1])))) break;
    if (line[i] == '=') {
      tokens.emplace_back("=");
      ++i;
      continue;
    }
    if (line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      if (close == std::string::npos) fail(loc, "missing closing '\"'");
      tokens.push_back(line.substr(i, close - i + 1));  // quotes kept: a word literal
      i = close + 1;
      continue;
    }
    const size_t start = i;
    int depth = 0;
    while (i < n) {
      const char c = line[i];
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth < 0) fail(loc, "unbalanced ')'");
      } else if (depth == 0 && (space(c) || c == '=')) {
        break;
      }
      ++i;
    }
    if (depth > 0) fail(loc, "missing ')'");
    tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

std::string joined(const std::vector<std::string>& tokens, size_t from) {
  std::string s;
  for (size_t i = from; i < tokens.size(); ++i) {
    if (i > from) s += ' ';
    s += tokens[i];
  }
  return s;
}

bool isPlainName(const std::string& t) {
  if (t.empty() || !isNameStart(t[0])) return false;
  return std::all_of(t.begin(), t.end(), isNameChar);
}

void requireName(const std::string& t, const Loc& loc, const std::string& what) {
  if (!isPlainName(t)) fail(loc, inQuotes(t) + " is not a valid " + what + " (letters, digits, _ and {var})");
}

class Parser {
 public:
  explicit Parser(Artwork::Program& program) : p_(program) {}

  void parseFile(const std::string& path, const Loc* includedFrom) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      if (includedFrom) fail(*includedFrom, "cannot read " + inQuotes(path));
      throw ArtError(path + ": cannot read the file");
    }
    std::stringstream ss;
    ss << in.rdbuf();
    parseText(ss.str(), path);
  }

  void parseText(std::string_view text, const std::string& sourceName) {
    std::error_code ec;
    std::string canonical = std::filesystem::weakly_canonical(sourceName, ec).string();
    if (ec) canonical = sourceName;
    if (std::find(including_.begin(), including_.end(), canonical) != including_.end()) {
      throw ArtError(sourceName + ": includes itself");
    }
    including_.push_back(canonical);
    p_.files.push_back(sourceName);
    const std::string* file = &p_.files.back();
    const size_t depthAtStart = open_.size();

    size_t pos = 0;
    int lineNo = 0;
    while (pos <= text.size()) {
      size_t nl = text.find('\n', pos);
      if (nl == std::string_view::npos) nl = text.size();
      std::string line(text.substr(pos, nl - pos));
      pos = nl + 1;
      ++lineNo;
      const Loc loc{file, lineNo};
      const std::vector<std::string> tokens = tokenize(line, loc);
      if (!tokens.empty()) statement(tokens, loc, sourceName);
      if (nl == text.size()) break;
    }
    if (open_.size() > depthAtStart) {
      const Open& o = open_.back();
      fail(o.loc, inQuotes(o.keyword) + " is never closed (an 'end' is missing)");
    }
    including_.pop_back();
  }

 private:
  struct Open {
    std::string keyword;
    Loc loc;
    std::vector<Statement>* body;
  };

  std::vector<Statement>& current() { return open_.empty() ? p_.top : *open_.back().body; }
  bool onlyLoopsAround() const {
    return std::all_of(open_.begin(), open_.end(), [](const Open& o) { return o.keyword == "for"; });
  }

  Statement& add(Statement s) {
    current().push_back(std::move(s));
    return current().back();
  }

  void openBlock(Statement& s, const std::string& keyword) { open_.push_back({keyword, s.loc, &s.body}); }

  void statement(const std::vector<std::string>& t, const Loc& loc, const std::string& sourceName) {
    const std::string& kw = t[0];
    const bool inPalette = !open_.empty() && open_.back().keyword == "palette";

    if (t.size() >= 2 && (t[1] == "=" || (kw == "let" && t.size() >= 3 && t[2] == "="))) {
      const size_t nameAt = t[1] == "=" ? 0 : 1;
      const std::string& name = t[nameAt];
      requireName(name, loc, "variable name");
      if (reservedNames().count(name)) fail(loc, inQuotes(name) + " is a reserved word and cannot be a variable");
      if (isPathCommand(name)) fail(loc, inQuotes(name) + " is a path command letter and cannot be a variable");
      if (t.size() == nameAt + 2) fail(loc, "nothing after '=' for " + inQuotes(name));
      Statement s;
      s.kind = Statement::Kind::Assign;
      s.loc = loc;
      s.name = name;
      s.values.push_back(parseExpr(joined(t, nameAt + 2), loc));
      add(std::move(s));
      return;
    }
    if (kw == "end") {
      if (t.size() > 1) fail(loc, "'end' takes nothing after it");
      if (open_.empty()) fail(loc, "'end' without a block to close");
      open_.pop_back();
      return;
    }
    if (kw == "with") {
      if (t.size() < 2) fail(loc, "'with' needs a palette name");
      Statement s;
      s.kind = Statement::Kind::With;
      s.loc = loc;
      for (size_t i = 1; i < t.size(); ++i) {
        requireName(t[i], loc, "palette name");
        s.words.push_back(t[i]);
      }
      add(std::move(s));
      return;
    }
    if (inPalette) fail(loc, "a palette holds only 'name = value' and 'with' lines, not " + inQuotes(kw));

    if (kw == "canvas") {
      if (!open_.empty() || drawn_) fail(loc, "'canvas' must come at the top, before anything is drawn");
      if (t.size() != 3) fail(loc, "'canvas' takes a width and a height");
      p_.width = canvasSize(t[1], loc);
      p_.height = canvasSize(t[2], loc);
      return;
    }
    if (kw == "include") {
      if (!open_.empty()) fail(loc, "'include' is only allowed at the top level");
      if (t.size() != 2) fail(loc, "'include' takes one file name");
      const std::filesystem::path base = std::filesystem::path(sourceName).parent_path();
      const std::string file = t[1].size() >= 2 && t[1].front() == '"' ? t[1].substr(1, t[1].size() - 2) : t[1];
      parseFile((base / file).string(), &loc);
      return;
    }
    if (kw == "palette" || kw == "symbol") {
      if (!open_.empty()) fail(loc, inQuotes(kw) + " is only allowed at the top level");
      if (t.size() != 2) fail(loc, inQuotes(kw) + " takes one name");
      if (!isPlainName(t[1]) || t[1].find('{') != std::string::npos) fail(loc, inQuotes(t[1]) + " is not a valid name");
      auto& table = kw == "palette" ? p_.palettes : p_.symbols;
      const auto found = table.find(t[1]);
      if (found != table.end()) {
        fail(loc, kw + " " + inQuotes(t[1]) + " is defined twice (first at " + where(found->second.loc) + ")");
      }
      Definition& def = table[t[1]];
      def.loc = loc;
      open_.push_back({kw, loc, &def.body});
      return;
    }
    drawn_ = true;
    if (kw == "group") {
      if (!onlyLoopsAround()) fail(loc, "a group cannot be inside another block (only inside 'for')");
      if (t.size() < 2) fail(loc, "'group' needs a name");
      Statement s;
      s.kind = Statement::Kind::Group;
      s.loc = loc;
      requireName(t[1], loc, "group name");
      s.name = t[1];
      if (t.size() > 2) {
        if (t[2] != "with" || t.size() < 4) fail(loc, "after the group name only 'with PALETTE...' may follow");
        for (size_t i = 3; i < t.size(); ++i) {
          requireName(t[i], loc, "palette name");
          s.words.push_back(t[i]);
        }
      }
      openBlock(add(std::move(s)), kw);
      return;
    }
    if (kw == "for") {
      if (t.size() < 4 || t[2] != "in") fail(loc, "write 'for NAME in WORD...'");
      requireName(t[1], loc, "loop variable");
      if (reservedNames().count(t[1])) fail(loc, inQuotes(t[1]) + " is a reserved word and cannot be a variable");
      Statement s;
      s.kind = Statement::Kind::For;
      s.loc = loc;
      s.name = t[1];
      s.words.assign(t.begin() + 3, t.end());
      openBlock(add(std::move(s)), kw);
      return;
    }
    if (kw == "mirror") {
      if (t.size() > 2) fail(loc, "'mirror' takes at most one number, the x of the mirror line");
      Statement s;
      s.kind = Statement::Kind::Mirror;
      s.loc = loc;
      if (t.size() == 2) s.values.push_back(parseExpr(t[1], loc));
      openBlock(add(std::move(s)), kw);
      return;
    }
    if (kw == "transform" || kw == "use") {
      Statement s;
      s.kind = kw == "use" ? Statement::Kind::Use : Statement::Kind::Transform;
      s.loc = loc;
      size_t from = 1;
      if (kw == "use") {
        if (t.size() < 2) fail(loc, "'use' needs a symbol name");
        requireName(t[1], loc, "symbol name");
        s.name = t[1];
        from = 2;
      } else if (t.size() < 2) {
        fail(loc, "'transform' needs translate, scale, rotate or flip");
      }
      s.ops = transformOps(t, from, loc);
      if (kw == "use") add(std::move(s));
      else openBlock(add(std::move(s)), kw);
      return;
    }
    if (kw == "layer") {
      Statement s;
      s.kind = Statement::Kind::Layer;
      s.loc = loc;
      for (size_t i = 1; i < t.size(); i += 2) {
        if (t[i] == "erase") {
          s.erase = true;
          --i;
          continue;
        }
        if (i + 1 >= t.size()) fail(loc, inQuotes(t[i]) + " needs a value");
        if (t[i] == "opacity") s.opacity = parseExpr(t[i + 1], loc);
        else if (t[i] == "blur") s.blur = parseExpr(t[i + 1], loc);
        else fail(loc, "'layer' takes only 'opacity A', 'blur S' and 'erase', not " + inQuotes(t[i]));
      }
      openBlock(add(std::move(s)), kw);
      return;
    }
    if (kw == "clip") {
      const bool bySymbol = t.size() >= 3 && t[1] == "use";
      if (!bySymbol && (t.size() < 2 || !shapeKinds().count(t[1]))) {
        fail(loc, "'clip' needs a shape or 'use SYMBOL', e.g. 'clip circle 128 128 60'");
      }
      Statement s;
      s.kind = Statement::Kind::Clip;
      s.loc = loc;
      if (bySymbol) {
        Statement u;
        u.kind = Statement::Kind::Use;
        u.loc = loc;
        requireName(t[2], loc, "symbol name");
        u.name = t[2];
        u.ops = transformOps(t, 3, loc);
        s.clip.push_back(std::move(u));
      } else {
        s.clip.push_back(shape(t, 1, loc));
      }
      openBlock(add(std::move(s)), kw);
      return;
    }
    if (shapeKinds().count(kw)) {
      add(shape(t, 0, loc));
      return;
    }
    fail(loc, "unknown statement " + inQuotes(kw));
  }

  static int canvasSize(const std::string& text, const Loc& loc) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size() || v < 1 || v > 4096) {
      fail(loc, "bad canvas size " + inQuotes(text) + " (1 to 4096)");
    }
    return static_cast<int>(v);
  }

  static std::vector<TransformOp> transformOps(const std::vector<std::string>& t, size_t from, const Loc& loc) {
    static const std::map<std::string, std::pair<size_t, size_t>> arity{
        {"translate", {2, 2}}, {"scale", {1, 2}}, {"rotate", {1, 3}}, {"flip", {1, 1}}};
    std::vector<TransformOp> ops;
    for (size_t i = from; i < t.size();) {
      const auto a = arity.find(t[i]);
      if (a == arity.end()) fail(loc, "unknown transform " + inQuotes(t[i]) + " (translate, scale, rotate or flip)");
      TransformOp op{t[i], {}};
      ++i;
      while (i < t.size() && !arity.count(t[i])) op.args.push_back(parseExpr(t[i++], loc));
      const auto [least, most] = a->second;
      if (op.args.size() < least || op.args.size() > most || (op.op == "rotate" && op.args.size() == 2)) {
        static const std::map<std::string, std::string> usage{
            {"translate", "dx dy"}, {"scale", "s [sy]"}, {"rotate", "deg [cx cy]"}, {"flip", "x"}};
        fail(loc, inQuotes(op.op) + " takes " + usage.at(op.op));
      }
      ops.push_back(std::move(op));
    }
    return ops;
  }

  static Statement shape(const std::vector<std::string>& t, size_t at, const Loc& loc) {
    Statement s;
    s.kind = Statement::Kind::Shape;
    s.loc = loc;
    s.name = t[at] == "polygon" ? "poly" : t[at];
    const bool isPath = s.name == "path";
    for (size_t i = at + 1; i < t.size(); ++i) {
      Item item;
      if (isPath && isPathCommand(t[i])) {
        item.kind = Item::Kind::Command;
        item.text = t[i];
      } else if (optionKeywords().count(t[i])) {
        item.kind = Item::Kind::Keyword;
        item.text = t[i];
        if (t[i] == "cap") {
          if (i + 1 >= t.size() || (t[i + 1] != "round" && t[i + 1] != "butt")) fail(loc, "'cap' takes round or butt");
          s.items.push_back(std::move(item));
          item = Item{};
          item.kind = Item::Kind::Word;
          item.text = t[++i];
        }
      } else {
        item.value = parseExpr(t[i], loc);
      }
      s.items.push_back(std::move(item));
    }
    return s;
  }

  Artwork::Program& p_;
  std::vector<Open> open_;
  std::vector<std::string> including_;
  bool drawn_ = false;
};

// ---------------------------------------------------------------------------
// Running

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

std::string numberText(double v) {
  if (std::fabs(v - std::round(v)) < 1e-9) return std::to_string(static_cast<long long>(std::llround(v)));
  std::ostringstream os;
  os << v;
  return os.str();
}

float toFloat(double v) { return static_cast<float>(v); }

class Runner {
 public:
  Runner(const Artwork::Program& program, const Artwork::GroupHandler& onGroup)
      : p_(program), onGroup_(onGroup), main_(program.width, program.height) {
    scopes_.emplace_back();
    auto& globals = scopes_.back();
    globals["white"] = Value::ofPaint(Paint::solid({1.f, 1.f, 1.f, 1.f}));
    globals["black"] = Value::ofPaint(Paint::solid({0.f, 0.f, 0.f, 1.f}));
    globals["transparent"] = Value::ofPaint(Paint::solid({0.f, 0.f, 0.f, 0.f}));
    globals["erase"] = Value::ofPaint(Paint::erase());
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
        scopes_.back()[s.name] = eval(s.values[0], s.loc);
        break;
      case Statement::Kind::With:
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
        for (const std::string& raw : s.words) {
          const std::string word = interpolate(raw, s.loc);
          scoped([&] {
            scopes_.back()[s.name] = wordValue(word);
            runBlock(s.body);
          });
        }
        break;
      case Statement::Kind::Mirror: {
        const float axis = s.values.empty() ? static_cast<float>(p_.width) / 2.f : number(s.values[0], s.loc, "mirror");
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
        Canvas layer = drawInLayer(s.body);
        if (blur > 0.f) layer.blur(blur);
        if (s.erase) target_->eraseLayer(layer, opacity);
        else target_->drawLayer(layer, opacity);
        giveBack(std::move(layer));
        break;
      }
      case Statement::Kind::Clip: {
        const Coverage mask = clipMask(s.clip[0]);
        Canvas layer = drawInLayer(s.body);
        target_->drawLayer(layer, 1.f, &mask);
        giveBack(std::move(layer));
        break;
      }
    }
  }

  // A clip shape's own coverage, or the alpha of what a symbol draws.
  Coverage clipMask(const Statement& clip) {
    if (clip.kind == Statement::Kind::Shape) {
      const ShapeSpec spec = shapeSpec(clip, true);
      return rasterize(spec.path.flatten(transform_ * spec.local), p_.width, p_.height);
    }
    Canvas drawn = drawInLayer(std::vector<Statement>{clip});
    const PixelRect r = drawn.drawnBounds();
    Coverage mask;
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
    if (pool_.empty()) return Canvas(p_.width, p_.height);
    Canvas c = std::move(pool_.back());
    pool_.pop_back();
    return c;
  }

  void giveBack(Canvas&& c) {
    c.clear();
    pool_.push_back(std::move(c));
  }

  Canvas drawInLayer(const std::vector<Statement>& body) {
    Canvas layer = takeCanvas();
    Canvas* saved = target_;
    target_ = &layer;
    scoped([&] { runBlock(body); });
    target_ = saved;
    return layer;
  }

  void runGroup(const Statement& s) {
    const std::string name = interpolate(s.name, s.loc);
    if (!isPlainName(name) || name.find('{') != std::string::npos) fail(s.loc, inQuotes(name) + " is not a valid group name");
    const auto seen = groups_.find(name);
    if (seen != groups_.end()) {
      fail(s.loc, "group " + inQuotes(name) + " is drawn twice (first at " + where(seen->second) + ")");
    }
    groups_.emplace(name, s.loc);
    Canvas canvas = takeCanvas();
    Canvas* saved = target_;
    target_ = &canvas;
    scoped([&] {
      for (const std::string& w : s.words) applyPalette(interpolate(w, s.loc), s.loc);
      runBlock(s.body);
    });
    target_ = saved;
    if (onGroup_) onGroup_(name, canvas);
    giveBack(std::move(canvas));
  }

  void applyPalette(const std::string& name, const Loc& loc) {
    const auto found = p_.palettes.find(name);
    if (found == p_.palettes.end()) fail(loc, "unknown palette " + inQuotes(name));
    if (++depth_ > 64) fail(loc, "palettes include each other endlessly");
    for (const Statement& s : found->second.body) exec(s);
    --depth_;
  }

  void useSymbol(const Statement& s) {
    const std::string name = interpolate(s.name, s.loc);
    const auto found = p_.symbols.find(name);
    if (found == p_.symbols.end()) fail(s.loc, "unknown symbol " + inQuotes(name));
    if (++depth_ > 64) fail(s.loc, "symbols use each other endlessly");
    scoped([&] {
      transform_ = transform_ * transformOf(s.ops, s.loc);
      runBlock(found->second.body);
    });
    --depth_;
  }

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
    if (!word.empty() && end == word.c_str() + word.size()) return Value::ofNumber(v);
    if (const auto c = Colour::fromHex(word)) return Value::ofPaint(Paint::solid(*c));
    return Value::ofWord(word);
  }

  const Value* lookup(const std::string& name) const {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      const auto found = it->find(name);
      if (found != it->end()) return &found->second;
    }
    return nullptr;
  }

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

  float number(const Expr& e, const Loc& loc, const std::string& what) {
    const Value v = eval(e, loc);
    if (v.type != Value::Type::Number) fail(loc, what + " needs a number, got " + typeName(v.type));
    return toFloat(v.number);
  }

  Value eval(const Expr& e, const Loc& loc) {
    switch (e.kind) {
      case Expr::Kind::Number:
        return Value::ofNumber(e.number);
      case Expr::Kind::Colour:
        return Value::ofPaint(Paint::solid(e.colour));
      case Expr::Kind::Word:
        return Value::ofWord(interpolate(e.name, loc));
      case Expr::Kind::Name: {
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

  Value call(const Expr& e, const Loc& loc) {
    const std::string& f = e.name;
    std::vector<Value> a;
    for (const Expr& x : e.args) a.push_back(eval(x, loc));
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
        auto ch = [&](float v) { return dark ? v * (1.f - t) : v + (1.f - v) * t; };
        return Colour{ch(c.r), ch(c.g), ch(c.b), c.a};
      }));
    }
    if (f == "alpha") {
      need(2, "(colour, alpha)");
      const float t = std::clamp(toFloat(num(1)), 0.f, 1.f);
      return Value::ofPaint(paint(0).mapColours([&](Colour c) { return Colour{c.r, c.g, c.b, t}; }));
    }
    if (f == "mix") {
      need(3, "(colour, colour, amount)");
      const Colour x = solid(0), y = solid(1);
      const float t = std::clamp(toFloat(num(2)), 0.f, 1.f);
      auto m = [&](float p, float q) { return p + (q - p) * t; };
      return Value::ofPaint(Paint::solid({m(x.r, y.r), m(x.g, y.g), m(x.b, y.b), m(x.a, y.a)}));
    }
    if (f == "linear" || f == "radial") {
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
      return Value::ofNumber(num(0) - b * std::floor(num(0) / b));
    }
    if (f == "floor" || f == "round") {
      need(1, "one number");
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
      const double r = x * 3.14159265358979323846 / 180.0;
      return Value::ofNumber(f == "sin" ? std::sin(r) : std::cos(r));
    }
    fail(loc, "unknown function " + inQuotes(f));
  }

  // -- shapes

  struct ShapeSpec {
    Path path;
    Affine local;  // the shape's own rotation
    std::optional<Paint> fill, stroke;
    float width = 1.f;
    LineCap cap = LineCap::Round;
    float opacity = 1.f;
  };

  ShapeSpec shapeSpec(const Statement& s, bool geometryOnly) {
    ShapeSpec spec;
    const std::string& kind = s.name;
    const bool strokeByDefault = kind == "line" || kind == "polyline" || kind == "arc";
    size_t i = 0;
    std::optional<Paint> bare;
    std::vector<float> nums;
    Vec2 centre;

    if (kind == "path") {
      i = pathData(s, spec.path, bare);
      centre = centreOf(spec.path);
    } else {
      for (; i < s.items.size() && s.items[i].kind == Item::Kind::Value; ++i) {
        Value v = eval(s.items[i].value, s.loc);
        if (v.type != Value::Type::Number) {
          if (v.type == Value::Type::Paint) bare = std::move(v.paint);
          else fail(s.loc, inQuotes(v.word) + " is a word, not a number or colour");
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
        const bool two = nums.size() == 6;
        spec.path = Path::arc({nums[0], nums[1]}, nums[2], two ? nums[3] : nums[2], nums[two ? 4 : 3], nums[two ? 5 : 4]);
        centre = {nums[0], nums[1]};
      }
    }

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
    static const std::map<char, size_t> arity{{'M', 2}, {'L', 2}, {'H', 1}, {'V', 1}, {'Q', 4},
                                              {'T', 2}, {'C', 6}, {'S', 4}, {'Z', 0}};
    char cmd = 0;
    std::vector<float> args;
    Vec2 lastControl;
    char lastOp = 0;
    size_t i = 0;
    auto flush = [&]() {
      const bool rel = std::islower(static_cast<unsigned char>(cmd));
      const char op = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
      const Vec2 base = rel ? path.current() : Vec2{};
      auto pt = [&](size_t k) { return Vec2{args[k], args[k + 1]} + base; };
      switch (op) {
        case 'M':
          path.moveTo(pt(0));
          cmd = rel ? 'l' : 'L';  // further pairs are lines
          break;
        case 'L': path.lineTo(pt(0)); break;
        case 'H': path.lineTo({args[0] + (rel ? path.current().x : 0.f), path.current().y}); break;
        case 'V': path.lineTo({path.current().x, args[0] + (rel ? path.current().y : 0.f)}); break;
        case 'Q':
          lastControl = pt(0);
          path.quadTo(pt(0), pt(2));
          break;
        case 'T': {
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
          const Vec2 c1 = lastOp == 'C' || lastOp == 'S' ? path.current() * 2.f - lastControl : path.current();
          lastControl = pt(0);
          path.cubicTo(c1, pt(0), pt(2));
          break;
        }
        default: break;
      }
      lastOp = op;
      args.clear();
    };
    for (; i < s.items.size(); ++i) {
      const Item& it = s.items[i];
      if (it.kind == Item::Kind::Command) {
        if (cmd && !args.empty()) {
          fail(s.loc, "path: " + inQuotes(std::string(1, cmd)) + " needs " +
                          std::to_string(arity.at(static_cast<char>(std::toupper(cmd)))) + " numbers, got " +
                          std::to_string(args.size()));
        }
        cmd = it.text[0];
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
    if (cmd && !args.empty()) {
      fail(s.loc, "path: " + inQuotes(std::string(1, cmd)) + " needs " +
                      std::to_string(arity.at(static_cast<char>(std::toupper(cmd)))) + " numbers, got " +
                      std::to_string(args.size()));
    }
    if (path.empty()) fail(s.loc, "path has no commands");
    return i;
  }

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
    if (x0 > x1) return {};
    return {(x0 + x1) / 2.f, (y0 + y1) / 2.f};
  }

  void drawShape(const Statement& s) {
    const ShapeSpec spec = shapeSpec(s, false);
    const Affine m = transform_ * spec.local;
    if (spec.fill) {
      target_->fill(rasterize(spec.path.flatten(m), p_.width, p_.height), spec.fill->transformed(m), spec.opacity);
    }
    if (spec.stroke) {
      const Outline outline = strokeOutline(spec.path.flatten(m), spec.width * m.meanScale(), spec.cap);
      target_->fill(rasterize(outline, p_.width, p_.height), spec.stroke->transformed(m), spec.opacity);
    }
  }

  const Artwork::Program& p_;
  const Artwork::GroupHandler& onGroup_;
  std::vector<Scope> scopes_;
  Affine transform_;
  Canvas main_;
  Canvas* target_ = nullptr;
  std::map<std::string, Loc> groups_;
  int depth_ = 0;
  std::vector<Canvas> pool_;
};

}  // namespace

Artwork::Artwork(std::shared_ptr<const Program> program) : program_(std::move(program)) {}

Artwork Artwork::load(const std::string& path) {
  auto program = std::make_shared<Program>();
  Parser(*program).parseFile(path, nullptr);
  return Artwork(std::move(program));
}

Artwork Artwork::parse(std::string_view text, const std::string& sourceName) {
  auto program = std::make_shared<Program>();
  Parser(*program).parseText(text, sourceName);
  return Artwork(std::move(program));
}

int Artwork::width() const { return program_->width; }
int Artwork::height() const { return program_->height; }

Canvas Artwork::render(const GroupHandler& onGroup) const { return Runner(*program_, onGroup).run(); }

}  // namespace vecart
