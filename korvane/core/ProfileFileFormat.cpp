/*
 * Wraps payload bytes in a checksummed header, takes them out again, and converts between JSON
 * values and CBOR. Unframe walks back through what Frame wrote: size and marker, then the name
 * length that locates the checksum, then the checksum, and only then the type name and version.
 * DecodePayload works on the bytes Unframe yields and builds the JSON through a handler that
 * limits nesting. The unframed payload is a view into the file's bytes, so these must stay alive
 * until it is decoded.
 */
#include "korvane/core/ProfileFileFormat.h"

#include <array>

#include <fmt/format.h>

namespace Korvane {

namespace {

constexpr char kMagic[4] = {'K', 'V', 'P', 'F'};

void PutU16(std::string& out, uint16_t v) {
  out += char(v & 0xff);
  out += char(v >> 8);
}
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xff);
}
// The uint8_t casts keep a byte such as 0xF0 from being sign-extended over its neighbour. The
// caller must have checked that at + 1 lies within the bytes.
uint16_t GetU16(std::string_view in, size_t at) {
  return uint16_t(uint8_t(in[at]) | uint8_t(in[at + 1]) << 8);
}
uint32_t GetU32(std::string_view in, size_t at) {
  uint32_t v = 0;
  // Goes from the highest byte down: the bytes 10 01 00 00 (hex) give 0x110, which is 272.
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(in[at + size_t(i)]);
  return v;
}

std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // Works out the effect of one byte value on a reflected CRC-32: eight shifts, with the
    // polynomial mixed in whenever a set bit drops out.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

bool PrintableName(std::string_view name) {
  // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
  // unsigned, they fail the second.
  for (char ch : name)
    if (ch < 0x20 || ch > 0x7e) return false;
  return true;
}

// Builds the payload as the DOM parser does, but stops at kMaxDepth: the
// CBOR reader recurses once per nesting level, so a file of nothing but
// "list of one list of one ..." must not be allowed to exhaust the stack.
class DepthLimitedSax {
 public:
  using Json = nlohmann::json;
  // With false, the DOM parser reports a parse error by returning false instead of throwing, so
  // parse_error keeps the text for DecodePayload.
  explicit DepthLimitedSax(Json& out) : dom_(out, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
  bool string(Json::string_t& v) { return dom_.string(v); }
  bool binary(Json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return Enter() && dom_.start_object(n); }
  bool key(Json::string_t& v) { return dom_.key(v); }
  bool end_object() {
    // Leaving a level gives it back, so siblings do not add up: [[1],[2]] reaches depth 2, not 3.
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Enter() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    error_ = e.what();
    return dom_.parse_error(position, token, e);
  }

  bool tooDeep() const { return tooDeep_; }
  const std::string& error() const { return error_; }

 private:
  bool Enter() {
    // The sixteenth open level passes and the seventeenth is refused. Returning false stops the
    // parser without a call to parse_error, which is why a separate flag records the reason.
    if (++depth_ > ProfileFileFormat::kMaxDepth) {
      tooDeep_ = true;
      return false;
    }
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  int depth_ = 0;
  bool tooDeep_ = false;
  std::string error_;
};

}  // namespace

uint32_t ProfileFileFormat::Crc32(std::string_view bytes, uint32_t crc) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  // Undoes the final inversion of an earlier call, so Crc32(b, Crc32(a)) equals the checksum of a
  // followed by b. The default 0 becomes the usual all-ones start.
  crc = ~crc;
  for (char ch : bytes) crc = table[(crc ^ uint8_t(ch)) & 0xff] ^ (crc >> 8);
  return ~crc;
}

std::string ProfileFileFormat::Frame(std::string_view typeName, std::string_view payload, uint16_t version) {
  std::string out(kMagic, sizeof kMagic);
  PutU16(out, version);
  PutU16(out, uint16_t(typeName.size()));
  out += typeName;
  PutU32(out, uint32_t(payload.size()));
  // Has to run while out ends just before the checksum field. With a 10-byte name that is 22
  // bytes, and the payload then starts at 26.
  uint32_t crc = Crc32(payload, Crc32(out));
  PutU32(out, crc);
  out += payload;
  return out;
}

