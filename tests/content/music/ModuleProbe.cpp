// Both parsers behind one small interface, plus plain renders for measurements.
#include "ModuleProbe.h"

#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <xmp.h>

namespace content_music {

ModuleFacts probeWithOpenmpt(const std::vector<std::uint8_t>& bytes)
{
    ModuleFacts facts;
    try {
        std::ostringstream log;
        openmpt::module module(bytes.data(), bytes.size(), log);
        facts.loaded = true;
        facts.type = module.get_metadata("type");
        facts.channels = module.get_num_channels();
        facts.orders = module.get_num_orders();
        facts.patterns = module.get_num_patterns();
        facts.seconds = module.get_duration_seconds();
    } catch (const openmpt::exception&) {
        facts.loaded = false;
    }
    return facts;
}

ModuleFacts probeWithXmp(const std::vector<std::uint8_t>& bytes)
{
    ModuleFacts facts;
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, bytes.data(), static_cast<long>(bytes.size())) == 0) {
        xmp_module_info info {};
        xmp_get_module_info(context, &info);
        facts.loaded = true;
        facts.type = info.mod->type;
        facts.channels = info.mod->chn;
        facts.orders = info.mod->len;
        facts.patterns = info.mod->pat;
        facts.seconds = info.seq_data[0].duration / 1000.0;
        xmp_release_module(context);
    }
    xmp_free_context(context);
    return facts;
}

namespace {
    std::vector<float> render(const std::vector<std::uint8_t>& bytes, int rate, int channels)
    {
        std::ostringstream log;
        openmpt::module module(bytes.data(), bytes.size(), log);
        module.ctl_set_integer("dither", 0);
        module.set_repeat_count(0);
        std::vector<float> out;
        std::vector<float> block(4096 * 2);
        for (;;) {
            const std::size_t frames = channels == 1
                ? module.read(rate, 4096, block.data())
                : module.read_interleaved_stereo(rate, 4096, block.data());
            if (frames == 0)
                break;
            out.insert(out.end(), block.begin(), block.begin() + static_cast<long>(frames * channels));
        }
        return out;
    }
} // namespace

std::vector<float> renderMono(const std::vector<std::uint8_t>& bytes, int rate)
{
    return render(bytes, rate, 1);
}

std::vector<float> renderStereo(const std::vector<std::uint8_t>& bytes, int rate)
{
    return render(bytes, rate, 2);
}

double zeroCrossingFrequency(const std::vector<float>& frames, int rate)
{
    long first = -1, last = -1, crossings = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (frames[i - 1] < 0.0f && frames[i] >= 0.0f) {
            if (first < 0)
                first = static_cast<long>(i);
            last = static_cast<long>(i);
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    return static_cast<double>(crossings - 1) * rate / static_cast<double>(last - first);
}

std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace content_music
