// File names on POSIX systems.
#include "platform/FileNameRules.h"

namespace platform {

FileNameRules systemFileNameRules()
{
    return FileNameRules::posix;
}

} // namespace platform
