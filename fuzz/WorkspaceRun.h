#pragma once

// What the targets that drive a workspace share: a folder of their own for
// the settings and files of the run, and an application for the workspace;
// notices are kept, questions are declined (as Cancel).
#include "Workspace/WorkspaceDialogs.h"
#include "Workspace/WorkspaceServices.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <utility>

namespace SaveRoundTrip {

struct WorkspaceRun {
    QTemporaryDir home{QDir::tempPath() + QStringLiteral("/tavelo-fuzz-XXXXXX")};
    QString lastNotice;
    int questions = 0;

    explicit WorkspaceRun(const char* program)
    {
        if (!home.isValid())
            std::abort();
        const QByteArray root = home.path().toUtf8();
        for (const auto& [name, sub] : {std::pair{"HOME", ""},
                                        {"XDG_CONFIG_HOME", "/.config"},
                                        {"XDG_DATA_HOME", "/.local/share"},
                                        {"XDG_CACHE_HOME", "/.cache"},
                                        {"XDG_STATE_HOME", "/.local/state"},
                                        {"XDG_RUNTIME_DIR", "/run"}}) {
            QDir().mkpath(QString::fromUtf8(root + sub));
            ::setenv(name, (root + sub).constData(), 1);
        }
        QFile::setPermissions(QString::fromUtf8(root + "/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        static int argc = 1;
        static char* argv[] = {const_cast<char*>(program), nullptr};
        new QGuiApplication(argc, argv); // lives as long as the process
        WorkspaceServices::shared().showNotice = [this](const QString& message, double,
                                                        std::optional<WorkspaceSeam::NoticeAction>,
                                                        std::optional<qint64>) { lastNotice = message; };
        WorkspaceDialogs::shared().alert = [this](const WorkspaceDialogs::Alert&) {
            ++questions;
            return -1;
        };
    }

    QString path(const QString& name) const { return home.path() + u'/' + name; }
};

} // namespace SaveRoundTrip
