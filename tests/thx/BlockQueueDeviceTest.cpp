// The block-queue device: format and order refusals, playing in order,
// reset, pause and restart, the volume gain and closing.
#include "support/RecordingSink.h"

#include "thx/BlockQueueDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace thx {
namespace {

    using testsupport::eventually;
    using testsupport::recordingOpener;
    using testsupport::SinkRecord;

    // The mono format most tests use; bits picks 16 or 8 for the silence and 8-bit cases.
    platform::AudioFormat monoFormat(int bits = 16)
    {
        platform::AudioFormat format;
        format.sampleRate = 44100;
        format.channels = 1;
        format.bitsPerSample = bits;
        return format;
    }

    // A block and the bytes it owns.
    struct TestBlock {
        std::vector<std::uint8_t> bytes;
        BlockHeader header;

        // The header points into the vector's own storage, so the vector must not grow or be
        // replaced while the device holds the block.
        explicit TestBlock(std::vector<std::uint8_t> content)
            : bytes(std::move(content))
        {
            header.data = bytes.data();
            header.length = static_cast<std::uint32_t>(bytes.size());
        }
        // These read flags the device thread sets. They are separate bits, so a block can be done
        // and prepared at once.
        bool done() const { return header.flags.load() & blockDone; }
        bool queued() const { return header.flags.load() & blockQueued; }
    };

    std::vector<std::uint8_t> filled(std::size_t size, std::uint8_t value)
    {
        return std::vector<std::uint8_t>(size, value);
    }

    class BlockQueueDeviceTest : public ::testing::Test {
    protected:
        std::shared_ptr<SinkRecord> record = std::make_shared<SinkRecord>();
        // Each test gets a fresh record, shared with every sink the device opens through
        // recordingOpener.
        BlockQueueDevice device { recordingOpener(record) };

        // The device needs prepare before write. An ASSERT failure in this helper returns only
        // from the helper, not from the test.
        void queue(TestBlock& block)
        {
            ASSERT_EQ(device.prepare(block.header), DeviceResult::success);
            ASSERT_EQ(device.write(block.header), DeviceResult::success);
        }
    };

    // Every bad format must be refused before the opener runs, so opens stays 0. An opener that
    // returns no sink gives noDevice instead.
    TEST(BlockQueueDevice, RefusesFormatsItCannotPlayAndAMissingSink)
    {
        struct Case {
            int rate, channels, bits;
        };
        // The cases are zero rate, zero channels, three channels, 24 bits, zero bits and a
        // negative rate.
        for (const Case bad : { Case { 0, 1, 16 }, Case { 44100, 0, 16 }, Case { 44100, 3, 16 },
                 Case { 44100, 1, 24 }, Case { 44100, 1, 0 }, Case { -8000, 1, 8 } }) {
            int opens = 0;
            BlockQueueDevice device(
                [&opens](const platform::AudioFormat&) -> std::unique_ptr<platform::AudioSink> {
                    ++opens;
                    return nullptr;
                });
            platform::AudioFormat format { bad.rate, bad.channels, bad.bits };
            EXPECT_EQ(device.open(format), DeviceResult::badFormat)
                << bad.rate << " " << bad.channels << " " << bad.bits;
            EXPECT_EQ(opens, 0);
            EXPECT_FALSE(device.isOpen());
        }
        BlockQueueDevice noSink(
            [](const platform::AudioFormat&) { return std::unique_ptr<platform::AudioSink>(); });
        EXPECT_EQ(noSink.open(monoFormat()), DeviceResult::noDevice);
        EXPECT_FALSE(noSink.isOpen());
    }

    // Before open, every call answers notOpen and leaves the block's flags at 0.
    TEST(BlockQueueDevice, EveryOperationNeedsAnOpenDevice)
    {
        BlockQueueDevice device { recordingOpener(std::make_shared<SinkRecord>()) };
        TestBlock block(filled(4, 1));
        EXPECT_EQ(device.prepare(block.header), DeviceResult::notOpen);
        EXPECT_EQ(device.unprepare(block.header), DeviceResult::notOpen);
        EXPECT_EQ(device.write(block.header), DeviceResult::notOpen);
        EXPECT_EQ(device.reset(), DeviceResult::notOpen);
        EXPECT_EQ(device.pause(), DeviceResult::notOpen);
        EXPECT_EQ(device.restart(), DeviceResult::notOpen);
        EXPECT_EQ(device.setVolume(0), DeviceResult::notOpen);
        EXPECT_EQ(device.close(), DeviceResult::notOpen);
        EXPECT_EQ(block.header.flags.load(), 0u);
    }

