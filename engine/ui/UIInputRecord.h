#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Rect.h"

namespace engine {

// The values a layout and a draw list read from the UI's components, written
// in the same order each time and compared, value for value, with what the
// last recording wrote: the UI module lays out again only when one differs.
// Components that take part write theirs in RecordInputs, next to their
// fields: a field that changes how something is laid out or drawn belongs
// there too, or a change to it alone would not show.
class UIInputRecord {
 public:
  // Starts a recording over the last one.
  void Begin() {
    wordsUsed_ = 0;
    stringsUsed_ = 0;
    changed_ = false;
  }
  // Ends it; true when anything differed from the recording before.
  bool End() {
    if (wordsUsed_ != words_.size() || stringsUsed_ != strings_.size()) changed_ = true;
    words_.resize(wordsUsed_);
    strings_.resize(stringsUsed_);
    return changed_;
  }

  void Add(uint32_t value) {
    if (wordsUsed_ == words_.size()) {
      words_.push_back(value);
      changed_ = true;
    } else if (words_[wordsUsed_] != value) {
      words_[wordsUsed_] = value;
      changed_ = true;
    }
    ++wordsUsed_;
  }
  void Add(int value) { Add(uint32_t(value)); }
  void Add(bool value) { Add(uint32_t(value)); }
  // By its bits: the same number compares equal, a NaN too.
  void Add(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Add(bits);
  }
  void Add(const void* pointer) {
    uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(pointer));
    Add(uint32_t(bits));
    Add(uint32_t(bits >> 32));
  }
  void Add(Vector2 v) {
    Add(v.x);
    Add(v.y);
  }
  void Add(const Vector3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(const Color& c) {
    Add(c.r);
    Add(c.g);
    Add(c.b);
    Add(c.a);
  }
  void Add(const Rect& r) {
    Add(r.x);
    Add(r.y);
    Add(r.width);
    Add(r.height);
  }
  // Kept as a copy, so an equal text costs a compare and no allocation.
  void Add(std::string_view text) {
    if (stringsUsed_ == strings_.size()) {
      strings_.emplace_back(text);
      changed_ = true;
    } else if (strings_[stringsUsed_] != text) {
      strings_[stringsUsed_].assign(text);
      changed_ = true;
    }
    ++stringsUsed_;
  }

 private:
  std::vector<uint32_t> words_;
  std::vector<std::string> strings_;
  size_t wordsUsed_ = 0;
  size_t stringsUsed_ = 0;
  bool changed_ = false;
};

}  // namespace engine
