/*
 * Runs the clients for colour picking, global shortcuts and desktop settings against a portal of
 * the test's own on a private bus. FakePortal lives on its own thread, with one adaptor for each
 * portal interface. A pick or shortcut call returns a request path at once, and its outcome
 * follows as a Response signal on that path. A test calls startPortal, sets the answers in
 * FakePortal, builds a client on the "client" connection and turns the event loop with waitFor.
 * Answers that a test changes along the way are atomic or under the lock.
 */
#include "Platform/DesktopHints.h"
#include "Platform/GlobalHotKey.h"
#include "Platform/PortalHotKey.h"
#include "Platform/PortalRequest.h"
#include "Platform/PortalScreenSampler.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <mutex>

namespace {

// Taken last in startPortal, and given up by PickColor when the test wants the portal to vanish.
constexpr auto portalName = "org.freedesktop.portal.Desktop";

} // namespace

// One entry of the list BindShortcuts takes. Qt D-Bus can carry it only with the two operators
// below and a registration at run time.
struct TestShortcut {
    QString id;
    QVariantMap properties;
};

// The order of the fields sets the D-Bus signature, (sa{sv}); operator>> must read them in the
// same order.
QDBusArgument& operator<<(QDBusArgument& argument, const TestShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TestShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

Q_DECLARE_METATYPE(TestShortcut)

// The portal's settings: namespace to key to value.
using SettingsTree = QMap<QString, QVariantMap>;
// The alias is needed because the comma in the map's type would split the macro's argument in two.
Q_DECLARE_METATYPE(SettingsTree)

namespace {

// The test's own portal: answers each request with what the test chose.
class FakePortal : public QObject {
    Q_OBJECT
public:
    QDBusConnection bus;
    QString clientName; // the client's unique name, for the Request paths
    // The Request paths are worked out from this connection, so it must be the one that makes the
    // calls; the tests hand it to their samplers and backends.
    QDBusConnection client;
    // Set by the test, read on the portal's thread when a request arrives (the
    // request orders them through the bus daemon, out of the checker's sight).
    std::atomic<int> pickAnswer = 0;
    std::atomic<bool> vanish = false;
    std::atomic<bool> unreadableColour = false;
    // These fractions are exact in binary, so the test can compare the picked colour for equality.
    double rgb[3] = {0.25, 0.5, 1.0};
    QString sessionPath = QStringLiteral("/org/freedesktop/portal/desktop/session/1/t");
    std::mutex lock;
    QStringList bound;    // under lock: the portal runs on its own thread
    QVariantMap settings; // under lock: "namespace key" to value
    int settingsCalls = 0; // under lock
    bool flatSettings = false; // under lock

    // Returns a copy made under the lock, so the test can look at it while the portal's thread
    // appends.
    QStringList boundTriggers()
    {
        std::lock_guard guard(lock);
        return bound;
    }

    FakePortal(QDBusConnection portalBus, QDBusConnection clientBus)
        : bus(std::move(portalBus)), client(std::move(clientBus))
    {
    }

    // Sends the outcome of a request. The zero timer holds the signal back until the calling slot
    // has returned, so the reply with the request path goes out first; the lambda keeps copies, as
    // the arguments are gone by then.
    void respond(const QString& token, uint code, const QVariantMap& results)
    {
        const QString path = PortalRequest::expectedPath(client, token);
        QTimer::singleShot(0, this, [this, path, code, results] {
            QDBusMessage signal = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            signal << code << results;
            bus.send(signal);
        });
    }

    // Called on the test's thread. The value is stored before the signal goes out, so a client
    // that reads again on the signal finds the new one.
    void changeSetting(const QString& ns, const QString& key, const QVariant& value)
    {
        {
            std::lock_guard guard(lock);
            settings.insert(ns + u' ' + key, value);
        }
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(PortalRequest::path),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        // Wrapped in QDBusVariant so that the third argument travels as a variant; a bare value
        // would go out under its own type and change the signature.
        signal << ns << key << QVariant::fromValue(QDBusVariant(value));
        bus.send(signal);
    }

    void activate()
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            QString::fromLatin1(PortalRequest::path),
            QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"));
        // The arguments are the session that CreateSession gave out, the shortcut's id, a
        // timestamp and the options.
        signal << QVariant::fromValue(QDBusObjectPath(sessionPath)) << QStringLiteral("pick") << qulonglong(1)
               << QVariantMap();
        bus.send(signal);
    }
};

// Like the other adaptors, it is a child of FakePortal: it moves to the portal's thread with it
// and is deleted with it.
class FakeScreenshot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    explicit FakeScreenshot(FakePortal* portal) : QDBusAbstractAdaptor(portal), m_portal(portal) {}

public slots:
    // The client chooses handle_token, so both sides can work out the same request path before any
    // reply arrives.
    QDBusObjectPath PickColor(const QString&, const QVariantMap& options)
    {
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        if (m_portal->vanish) {
            // The path is still returned, but no Response will follow it; the client can only
            // learn of the end from the loss of the name.
            m_portal->bus.unregisterService(QString::fromLatin1(portalName));
        } else {
            QVariantMap results;
            if (m_portal->unreadableColour) {
                // Text where three doubles belong, sent with whatever code pickAnswer holds.
                results.insert(QStringLiteral("color"), QStringLiteral("orange"));
            } else {
                QDBusArgument colour;
                colour.beginStructure();
                colour << m_portal->rgb[0] << m_portal->rgb[1] << m_portal->rgb[2];
                colour.endStructure();
                results.insert(QStringLiteral("color"), QVariant::fromValue(colour));
            }
            // The colour goes along with a cancel or a failure too, so the client has to go by the
            // code.
            m_portal->respond(token, uint(m_portal->pickAnswer), results);
        }
        return QDBusObjectPath(PortalRequest::expectedPath(m_portal->client, token));
    }

private:
    FakePortal* m_portal;
};

