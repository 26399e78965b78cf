/*
 * Loads libmosquitto on the first call of instance, resolves every function named in
 * QX_MOSQUITTO_FUNCTIONS into one MosquittoLibrary and initialises the library. The outcome, a
 * library or an error text, sits in a function-local static, so later calls neither retry nor
 * reload, and C++ makes that first initialisation thread-safe.
 */
#include "MosquittoLibrary.h"

#include <QLibrary>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {
struct LoadedMosquitto {
    MosquittoLibrary *library = nullptr;
    QString error;
};
}

const MosquittoLibrary *MosquittoLibrary::instance(QString *error)
{
    static const LoadedMosquitto loaded = [] {
        LoadedMosquitto result;
        // Static so the library stays loaded for the whole process, as the resolved pointers point
        // into it.
        static QLibrary library;
#if defined(Q_OS_WIN)
        library.setFileName(u"mosquitto"_s);
#else
        // On other systems the file name carries the library's major version 1.
        library.setFileNameAndVersion(u"mosquitto"_s, 1);
#endif
        if (!library.load()) {
            result.error = library.errorString();
            return result;
        }
        auto *functions = new MosquittoLibrary;
        QStringList missing;
#define QX_RESOLVE(name)                                                                                             \
    functions->name = reinterpret_cast<decltype(&::name)>(library.resolve(#name));                                  \
    if (!functions->name)                                                                                            \
        missing.append(QStringLiteral(#name));
        QX_MOSQUITTO_FUNCTIONS(QX_RESOLVE)
#undef QX_RESOLVE
        if (!missing.isEmpty()) {
            // The error names every function that could not be resolved, joined with commas, and
            // the half-filled table is freed.
            result.error = missing.join(u", "_s);
            delete functions;
            return result;
        }
        functions->mosquitto_lib_init();
        result.library = functions;
        return result;
    }();
    if (error)
        *error = loaded.error;
    return loaded.library;
}

QString MosquittoLibrary::errorText(int code) const
{
    const char *text = mosquitto_strerror(code);
    return text ? QString::fromUtf8(text) : QString::number(code);
}
