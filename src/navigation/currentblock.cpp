#include "navigation/currentblock.h"

#include "map/value.h"

#include <QLocale>

#include <cmath>

namespace urbix {

namespace {
QString &storage()
{
    static QString id;
    return id;
}

// Whole numbers below 2^53 are exact in a double and are written as integers.
constexpr double kExactIntegers = 9007199254740992.0;

QString numberText(double v)
{
    if (v == std::trunc(v) && std::abs(v) < kExactIntegers)
        return QString::number(qint64(v));
    // Shortest round-trip digits, but never in exponent form.
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}
} // namespace

QString currentBlockId()
{
    return storage();
}

void setCurrentBlockId(const QString &id)
{
    storage() = id;
}

std::optional<QString> blockIdText(const mapkit::Value &otcnId)
{
    switch (otcnId.type()) {
    case mapkit::Value::Type::Integer:
        return otcnId.toString();
    case mapkit::Value::Type::Real:
    case mapkit::Value::Type::String: {
        bool ok = false;
        const double v = otcnId.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        return numberText(v);
    }
    case mapkit::Value::Type::Null:
    case mapkit::Value::Type::Date:
        break;
    }
    return std::nullopt;
}

} // namespace urbix
