#pragma once

#include "engine/core/JsonFwd.h"

namespace engine {

class FieldVisitor;
class LoadContext;

// How one kind of field is read from and written to JSON (see
// FieldVisitor.h). A header that brings a field type of its own declares
// the codec's two functions here and defines them in its source, so the
// JSON library stays out of the header.
template <class T, class = void>
struct FieldCodec;

}  // namespace engine
