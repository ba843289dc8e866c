// Opening with the desktop's program only where one can be found.
#include "Platform/DesktopOpener.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// A pretended desktop: the fields say what it has, and opened records each URL it was handed, so
// no real program is looked up or started.
struct Machine {
    QSet<QString> programs;
    QString browser;
    bool sandbox = false;
    QList<QUrl> opened;

    // The callbacks capture this, so the Machine must stay in place for as long as the System is
    // used.
    DesktopOpener::System system()
    {
        DesktopOpener::System s;
        s.hasProgram = [this](const QString& program) { return programs.contains(program); };
        s.environment = [this](const char* name) { return qstrcmp(name, "BROWSER") == 0 ? browser : QString(); };
        s.inSandbox = [this] { return sandbox; };
        // Reports success every time, so a false from DesktopOpener::open means that it declined
        // without asking.
        s.open = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
        return s;
    }
};

} // namespace

TEST(DesktopOpener, OpensOnlyWhereAProgramForItIsFound)
{
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/README.md"));
    const QUrl page(QStringLiteral("https://example.org/help"));
    struct Case {
        const char* name;
        QSet<QString> programs;
        QString browser;
        bool sandbox;
        bool opensFile;
        bool opensPage;
    };
    // A program named only in BROWSER opens pages but not files, and it must also be among the
    // programs. xdg-open, firefox and the sandbox's portal open both.
    const Case cases[] = {
        {"nothing at all", {}, {}, false, false, false},
        {"xdg-open", {QStringLiteral("xdg-open")}, {}, false, true, true},
        {"a browser on the path", {QStringLiteral("firefox")}, {}, false, true, true},
        {"a browser named only in BROWSER", {QStringLiteral("links")}, QStringLiteral("links"), false, false, true},
        {"BROWSER naming a missing program", {}, QStringLiteral("links"), false, false, false},
        {"the portal in a sandbox", {}, {}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine machine{c.programs, c.browser, c.sandbox, {}};
        EXPECT_EQ(DesktopOpener::open(file, machine.system()), c.opensFile);
        EXPECT_EQ(DesktopOpener::open(page, machine.system()), c.opensPage);
        // Where nothing is found the desktop is not even asked (it would warn on stderr).
        EXPECT_EQ(machine.opened.size(), int(c.opensFile) + int(c.opensPage));
    }
    Machine machine{{QStringLiteral("xdg-open")}, {}, false, {}};
    // An empty URL is refused even with xdg-open present, and is not handed on.
    EXPECT_FALSE(DesktopOpener::open(QUrl(), machine.system()));
    EXPECT_TRUE(machine.opened.isEmpty());
}
