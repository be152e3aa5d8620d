#include "archive/uuid.h"

#include <random>

#include "core/sha256.h"

namespace sonavel {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void SetVersionAndVariant(Uuid& u, uint8_t version) {
  u.Bytes[6] = static_cast<uint8_t>((u.Bytes[6] & 0x0F) | (version << 4));
  u.Bytes[8] = static_cast<uint8_t>((u.Bytes[8] & 0x3F) | 0x80);
}

Uuid Constant(std::string_view text) { return *ParseUuid(text); }

}  // namespace

const Uuid PersonNamespace = Constant("5b0c7f1e-2d54-4c8e-9a1f-3e6d2b7a9c01");
const Uuid ImportedFileNamespace = Constant("a41e9d36-7c02-4f5b-8e3a-6b1d0f2c4e77");

std::string Uuid::Text() const {
  const std::string hex = HexOf(Bytes.data(), Bytes.size());
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

bool Uuid::IsNil() const {
  for (uint8_t b : Bytes)
    if (b != 0) return false;
  return true;
}

std::optional<Uuid> ParseUuid(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  Uuid u;
  size_t k = 0;
  for (size_t i = 0; i < text.size();) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    const int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    u.Bytes[k++] = static_cast<uint8_t>(hi * 16 + lo);
    i += 2;
  }
  return u;
}

Uuid RandomUuid() {
  static thread_local std::random_device device;
  Uuid u;
  for (size_t i = 0; i < u.Bytes.size(); i += 4) {
    const uint32_t r = device();
    for (size_t j = 0; j < 4; ++j) u.Bytes[i + j] = static_cast<uint8_t>(r >> (8 * j));
  }
  SetVersionAndVariant(u, 4);
  return u;
}

Uuid NameUuid(const Uuid& nameSpace, std::string_view name) {
  Sha256 hash;
  hash.Add(nameSpace.Bytes.data(), nameSpace.Bytes.size());
  hash.Add(name);
  const Sha256Digest d = hash.Finish();
  Uuid u;
  for (size_t i = 0; i < u.Bytes.size(); ++i) u.Bytes[i] = d[i];
  SetVersionAndVariant(u, 8);
  return u;
}

}  // namespace sonavel
