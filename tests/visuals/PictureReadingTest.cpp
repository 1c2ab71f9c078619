// Reading the meters' and the panel's pictures from an archive: which entry
// lands in which picture, in which order a missing one is reported, and what
// the panel shows without its background.
#include "visuals/InfoPanel.h"
#include "visuals/LevelMeters.h"

#include "platform/MessageBox.h"
#include "resources/ArchiveWriter.h"
#include "resources/DataArchive.h"
#include "resources/Pictures.h"
#include "support/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace visuals {
namespace {

    using Bytes = std::vector<std::uint8_t>;

    using fixtures::solidTga;

    class PictureReading : public ::testing::Test {
    protected:
        // Builds an archive holding every picture except those named in missing. It holds eq_1 to
        // eq_5 at meter size and 24 bits, with first colour value 10 * i. It holds bot1 to bot8 at
        // figure size and 32 bits, with value i, and back.tga with (60, 70, 80). Message boxes are
        // routed into captions.
        void openDisk(const std::set<std::string>& missing)
        {
            std::vector<resources::ArchiveEntry> entries;
            auto add = [&](const std::string& name, Bytes data) {
                if (!missing.contains(name))
                    entries.push_back({ name, std::move(data) });
            };
            for (int i = 1; i <= 5; ++i)
                add("eq_" + std::to_string(i) + ".tga",
                    solidTga(meterWidth, meterHeight, 24, static_cast<std::uint8_t>(10 * i), 0, 0));
            for (int i = 1; i <= 8; ++i)
                add("bot" + std::to_string(i) + ".tga",
                    solidTga(figureWidth, figureHeight, 32, static_cast<std::uint8_t>(i), 0, 0));
            add("back.tga", solidTga(panelWidth, panelHeight, 24, 60, 70, 80));
            disk = resources::buildArchive(entries);
            ASSERT_EQ(
                archive.openBytes(disk, resources::ArchiveMode::plain), resources::ArchiveOpenResult::opened);
            // Only the caption is kept: the tests compare which file names were reported, and in
            // which order.
            platform::setMessageBoxPresenter(
                [this](std::string_view text, std::string_view caption) { captions.emplace_back(caption); });
        }

        // The presenter is reset so later tests do not write into a finished fixture. owned is a
        // set, so each pixmap is freed once even if it was recorded twice.
        void TearDown() override
        {
            platform::setMessageBoxPresenter(nullptr);
            for (resources::Pixmap pixmap : owned)
                resources::freePixmap(pixmap);
        }

        template <typename Pictures> void own(const Pictures& pictures)
        {
            for (resources::Pixmap pixmap : pictures)
                owned.insert(pixmap);
        }

        Bytes disk;
        resources::DataArchive archive;
        std::vector<std::string> captions;
        std::set<resources::Pixmap> owned;
    };

    // Byte 0 of the picture's first pixel, or -1 for a missing picture.
    int firstRed(resources::Pixmap picture)
    {
        return picture == nullptr ? -1 : picture[0];
    }

    TEST_F(PictureReading, MetersReadTheFiveLevelsAndTheFirstAgainForTheUnlitPicture)
    {
        openDisk({});
        // Slots 1 to 5 come from eq_1 to eq_5, and slot 0 comes from eq_1 a second time. Slots 0
        // and 1 therefore both start with 10.
        const MeterPictures right = readRightMeterPictures(archive);
        const MeterPictures left = readLeftMeterPictures(archive);
        own(right);
        own(left);
        for (const MeterPictures& pictures : { right, left }) {
            EXPECT_EQ(firstRed(pictures[0]), 10);
            for (int i = 1; i < meterPictureCount; ++i)
                EXPECT_EQ(firstRed(pictures[static_cast<std::size_t>(i)]), 10 * i);
        }
        // Twelve distinct pointers mean no slot shares a pixmap with another, not even the two
        // read from the same entry.
        EXPECT_EQ(owned.size(), 12u); // twelve pictures of their own
        EXPECT_TRUE(captions.empty());
    }

