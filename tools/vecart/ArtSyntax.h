#pragma once
// What the shape language's parser builds and its interpreter runs: source
// positions, expressions, statements and the whole program. Shared by
// ArtLexer, ArtParser and ArtInterpreter; not part of vecart's interface.

#include "tools/vecart/Artwork.h"
#include "tools/vecart/Paint.h"

#include <cctype>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vecart {
namespace lang {

// ---------------------------------------------------------------------------
// Source positions and errors

struct Loc {
  const std::string* file = nullptr;
  int line = 0;
};

inline std::string where(const Loc& loc) { return (loc.file ? *loc.file : std::string("?")) + ":" + std::to_string(loc.line); }

[[noreturn]] inline void fail(const Loc& loc, const std::string& message) { throw ArtError(where(loc) + ": " + message); }

inline std::string inQuotes(std::string_view s) { return "'" + std::string(s) + "'"; }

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

inline bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '{'; }
inline bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '{' || c == '}'; }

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

inline const std::set<std::string>& optionKeywords() {
  static const std::set<std::string> k{"fill", "stroke", "width", "cap", "opacity", "rotate"};
  return k;
}

inline const std::set<std::string>& shapeKinds() {
  static const std::set<std::string> k{"circle", "ellipse", "rect", "poly", "polygon", "polyline", "line", "arc", "path"};
  return k;
}

inline const std::set<std::string>& reservedNames() {
  static const std::set<std::string> k{"fill", "stroke", "width", "cap", "opacity", "rotate", "erase", "with", "in", "end"};
  return k;
}

inline bool isPathCommand(std::string_view t) {
  return t.size() == 1 && std::string_view("MLHVQTCSZmlhvqtcsz").find(t[0]) != std::string_view::npos;
}

}  // namespace lang

struct Artwork::Program {
  int width = 256;
  int height = 256;
  std::deque<std::string> files;  // stable storage for the names in Loc
  std::vector<lang::Statement> top;
  std::map<std::string, lang::Definition> palettes;
  std::map<std::string, lang::Definition> symbols;
};

}  // namespace vecart
