// File names on Windows.
#include "platform/FileNameRules.h"

namespace platform {

FileNameRules systemFileNameRules()
{
    return FileNameRules::windows;
}

} // namespace platform
