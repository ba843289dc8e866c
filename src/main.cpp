// The program: asks for X11 where it can, hands its files to a running
// instance or starts the application, and ends in order on a termination
// signal or the end of the session.
#include "BuildInfo.h"
#include "Platform/DisplayChoice.h"
#include "Platform/FontConfiguration.h"
#include "Platform/SingleInstance.h"
#include "Platform/TerminationSignals.h"
#include "Platform/ThreadsEnded.h"
#include "Settings/Preferences.h"
#include "App/Program.h"
#include "App/TaveloApp.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QSessionManager>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    const ThreadsEnded ended;
    DisplayChoice::applyToEnvironment();
    FontConfigurationLoad fonts;
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tavelo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavelo"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(BuildInfo::version));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tavelo"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(BuildInfo::bundleIdentifier));

    // QApplication has taken its own options out of argc and argv.
    const QList<QUrl> files = Program::filesFromArguments(argc, argv);
    SingleInstance instance;
    switch (instance.claim(QDBusConnection::sessionBus(), files)) {
    case SingleInstance::Role::handedOver:
        return 0;
    case SingleInstance::Role::unanswered:
        std::fputs("Tavelo is already running but did not answer; not starting a second copy.\n", stderr);
        return 1;
    case SingleInstance::Role::first:
    case SingleInstance::Role::alone:
        break;
    }

    // The library is listed once the first window's first frame is out.
    Preferences::holdSharedListing();
    // The claim on the bus and the wiring that needs no fonts run while the
    // font configuration is still being read.
    const std::unique_ptr<TaveloApp> application = Program::makeApplication([&fonts] { fonts.wait(); });
    TaveloApp& tavelo = *application;
    QObject::connect(&instance, &SingleInstance::openRequested, &tavelo, &TaveloApp::openFiles);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &tavelo,
                     [&tavelo](int) { tavelo.terminate(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &tavelo,
                     [&tavelo](QSessionManager& manager) { tavelo.commitData(manager); });

    tavelo.launch(files);
    return app.exec();
}