    // Pausing first keeps the block queued, so the calls that need a finished block can be checked
    // while it is still in the device.
    TEST_F(BlockQueueDeviceTest, RefusesBlocksOutOfOrderOfUse)
    {
        ASSERT_EQ(device.open(monoFormat()), DeviceResult::success);
        EXPECT_EQ(device.open(monoFormat()), DeviceResult::alreadyOpen);
        TestBlock block(filled(8, 1));
        EXPECT_EQ(device.write(block.header), DeviceResult::unprepared);
        BlockHeader empty;
        // A default header, with no bytes attached, is refused as badBlock.
        EXPECT_EQ(device.prepare(empty), DeviceResult::badBlock);

        ASSERT_EQ(device.pause(), DeviceResult::success);
        queue(block);
        EXPECT_TRUE(block.queued());
        EXPECT_FALSE(block.done());
        EXPECT_EQ(device.write(block.header), DeviceResult::stillPlaying);
        EXPECT_EQ(device.unprepare(block.header), DeviceResult::stillPlaying);
        EXPECT_EQ(device.prepare(block.header), DeviceResult::stillPlaying);
        EXPECT_EQ(device.close(), DeviceResult::stillPlaying);
        EXPECT_TRUE(device.isOpen());

        // reset marks the block done, so unprepare succeeds and clears blockPrepared, leaving only
        // blockDone.
        ASSERT_EQ(device.reset(), DeviceResult::success);
        EXPECT_EQ(device.unprepare(block.header), DeviceResult::success);
        EXPECT_EQ(block.header.flags.load(), blockDone);
        EXPECT_EQ(device.close(), DeviceResult::success);
        EXPECT_FALSE(device.isOpen());
        EXPECT_TRUE(record->closed);
    }

    TEST_F(BlockQueueDeviceTest, PlaysBlocksInOrderAndMarksThemDone)
    {
        ASSERT_EQ(device.open(monoFormat()), DeviceResult::success);
        // Odd lengths: the half frame at the end of each block is not played.
        TestBlock first(filled(1001, 0x11)), second(filled(1001, 0x22)), third(filled(1001, 0x33));
        for (TestBlock* block : { &first, &second, &third })
            queue(*block);
        ASSERT_TRUE(eventually([&] { return first.done() && second.done() && third.done(); }));
        EXPECT_EQ(device.queuedBlocks(), 0u);
        EXPECT_EQ(device.blocksWritten(), 3u);
        // A finished block keeps blockPrepared but no longer has blockQueued.
        EXPECT_EQ(first.header.flags.load(), blockDone | blockPrepared);

        std::vector<std::uint8_t> expected = filled(1000, 0x11);
        for (std::uint8_t value : { 0x22, 0x33 }) {
            const auto more = filled(1000, value);
            expected.insert(expected.end(), more.begin(), more.end());
        }
        // Chunks of 1000 bytes are exactly the played blocks; the silence pieces have other sizes.
        EXPECT_EQ(record->joinedChunksOf(1000), expected);
        EXPECT_EQ(record->format.channels, 1);
        EXPECT_EQ(record->format.sampleRate, 44100);
    }

    TEST_F(BlockQueueDeviceTest, PlaysSilenceWhileNothingIsQueued)
    {
        for (int bits : { 16, 8 }) {
            ASSERT_EQ(device.open(monoFormat(bits)), DeviceResult::success);
            // 441 * 3 frames covers at least the first two silence pieces (441 + 882) with nothing
            // queued.
            ASSERT_TRUE(eventually([&] { return device.framesDelivered() >= 441 * 3; }));
            // Silence is 0 for signed 16-bit samples and 128, the midpoint, for unsigned 8-bit
            // ones.
            const std::uint8_t quiet = bits == 8 ? 128 : 0;
            for (const auto& chunk : record->copyChunks())
                for (std::uint8_t byte : chunk)
                    ASSERT_EQ(byte, quiet) << bits;
            ASSERT_EQ(device.close(), DeviceResult::success);
            // The chunks are cleared after close, so the 8-bit pass checks only its own chunks.
            record->chunks.clear();
        }
    }

