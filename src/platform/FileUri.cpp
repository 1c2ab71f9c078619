// Making and reading file URIs.
#include "platform/FileUri.h"

#include <cctype>
#include <filesystem>

namespace platform {
namespace {
    // pathOfFileUri compares a URI's first seven characters against this in lower case.
    constexpr std::string_view scheme = "file://";

    // "/" stays literal so the path's separators survive.
    bool unreserved(unsigned char byte)
    {
        return std::isalnum(byte) != 0 || byte == '-' || byte == '.' || byte == '_' || byte == '~'
            || byte == '/';
    }

    // Returns -1 for anything that is not a hex digit.
    int hexValue(char digit)
    {
        if (digit >= '0' && digit <= '9')
            return digit - '0';
        if (digit >= 'a' && digit <= 'f')
            return digit - 'a' + 10;
        if (digit >= 'A' && digit <= 'F')
            return digit - 'A' + 10;
        return -1;
    }
} // namespace

std::string fileUri(const std::string& path)
{
    std::error_code error;
    // If the path cannot be made absolute, it is used as given.
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        absolute = path;
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string uri(scheme);
    for (const char character : absolute.lexically_normal().string()) {
        const auto byte = static_cast<unsigned char>(character);
        if (unreserved(byte)) {
            uri.push_back(character);
        } else {
            uri.push_back('%');
            uri.push_back(digits[byte >> 4]);
            uri.push_back(digits[byte & 0xF]);
        }
    }
    return uri;
}

std::string pathOfFileUri(std::string_view uri)
{
    if (uri.size() < scheme.size())
        return {};
    for (std::size_t k = 0; k < scheme.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(uri[k])) != scheme[k])
            return {};
    std::string_view rest = uri.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return {};
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost")
        return {};
    // The leading "/" is kept, so the path is absolute.
    rest = rest.substr(slash);
    std::string path;
    for (std::size_t k = 0; k < rest.size(); ++k) {
        if (rest[k] == '?' || rest[k] == '#')
            break; // a query or fragment is not part of a file's path
        if (rest[k] != '%') {
            path.push_back(rest[k]);
            continue;
        }
        // An escape needs two characters after the "%", so a trailing "%4" is rejected.
        const int high = k + 2 < rest.size() ? hexValue(rest[k + 1]) : -1;
        const int low = high >= 0 ? hexValue(rest[k + 2]) : -1;
        // "%00" is refused so that the path never holds a zero byte; "%41" decodes to 4 × 16 + 1 =
        // 65, the letter "A".
        if (low < 0 || (high == 0 && low == 0))
            return {};
        path.push_back(static_cast<char>(high * 16 + low));
        // Skips the two hex digits just decoded.
        k += 2;
    }
    return path;
}

} // namespace platform
