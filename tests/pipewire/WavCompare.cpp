// wav_compare REFERENCE.wav RECORDED.wav
// Finds where the reference (what the program wrote) begins inside the
// recording (what the sound server received), then follows it in blocks of a
// quarter second: each block is correlated with the recording at the current
// offset; when that fails, the offset is searched again nearby, since a skip
// in the recording moves it by the skip's length. A block that matches at no
// single offset holds a skip and is counted apart. The comparison ends where
// the recording's sound ends: what the program wrote but the server never
// played (the device's buffer, dropped when the program is stopped) is no
// skip, and its length is reported apart as the cut end. Prints per second the
// lowest correlation of its clean blocks, then a summary line:
//   seconds N min-correlation C longest-gap-ms G total-gap-ms T skip-blocks K cut-end-ms E
// Both files: 16-bit PCM, two channels, the same rate. Exit 1 when a file
// cannot be read or the reference is not found in the recording.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Wav {
    int rate = 0;
    std::vector<float> mono; // left + right, per frame
    std::vector<float> stereo; // interleaved
};

std::uint32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8
        | static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t read16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Walks the RIFF chunks; a data chunk whose size runs past the end (a
// recorder stopped before it fixed its header) is read to the end of the file.
bool readWav(const std::string& path, Wav& wav)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(file),
        std::istreambuf_iterator<char>() };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0
        || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        std::fprintf(stderr, "wav_compare: %s is not a WAV file\n", path.c_str());
        return false;
    }
    bool formatOk = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = read32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && body + 16 <= bytes.size()) {
            const std::uint16_t tag = read16(bytes, body);
            formatOk = (tag == 1 || tag == 0xFFFE) && read16(bytes, body + 2) == 2
                && read16(bytes, body + 14) == 16;
            wav.rate = static_cast<int>(read32(bytes, body + 4));
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (!formatOk)
                break;
            const std::size_t end = std::min<std::size_t>(bytes.size(), body + size);
            const std::size_t frames = (end - body) / 4;
            wav.mono.resize(frames);
            wav.stereo.resize(frames * 2);
            for (std::size_t frame = 0; frame < frames; ++frame) {
                const auto left = static_cast<std::int16_t>(read16(bytes, body + frame * 4));
                const auto right = static_cast<std::int16_t>(read16(bytes, body + frame * 4 + 2));
                wav.stereo[frame * 2] = left;
                wav.stereo[frame * 2 + 1] = right;
                wav.mono[frame] = static_cast<float>(left) + static_cast<float>(right);
            }
            return true;
        }
        at = body + size + (size & 1);
    }
    std::fprintf(stderr, "wav_compare: %s is not 16-bit stereo PCM with data\n", path.c_str());
    return false;
}

// Pearson correlation of a[aStart ..] and b[bStart ..] over `count` samples,
// every `step`-th sample.
double correlation(const std::vector<float>& a, std::size_t aStart, const std::vector<float>& b,
    std::size_t bStart, std::size_t count, std::size_t step = 1)
{
    double sumA = 0, sumB = 0, sumAA = 0, sumBB = 0, sumAB = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; i += step, ++n) {
        const double x = a[aStart + i];
        const double y = b[bStart + i];
        sumA += x;
        sumB += y;
        sumAA += x * x;
        sumBB += y * y;
        sumAB += x * y;
    }
    if (n == 0)
        return 0;
    const double covariance = sumAB - sumA * sumB / static_cast<double>(n);
    const double varianceA = sumAA - sumA * sumA / static_cast<double>(n);
    const double varianceB = sumBB - sumB * sumB / static_cast<double>(n);
    if (varianceA <= 0 || varianceB <= 0)
        return varianceA <= 0 && varianceB <= 0 ? 1.0 : 0.0; // both silent agree
    return covariance / std::sqrt(varianceA * varianceB);
}

