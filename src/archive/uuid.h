// The archive's identifiers: UUIDs, so that the records of several workstations never collide.
// A test gets a random one (version 4); a person, and an audiogram file brought in from a folder,
// one derived from what identifies them (version 8, SHA-256 of a name in a namespace), so that
// the same person or file met on two workstations is one record.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sonavel {

struct Uuid {
  std::array<uint8_t, 16> Bytes{};

  // "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", lower case.
  std::string Text() const;
  bool IsNil() const;

  friend bool operator==(const Uuid&, const Uuid&) = default;
  friend auto operator<=>(const Uuid&, const Uuid&) = default;
};

// The 36-character form, either case; nullopt for anything else.
std::optional<Uuid> ParseUuid(std::string_view text);

// Version 4 from the standard library's random device.
Uuid RandomUuid();

// Version 8 (RFC 9562, the name-based form over SHA-256): the same namespace and name give the
// same identifier everywhere.
Uuid NameUuid(const Uuid& nameSpace, std::string_view name);

// The namespaces of the archive's derived identifiers.
extern const Uuid PersonNamespace;
extern const Uuid ImportedFileNamespace;

}  // namespace sonavel
