// The program itself on a desktop with a system tray: its icon sits in the
// tray, windows and the tray panel are opened as a user opens them, and the
// quit ends with status 0 and the records written.
#include "X11/X11Support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>

namespace {

// Key symbols as X names them.
constexpr std::uint32_t controlL = 0xffe3, shiftL = 0xffe1, escape = 0xff1b, keyN = 0x6e, keyB = 0x62, keyC = 0x63,
                        keyL = 0x6c, comma = 0x2c, keyQ = 0x71;

xcb_window_t rootWindow()
{
    return xcb_setup_roots_iterator(xcb_get_setup(X11::connection())).data->root;
}

QByteArray wmClass(xcb_window_t window)
{
    xcb_connection_t* c = X11::connection();
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr);
    if (!reply)
        return {};
    const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

QList<xcb_window_t> children(xcb_window_t window)
{
    xcb_connection_t* c = X11::connection();
    QList<xcb_window_t> out;
    if (auto* reply = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr)) {
        const xcb_window_t* list = xcb_query_tree_children(reply);
        out = QList<xcb_window_t>(list, list + xcb_query_tree_children_length(reply));
        std::free(reply);
    }
    return out;
}

// The first window under `top` (depth first) that `match` accepts.
std::optional<xcb_window_t> findWindow(xcb_window_t top, const std::function<bool(xcb_window_t)>& match)
{
    for (const xcb_window_t child : children(top)) {
        if (match(child))
            return child;
        if (const auto found = findWindow(child, match))
            return found;
    }
    return std::nullopt;
}

bool isTavelo(xcb_window_t window)
{
    return wmClass(window).toLower().contains("tavelo");
}

// Our icon, once the tray has taken it in: a window of ours inside a window
// that is not ours and not the root.
std::optional<xcb_window_t> embeddedIcon()
{
    for (const xcb_window_t top : children(rootWindow())) {
        if (isTavelo(top))
            continue;
        if (const auto icon = findWindow(top, &isTavelo))
            return icon;
    }
    return std::nullopt;
}

// A desktop's panel stays above the windows; the bare tray here is an
// ordinary window that a window placed at the screen's edge may cover.
void raiseTray()
{
    xcb_connection_t* c = X11::connection();
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    for (const xcb_window_t top : children(rootWindow())) {
        if (!isTavelo(top) && findWindow(top, &isTavelo))
            xcb_configure_window(c, top, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
    xcb_flush(c);
}

QPoint centreOnRoot(xcb_window_t window)
{
    xcb_connection_t* c = X11::connection();
    QPoint centre(-1, -1);
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    auto* at = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, rootWindow(), 0, 0), nullptr);
    if (geometry && at)
        centre = QPoint(at->dst_x + geometry->width / 2, at->dst_y + geometry->height / 2);
    std::free(geometry);
    std::free(at);
    return centre;
}

// Top-level windows of ours that are mapped.
int mappedWindows()
{
    xcb_connection_t* c = X11::connection();
    int count = 0;
    for (const xcb_window_t top : children(rootWindow())) {
        if (!isTavelo(top))
            continue;
        auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, top), nullptr);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            ++count;
        std::free(attributes);
    }
    return count;
}

void chord(std::initializer_list<std::uint32_t> modifiers, std::uint32_t key)
{
    for (const auto m : modifiers)
        X11::key(m, true);
    X11::tap(key);
    for (const auto m : modifiers)
        X11::key(m, false);
    X11::pump(400);
}

