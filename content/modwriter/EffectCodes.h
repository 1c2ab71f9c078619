// Translation of the format-neutral effects into each format's command numbers.
#pragma once

#include "modwriter/ModuleWriter.h"

#include <cstdint>

namespace modwriter {

struct EffectCode {
    std::uint8_t command; // 0 with parameter 0 = nothing
    std::uint8_t parameter;
};

// ProTracker numbering (0..F), used by MOD and XM.
EffectCode protrackerEffect(Effect effect, std::uint8_t parameter, ModuleFormat format);
// Letter numbering (A = 1), used by S3M and IT.
EffectCode letterEffect(Effect effect, std::uint8_t parameter, ModuleFormat format);

} // namespace modwriter
