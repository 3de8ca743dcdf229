/*
 * Settles Qt's default locale: a C system locale becomes Greek, others pass through unchanged.
 */
#include "ui/locale.h"

namespace urbix {

QLocale programLocale(const QLocale &system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Greek, QLocale::Greece);
    return system;
}

void installProgramLocale()
{
    QLocale::setDefault(programLocale());
}

} // namespace urbix
