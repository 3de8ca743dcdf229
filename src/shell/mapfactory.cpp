#include "shell/mapfactory.h"

#include <QWidget>

namespace urbix {

QWidget *createMapWidget(QWidget *parent)
{
    auto *map = new QWidget(parent);
    map->setObjectName(QStringLiteral("Map1"));
    map->setAutoFillBackground(true);
    QPalette pal = map->palette();
    pal.setColor(QPalette::Window, Qt::white);
    map->setPalette(pal);
    return map;
}

} // namespace urbix
