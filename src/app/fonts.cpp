#include "app/fonts.h"

#include "ui/fontnames.h"

#include <QApplication>
#include <QFont>

namespace urbix {

void installGreekFonts()
{
    installFontSubstitutions();

    // Controls without a font of their own use the windows' default, which has Greek.
    QFont standard(QStringLiteral("MS Sans Serif"));
    standard.setPointSizeF(8.25);
    QApplication::setFont(standard);
}

} // namespace urbix
