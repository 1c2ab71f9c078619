// Parsing the command line of thxrender.
#include "RenderOptions.h"

#include <charconv>
#include <cmath>

namespace thxrender {

namespace {

    // The upper bound for --seconds, 86400, which is the figure quoted in its error message.
    constexpr double longestRender = 24.0 * 60.0 * 60.0; // one day of sound is plenty

    bool parseNumber(const std::string& text, double& value)
    {
        const char* end = text.data() + text.size();
        const auto result = std::from_chars(text.data(), end, value);
        // from_chars must consume the whole text, so "12s", " 12" and "" fail; isfinite rejects
        // the "inf" and "nan" that from_chars accepts.
        return result.ec == std::errc {} && result.ptr == end && std::isfinite(value);
    }

    bool parseNumber(const std::string& text, int& value)
    {
        const char* end = text.data() + text.size();
        const auto result = std::from_chars(text.data(), end, value);
        // A value outside int's range sets result_out_of_range, so it fails here rather than
        // wrapping.
        return result.ec == std::errc {} && result.ptr == end;
    }

} // namespace

std::optional<RenderOptions> parseRenderOptions(const std::vector<std::string>& arguments, std::string& error)
{
    RenderOptions options;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Checked before the value is taken, so an option in last place is an error instead of
        // reading past the end.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--interpolate") {
            options.interpolation = Interpolation::on;
        } else if (argument == "--seconds" || argument == "--subsong" || argument == "--bits") {
            if (!hasValue) {
                error = argument + " needs a value";
                return std::nullopt;
            }
            // The ++i consumes the value so the loop does not take it as a file; a value starting
            // with "--" is still taken as the value.
            const std::string& value = arguments[++i];
            if (argument == "--seconds") {
                // Zero seconds is allowed and the bounds are inclusive, so "0" and "86400" both
                // pass.
                if (!parseNumber(value, options.seconds) || options.seconds < 0
                    || options.seconds > longestRender) {
                    error = "--seconds wants a number of seconds from 0 to 86400, not '" + value + "'";
                    return std::nullopt;
                }
            } else if (argument == "--subsong") {
                if (!parseNumber(value, options.subSong) || options.subSong < 0) {
                    error = "--subsong wants a sub-song number, not '" + value + "'";
                    return std::nullopt;
                }
            } else if (!parseNumber(value, options.bitsPerSample)
                || (options.bitsPerSample != 8 && options.bitsPerSample != 16)) {
                error = "--bits wants 8 or 16, not '" + value + "'";
                return std::nullopt;
            }
        } else if (argument.starts_with("--")) {
            error = "unknown option " + argument;
            return std::nullopt;
        } else {
            files.push_back(argument);
        }
    }
    // Options may come anywhere, but exactly two plain arguments must remain: the song first, then
    // the output.
    if (files.size() != 2) {
        error = "usage: thxrender SONG OUTPUT.wav [--seconds S] [--subsong N] [--interpolate] [--bits 8|16]";
        return std::nullopt;
    }
    options.songPath = files[0];
    options.outputPath = files[1];
    return options;
}

} // namespace thxrender
