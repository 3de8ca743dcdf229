/*
 * Loads the Greek texts from the program's resources into a translator owned by the application
 * object, and installs it.
 */
#include "app/translation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace urbix {

bool installGreekTranslation()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral(":/i18n/urbix_el.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace urbix
