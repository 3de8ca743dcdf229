#include "ui/fontnames.h"

#include <QFont>
#include <QStringList>

namespace urbix {

void installFontSubstitutions()
{
    // Substitute to real families: "Arial" is only a fontconfig alias, and a substitution to an
    // alias is not followed.
    const QStringList arialTwin{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("Arial"), arialTwin);
    QFont::insertSubstitutions(QStringLiteral("Arial Greek"), arialTwin);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

} // namespace urbix
