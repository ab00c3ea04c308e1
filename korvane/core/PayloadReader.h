#pragma once

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Korvane {

// Reads one record of a profile payload strictly: every field must be
// present with its exact type and range, and no other field may be there.
// A profile file is trusted only as far as these checks go, so anything off
// stops the load with a message that says which field is wrong and how.
class PayloadReader {
 public:
  struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // `what` names the record in messages ("level record").
  PayloadReader(const nlohmann::json& value, std::string_view what);

  std::string String(const char* field);
  int32_t Int32(const char* field);
  // A whole number from `lowest` to `highest`: the range the game can reach,
  // so that what loads never overflows where the game counts on.
  int32_t Int32(const char* field, int64_t lowest, int64_t highest);
  bool Bool(const char* field);
  // A list of exactly `size` values.
  const nlohmann::json& List(const char* field, size_t size);
  // A list of any length.
  const nlohmann::json& List(const char* field);
  // A nested record, to be read by a PayloadReader of its own.
  const nlohmann::json& Record(const char* field);
  // Throws when the record holds a field that none of the calls above took.
  void Finish();

  // The same checks for a bare value; `where` names it in messages.
  static int32_t ToInt32(const nlohmann::json& value, std::string_view where);
  static int32_t ToInt32(const nlohmann::json& value, std::string_view where, int64_t lowest, int64_t highest);
  static std::string ToString(const nlohmann::json& value, std::string_view where);
  static std::string Kind(const nlohmann::json& value);
  // A stored text made safe to put into a log line: quoted, control
  // characters replaced, long texts cut.
  static std::string Quote(std::string_view text);
  [[noreturn]] static void Fail(std::string message);

 private:
  const nlohmann::json& Take(const char* field);
  std::string Where(const char* field) const;

  const nlohmann::json& value_;
  std::string what_;
  std::set<std::string> taken_;
};

}  // namespace Korvane