// The offset in [low, high] where reference[refStart, +count) best matches the
// recording: a coarse pass on every 8th sample and offset, then a fine pass.
long bestOffset(
    const Wav& reference, std::size_t refStart, std::size_t count, const Wav& recording, long low, long high)
{
    constexpr long coarse = 8;
    low = std::max(low, 0L);
    high = std::min(high, static_cast<long>(recording.mono.size()) - static_cast<long>(refStart + count));
    if (high < low)
        return -1;
    long best = low;
    double bestValue = -2;
    for (long offset = low; offset <= high; offset += coarse) {
        const double value = correlation(reference.mono, refStart, recording.mono,
            refStart + static_cast<std::size_t>(offset), count, coarse);
        if (value > bestValue) {
            bestValue = value;
            best = offset;
        }
    }
    const long fineLow = std::max(low, best - coarse);
    const long fineHigh = std::min(high, best + coarse);
    bestValue = -2;
    for (long offset = fineLow; offset <= fineHigh; ++offset) {
        const double value = correlation(
            reference.mono, refStart, recording.mono, refStart + static_cast<std::size_t>(offset), count);
        if (value > bestValue) {
            bestValue = value;
            best = offset;
        }
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: wav_compare REFERENCE.wav RECORDED.wav\n");
        return 2;
    }
    Wav reference;
    Wav recording;
    if (!readWav(argv[1], reference) || !readWav(argv[2], recording))
        return 1;
    if (reference.rate != recording.rate || reference.rate <= 0) {
        std::fprintf(stderr, "wav_compare: rates differ (%d and %d)\n", reference.rate, recording.rate);
        return 1;
    }
    constexpr double matching = 0.99;
    const auto second = static_cast<std::size_t>(reference.rate);
    const std::size_t block = second / 4;
    const long search = static_cast<long>(second) / 5; // 200 ms either way
    const auto recorded
        = [&](std::size_t at, long offset) { return offset >= 0 || at >= static_cast<std::size_t>(-offset); };
    // Where the recording's sound ends (see above).
    const auto lastSound = [](const std::vector<float>& samples) {
        std::size_t end = samples.size();
        while (end > 0 && std::fabs(samples[end - 1]) < 200)
            --end;
        return end;
    };
    const std::size_t recordingEnd = lastSound(recording.mono);
    const auto fits = [&](std::size_t at, long offset) {
        return recorded(at, offset)
            && static_cast<std::size_t>(static_cast<long>(at) + offset) + block <= recordingEnd;
    };
    const auto blockCorrelation = [&](std::size_t at, long offset) {
        return correlation(reference.stereo, at * 2, recording.stereo,
            static_cast<std::size_t>(static_cast<long>(at) + offset) * 2, block * 2);
    };

    // The first block with sound that is found whole in the recording: first
    // near where the recording's own sound begins (it was silent until the
    // program played), then anywhere.
    const auto firstSound = [](const std::vector<float>& samples) {
        std::size_t at = 0;
        while (at < samples.size() && std::fabs(samples[at]) < 200)
            ++at;
        return at;
    };
    std::size_t start = firstSound(reference.mono);
    const long soundOffset = static_cast<long>(firstSound(recording.mono)) - static_cast<long>(start);
    long offset = -1;
    for (; start + block <= reference.mono.size() && offset < 0; start += block) {
        for (const long reach : { static_cast<long>(second), static_cast<long>(recording.mono.size()) }) {
            const long found = bestOffset(reference, start, block, recording,
                std::max(soundOffset - reach, -static_cast<long>(start)), soundOffset + reach);
            if (found >= 0 && blockCorrelation(start, found) >= matching) {
                offset = found;
                break;
            }
        }
    }
    start -= block;
    if (offset < 0) {
        std::fprintf(stderr, "wav_compare: the reference's sound is not in the recording\n");
        return 1;
    }

    double minimum = 1.0;
    double secondMinimum = 1.0;
    long longestGap = 0;
    long totalGap = 0;
    int skipBlocks = 0;
    int seconds = 0;
    int blocksInSecond = 0;
    for (std::size_t at = start; at + block <= reference.mono.size() && fits(at, offset); at += block) {
        double value = blockCorrelation(at, offset);
        if (value < matching) {
            const long found = bestOffset(reference, at, block, recording, offset - search, offset + search);
            const double there = found >= 0 && fits(at, found) ? blockCorrelation(at, found) : -1;
            long moved = 0;
            if (there >= matching) {
                moved = found - offset; // the skip lies before this block
                value = there;
            } else {
                // The skip lies inside the block: line up on its last part.
                const std::size_t part = block / 4;
                const long tail = bestOffset(
                    reference, at + block - part, part, recording, offset - search, offset + search);
                if (tail >= 0)
                    moved = tail - offset;
                ++skipBlocks;
                value = -2; // not a clean block
            }
            offset += moved;
            const long gapMs = std::labs(moved) * 1000 / static_cast<long>(second);
            longestGap = std::max(longestGap, gapMs);
            totalGap += gapMs;
        }
        if (value > -2) {
            minimum = std::min(minimum, value);
            secondMinimum = std::min(secondMinimum, value);
        }
        if (++blocksInSecond == 4) {
            std::printf("second %d correlation %.4f offset %ld\n", seconds, secondMinimum, offset);
            ++seconds;
            blocksInSecond = 0;
            secondMinimum = 1.0;
        }
    }
    // The reference's sound past the end of the recording's, at the last offset.
    const long referenceEnd = static_cast<long>(lastSound(reference.mono));
    const long cutEnd = std::max(0L, referenceEnd - (static_cast<long>(recordingEnd) - offset));
    std::printf(
        "seconds %d min-correlation %.4f longest-gap-ms %ld total-gap-ms %ld skip-blocks %d cut-end-ms %ld\n",
        seconds, minimum, longestGap, totalGap, skipBlocks, cutEnd * 1000 / static_cast<long>(second));
    return 0;
}
