// Probing module files with libopenmpt.
#include "music/ModuleProbe.h"

#include <libopenmpt/libopenmpt.hpp>

#include <sstream>

namespace music {
namespace {
    // One line of text: controls (line feeds included) become blanks, and the
    // blanks at either end go.
    std::string oneLine(std::string text)
    {
        for (char& character : text) {
            // Each byte is read as unsigned, so bytes of 0x80 and above (parts of multi-byte UTF-8
            // characters) are kept; only 0x00 to 0x1F and 0x7F become blanks.
            const auto byte = static_cast<unsigned char>(character);
            if (byte < 0x20 || byte == 0x7F)
                character = ' ';
        }
        // An empty text or one made only of blanks has no first non-blank, and gives an empty
        // string.
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos)
            return {};
        // Example: "\tAcid\n" becomes " Acid ", so first is 1, the last non-blank is at 4, and
        // substr(1, 4) gives "Acid".
        return text.substr(first, text.find_last_not_of(' ') - first + 1);
    }
} // namespace

std::size_t moduleHeaderProbeSize()
{
    return openmpt::probe_file_header_get_recommended_size();
}

bool headerMayBeModule(std::span<const std::uint8_t> header, std::uint64_t fileSize)
{
    // With no bytes, libopenmpt is not asked at all.
    if (header.empty())
        return false;
    try {
        const int result = openmpt::probe_file_header(
            openmpt::probe_file_header_flags_default2, header.data(), header.size(), fileSize);
        // Any result other than failure counts as a possible module (including "need more data"),
        // so the caller goes on to read the whole file.
        return result != openmpt::probe_file_header_result_failure;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<ModuleFacts> probeModule(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return std::nullopt;
    try {
        std::ostringstream discardedLog;
        // The library's log goes to a stream that is never read; a module libopenmpt cannot read
        // throws, and the catch below turns that into nullopt.
        const openmpt::module module(bytes.data(), bytes.size(), discardedLog);
        // The type is returned as libopenmpt gives it; only artist and title go through oneLine.
        return ModuleFacts { module.get_metadata("type"), oneLine(module.get_metadata("artist")),
            oneLine(module.get_metadata("title")) };
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace music
