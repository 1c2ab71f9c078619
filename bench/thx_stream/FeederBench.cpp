// How much processor time the feeder thread takes per second of sound while
// the stream plays in real time on a paced, discarding sink.
#include "platform/audio/AudioSinkNull.h"
#include "thx/ThxReplayer.h"
#include "thx/ThxSongWriter.h"
#include "thx/WaveOutStream.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int trackLength = 16;
constexpr auto playTime = std::chrono::seconds(3);
// Each block that the device counts is taken as 40 ms of sound, so a three-second run that plays
// in real time counts about 75 blocks.
constexpr double secondsPerBlock = 0.04;

// Four voices kept busy, one per waveform (triangle, sawtooth, square, noise),
// with a new note every four steps: the mixer's heaviest ordinary load.
thx::ThxSong busySong()
{
    thx::ThxSong song;
    song.songTitle = "bench";
    song.revision = 1;
    song.speedMultiplier = 1;
    // Track 0 stays empty and voice v plays track v + 1, so there is one more track than there are
    // voices.
    song.tracks.assign(thx::voiceCount + 1, std::vector<thx::ThxStep>(trackLength));
    song.positions.assign(1, thx::ThxPosition {});
    // Instrument 0 is an empty default, so the instruments pushed below get the numbers 1 to
    // voiceCount that the steps use.
    song.instruments.assign(1, thx::ThxInstrument {});
    for (int voice = 0; voice < thx::voiceCount; ++voice) {
        const int track = voice + 1;
        const int instrument = voice + 1;
        song.positions[0].track[static_cast<std::size_t>(voice)] = track;
        // Notes fall on steps 0, 4, 8 and 12. For example, voice 1 at step 8 gets 13 + 12 + 8 =
        // 33, and voice 3 repeats voice 0's octave because 3 % 3 is 0.
        for (int step = 0; step < trackLength; step += 4)
            song.tracks[static_cast<std::size_t>(track)][static_cast<std::size_t>(step)]
                = { 13 + 12 * (voice % 3) + step, instrument, 0, 0 };
        thx::ThxInstrument sound;
        sound.name = "busy";
        sound.volume = 48;
        sound.waveLength = 3;
        sound.attackFrames = 1;
        sound.attackVolume = 64;
        sound.decayFrames = 1;
        sound.decayVolume = 64;
        sound.sustainFrames = 200;
        sound.releaseFrames = 1;
        sound.filterLower = 1;
        sound.filterUpper = 63;
        sound.squareLower = 32;
        sound.squareUpper = 63;
        sound.playListSpeed = 1;
        thx::ThxPlayListEntry wave;
        // Waveforms 1 to 4 give each voice a different wave.
        wave.waveform = voice + 1;
        sound.playList = { wave };
        song.instruments.push_back(sound);
    }
    return song;
}

// The stream is handed this factory; it returns null when the discarding sink cannot open the
// format.
std::unique_ptr<platform::AudioSink> openNullSink(const platform::AudioFormat& format)
{
    auto sink = std::make_unique<platform::AudioSinkNull>();
    if (!sink->open(format))
        return nullptr;
    return sink;
}

void feederCpuPerSecondOfSound(benchmark::State& state)
{
    const thx::ThxWriteResult written = thx::writeSong(busySong());
    thx::ThxReplayer replayer;
    replayer.initReplayer();
    // The benchmark is skipped if the song fails to write or load.
    if (!written.ok() || !replayer.loadSong(written.image).ok()) {
        state.SkipWithError("the benchmark song does not load");
        return;
    }
    thx::WaveOutStream stream(openNullSink);
    if (!stream.openDevice(44100, 16, 2, 16, 1.0f)) {
        state.SkipWithError("no device");
        return;
    }
    double cpuSeconds = 0;
    double soundSeconds = 0;
    for (auto _ : state) {
        // The sub-song restarts on each iteration, so every run plays the same opening.
        replayer.startSubSong(0);
        // The count is read before starting, so only this run's blocks are counted.
        const std::uint64_t blocksBefore = stream.device().blocksWritten();
        stream.startThread();
        stream.attach(&replayer);
        std::this_thread::sleep_for(playTime);
        // The thread is stopped before its processor time is read.
        stream.stopThread();
        stream.reset();
        const double cpu = std::chrono::duration<double>(stream.feederCpuTime()).count();
        const double sound
            = static_cast<double>(stream.device().blocksWritten() - blocksBefore) * secondsPerBlock;
        cpuSeconds += cpu;
        soundSeconds += sound;
        // The reported time is processor time per second of sound.
        state.SetIterationTime(sound > 0 ? cpu / sound : cpu);
    }
    // Totals over all runs: for example, 0.09 s of processor time over 9 s of sound reports 1
    // percent.
    state.counters["feeder_cpu_percent_of_a_core"]
        = soundSeconds > 0 ? 100.0 * cpuSeconds / soundSeconds : 0.0;
    state.counters["sound_seconds"] = soundSeconds;
}

} // namespace

// Manual time reports the value set per iteration. Iterations are fixed at three because each one
// sleeps for three seconds.
BENCHMARK(feederCpuPerSecondOfSound)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);
