#pragma once

#include <QByteArray>
#include <QString>

namespace demo {

// Windows-1253 (Greek) bytes of text; characters the code page lacks become '?'.
QByteArray toCp1253(const QString &text);

} // namespace demo
