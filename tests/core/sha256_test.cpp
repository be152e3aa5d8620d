#include <gtest/gtest.h>

#include <string>

#include "core/sha256.h"

namespace sonavel {
namespace {

// FIPS 180-4's examples, and a message that fills the padding block exactly (55 and 56 bytes
// sit on either side of the length field's edge).
TEST(Sha256, KnownDigests) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.message), c.digest) << c.message.size();
  // Fed in pieces that straddle the 64-byte blocks, the digest is the same.
  const std::string text(200, 'x');
  Sha256 pieces;
  for (size_t i = 0; i < text.size(); i += 7) pieces.Add(text.substr(i, 7));
  const Sha256Digest d = pieces.Finish();
  EXPECT_EQ(HexOf(d.data(), d.size()), Sha256Hex(text));
}

}  // namespace
}  // namespace sonavel
