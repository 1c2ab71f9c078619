// Message boxes: stderr echo plus an optional dialog presenter.
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform {
namespace {
    // Function-local statics are built on first use, so no static initialisation order applies.
    MessageBoxPresenter& presenter()
    {
        static MessageBoxPresenter instance;
        return instance;
    }

    // Starts at the clock's epoch until the first box is closed.
    std::chrono::steady_clock::time_point& closedAt()
    {
        static std::chrono::steady_clock::time_point instance;
        return instance;
    }

    bool logOnly()
    {
        // The environment is read on every call, so a change affects later boxes.
        const char* mode = std::getenv("MUSICDISK_MESSAGEBOX");
        return mode != nullptr && std::strcmp(mode, "log") == 0;
    }
} // namespace

void showMessageBox(std::string_view text, std::string_view caption)
{
    // "%.*s" is used because a string_view need not end in a zero byte.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
        static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    // An empty std::function tests false.
    if (presenter() && !logOnly())
        presenter()(text, caption);
    // The time is set after the presenter returns, whether or not a dialog was shown.
    closedAt() = std::chrono::steady_clock::now();
}

std::chrono::steady_clock::time_point messageBoxClosedAt()
{
    return closedAt();
}

void setMessageBoxPresenter(MessageBoxPresenter newPresenter)
{
    presenter() = std::move(newPresenter);
}

} // namespace platform