QString trayProgram()
{
    for (const char* name : {"stalonetray", "trayer"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

class TrayQuitX11Test : public ::testing::Test {
protected:
    QProcess tray;
    QProcess program;
    QTemporaryDir home;

    void SetUp() override
    {
        REQUIRE_X11();
        const QString trayer = trayProgram();
        if (trayer.isEmpty())
            GTEST_SKIP() << "no system tray program (stalonetray or trayer) is installed";
        ASSERT_TRUE(home.isValid());
        tray.start(trayer, {});
        ASSERT_TRUE(tray.waitForStarted(3000));
        // The tray is up once its window is.
        ASSERT_TRUE(X11::waitFor([] {
            for (const xcb_window_t top : children(rootWindow()))
                if (!isTavelo(top) && !wmClass(top).isEmpty())
                    return true;
            return false;
        }, 5000)) << "the tray program showed no window";
    }

    void TearDown() override
    {
        for (QProcess* process : {&program, &tray}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->kill();
            process->waitForFinished(3000);
        }
    }

    void start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString root = home.path();
        env.insert(QStringLiteral("HOME"), root);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
        QDir(root).mkpath(QStringLiteral("run"));
        QFile::setPermissions(root + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // No session bus: the icon goes to the tray on the display, and the
        // program runs alone.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/tavelo-bus"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(TAVELO_PROGRAM), {});
    }

    [[nodiscard]] QJsonObject record(const QString& key) const
    {
        QSettings settings(home.path() + QStringLiteral("/config/Tavelo/Tavelo.ini"), QSettings::IniFormat);
        return QJsonDocument::fromJson(settings.value(key).toString().toUtf8()).object();
    }
};

} // namespace

TEST_F(TrayQuitX11Test, QuitWithWindowsAndTheTrayPanelOpenEndsWithStatusZero)
{
    struct Case {
        const char* name;
        bool panelOpen; // the tray panel shows at the quit
        bool bySignal;  // the quit comes as a termination signal, else as Ctrl+Q
    };
    const Case cases[] = {
        {"quit command", false, false},
        {"termination with the panel open", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSettings(home.path() + QStringLiteral("/config/Tavelo/Tavelo.ini"), QSettings::IniFormat).clear();
        start();
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(X11::waitFor([] { return mappedWindows() >= 1; }, 20000)) << "no window came up";
        std::optional<xcb_window_t> icon;
        ASSERT_TRUE(X11::waitFor([&icon] { return (icon = embeddedIcon()).has_value(); }, 10000))
            << "the icon never reached the tray";
        X11::pump(500);

        // The windows a user has about at the end of a session.
        chord({controlL}, keyN);
        chord({controlL}, keyB);
        chord({controlL, shiftL}, keyC);
        chord({controlL, shiftL}, keyL);
        chord({controlL}, comma);
        EXPECT_TRUE(X11::waitFor([] { return mappedWindows() >= 5; }, 5000)) << mappedWindows();

        // Counted before the click, once the count has held for a second:
        // the windows above come up one by one, late on a loaded machine,
        // and a panel that maps at once is then not among those counted. The
        // pointer waits off the tray, where the last case left it: the icon's
        // tooltip would come and go as a window of its own.
        X11::moveTo(1, 1);
        int before = mappedWindows();
        for (int held = 0, tries = 0; held < 4 && tries < 40; ++tries) {
            X11::pump(250);
            const int now = mappedWindows();
            held = now == before ? held + 1 : 0;
            before = now;
        }
        raiseTray();
        X11::pump(200);
        const QPoint at = centreOnRoot(*icon);
        X11::moveTo(at.x(), at.y());
        X11::button(1, true);
        X11::button(1, false);
        EXPECT_TRUE(X11::waitFor([before] { return mappedWindows() > before; }, 10000)) << "the panel did not open";
        if (!c.panelOpen) {
            X11::tap(escape);
            X11::pump(400);
        }

        if (c.bySignal)
            ::kill(pid_t(program.processId()), SIGTERM);
        else
            chord({controlL}, keyQ);
        // It may have ended already, while the key was being pressed.
        ASSERT_TRUE(program.state() == QProcess::NotRunning || program.waitForFinished(20000))
            << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(record(QStringLiteral("TaveloLaunchState")).value(QStringLiteral("libraryOpen")).toBool());
    }
}