ProfileFileFormat::Verdict ProfileFileFormat::Unframe(std::string_view file, std::string_view expectedType,
                                                      uint16_t oldest, uint16_t version,
                                                      std::string_view& payload, uint16_t& fileVersion,
                                                      std::string& error) {
  auto damaged = [&](std::string why) {
    error = std::move(why);
    return Verdict::Damaged;
  };
  if (file.size() > kMaxFileSize)
    return damaged(fmt::format("it is {} bytes, more than the {} a profile file may hold", file.size(), kMaxFileSize));
  if (file.empty()) return damaged("it is empty");
  // Eight bytes cover the marker, the version and the name length, so the reads up to the name
  // stay in bounds.
  if (file.size() < 8)
    return damaged(fmt::format("it is {} bytes, too short for the header of a profile file", file.size()));
  if (file.substr(0, 4) != std::string_view(kMagic, sizeof kMagic))
    return damaged("it does not start with the profile file marker");
  // The name length is the one field read before the checksum: it says
  // where the checksum is. A wrong one can only make the checksum fail.
  size_t nameLength = GetU16(file, 6);
  if (nameLength == 0 || nameLength > kMaxTypeName)
    return damaged(fmt::format("its type name length {} is not between 1 and {}", nameLength, kMaxTypeName));
  // Makes the reads at 8 + n and 12 + n valid: a name length of 20 needs 36 bytes, so a 30-byte
  // file stops here.
  if (file.size() < kHeaderFixedSize + nameLength)
    return damaged(fmt::format("it is {} bytes, too short for its own header", file.size()));
  size_t payloadStart = kHeaderFixedSize + nameLength;
  uint32_t stored = GetU32(file, 12 + nameLength);
  // Skips the four checksum bytes themselves and chains the two parts in the same order as Frame.
  uint32_t computed = Crc32(file.substr(payloadStart), Crc32(file.substr(0, 12 + nameLength)));
  size_t payloadLength = GetU32(file, 8 + nameLength);
  size_t present = file.size() - payloadStart;
  if (stored != computed) {
    // The payload length is unconfirmed at this point and only selects the wording; the verdict is
    // Damaged either way.
    if (payloadLength != present)
      return damaged(fmt::format("its checksum does not match, and its header gives a payload of {} bytes but {} "
                                 "follow: the file is cut short or damaged",
                                 payloadLength, present));
    return damaged(fmt::format("its checksum does not match (stored {:08x}, computed {:08x})", stored, computed));
  }
  // The header is what was written; from here on a mismatch is a file made
  // by other code, not damage on the way.
  if (payloadLength != present)
    return damaged(fmt::format("its header gives a payload of {} bytes but {} follow", payloadLength, present));
  std::string_view typeName = file.substr(8, nameLength);
  // Comes before the messages that quote the name, so control bytes from the file do not get into
  // them.
  if (!PrintableName(typeName)) return damaged("its type name is not printable text");
  if (typeName != expectedType) return damaged(fmt::format("it holds '{}', not '{}'", typeName, expectedType));
  fileVersion = GetU16(file, 4);
  // Version 3 read by a game at version 2 ends here as Newer, which lets the caller tell it from
  // damage; payload stays unset.
  if (fileVersion > version) {
    error = fmt::format("it holds version {} of '{}', newer than the {} this game reads", fileVersion, typeName,
                        version);
    return Verdict::Newer;
  }
  if (fileVersion == 0) return damaged("it has version 0, which no type ever had");
  if (fileVersion < oldest)
    return damaged(oldest == version
                       ? fmt::format("it holds version {} of '{}', older than the {} this game reads", fileVersion,
                                     typeName, version)
                       : fmt::format("it holds version {} of '{}', older than the {} to {} this game reads",
                                     fileVersion, typeName, oldest, version));
  payload = file.substr(payloadStart);
  return Verdict::Good;
}

std::string ProfileFileFormat::EncodePayload(const nlohmann::json& payload) {
  std::string out;
  nlohmann::json::to_cbor(payload, nlohmann::detail::output_adapter<char>(out));
  return out;
}

bool ProfileFileFormat::DecodePayload(std::string_view bytes, nlohmann::json& out, std::string& error) {
  nlohmann::json parsed;
  DepthLimitedSax sax(parsed);
  bool ok = false;
  try {
    // The last argument demands that the value use up all the bytes; anything after it is an
    // error.
    ok = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &sax, nlohmann::json::input_format_t::cbor, true);
  } catch (const nlohmann::json::exception& e) {
    error = fmt::format("its payload cannot be read: {}", e.what());
    return false;
  }
  // Tested before ok, because excessive depth also makes ok false but leaves no error text.
  if (sax.tooDeep()) {
    error = fmt::format("its payload is nested deeper than {} levels", kMaxDepth);
    return false;
  }
  if (!ok) {
    error = sax.error().empty() ? std::string("its payload is not valid CBOR")
                                : fmt::format("its payload is not valid CBOR: {}", sax.error());
    return false;
  }
  out = std::move(parsed);
  return true;
}

}  // namespace Korvane
