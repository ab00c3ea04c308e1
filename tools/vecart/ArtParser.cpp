/*
 * Reads the shape language line by line and builds the statement trees of an Artwork::Program,
 * leaving variables and calls unevaluated. Each line is tokenized and handed to statement(), which
 * appends to the innermost open block or to the top list. Values on the line go through
 * ExprParser, which turns their text into Expr trees. An include runs the same Parser over another
 * file, so the open blocks, the chain of files and the drawn flag carry across. The program is
 * filled in place, so a failure part way leaves it half built.
 */
#include "tools/vecart/ArtParser.h"

#include "tools/vecart/ArtLexer.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vecart::lang {

namespace {

// Recursive descent with one function per precedence level: sum, product, unary, primary. It holds
// a view of the text and a reference to the location, so both must outlive it.
class ExprParser {
 public:
  ExprParser(std::string_view text, const Loc& loc) : s_(text), loc_(loc) {}

  // The whole text must be one expression: "1 2" parses 1 and then fails on the leftover "2".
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
  // Skips spaces even when c does not match, so a failed eat can still move i_ forward.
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

  // The loop folds to the left, so 10 - 4 - 3 becomes (10 - 4) - 3. Recursing on the right operand
  // instead would change the result.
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

  // Signs bind tighter than '*', so -2 * 3 is (-2) * 3. Repeated signs nest, and a plus leaves no
  // node.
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
      // The name character test catches a valid colour with a tail: "#fffx" stops after "#fff" and
      // is refused because of the x.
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
      // The scan accepts any run of digits and dots, so strtod has to use all of it: "1.2.3" and a
      // lone "." fail here.
      if (end != text.c_str() + text.size()) fail(loc_, "bad number " + inQuotes(text));
      // A percentage is stored as a fraction, so 50% becomes 0.5.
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
      // The '(' must touch the name to make a call. With a space between, "f (1)" is a name
      // followed by a separate parenthesised value.
      if (i_ < s_.size() && s_[i_] == '(') {
        ++i_;
        e.kind = Expr::Kind::Call;
        // Tried first so that "f()" gives a call without arguments. A trailing comma, as in
        // "f(1,)", fails in primary(), which finds ')' where a value should be.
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

  // Braces in a name must pair up, must not nest and must not be empty: "leg{i}" passes, while
  // "leg{}" and "leg{{i}}" fail.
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

class Parser {
 public:
  explicit Parser(Artwork::Program& program) : p_(program) {}

  // includedFrom is the line of the include statement, or null for the main file, where there is
  // no line to blame. The bytes are read unchanged; the '\r' of a CRLF line ending counts as
  // whitespace in tokenize().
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
    // Canonical paths make two spellings of one file compare equal. If the path cannot be
    // resolved, the name is compared as given.
    std::string canonical = std::filesystem::weakly_canonical(sourceName, ec).string();
    if (ec) canonical = sourceName;
    // Only files still being parsed are in the list, so this stops cycles but lets a file be
    // included again after it has finished.
    if (std::find(including_.begin(), including_.end(), canonical) != including_.end()) {
      throw ArtError(sourceName + ": includes itself");
    }
    including_.push_back(canonical);
    p_.files.push_back(sourceName);
    // Every Loc made below points at this string, and a nested include pushes more names, so
    // p_.files must keep its elements in place as it grows.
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
    // Checked for each source, so a block opened in an included file cannot be closed by an 'end'
    // in the including one. The innermost open block is the one reported.
    if (open_.size() > depthAtStart) {
      const Open& o = open_.back();
      fail(o.loc, inQuotes(o.keyword) + " is never closed (an 'end' is missing)");
    }
    including_.pop_back();
  }

 private:
  // A block waiting for its 'end'. body points into the program's tree and stays valid because new
  // statements go only to the innermost body: the vector holding an open block does not grow until
  // that block is closed. Likewise, no palette or symbol can be added while a block is open.
  struct Open {
    std::string keyword;
    Loc loc;
    std::vector<Statement>* body;
  };

  std::vector<Statement>& current() { return open_.empty() ? p_.top : *open_.back().body; }
  // True at the top level too, since all_of on an empty list is true.
  bool onlyLoopsAround() const {
    return std::all_of(open_.begin(), open_.end(), [](const Open& o) { return o.keyword == "for"; });
  }

  // The reference is good only until the next statement is added to the same list.
  Statement& add(Statement s) {
    current().push_back(std::move(s));
    return current().back();
  }

  // s must be the stored statement that add() returned, not a local one, because the address of
  // its body is kept.
  void openBlock(Statement& s, const std::string& keyword) { open_.push_back({keyword, s.loc, &s.body}); }

  // Takes one tokenized, non-empty line. The order of the tests matters: assignments come first,
  // then 'end' and 'with', which are also legal in a palette, and everything after the palette
  // check is refused there.
  void statement(const std::vector<std::string>& t, const Loc& loc, const std::string& sourceName) {
    const std::string& kw = t[0];
    const bool inPalette = !open_.empty() && open_.back().keyword == "palette";

    // 'let' is optional, so the name is token 0 in "x = 1" and token 1 in "let x = 1".
    if (t.size() >= 2 && (t[1] == "=" || (kw == "let" && t.size() >= 3 && t[2] == "="))) {
      const size_t nameAt = t[1] == "=" ? 0 : 1;
      const std::string& name = t[nameAt];
      requireName(name, loc, "variable name");
      if (reservedNames().count(name)) fail(loc, inQuotes(name) + " is a reserved word and cannot be a variable");
      // On a path line shape() reads such a letter as a command, so a variable of that name could
      // not be used there.
      if (isPathCommand(name)) fail(loc, inQuotes(name) + " is a path command letter and cannot be a variable");
      if (t.size() == nameAt + 2) fail(loc, "nothing after '=' for " + inQuotes(name));
      Statement s;
      s.kind = Statement::Kind::Assign;
      s.loc = loc;
      s.name = name;
      // The lexer split the expression at its spaces, so it is put back together: "x = 1 + 2"
      // parses "1 + 2" as one value.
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
      // drawn_ is shared with included files, so an include that draws also rules out a later
      // 'canvas'. Assignments, 'with' lines and empty definitions do not set it.
      if (!open_.empty() || drawn_) fail(loc, "'canvas' must come at the top, before anything is drawn");
      if (t.size() != 3) fail(loc, "'canvas' takes a width and a height");
      p_.width = canvasSize(t[1], loc);
      p_.height = canvasSize(t[2], loc);
      return;
    }
    if (kw == "include") {
      if (!open_.empty()) fail(loc, "'include' is only allowed at the top level");
      if (t.size() != 2) fail(loc, "'include' takes one file name");
      // Relative to the directory of the including file, not the working directory: "parts/eye"
      // included from "art/main" opens "art/parts/eye".
      const std::filesystem::path base = std::filesystem::path(sourceName).parent_path();
      const std::string file = t[1].size() >= 2 && t[1].front() == '"' ? t[1].substr(1, t[1].size() - 2) : t[1];
      parseFile((base / file).string(), &loc);
      return;
    }
    if (kw == "palette" || kw == "symbol") {
      if (!open_.empty()) fail(loc, inQuotes(kw) + " is only allowed at the top level");
      if (t.size() != 2) fail(loc, inQuotes(kw) + " takes one name");
      // Braces are refused because the name is used as a table key right here, before any variable
      // has a value.
      if (!isPlainName(t[1]) || t[1].find('{') != std::string::npos) fail(loc, inQuotes(t[1]) + " is not a valid name");
      auto& table = kw == "palette" ? p_.palettes : p_.symbols;
      const auto found = table.find(t[1]);
      if (found != table.end()) {
        fail(loc, kw + " " + inQuotes(t[1]) + " is defined twice (first at " + where(found->second.loc) + ")");
      }
      // The body is filled directly in the table, so the lines up to 'end' do not land in the top
      // list.
      Definition& def = table[t[1]];
      def.loc = loc;
      open_.push_back({kw, loc, &def.body});
      return;
    }
    // Reached by group, block and shape lines, including those inside a symbol's body.
    drawn_ = true;
    if (kw == "group") {
      // Loops are allowed around a group so that one block can produce several, with names such as
      // "eye{i}".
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
      // The words stay raw tokens and are not parsed as expressions: "for side in left right"
      // stores left and right.
      s.words.assign(t.begin() + 3, t.end());
      openBlock(add(std::move(s)), kw);
      return;
    }
    if (kw == "mirror") {
      if (t.size() > 2) fail(loc, "'mirror' takes at most one number, the x of the mirror line");
      Statement s;
      s.kind = Statement::Kind::Mirror;
      s.loc = loc;
      // Just one token is taken, so a sum with spaces in it needs parentheses, as in "mirror (w /
      // 2)".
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
      // The list may be empty for a plain "use eye"; for 'transform' the size check above
      // guarantees at least one token.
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
          // 'erase' has no value, so this cancels half of the loop's step of 2: from i = 1 it goes
          // to 0 and then to 2, the next option.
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
      // The clipping outline is a single statement, a 'use' or a shape, kept in s.clip. The lines
      // up to 'end' go to s.body, apart from it.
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
    // Trailing text such as "12px" leaves end short of the string's end. A number too big for long
    // is clamped by strtol and fails the upper limit.
    if (end != text.c_str() + text.size() || v < 1 || v > 4096) {
      fail(loc, "bad canvas size " + inQuotes(text) + " (1 to 4096)");
    }
    return static_cast<int>(v);
  }

  // Reads operations in the order written. Each takes the tokens up to the next operation name, so
  // "translate 5 0 scale 2" gives translate with 5 and 0, then scale with 2.
  static std::vector<TransformOp> transformOps(const std::vector<std::string>& t, size_t from, const Loc& loc) {
    // Least and most argument counts. The keys also serve as the names that end an argument list,
    // so a new operation needs an entry here and in usage, whose at() would otherwise throw.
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
      // The range for rotate is 1 to 3, but a centre needs both coordinates, so exactly 2 is
      // refused separately.
      if (op.args.size() < least || op.args.size() > most || (op.op == "rotate" && op.args.size() == 2)) {
        static const std::map<std::string, std::string> usage{
            {"translate", "dx dy"}, {"scale", "s [sy]"}, {"rotate", "deg [cx cy]"}, {"flip", "x"}};
        fail(loc, inQuotes(op.op) + " takes " + usage.at(op.op));
      }
      ops.push_back(std::move(op));
    }
    return ops;
  }

  // Builds a shape from the tokens at index at onwards: 0 for a shape line, 1 after 'clip'. The
  // items form a flat list in source order, and how many values the shape has is not checked here.
  static Statement shape(const std::vector<std::string>& t, size_t at, const Loc& loc) {
    Statement s;
    s.kind = Statement::Kind::Shape;
    s.loc = loc;
    s.name = t[at] == "polygon" ? "poly" : t[at];
    const bool isPath = s.name == "path";
    for (size_t i = at + 1; i < t.size(); ++i) {
      Item item;
      // Command letters count only in a path; in other shapes the same letter is parsed as an
      // expression.
      if (isPath && isPathCommand(t[i])) {
        item.kind = Item::Kind::Command;
        item.text = t[i];
      } else if (optionKeywords().count(t[i])) {
        item.kind = Item::Kind::Keyword;
        item.text = t[i];
        // The word after 'cap' is checked and consumed here, so that round or butt is not parsed
        // as a variable name. "cap round" gives a Keyword item and then a Word item.
        if (t[i] == "cap") {
          if (i + 1 >= t.size() || (t[i + 1] != "round" && t[i + 1] != "butt")) fail(loc, "'cap' takes round or butt");
          s.items.push_back(std::move(item));
          // The item was just moved from, so it is reset before being filled again.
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
  // Canonical names of the sources being parsed, outermost first.
  std::vector<std::string> including_;
  bool drawn_ = false;
};

}  // namespace

Expr parseExpr(std::string_view text, const Loc& loc) { return ExprParser(text, loc).parse(); }

// Each call uses a fresh Parser, so drawn_ and the open blocks start anew, while definitions
// already in program remain and still count as duplicates.
void parseFile(Artwork::Program& program, const std::string& path) { Parser(program).parseFile(path, nullptr); }

void parseText(Artwork::Program& program, std::string_view text, const std::string& sourceName) {
  Parser(program).parseText(text, sourceName);
}

}  // namespace vecart::lang
