#pragma once

#include <QString>

namespace urbix {

// Finds fileName in folder, ignoring the case of the name: a plan copied from Windows may hold
// OT.SHP or Ot.shp where ot.shp is asked for. An exact match wins over others; among several
// spellings the first in name order is taken. Only folder itself is searched, never a
// sub-folder or any other place. Returns the full path, or an empty text when the folder holds
// no such file.
QString findDataFile(const QString &folder, const QString &fileName);

// The path at which fileName is read from folder: the existing file as findDataFile() finds it,
// or, when there is none, folder and fileName joined (a path that does not open).
QString dataFilePath(const QString &folder, const QString &fileName);

} // namespace urbix