    TEST_F(BlockQueueDeviceTest, SilenceComesInPiecesThatGrowWhileNothingIsQueued)
    {
        // 10 ms first, then each piece twice the last up to 80 ms; a block
        // starts the run again.
        const std::vector<std::size_t> growing = { 441, 882, 1764, 3528, 3528 };
        const auto silenceSizes = [&] {
            std::vector<std::size_t> frames;
            for (const auto& chunk : record->copyChunks())
                if (chunk.size() != 64)
                    frames.push_back(chunk.size() / 2);
            return frames;
        };
        ASSERT_EQ(device.open(monoFormat()), DeviceResult::success);
        ASSERT_TRUE(eventually([&] { return silenceSizes().size() >= growing.size(); }));
        std::vector<std::size_t> pieces = silenceSizes();
        // Only the first five pieces are compared, since more may arrive while waiting.
        EXPECT_EQ(std::vector<std::size_t>(pieces.begin(), pieces.begin() + 5), growing);

        TestBlock block(filled(64, 5));
        queue(block);
        ASSERT_TRUE(eventually([&] { return block.done(); }));
        const std::size_t before = record->copyChunks().size();
        // Waiting for two more chunks after the block is done makes sure a piece follows it.
        ASSERT_TRUE(eventually([&] { return record->copyChunks().size() >= before + 2; }));
        const auto chunks = record->copyChunks();
        const auto played = std::find_if(
            chunks.begin(), chunks.end(), [](const auto& chunk) { return chunk.size() == 64; });
        ASSERT_NE(played, chunks.end());
        ASSERT_NE(played + 1, chunks.end());
        // The piece after the block is expected to be 882 frames (20 ms), well below the 3528 the
        // run had reached before.
        EXPECT_EQ((played + 1)->size(), 882u) << "the first piece after a block is short again";
        EXPECT_EQ(device.close(), DeviceResult::success);
    }

    TEST_F(BlockQueueDeviceTest, ResetDropsTheQueueAtOnceAndNothingOfItIsPlayedAfterwards)
    {
        ASSERT_EQ(device.open(monoFormat()), DeviceResult::success);
        // The gate holds the sink the way a full sound card would: the block
        // taken first stays with the device thread, the others stay queued.
        record->setGate(false);
        std::array<TestBlock, 3> blocks { TestBlock(filled(64, 1)), TestBlock(filled(64, 2)),
            TestBlock(filled(64, 3)) };
        for (TestBlock& block : blocks)
            queue(block);
        // This waits until all three blocks count as queued and frames have been delivered, which
        // shows the device thread has reached the gated sink.
        ASSERT_TRUE(eventually([&] { return device.queuedBlocks() == 3 && device.framesDelivered() > 0; }));

        // reset returns with every block done and unqueued, even though the sink is still shut.
        ASSERT_EQ(device.reset(), DeviceResult::success);
        for (const TestBlock& block : blocks) {
            EXPECT_TRUE(block.done());
            EXPECT_FALSE(block.queued());
        }
        EXPECT_EQ(device.queuedBlocks(), 0u);
        const std::uint64_t deliveredAtReset = device.framesDelivered();
        record->setGate(true);
        // More than 441 further frames after the gate opens let whatever the thread held, and some
        // silence after it, reach the sink.
        ASSERT_TRUE(eventually([&] { return device.framesDelivered() > deliveredAtReset + 441; }));

        // At most what the device thread had already taken reaches the sink, and
        // it is the first block, never the dropped ones.
        const auto played = record->joinedChunksOf(64);
        // Nothing of blocks 2 and 3 may appear; at most block 1's 64 bytes reach the sink.
        EXPECT_LE(played.size(), 64u);
        for (std::uint8_t byte : played)
            EXPECT_EQ(byte, 1);
        // The sink was told to drop what it still held, once; a reset with
        // nothing queued asks for nothing.
        EXPECT_TRUE(eventually([&] { return record->discards == 1; }));
        ASSERT_EQ(device.reset(), DeviceResult::success);
        // This gives the device thread time to act on the second reset, so a second discard would
        // show up.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(record->discards, 1);
        EXPECT_EQ(device.close(), DeviceResult::success);
    }

