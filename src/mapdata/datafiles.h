#pragma once

#include <QByteArray>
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

// The largest document readDocumentFile() reads: a real decree is well under it.
constexpr qint64 kMaxDocumentBytes = 10 * 1024 * 1024;

// Reads the document at path, found in folder, into bytes. Only a regular file is read: a pipe,
// a device, a folder or a socket under the document's name is not opened for reading at all (the
// open cannot block, and what it opened is checked before a byte is read), nor is a file larger
// than maxBytes. A link is followed only to a file inside folder: a document is plan data, and
// a plan copied from elsewhere must not show a file of this system that it points at.
// False, with error set, for anything it does not read.
bool readDocumentFile(const QString &folder, const QString &path, QByteArray *bytes, QString *error,
                      qint64 maxBytes = kMaxDocumentBytes);

} // namespace urbix
