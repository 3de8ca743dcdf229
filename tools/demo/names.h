#pragma once

#include <QStringList>

namespace demo {

// Greek names the town's streets and landmarks are given (UTF-8 in the source).
const QStringList &streetNames();
const QStringList &squareNames();
const QStringList &churchNames();
const QStringList &schoolNames();

} // namespace demo
