/*
 * Checks decoded JSON values one at a time and turns each mismatch into a thrown Error. A caller
 * builds a reader on a record, takes its fields by name and calls Finish last; each take is noted
 * in a set that Finish compares with the record's keys. The field getters hand their value to the
 * static converters, which also serve bare values such as map keys. ProfileFileFormat::Decode
 * catches the Error and reports the file as damaged, with its message as the reason.
 */
#include "korvane/core/PayloadReader.h"

#include <limits>

#include <fmt/format.h>

namespace Korvane {

// Only a reference to the value is kept, so the JSON must outlive the reader and whatever
// references List and Record return.
PayloadReader::PayloadReader(const nlohmann::json& value, std::string_view what) : value_(value), what_(what) {
  if (!value_.is_object()) Fail(fmt::format("{} is {}, not a record", what_, Kind(value_)));
}

std::string PayloadReader::Kind(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "a whole number";
    case nlohmann::json::value_t::number_float: return "a fractional number";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::object: return "a record";
    case nlohmann::json::value_t::binary: return "a byte string";
    case nlohmann::json::value_t::discarded: break;
  }
  return "an unknown value";
}

std::string PayloadReader::Quote(std::string_view text) {
  constexpr size_t kLongest = 40;
  std::string out = "'";
  for (size_t i = 0; i < text.size() && i < kLongest; ++i) {
    unsigned char ch = static_cast<unsigned char>(text[i]);
    // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative,
    // compare below 0x20 and turn UTF-8 text into question marks.
    out += ch < 0x20 || ch == 0x7f ? '?' : char(ch);
  }
  if (text.size() > kLongest) out += "...";
  out += "'";
  return out;
}

void PayloadReader::Fail(std::string message) { throw Error(std::move(message)); }

std::string PayloadReader::Where(const char* field) const { return fmt::format("{} field '{}'", what_, field); }

const nlohmann::json& PayloadReader::Take(const char* field) {
  auto it = value_.find(field);
  if (it == value_.end()) Fail(fmt::format("{} has no field '{}'", what_, field));
  taken_.insert(field);
  return *it;
}

int32_t PayloadReader::ToInt32(const nlohmann::json& value, std::string_view where) {
  // Must come before the signed branch, since is_number_integer is also true for unsigned values:
  // 18446744073709551615 read as int64_t would become -1 and pass the range check.
  if (value.is_number_unsigned()) {
    auto n = value.get<uint64_t>();
    if (n > uint64_t(std::numeric_limits<int32_t>::max()))
      Fail(fmt::format("{} is {}, outside the 32-bit range", where, n));
    return int32_t(n);
  }
  if (value.is_number_integer()) {
    auto n = value.get<int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
      Fail(fmt::format("{} is {}, outside the 32-bit range", where, n));
    return int32_t(n);
  }
  // A float ends here even when its value is whole, so 3.0 is refused.
  Fail(fmt::format("{} is {}, not a whole number", where, Kind(value)));
}

int32_t PayloadReader::ToInt32(const nlohmann::json& value, std::string_view where, int64_t lowest, int64_t highest) {
  const int32_t n = ToInt32(value, where);
  if (n < lowest || n > highest) Fail(fmt::format("{} is {}, not between {} and {}", where, n, lowest, highest));
  return n;
}

std::string PayloadReader::ToString(const nlohmann::json& value, std::string_view where) {
  if (!value.is_string()) Fail(fmt::format("{} is {}, not a string", where, Kind(value)));
  return value.get<std::string>();
}

std::string PayloadReader::String(const char* field) { return ToString(Take(field), Where(field)); }

int32_t PayloadReader::Int32(const char* field) { return ToInt32(Take(field), Where(field)); }

int32_t PayloadReader::Int32(const char* field, int64_t lowest, int64_t highest) {
  return ToInt32(Take(field), Where(field), lowest, highest);
}

bool PayloadReader::Bool(const char* field) {
  const auto& v = Take(field);
  if (!v.is_boolean()) Fail(fmt::format("{} is {}, not a boolean", Where(field), Kind(v)));
  return v.get<bool>();
}

const nlohmann::json& PayloadReader::List(const char* field) {
  const auto& v = Take(field);
  if (!v.is_array()) Fail(fmt::format("{} is {}, not a list", Where(field), Kind(v)));
  return v;
}

const nlohmann::json& PayloadReader::List(const char* field, size_t size) {
  const auto& v = List(field);
  if (v.size() != size) Fail(fmt::format("{} has {} values, not {}", Where(field), v.size(), size));
  return v;
}

// The type isn't checked here; the constructor of the nested reader refuses anything but an
// object.
const nlohmann::json& PayloadReader::Record(const char* field) { return Take(field); }

void PayloadReader::Finish() {
  // With fields 'a' and 'b' stored and only 'a' taken, this fails on 'b'.
  for (auto it = value_.begin(); it != value_.end(); ++it)
    if (!taken_.count(it.key())) Fail(fmt::format("{} has an unknown field {}", what_, Quote(it.key())));
}

}  // namespace Korvane
