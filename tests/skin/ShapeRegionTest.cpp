// Regions from alpha rows: which pixels the normal and opaque regions hold.
#include "skin/ShapeRegion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skintest {
namespace {

    // One skin row of alpha values; the expected members as a string of '#' and '.'.
    struct RowCase {
        // The lambda in INSTANTIATE_TEST_SUITE_P uses this as the case name, so it must be a valid
        // test-name identifier.
        const char* name;
        std::vector<std::uint8_t> alphas;
        // Per the cases below, `normal` holds every pixel whose alpha is not 0, and `opaque` only
        // those whose alpha is 255. For {1, 128, 255, 254} that gives "####" and "..#.".
        const char* normal;
        const char* opaque;
    };

    // Every pixel gets the same colour bytes 10, 20, 30, so only the alpha decides membership.
    std::vector<std::uint8_t> rowPixels(const std::vector<std::uint8_t>& alphas)
    {
        std::vector<std::uint8_t> pixels;
        for (std::uint8_t alpha : alphas)
            pixels.insert(pixels.end(), { 10, 20, 30, alpha });
        return pixels;
    }

    // Reads row 0 only, testing the rectangle list rather than the ShapeRegion itself.
    std::string members(const platform::Region& region, int width)
    {
        std::string row;
        for (int x = 0; x < width; ++x)
            row += platform::regionContains(region, x, 0) ? '#' : '.';
        return row;
    }

    class RowRegionTest : public ::testing::TestWithParam<RowCase> { };

    // Both the rectangle list and the region's own `contains` must agree with the expected string
    // for the normal test.
    TEST_P(RowRegionTest, HoldsExactlyThePassingPixels)
    {
        const RowCase& row = GetParam();
        const auto pixels = rowPixels(row.alphas);
        const int width = static_cast<int>(row.alphas.size());
        const auto normal = skin::buildRegion(pixels.data(), width, 1, skin::AlphaTest::notTransparent);
        const auto opaque = skin::buildRegion(pixels.data(), width, 1, skin::AlphaTest::fullyOpaque);
        EXPECT_EQ(members(normal.rectangles(), width), row.normal);
        EXPECT_EQ(members(opaque.rectangles(), width), row.opaque);
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(normal.contains(x, 0), row.normal[x] == '#') << x;
    }

    // For "Outline", alphas 7 at x 3 and 6 count as not transparent but not as opaque. So `normal`
    // covers x 3..6 and `opaque` only x 4..5.
    INSTANTIATE_TEST_SUITE_P(Rows, RowRegionTest,
        ::testing::Values(RowCase { "Outline", { 0, 0, 0, 7, 255, 255, 7, 0 }, "...####.", "....##.." },
            RowCase { "AllTransparent", { 0, 0, 0, 0 }, "....", "...." },
            RowCase { "NoTransparentPixel", { 1, 128, 255, 254 }, "####", "..#." },
            RowCase { "TransparentLastColumn", { 255, 255, 0 }, "##.", "##." },
            RowCase { "AlternatingRuns", { 0, 255, 0, 255, 0 }, ".#.#.", ".#.#." }),
        [](const ::testing::TestParamInfo<RowCase>& caseInfo) { return std::string(caseInfo.param.name); });

    TEST(ShapeRegionTest, AllTransparentRowIsRemovedBySingleRectangleAndBandsMerge)
    {
        // Rows 0 and 2 fully opaque, row 1 fully transparent, row 3 opaque.
        constexpr int width = 5;
        std::vector<std::uint8_t> pixels;
        for (std::uint8_t alpha : { 255, 0, 255, 255 })
            for (int x = 0; x < width; ++x)
                pixels.insert(pixels.end(), { 0, 0, 0, alpha });
        const auto region = skin::buildRegion(pixels.data(), width, 4, skin::AlphaTest::notTransparent);
        // Rectangles are left, top, right, bottom with right and bottom exclusive. Opaque rows 2
        // and 3 merge into one band, and the empty row 1 splits it from row 0.
        const platform::Region expected { { 0, 0, width, 1 }, { 0, 2, width, 4 } };
        EXPECT_EQ(region.rectangles(), expected);
    }

    TEST(ShapeRegionTest, ExclusiveOrOfOverlappingSpansLeavesTheSymmetricDifference)
    {
        // A new region starts out holding every pixel. XOR-ing [2,6) and [4,8) removes their
        // symmetric difference {2,3,6,7}, leaving "##..##..##", and XOR-ing the whole row then
        // inverts it.
        skin::ShapeRegion region(10, 1);
        region.exclusiveOrRow(0, 2, 6);
        region.exclusiveOrRow(0, 4, 8);
        EXPECT_EQ(members(region.rectangles(), 10), "##..##..##");
        region.exclusiveOrRow(0, 0, 10);
        EXPECT_EQ(members(region.rectangles(), 10), "..##..##..");
        region.exclusiveOrRow(3, 0, 10); // outside the area: ignored
        EXPECT_FALSE(region.contains(0, 3));
    }

} // namespace
} // namespace skintest
