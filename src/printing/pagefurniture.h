#pragma once
// The header and footer every printed page of the program carries: the plan's title, the date
// of issue, the date of the data, the page number and a line saying that the extract is only
// informative. Drawn in the margins around what the page shows.
#include <QDate>
#include <QRectF>
#include <QString>

class QPainter;

namespace urbix {

// The plan's title, as the main window carries it.
QString planTitle();
// The line saying what the printed extract is worth.
QString informativeNotice();
// "Ημερομηνία έκδοσης: <date>", the date in the Greek locale's short form (31/12/26).
QString issueDateText(const QDate &date);
// "Σελίδα <page> από <pages>".
QString pageNumberText(int page, int pages);

struct PageFurniture
{
    QString title;      // the plan's title
    QString issued;     // issueDateText() of the day of printing
    QString dataDate;   // "Ενημέρωση:..." as the main window shows it; may be empty
    QString notice;     // informativeNotice()
};

// The furniture of a page printed on issued from the plan in dataFolder: the update date is read
// from its database (left out when it cannot be read).
PageFurniture pageFurniture(const QString &dataFolder, const QDate &issued = QDate::currentDate());
// The same with the update date text already known (the main window's).
PageFurniture pageFurnitureWithDate(const QString &dataDate, const QDate &issued = QDate::currentDate());

// Heights of the header and footer bands on paper, in device pixels at dpi, the gap to the
// page's content included.
double headerHeight(double dpi);
double footerHeight(double dpi);

// Draws the header at the top of pageRect and the footer at its bottom, both across its width;
// returns what lies between them, for the page's content. page and pages count from 1;
// pages <= 0 leaves the page number out.
QRectF drawPageFurniture(QPainter &painter, const QRectF &pageRect, double dpi,
                         const PageFurniture &furniture, int page, int pages);

// What drawPageFurniture() leaves for the content of pageRect.
QRectF pageContentRect(const QRectF &pageRect, double dpi);

} // namespace urbix