class FakeSettings : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit FakeSettings(FakePortal* portal) : QDBusAbstractAdaptor(portal), m_portal(portal) {}

public slots:
    // Every setting of the namespaces asked for; a setting the portal lacks
    // is missing from the answer.
    SettingsTree ReadAll(const QStringList& namespaces, const QDBusMessage& message)
    {
        // Runs on the portal's thread while the test may be changing the same fields.
        std::lock_guard guard(m_portal->lock);
        ++m_portal->settingsCalls;
        if (m_portal->flatSettings) {
            // A portal gone wrong: the settings in a shape of their own.
            message.setDelayedReply(true);
            // A delayed reply tells Qt not to send the return value, so this hand-made one, a flat
            // map instead of a map of maps, is the only answer.
            m_portal->bus.send(message.createReply(QVariant::fromValue(m_portal->settings)));
            return {};
        }
        SettingsTree tree;
        for (auto it = m_portal->settings.constBegin(); it != m_portal->settings.constEnd(); ++it) {
            // Splits the stored key at its first space: "org.gnome.desktop.interface font-name"
            // gives the namespace and "font-name".
            const QString space = it.key().section(u' ', 0, 0);
            if (namespaces.contains(space))
                tree[space].insert(it.key().section(u' ', 1), *it);
        }
        return tree;
    }

private:
    FakePortal* m_portal;
};

// Added only when a test wants shortcuts; without it the portal is on the bus but lacks this
// interface.
class FakeShortcuts : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    explicit FakeShortcuts(FakePortal* portal) : QDBusAbstractAdaptor(portal), m_portal(portal) {}
    uint version() const { return 1; }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options)
    {
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        // The session's path travels in the Response, since the return value is already the
        // request's path.
        m_portal->respond(token, 0, {{QStringLiteral("session_handle"), m_portal->sessionPath}});
        return QDBusObjectPath(PortalRequest::expectedPath(m_portal->client, token));
    }
    QDBusObjectPath BindShortcuts(const QDBusObjectPath&, const QList<TestShortcut>& shortcuts,
                                  const QString&, const QVariantMap& options)
    {
        {
            std::lock_guard guard(m_portal->lock);
            // Appends across calls, so the length of the list shows how often the client has
            // bound.
            for (const TestShortcut& shortcut : shortcuts)
                m_portal->bound.append(
                    shortcut.properties.value(QStringLiteral("preferred_trigger")).toString());
        }
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        m_portal->respond(token, 0, {});
        return QDBusObjectPath(PortalRequest::expectedPath(m_portal->client, token));
    }

private:
    FakePortal* m_portal;
};

class PortalTest : public ::testing::Test {
protected:
    TestSupport::PrivateBus daemon;
    QString address;
    // The portal answers from its own thread, as a real one answers from
    // its own process, so a blocking call from here gets its answer.
    QThread portalThread;
    std::unique_ptr<FakePortal> portal;
    QStringList notices;

    void SetUp() override
    {
        // A skip in SetUp passes over the test's body, but TearDown still runs, which is why it
        // checks for a portal.
        if (const QString why = daemon.start(); !why.isEmpty())
            GTEST_SKIP() << qPrintable(why);
        address = daemon.address();
        ScreenSampler::setNoticeSink([this](const QString& message) { notices.append(message); });
    }

