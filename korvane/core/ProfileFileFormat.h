#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "korvane/core/PayloadCodec.h"

namespace Korvane {

// The bytes of a profile file. All numbers are little-endian:
//
//   offset  size  field
//   0       4     magic "KVPF"
//   4       2     version of the stored type (its PayloadVersion, 1 so far)
//   6       2     length n of the type name (1..kMaxTypeName)
//   8       n     type name, e.g. "map<string, Korvane.LevelRecord>"
//   8+n     4     payload length
//   12+n    4     CRC-32 of every byte before this field and of the payload
//   16+n    ...   payload: CBOR of the type's own conversion, nothing after it
//
// Decoding finds the checksum first and believes no other header field
// before it matches, so a damaged byte is always reported as damage; it
// reads no more than the file holds, refuses files above kMaxFileSize and
// payloads nested deeper than kMaxDepth, and only ever yields the type asked
// for. A type that changes its payload raises its PayloadVersion: an older
// game then keeps such a file as written by a newer version, and files of
// an older version count as damaged for the newer game, unless the type
// still reads them (PayloadOldestVersion): its conversion is then told the
// file's version.
class ProfileFileFormat {
 public:
  static constexpr size_t kMaxFileSize = size_t(1) << 20;
  static constexpr size_t kMaxTypeName = 200;
  static constexpr int kMaxDepth = 16;
  static constexpr size_t kHeaderFixedSize = 16;

  // What decoding found.
  enum class Verdict {
    Good,     // the file holds the type asked for
    Damaged,  // the bytes are not a sound file of the type
    Newer,    // a sound file of the type, written by a newer version of it
  };

  // Header and payload around already encoded payload bytes.
  static std::string Frame(std::string_view typeName, std::string_view payload, uint16_t version = 1);
  // The payload bytes and the version of a file that holds a version of
  // expectedType from `oldest` to `version`, or the verdict with what is wrong.
  static Verdict Unframe(std::string_view file, std::string_view expectedType, uint16_t oldest, uint16_t version,
                         std::string_view& payload, uint16_t& fileVersion, std::string& error);

  static std::string EncodePayload(const nlohmann::json& payload);
  static bool DecodePayload(std::string_view bytes, nlohmann::json& out, std::string& error);

  static uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);

  template <class T>
  static std::string Encode(const T& data) {
    return Frame(PayloadCodec<T>::TypeName(), EncodePayload(PayloadCodec<T>::Encode(data)),
                 PayloadCodec<T>::Version());
  }

  // Leaves `out` untouched unless the whole file is good.
  template <class T>
  static Verdict Decode(std::string_view file, T& out, std::string& error) {
    std::string_view payloadBytes;
    uint16_t fileVersion = 0;
    if (Verdict v = Unframe(file, PayloadCodec<T>::TypeName(), PayloadCodec<T>::OldestVersion(),
                            PayloadCodec<T>::Version(), payloadBytes, fileVersion, error);
        v != Verdict::Good)
      return v;
    nlohmann::json payload;
    if (!DecodePayload(payloadBytes, payload, error)) return Verdict::Damaged;
    try {
      out = PayloadCodec<T>::Decode(payload, fileVersion);
    } catch (const PayloadReader::Error& e) {
      error = e.what();
      return Verdict::Damaged;
    }
    return Verdict::Good;
  }
};

}  // namespace Korvane