    TEST_F(BlockQueueDeviceTest, PauseHoldsTheQueueUntilRestart)
    {
        ASSERT_EQ(device.open(monoFormat()), DeviceResult::success);
        ASSERT_EQ(device.pause(), DeviceResult::success);
        EXPECT_TRUE(device.isPaused());
        TestBlock block(filled(256, 9));
        queue(block);
        // 60 ms is far longer than a 256-byte block (128 frames, about 3 ms) takes to play, so a
        // done block here would mean pause let it through.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        EXPECT_FALSE(block.done());
        EXPECT_TRUE(record->joinedChunksOf(256).empty());

        ASSERT_EQ(device.restart(), DeviceResult::success);
        EXPECT_FALSE(device.isPaused());
        ASSERT_TRUE(eventually([&] { return block.done(); }));
        // restart plays the held block unchanged.
        EXPECT_EQ(record->joinedChunksOf(256), filled(256, 9));
    }

    TEST_F(BlockQueueDeviceTest, VolumeIsALinearGainPerChannel)
    {
        struct Case {
            int channels;
            int bits;
            std::uint32_t volume;
            std::vector<std::uint8_t> in;
            std::vector<std::uint8_t> out;
        };
        // 16-bit samples: 0x4000 (16384) and 0xC000 (-16384), little-endian.
        const std::vector<Case> cases {
            { 1, 16, 0xFFFF, { 0x00, 0x40, 0x00, 0xC0 }, { 0x00, 0x40, 0x00, 0xC0 } },
            { 1, 16, 0x0000, { 0x00, 0x40, 0x00, 0xC0 }, { 0x00, 0x00, 0x00, 0x00 } },
            // A mono device uses the low word only: 16384 * 0x8000 / 0xFFFF = 8192.
            { 1, 16, 0xFFFF8000, { 0x00, 0x40, 0x00, 0xC0 }, { 0x00, 0x20, 0x00, 0xE0 } },
            // Stereo: left halved, right silenced.
            { 2, 16, 0x00008000, { 0x00, 0x40, 0x00, 0x40 }, { 0x00, 0x20, 0x00, 0x00 } },
            // 8 bits around 128: 255 is +127, 0 is -128.
            { 1, 8, 0x8000, { 255, 0, 128, 130 }, { 191, 64, 128, 129 } },
            { 2, 8, 0x0000FFFF, { 255, 0, 0, 255 }, { 255, 128, 0, 128 } },
        };
        // The low 16 bits scale the left, or only, channel and the high 16 bits scale the right,
        // each as value/0xFFFF. In the 8-bit 0x8000 case, +127 becomes 63 (191), -128 becomes -64
        // (64) and +2 becomes 1 (129). Each case has its own device and record, so only its block
        // is joined.
        for (const Case& c : cases) {
            auto caseRecord = std::make_shared<SinkRecord>();
            BlockQueueDevice caseDevice { recordingOpener(caseRecord) };
            platform::AudioFormat format { 44100, c.channels, c.bits };
            ASSERT_EQ(caseDevice.open(format), DeviceResult::success);
            ASSERT_EQ(caseDevice.setVolume(c.volume), DeviceResult::success);
            std::uint32_t volume = 0;
            // getVolume gives back the value set, including the high word a mono device does not
            // use.
            ASSERT_EQ(caseDevice.getVolume(volume), DeviceResult::success);
            EXPECT_EQ(volume, c.volume);
            TestBlock block(c.in);
            ASSERT_EQ(caseDevice.prepare(block.header), DeviceResult::success);
            ASSERT_EQ(caseDevice.write(block.header), DeviceResult::success);
            ASSERT_TRUE(eventually([&] { return block.done(); }));
            EXPECT_EQ(caseRecord->joinedChunksOf(c.in.size()), c.out)
                << c.channels << "ch " << c.bits << " bits " << std::hex << c.volume;
        }
    }

    // A closed device opens again with another format, and blocks play through the new sink.
    TEST_F(BlockQueueDeviceTest, OpensAgainAfterClosing)
    {
        ASSERT_EQ(device.open(monoFormat()), DeviceResult::success);
        ASSERT_EQ(device.close(), DeviceResult::success);
        ASSERT_EQ(device.open(monoFormat(8)), DeviceResult::success);
        // Each open builds a new sink through the opener, so opens counts both and the format
        // shows the second open's 8 bits.
        EXPECT_EQ(record->opens, 2);
        EXPECT_EQ(record->format.bitsPerSample, 8);
        TestBlock block(filled(10, 200));
        queue(block);
        ASSERT_TRUE(eventually([&] { return block.done(); }));
        EXPECT_EQ(device.blocksWritten(), 1u);
    }

} // namespace
} // namespace thx
