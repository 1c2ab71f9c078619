// The tray choice: which way the icon is shown, and how it moves when the
// StatusNotifierWatcher comes and goes.
#include "platform/TrayChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::TrayChoice;

// A way of showing the icon that logs what it is asked, named by `who`.
class LoggingTray : public platform::TrayIcon {
public:
    // Tests TrayChoice, which shows one icon through either a notifier tray or an embedded one,
    // choosing by three desktop queries passed as functions. Each query reads a Desktop captured
    // by reference, so a test can change the desktop between calls and notifierHostChanged sees
    // the new state. Both trays write to one shared log, so the order of add and remove calls
    // across them can be checked.
    LoggingTray(std::string who, std::vector<std::string>& log)
        : who_(std::move(who))
        , log_(log)
    {
    }
    bool add(const platform::IconImage&, std::string_view tip) override
    {
        log_.push_back(who_ + " add " + std::string(tip));
        // The tray counts as showing only if it accepted, so after a refused add remove has
        // nothing to report.
        shown = accepts;
        return accepts;
    }
    bool remove() override
    {
        log_.push_back(who_ + " remove");
        const bool was = shown;
        shown = false;
        // Reports whether anything was shown, which lets the tests see a second remove return
        // false.
        return was;
    }
    bool accepts = true;
    bool shown = false;

private:
    std::string who_;
    std::vector<std::string>& log_;
};

struct Desktop {
    bool embeddingTray = false;
    bool docked = false; // the embedded icon sits in the tray
    bool watcherWithHost = false;
};

struct ChoiceCase {
    const char* name;
    Desktop desktop;
    bool notifierAccepts;
    TrayChoice::Shown expected;
    std::vector<std::string> log;
};

platform::IconImage smallIcon()
{
    return { 1, 1, { 0xFF112233u } };
}

TEST(TrayChoiceTest, AddChoosesAWatcherWithAHostThenAnXEmbedTrayThenTheStandIn)
{
    // The notifier is tried first only when watcherWithHost is true; the embedded tray takes the
    // icon whenever the notifier is skipped or refuses, even with no tray at all, and since it
    // accepts here add returns true in every case.
    const ChoiceCase cases[] = {
        { "a watcher with a host wins over an XEmbed tray", { true, true, true }, true,
            TrayChoice::Shown::notifier, { "notifier add tip" } },
        { "an XEmbed tray and a watcher without a host", { true, true, false }, true,
            TrayChoice::Shown::embedded, { "embedded add tip" } },
        { "a watcher with a host, no tray", { false, false, true }, true, TrayChoice::Shown::notifier,
            { "notifier add tip" } },
        { "a watcher with a host that refuses the item, and a tray", { true, true, true }, false,
            TrayChoice::Shown::embedded, { "notifier add tip", "embedded add tip" } },
        { "neither: the stand-in", { false, false, false }, true, TrayChoice::Shown::embedded,
            { "embedded add tip" } },
        { "a watcher that cannot be reached: the stand-in", { false, false, true }, false,
            TrayChoice::Shown::embedded, { "notifier add tip", "embedded add tip" } },
    };
    for (const ChoiceCase& c : cases) {
        std::vector<std::string> log;
        LoggingTray embedded("embedded", log);
        LoggingTray notifier("notifier", log);
        notifier.accepts = c.notifierAccepts;
        Desktop desktop = c.desktop;
        // The three functions answer, in order, whether an embedding tray exists, whether the
        // embedded icon is docked and whether a watcher with a host is present.
        TrayChoice choice(embedded, notifier,
            { [&] { return desktop.embeddingTray; }, [&] { return desktop.docked; },
                [&] { return desktop.watcherWithHost; } });
        EXPECT_TRUE(choice.add(smallIcon(), "tip")) << c.name;
        EXPECT_EQ(choice.shown(), c.expected) << c.name;
        EXPECT_EQ(log, c.log) << c.name;
        log.clear();
        EXPECT_TRUE(choice.remove()) << c.name;
        EXPECT_EQ(choice.shown(), TrayChoice::Shown::none) << c.name;
        EXPECT_FALSE(choice.remove()) << c.name << ": nothing left to remove";
    }
}

TEST(TrayChoiceTest, TheIconMovesWhenTheWatcherComesAndGoes)
{
    std::vector<std::string> log;
    LoggingTray embedded("embedded", log);
    LoggingTray notifier("notifier", log);
    Desktop desktop { false, false, true };
    TrayChoice choice(embedded, notifier,
        { [&] { return desktop.embeddingTray; }, [&] { return desktop.docked; },
            [&] { return desktop.watcherWithHost; } });

    choice.add(smallIcon(), "tip");
    ASSERT_EQ(choice.shown(), TrayChoice::Shown::notifier);
    // The watcher ends: the stand-in takes the icon, so the window can come back.
    desktop.watcherWithHost = false;
    // The remembered icon and tip are re-added to the other tray, which is why the log shows add
    // tip again without a new add call.
    choice.notifierHostChanged(false);
    EXPECT_EQ(choice.shown(), TrayChoice::Shown::embedded);
    // A watcher starts again: back to a StatusNotifierItem.
    desktop.watcherWithHost = true;
    choice.notifierHostChanged(true);
    EXPECT_EQ(choice.shown(), TrayChoice::Shown::notifier);
    EXPECT_EQ(log,
        (std::vector<std::string> { "notifier add tip", "notifier remove", "embedded add tip",
            "embedded remove", "notifier add tip" }));

    // An icon docked in an XEmbed tray stays there when a watcher's host
    // comes; the next add chooses the item.
    choice.remove();
    desktop.watcherWithHost = false;
    desktop.embeddingTray = true;
    desktop.docked = true;
    choice.add(smallIcon(), "tip");
    log.clear();
    desktop.watcherWithHost = true;
    choice.notifierHostChanged(true);
    EXPECT_EQ(choice.shown(), TrayChoice::Shown::embedded);
    EXPECT_TRUE(log.empty());
    // The explicit add chooses again with watcherWithHost now true, so the notifier wins.
    choice.add(smallIcon(), "tip");
    EXPECT_EQ(choice.shown(), TrayChoice::Shown::notifier);

    // Nothing shown: hosts coming and going add nothing.
    choice.remove();
    log.clear();
    choice.notifierHostChanged(false);
    choice.notifierHostChanged(true);
    EXPECT_EQ(choice.shown(), TrayChoice::Shown::none);
    EXPECT_TRUE(log.empty());
}

TEST(TrayChoiceTest, AWatcherThatRefusesTheItemHandsTheIconToTheStandIn)
{
    std::vector<std::string> log;
    LoggingTray embedded("embedded", log);
    LoggingTray notifier("notifier", log);
    TrayChoice choice(
        embedded, notifier, { [] { return false; }, [] { return false; }, [] { return true; } });
    choice.add(smallIcon(), "tip");
    choice.notifierHostChanged(false); // the registration was refused
    // The second call finds the icon already with the embedded tray and logs nothing more.
    choice.notifierHostChanged(false); // and the connection then went
    EXPECT_EQ(choice.shown(), TrayChoice::Shown::embedded);
    EXPECT_EQ(log, (std::vector<std::string> { "notifier add tip", "notifier remove", "embedded add tip" }));
}

} // namespace
