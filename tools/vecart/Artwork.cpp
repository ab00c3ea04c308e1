/*
 * Both factories fill a fresh Program through the parser and then hand it over as const, so copies
 * of an artwork share one parsed program. Rendering leaves that program alone and runs the
 * interpreter over it anew on each call.
 */
#include "tools/vecart/Artwork.h"

#include "tools/vecart/ArtInterpreter.h"
#include "tools/vecart/ArtParser.h"
#include "tools/vecart/ArtSyntax.h"

namespace vecart {

Artwork::Artwork(std::shared_ptr<const Program> program) : program_(std::move(program)) {}

Artwork Artwork::load(const std::string& path) {
  auto program = std::make_shared<Program>();
  lang::parseFile(*program, path);
  return Artwork(std::move(program));
}

Artwork Artwork::parse(std::string_view text, const std::string& sourceName) {
  auto program = std::make_shared<Program>();
  lang::parseText(*program, text, sourceName);
  return Artwork(std::move(program));
}

int Artwork::width() const { return program_->width; }
int Artwork::height() const { return program_->height; }

Canvas Artwork::render(const GroupHandler& onGroup) const { return lang::run(*program_, onGroup); }

}  // namespace vecart
