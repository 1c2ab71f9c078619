// A growing byte buffer with little- and big-endian field writers and back-patching.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace modwriter {

class ByteWriter {
public:
    void u8(std::uint8_t value) { bytes.push_back(value); }
    void s8(std::int8_t value) { bytes.push_back(static_cast<std::uint8_t>(value)); }
    void u16le(std::uint16_t value);
    void u32le(std::uint32_t value);
    void u16be(std::uint16_t value);
    // Writes text cut or padded with zero bytes to exactly width bytes.
    void text(std::string_view value, std::size_t width);
    void zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }
    void alignTo(std::size_t boundary);
    void patchU16le(std::size_t at, std::uint16_t value);
    void patchU32le(std::size_t at, std::uint32_t value);
    void patchU8(std::size_t at, std::uint8_t value) { bytes.at(at) = value; }
    std::size_t size() const { return bytes.size(); }
    std::vector<std::uint8_t> take() { return std::move(bytes); }

private:
    std::vector<std::uint8_t> bytes;
};

} // namespace modwriter
