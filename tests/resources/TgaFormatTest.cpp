// The TGA header check and decoding from bytes: every header field that can
// make a file another picture than the one wanted is refused with its reason.
#include "resources/TgaFormat.h"
#include "support/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using fixtures::Bytes;
using resources::PixelOrder;

struct HeaderCase {
    const char* what;
    std::function<void(Bytes&)> change;
    // Matched as the start of the reason that tgaProblem returns.
    const char* problem; // the start of the reason; empty when the file is accepted
};

TEST(TgaFormat, EveryHeaderFieldIsChecked)
{
    // The base file is 3 × 2 at 32 bits: an 18-byte header plus 24 pixel bytes, 42 in all. Byte 12
    // is the width's low byte and 13 its high byte, 14 the height, 16 the bits per pixel and 17
    // the descriptor.
    const HeaderCase cases[] = {
        { "as written", [](Bytes&) {}, "" },
        { "footer after the pixels", [](Bytes& f) { f.insert(f.end(), 26, 0); }, "" },
        { "origin fields are not looked at", [](Bytes& f) { f[8] = f[11] = 9; }, "" },
        { "32 bits without alpha count", [](Bytes& f) { f[17] = 0; }, "" },
        { "identification text", [](Bytes& f) { f[0] = 1; }, "not an uncompressed true-colour TGA" },
        { "colour map", [](Bytes& f) { f[1] = 1; }, "not an uncompressed true-colour TGA" },
        { "run-length packed", [](Bytes& f) { f[2] = 10; }, "not an uncompressed true-colour TGA" },
        { "grey", [](Bytes& f) { f[2] = 3; }, "not an uncompressed true-colour TGA" },
        { "wider", [](Bytes& f) { f[12] = 4; }, "4 x 2 at 32 bits per pixel; wanted 3 x 2 at 32" },
        { "width high byte", [](Bytes& f) { f[13] = 1; }, "259 x 2 at 32 bits per pixel; wanted 3 x 2" },
        { "lower", [](Bytes& f) { f[14] = 1; }, "3 x 1 at 32 bits per pixel; wanted 3 x 2" },
        { "no width", [](Bytes& f) { f[12] = 0; }, "holds no pixels (0 x 2" },
        { "no height", [](Bytes& f) { f[14] = 0; }, "holds no pixels (3 x 0" },
        { "24 bits", [](Bytes& f) { f[16] = 24; }, "3 x 2 at 24 bits per pixel; wanted 3 x 2 at 32" },
        { "16 bits", [](Bytes& f) { f[16] = 16; }, "3 x 2 at 16 bits per pixel" },
        { "odd alpha count", [](Bytes& f) { f[17] = 1; }, "descriptor claims 1 alpha bits at 32" },
        { "top row first", [](Bytes& f) { f[17] |= 0x20; }, "stored top row first" },
        { "right to left", [](Bytes& f) { f[17] |= 0x10; }, "stored right to left" },
        { "interleaved", [](Bytes& f) { f[17] |= 0x40; }, "stored with interleaved rows" },
        { "one pixel byte short", [](Bytes& f) { f.pop_back(); },
            "shorter than its pixels (41 bytes, wanted 42)" },
        { "header cut", [](Bytes& f) { f.resize(17); },
            "not a TGA picture (shorter than its 18-byte header)" },
    };
    for (const HeaderCase& c : cases) {
        Bytes file = fixtures::tgaFile(3, 2, 32, Bytes(24, 5));
        c.change(file);
        const std::string problem = resources::tgaProblem(file, 3, 2, PixelOrder::blueFirst);
        // An empty expected problem means the file must be accepted, with an empty reason.
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << c.what;
        else
            EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.what << ": " << problem;
    }
    // 24-bit files carry no alpha.
    Bytes withAlpha = fixtures::tgaFile(1, 1, 24, { 1, 2, 3 });
    // An alpha count of 8 fits a 32-bit file, but a 24-bit file has no alpha, so the descriptor is
    // refused.
    withAlpha[17] = 8;
    EXPECT_EQ(resources::tgaProblem(withAlpha, 1, 1, PixelOrder::redFirst),
        "descriptor claims 8 alpha bits at 24 bits per pixel");
}

TEST(TgaFormat, DecodingARefusedFileLeavesThePixelsUntouched)
{
    Bytes pixels(8, 0xAA);
    const resources::Picture picture { 1, 2, PixelOrder::redFirst, pixels.data() };
    // The file holds 2 × 1 where 1 × 2 is wanted, so a reason comes back and not one byte of the
    // buffer changes.
    EXPECT_NE(resources::decodeTga(fixtures::tgaFile(2, 1, 24, Bytes(6, 1)), picture), "");
    EXPECT_EQ(pixels, Bytes(8, 0xAA));
    EXPECT_EQ(resources::decodeTga(fixtures::tgaFile(1, 2, 24, { 1, 2, 3, 4, 5, 6 }), picture), "");
    // Rows are reversed and each pixel's bytes become red-first with alpha 255: the file's second
    // pixel (4,5,6) is written first, as 6,5,4,255.
    EXPECT_EQ(pixels, (Bytes { 6, 5, 4, 255, 3, 2, 1, 255 }));
}

} // namespace
