#include "app/fonts.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace urbix {

void installGreekFonts()
{
    // Substitute to real families: "Arial" is only a fontconfig alias, and a substitution to an
    // alias is not followed.
    const QStringList arialTwin{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("Arial"), arialTwin);
    QFont::insertSubstitutions(QStringLiteral("Arial Greek"), arialTwin);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});

    // Controls without a font of their own use the windows' default, which has Greek.
    QFont standard(QStringLiteral("MS Sans Serif"));
    standard.setPointSizeF(8.25);
    QApplication::setFont(standard);
}

} // namespace urbix
