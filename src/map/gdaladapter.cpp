/*
 * Resolves one entry function from the module, asks it for the table and keeps the outcome, table
 * or error text, for the whole process, so a failed load is not tried again.
 */
#include "map/gdaladapter.h"

#include "map/programfolder.h"

#include <QDir>
#include <QLibrary>

#include <mutex>

namespace mapkit {

namespace {

struct Loaded
{
    // Null exactly when error holds a text.
    const GdalAdapter *adapter = nullptr;
    QString error;
};

Loaded load()
{
    Loaded loaded;
    // Beside the program, as in the package.
    const QString folder = programFolder();
    if (folder.isEmpty()) {
        loaded.error = QStringLiteral("the GDAL reader (urbix-gdal) cannot be found: the program's folder is unknown");
        return loaded;
    }
    // Never unloaded: the layers it read keep code of it (their stores' deleters).
    QLibrary module(QDir(folder).filePath(QStringLiteral("urbix-gdal")));
    module.setLoadHints(QLibrary::PreventUnloadHint);
    if (!module.load()) {
        loaded.error = QStringLiteral("the GDAL reader (urbix-gdal) cannot be loaded: %1").arg(module.errorString());
        return loaded;
    }
    using Entry = const GdalAdapter *(*)(int);
    const auto entry = reinterpret_cast<Entry>(module.resolve("urbix_gdal_adapter"));
    // A missing symbol and a refused Version both end as null, and so share one error.
    loaded.adapter = entry ? entry(GdalAdapter::Version) : nullptr;
    if (!loaded.adapter)
        loaded.error = QStringLiteral("the GDAL reader (%1) is of another build of the program").arg(module.fileName());
    return loaded;
}

} // namespace

const GdalAdapter *gdalAdapter(QString *error)
{
    static std::once_flag once;
    static Loaded loaded;
    // Threads arriving during the first load wait here; afterwards loaded is only read, so it
    // needs no lock.
    std::call_once(once, [] { loaded = load(); });
    // On success *error keeps whatever the caller had in it.
    if (!loaded.adapter && error)
        *error = loaded.error;
    return loaded.adapter;
}

} // namespace mapkit
