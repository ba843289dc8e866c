/*
 * Opens a module's shared library on first request and looks up its entry point by name. The
 * handles, keyed by module name, and the chosen folder are shared by the whole process; one mutex
 * guards them, and both public functions take it before touching either.
 */
#include "Platform/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <dlfcn.h>

namespace {

QMutex& lock()
{
    static QMutex mutex;
    return mutex;
}

QString& chosenDirectory()
{
    static QString directory;
    return directory;
}

QHash<QString, void*>& opened()
{
    static QHash<QString, void*> handles;
    return handles;
}

void* open(const QString& module)
{
    const QString file = QStringLiteral("libtavelo-") + module + QStringLiteral(".so");
    QStringList folders;
    if (!chosenDirectory().isEmpty()) {
        folders.append(chosenDirectory());
    } else if (QCoreApplication::instance()) {
        const QString program = QCoreApplication::applicationDirPath();
        folders.append(program);
#ifdef TAVELO_MODULE_DIR_FROM_PROGRAM
        folders.append(QDir::cleanPath(program + u'/' + QStringLiteral(TAVELO_MODULE_DIR_FROM_PROGRAM)));
#endif
    }
#ifdef TAVELO_MODULE_DIR
    folders.append(QStringLiteral(TAVELO_MODULE_DIR));
#endif
    for (const QString& folder : std::as_const(folders)) {
        // A full path, so the loader's own search (and its environment) has no say.
        const QFileInfo candidate(folder + u'/' + file);
        if (!candidate.isAbsolute() || !candidate.isFile())
            continue;
        // RTLD_NOW resolves the library's functions here, so a file with missing symbols fails at
        // once and the next folder is tried.
        if (void* handle =
                ::dlopen(QFile::encodeName(candidate.absoluteFilePath()).constData(), RTLD_NOW | RTLD_LOCAL))
            return handle;
    }
    return nullptr;
}

} // namespace

void* Modules::entry(const QString& module, const char* name)
{
    QMutexLocker guard(&lock());
    auto it = opened().find(module);
    // A failed open is stored as null and tried again on the next call, so a folder set later can
    // still supply the module. A module already open keeps its handle whatever folder is set.
    if (it == opened().end() || !*it)
        it = opened().insert(module, open(module));
    return *it ? ::dlsym(*it, name) : nullptr;
}

void Modules::setDirectory(const QString& directory)
{
    QMutexLocker guard(&lock());
    chosenDirectory() = directory;
}
