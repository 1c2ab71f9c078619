// TrayChoice: choosing where the icon is shown and moving it when hosts change.
#include "platform/TrayChoice.h"

namespace platform {
namespace {
    // An empty question counts as "no", so a TrayHosts member left unset never moves the icon and
    // never picks the notifier.
    bool ask(const std::function<bool()>& question)
    {
        return question && question();
    }
} // namespace

TrayChoice::TrayChoice(TrayIcon& embedded, TrayIcon& notifier, TrayHosts hosts)
    : embedded_(embedded)
    , notifier_(notifier)
    , hosts_(std::move(hosts))
{
}

bool TrayChoice::add(const IconImage& icon, std::string_view tip)
{
    // Takes away whatever is shown first, so a second add replaces the icon rather than showing it
    // twice. The icon and tip are kept so that notifierHostChanged can show them again elsewhere.
    remove();
    icon_ = icon;
    tip_.assign(tip);
    if (ask(hosts_.notifierHost) && notifier_.add(icon_, tip_)) {
        shown_ = Shown::notifier;
        return true;
    }
    return showEmbedded();
}

bool TrayChoice::showEmbedded()
{
    if (!embedded_.add(icon_, tip_)) {
        shown_ = Shown::none;
        return false;
    }
    shown_ = Shown::embedded;
    return true;
}

bool TrayChoice::remove()
{
    // shown_ is cleared before removing, so the state reads none even when the underlying remove
    // fails.
    const Shown was = shown_;
    shown_ = Shown::none;
    switch (was) {
    case Shown::embedded:
        return embedded_.remove();
    case Shown::notifier:
        return notifier_.remove();
    case Shown::none:
        break;
    }
    return false;
}

void TrayChoice::notifierHostChanged(bool present)
{
    if (!present && shown_ == Shown::notifier) {
        // The icon must stay reachable, or the window could not come back.
        notifier_.remove();
        // If the embedded add fails too, showEmbedded leaves shown_ at none.
        showEmbedded();
    } else if (present && shown_ == Shown::embedded && !ask(hosts_.embeddedInTray)
        && !ask(hosts_.embeddingTray)) {
        embedded_.remove();
        if (notifier_.add(icon_, tip_))
            shown_ = Shown::notifier;
        else
            showEmbedded();
    }
}

} // namespace platform
