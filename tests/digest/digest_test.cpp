// SHA-256 against the examples of FIPS 180-2, and HMAC-SHA-256 against the
// test cases of RFC 4231, on every platform the stand-ins are built for.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "digest/hmac_sha256.h"
#include "digest/sha256.h"

namespace {

std::string hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> repeated(std::uint8_t byte, std::size_t count) {
    return std::vector<std::uint8_t>(count, byte);
}

TEST(Sha256, GivesTheDigestsOfTheStandardsExamples) {
    const struct {
        std::string message;
        const char* digest;
    } examples[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the block, padding takes a second one.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    };
    for (const auto& example : examples) {
        EXPECT_EQ(hex(digest::sha256(example.message)), example.digest) << example.message.size() << " bytes";
    }
}

// Pieces of every size around the block's 64 bytes give the digest of the whole.
TEST(Sha256, AMessageInPiecesHasTheDigestOfTheWhole) {
    const std::string whole(1000000, 'a');
    digest::Sha256 hash;
    std::size_t at = 0;
    for (std::size_t piece = 0; at < whole.size(); piece = (piece + 1) % 130) {
        const std::size_t taken = std::min(piece, whole.size() - at);
        hash.update(std::string_view{whole}.substr(at, taken));
        at += taken;
    }
    EXPECT_EQ(hex(hash.finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // Finished, the object starts afresh.
    hash.update("abc");
    EXPECT_EQ(hex(hash.finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(HmacSha256, GivesTheValuesOfRfc4231) {
    std::vector<std::uint8_t> countingKey;
    for (std::uint8_t byte = 0x01; byte <= 0x19; ++byte) {
        countingKey.push_back(byte);
    }
    const struct {
        int testCase;
        std::vector<std::uint8_t> key;
        std::vector<std::uint8_t> data;
        std::string mac;  // test case 5 gives the first 128 bits only
    } cases[] = {
        {1, repeated(0x0b, 20), bytes("Hi There"), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {2, bytes("Jefe"), bytes("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {3, repeated(0xaa, 20), repeated(0xdd, 50), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {4, countingKey, repeated(0xcd, 50), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {5, repeated(0x0c, 20), bytes("Test With Truncation"), "a3b6167473100ee06e0c796c2955552b"},
        {6, repeated(0xaa, 131), bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {7, repeated(0xaa, 131),
         bytes("This is a test using a larger than block-size key and a larger than block-size data. The key needs "
               "to be hashed before being used by the HMAC algorithm."),
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const auto& c : cases) {
        const std::string mac = hex(digest::hmacSha256(c.key, c.data));
        EXPECT_EQ(mac.substr(0, c.mac.size()), c.mac) << "test case " << c.testCase;
    }
}

TEST(SameBytes, TellsEqualFromDifferentWhereverTheyDiffer) {
    const std::vector<std::uint8_t> one = repeated(0x5a, 32);
    std::vector<std::uint8_t> first = one;
    first.front() ^= 1;
    std::vector<std::uint8_t> last = one;
    last.back() ^= 0x80;
    EXPECT_TRUE(digest::sameBytes(one, one));
    EXPECT_FALSE(digest::sameBytes(one, first));
    EXPECT_FALSE(digest::sameBytes(one, last));
    EXPECT_FALSE(digest::sameBytes(one, std::span{one}.first(31)));
    EXPECT_TRUE(digest::sameBytes({}, {}));
}

}  // namespace