    void TearDown() override
    {
        ScreenSampler::setNoticeSink(nullptr);
        // The portal goes on its own thread, so its adaptors see it go there.
        if (portal)
            portal.release()->deleteLater();
        // A finishing thread still carries out its pending deferred deletions, so the portal is
        // gone when wait() returns, and the connections below can be closed with nobody using
        // them.
        portalThread.quit();
        portalThread.wait();
        for (const char* name : {"portal", "client"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
    }

    // Connecting again under a name already in use gives the connection that is there, so every
    // bus("client") in a test is the same one.
    QDBusConnection bus(const char* name) const
    {
        return QDBusConnection::connectToBus(address, QString::fromLatin1(name));
    }

    // The order matters: the types are registered before a message needs them, the adaptors exist
    // before the object is exported, and the bus name comes last, so a client that sees the name
    // finds a portal ready to answer.
    void startPortal(bool withShortcuts)
    {
        qDBusRegisterMetaType<TestShortcut>();
        qDBusRegisterMetaType<QList<TestShortcut>>();
        qDBusRegisterMetaType<SettingsTree>();
        portal = std::make_unique<FakePortal>(bus("portal"), bus("client"));
        new FakeScreenshot(portal.get());
        new FakeSettings(portal.get());
        if (withShortcuts)
            new FakeShortcuts(portal.get());
        // Exports what the adaptors offer and nothing of FakePortal itself.
        ASSERT_TRUE(portal->bus.registerObject(QString::fromLatin1(PortalRequest::path), portal.get(),
                                               QDBusConnection::ExportAdaptors));
        portal->moveToThread(&portalThread);
        portalThread.start();
        ASSERT_TRUE(portal->bus.registerService(QString::fromLatin1(portalName)));
    }

    // Turns the event loop for up to five seconds. The condition is tested once more at the end,
    // so a result from the last turn still counts.
    template <typename Done> static bool waitFor(Done done)
    {
        QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
};

// Counts the callbacks as well as keeping the colour, so that a second call for one pick shows up.
struct Picked {
    int calls = 0;
    std::optional<TvColor> color;
};

} // namespace

TEST_F(PortalTest, PickColorAnswersGiveTheColourACancelOrANotice)
{
    startPortal(false);
    struct Row {
        int answer;
        bool unreadable;
        bool gives;
        bool tells;
    };
    // Code 0 gives the colour, 1 is the user's cancel and stays silent, and 2 is a failure that
    // raises a notice. The last row has code 0 with a colour that cannot be read, which counts as
    // a failure too.
    for (const Row& row : {Row{0, false, true, false}, Row{1, false, false, false},
                           Row{2, false, false, true}, Row{0, true, false, true}}) {
        notices.clear();
        portal->pickAnswer = row.answer;
        portal->unreadableColour = row.unreadable;
        PortalScreenSampler sampler(portal->client);
        Picked picked;
        sampler.pick([&](std::optional<TvColor> color, Qt::KeyboardModifiers) {
            ++picked.calls;
            picked.color = color;
        });
        ASSERT_TRUE(waitFor([&] { return picked.calls > 0; })) << "answer " << row.answer;
        // One more turn, in which a second callback would show itself.
        QCoreApplication::processEvents();
        EXPECT_EQ(picked.calls, 1);
        EXPECT_EQ(picked.color.has_value(), row.gives) << "answer " << row.answer;
        if (row.gives) {
            EXPECT_EQ(*picked.color, TvColor(0.25, 0.5, 1.0, 1.0));
        }
        EXPECT_EQ(notices.size(), row.tells ? 1 : 0) << "answer " << row.answer;
    }
}

TEST_F(PortalTest, APortalThatLeavesOrIsMissingGivesNoColourAndANotice)
{
    startPortal(false);
    portal->vanish = true;
    PortalScreenSampler sampler(portal->client);
    Picked picked;
    sampler.pick([&](std::optional<TvColor> color, Qt::KeyboardModifiers) {
        ++picked.calls;
        picked.color = color;
    });
    ASSERT_TRUE(waitFor([&] { return picked.calls > 0; }));
    EXPECT_FALSE(picked.color);
    EXPECT_EQ(notices, QStringList{ScreenSampler::unavailableMessage()});

    // Nobody owns the name any more: the call itself fails.
    Picked again;
    sampler.pick([&](std::optional<TvColor> color, Qt::KeyboardModifiers) {
        ++again.calls;
        again.color = color;
    });
    ASSERT_TRUE(waitFor([&] { return again.calls > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(again.calls, 1);
    // Each failed pick raises a notice of its own.
    EXPECT_EQ(notices.size(), 2);
}

TEST_F(PortalTest, WithoutGlobalShortcutsTheHotKeyIsUnavailable)
{
    startPortal(false);
    PortalHotKeyBackend backend(portal->client);
    // The portal is running, so the answer depends on the interface and not merely on the name
    // being on the bus.
    EXPECT_FALSE(backend.offered());
    EXPECT_FALSE(backend.hold(HotKeyCombo::optionCommandP));
}

TEST_F(PortalTest, GlobalShortcutsBindOncePerCombinationAndActivationPresses)
{
    startPortal(true);
    GlobalHotKey key(std::make_unique<PortalHotKeyBackend>(portal->client));
    ASSERT_TRUE(key.backend().offered());
    int presses = 0;
    std::vector<bool> reports;
    key.installHandlers([&] { ++presses; }, [&](bool held) { reports.push_back(held); });
    key.setWanted(HotKeyCombo::optionCommandP);
    key.attempt(HotKeyCombo::optionCommandP, QStringLiteral("asked"));
    // Binding goes on after attempt() returns, through CreateSession and its Response, so the test
    // waits for the trigger to appear.
    ASSERT_TRUE(waitFor([&] { return !portal->boundTriggers().isEmpty(); }));
    EXPECT_EQ(portal->boundTriggers(), QStringList{QStringLiteral("CTRL+ALT+p")});

    // Activations and re-applications do not bind again.
    key.sessionEvent(QStringLiteral("app active"));
    key.attempt(HotKeyCombo::optionCommandP, QStringLiteral("asked"));
    portal->activate();
    // The signal has to cross the bus and the event loop before the press counts.
    ASSERT_TRUE(waitFor([&] { return presses == 1; }));
    EXPECT_EQ(portal->boundTriggers().size(), 1);

    key.setWanted(HotKeyCombo::controlOptionCommandC);
    key.attempt(HotKeyCombo::controlOptionCommandC, QStringLiteral("asked"));
    ASSERT_TRUE(waitFor([&] { return portal->boundTriggers().size() == 2; }));
    // Super is written LOGO in the portal's triggers, and the letter stays small.
    EXPECT_EQ(portal->boundTriggers().last(), QStringLiteral("CTRL+ALT+LOGO+c"));
    // Three attempts and one session event give four reports, each true, also when nothing new was
    // bound.
    EXPECT_EQ(reports, std::vector<bool>(4, true));
}

// The desktop's settings are read from the portal in one call (a setting the
// portal lacks keeps its default) and followed as they change; an answer of
// another shape is no answer.
TEST_F(PortalTest, DesktopHintsReadThePortalsSettingsAndFollowTheirChanges)
{
    for (const char* name : {"TAVELO_COLOR_SCHEME", "TAVELO_REDUCE_MOTION", "TAVELO_INCREASE_CONTRAST",
                             "TAVELO_KEY_REPEAT_DELAY", "TAVELO_KEY_REPEAT_INTERVAL"})
        ASSERT_FALSE(qEnvironmentVariableIsSet(name)) << name << " would override the portal";
    const auto missing = DesktopHints::fromPortal(bus("client"));
    EXPECT_EQ(missing->values(), DesktopHints::Values{}) << "without a portal, the defaults";

    startPortal(false);
    {
        // The portal's thread may answer the first hints, which watch for a portal, meanwhile.
        std::lock_guard guard(portal->lock);
        portal->settings = {
            {QStringLiteral("org.freedesktop.appearance color-scheme"), 1u},
            {QStringLiteral("org.gnome.desktop.interface enable-animations"), false},
            {QStringLiteral("org.gnome.desktop.interface font-name"), QStringLiteral("Sans 11")},
            {QStringLiteral("org.gnome.desktop.a11y.interface high-contrast"), true},
            {QStringLiteral("org.gnome.desktop.peripherals.keyboard delay"), 250u},
            {QStringLiteral("org.gnome.desktop.wm.preferences button-layout"), QStringLiteral(":close")}};
    }
    const auto hints = DesktopHints::fromPortal(bus("client"));
    // Scheme 1 means dark, and enable-animations is turned round: false gives reduceMotion. The
    // font and button settings change none of the values compared here.
    DesktopHints::Values expected;
    expected.prefersDark = true;
    expected.reduceMotion = true;
    expected.increaseContrast = true;
    expected.keyRepeatDelayMs = 250;
    EXPECT_EQ(hints->values(), expected) << "settings the portal lacks keep their defaults";
    {
        std::lock_guard guard(portal->lock);
        EXPECT_EQ(portal->settingsCalls, 1) << "one call for every setting";
    }

    int changes = 0;
    QObject::connect(hints.get(), &DesktopHints::changed, [&changes] { ++changes; });
    // Scheme 2 means light. The change arrives by signal and touches this one value; the reduced
    // motion read earlier stays.
    portal->changeSetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2u);
    ASSERT_TRUE(waitFor([&] { return changes > 0; }));
    EXPECT_FALSE(hints->prefersDark());
    EXPECT_TRUE(hints->reduceMotion());

    {
        std::lock_guard guard(portal->lock);
        portal->flatSettings = true;
    }
    // With the flat answer not even the settings it does hold are taken: every value is a default.
    EXPECT_EQ(DesktopHints::fromPortal(bus("client"))->values(), DesktopHints::Values{});
}

#include "PortalTest.moc"
