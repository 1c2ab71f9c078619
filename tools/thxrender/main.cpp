// thxrender: loads a THX song, plays a sub-song and writes what the output
// device would be handed (44100 Hz, mono, 2 frames per block) to a WAV file.
#include "RenderOptions.h"
#include "WavFile.h"

#include "thx/OfflineOutput.h"
#include "thx/ThxReplayer.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

namespace {

constexpr int renderRate = 44100;
constexpr int renderFramesPerBlock = 2;
constexpr float renderBoost = 1.0f;
// The RIFF size field (32 bits) counts the data and 36 bytes of header.
constexpr std::uint64_t maxDataBytes = 0xFFFFFFFFu - 36u;

int fail(const std::string& message)
{
    std::fprintf(stderr, "thxrender: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options
        = thxrender::parseRenderOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options)
        return fail(error);

    std::ifstream in(options->songPath, std::ios::binary);
    if (!in)
        return fail("cannot open " + options->songPath);
    const std::vector<std::uint8_t> image(
        (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    auto replayer = std::make_unique<thx::ThxReplayer>();
    replayer->initReplayer();
    const thx::ThxLoadResult loaded = replayer->loadSong(image);
    if (!loaded.ok())
        return fail(options->songPath + ": " + loaded.message());
    if (!replayer->startSubSong(options->subSong))
        return fail(options->songPath + ": no sub-song " + std::to_string(options->subSong)
            + " (the song has " + std::to_string(replayer->song.subSongCount) + ")");

    thx::OfflineOutput output;
    if (!output.configure(renderRate, options->bitsPerSample, renderFramesPerBlock, renderBoost))
        return fail("cannot configure the mixer");
    output.setOption(thx::interpolateOption, options->interpolation == thxrender::Interpolation::on ? 1 : 0);
    output.attach(replayer.get());

    const double blockSeconds = static_cast<double>(renderFramesPerBlock) / thx::framesPerSecond;
    const auto blocks = static_cast<std::uint64_t>(std::ceil(options->seconds / blockSeconds));
    const std::uint64_t dataBytes = blocks * output.blockBytes();
    if (dataBytes > maxDataBytes)
        return fail("--seconds too long for a WAV file");
    // Block by block into one reused buffer and straight on to the file.
    thxrender::WavWriter wav;
    if (!wav.open(options->outputPath, renderRate, options->bitsPerSample,
            static_cast<std::uint32_t>(dataBytes), error))
        return fail(error);
    std::vector<std::uint8_t> block(output.blockBytes());
    for (std::uint64_t index = 0; index < blocks; ++index) {
        const std::size_t bytes = output.nextBlock(block);
        if (!wav.write(std::span(block).first(bytes)))
            break; // close reports it
    }
    if (!wav.close(error))
        return fail(error);
    return 0;
}