    TEST_F(PictureReading, MissingMeterPicturesAreReportedInReadingOrder)
    {
        openDisk({ "eq_1.tga", "eq_3.tga" });
        const MeterPictures right = readRightMeterPictures(archive);
        // The right meter reads the five levels first and its unlit picture last, so eq_1 is
        // reported again at the end.
        EXPECT_EQ(captions, (std::vector<std::string> { "eq_1.tga", "eq_3.tga", "eq_1.tga" }));
        captions.clear();
        const MeterPictures left = readLeftMeterPictures(archive);
        // The left meter reads its unlit picture first, so eq_1 is reported twice before eq_3.
        EXPECT_EQ(captions, (std::vector<std::string> { "eq_1.tga", "eq_1.tga", "eq_3.tga" }));
        own(right);
        own(left);
        for (const MeterPictures& pictures : { right, left }) {
            // Slots 0 and 1 both depend on eq_1, so both are missing, as is slot 3 from eq_3. Slot
            // 4 still reads eq_4, with value 40.
            EXPECT_EQ(pictures[0], nullptr);
            EXPECT_EQ(pictures[1], nullptr);
            EXPECT_EQ(pictures[3], nullptr);
            EXPECT_EQ(firstRed(pictures[4]), 40);
        }
    }

    // Frames come from bot1 to bot8 in order, so the missing bot3 leaves frame index 2 empty and
    // is the only file reported. The background is read after them.
    TEST_F(PictureReading, PanelReadsEightFramesThenTheBackground)
    {
        openDisk({ "bot3.tga" });
        InfoPanel panel;
        readPanelPictures(panel, archive);
        own(panel.figureFrames);
        owned.insert(panel.backPicture);
        owned.insert(panel.backPanelPixmap);
        EXPECT_EQ(captions, (std::vector<std::string> { "bot3.tga" }));
        for (int i = 0; i < figureFrameCount; ++i) {
            const resources::Pixmap frame = panel.figureFrames[static_cast<std::size_t>(i)];
            if (i == 2)
                EXPECT_EQ(frame, nullptr);
            else
                EXPECT_EQ(frame == nullptr ? -1 : frame[2], i + 1) << i; // blue-first: red is byte 2
        }
        // The back panel pixmap holds the background's bytes with alpha 255.
        ASSERT_NE(panel.backPanelPixmap, nullptr);
        EXPECT_EQ(panel.backPanelPixmap[0], 60);
        EXPECT_EQ(panel.backPanelPixmap[1], 70);
        EXPECT_EQ(panel.backPanelPixmap[2], 80);
        EXPECT_EQ(panel.backPanelPixmap[3], 255);
    }

    // Without back.tga, backPicture stays null, yet a back panel pixmap is still made and every
    // pixel in it is (0, 0, 0, 255).
    TEST_F(PictureReading, WithoutBackgroundThePanelIsBlackAndStripIsPrepared)
    {
        openDisk({ "back.tga" });
        InfoPanel panel;
        readPanelPictures(panel, archive);
        own(panel.figureFrames);
        owned.insert(panel.backPanelPixmap);
        EXPECT_EQ(panel.backPicture, nullptr);
        ASSERT_NE(panel.backPanelPixmap, nullptr);
        for (int i = 0; i < panelWidth * panelHeight; ++i)
            ASSERT_EQ((std::vector<int> { panel.backPanelPixmap[4 * i], panel.backPanelPixmap[4 * i + 1],
                          panel.backPanelPixmap[4 * i + 2], panel.backPanelPixmap[4 * i + 3] }),
                (std::vector<int> { 0, 0, 0, 255 }));

        Visuals visuals;
        visuals.font.textCursorX = 9;
        // Making the strip resets the font's text cursor from 9 to 0. It also leaves byte 3 of the
        // first pixel at 255 and byte 0 of the last pixel at 0.
        createStripPixmap(visuals);
        owned.insert(visuals.panel.stripPixmap);
        ASSERT_NE(visuals.panel.stripPixmap, nullptr);
        EXPECT_EQ(visuals.panel.stripPixmap[3], 255);
        EXPECT_EQ(visuals.panel.stripPixmap[4 * stripWidth * stripHeight - 4], 0);
        EXPECT_EQ(visuals.font.textCursorX, 0);
    }

} // namespace
} // namespace visuals
