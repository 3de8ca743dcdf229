#include "printing/pagefurniture.h"

#include "mapdata/datadate.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace urbix {

namespace {

// Sizes on paper: millimetres and points.
constexpr double kHeaderMm = 10.0;      // the header's two lines, down to its rule
constexpr double kFooterMm = 6.0;       // from the footer's rule to the page's bottom
constexpr double kGapMm = 3.0;          // between a rule and the page's content
constexpr double kRuleMm = 0.25;
constexpr double kTitlePoints = 11.0;
constexpr double kTextPoints = 8.5;
constexpr double kNoticePoints = 7.5;

QFont font(double points, bool bold)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Draws text in font with its baseline at y, from x leftwards (right) or rightwards; a text wider
// than maxWidth is elided.
void drawLine(QPainter &painter, const QFont &f, const QString &text, double x, double y,
              bool right, double maxWidth)
{
    if (text.isEmpty())
        return;
    painter.setFont(f);
    const QFontMetricsF fm(f, painter.device());
    const QString shown = fm.horizontalAdvance(text) > maxWidth
        ? fm.elidedText(text, Qt::ElideRight, maxWidth)
        : text;
    const double w = fm.horizontalAdvance(shown);
    painter.drawText(QPointF(right ? x - w : x, y), shown);
}

} // namespace

QString planTitle()
{
    return QStringLiteral("ΣΧΕΔΙΟ ΠΟΛΗΣ ΚΑΛΑΜΙΝΘΗΣ");
}

QString informativeNotice()
{
    return QStringLiteral("Το απόσπασμα είναι πληροφοριακό και δεν αντικαθιστά βεβαίωση "
                          "της Πολεοδομίας.");
}

QString issueDateText(const QDate &date)
{
    // As a Greek office writes it, whatever the user's own locale.
    return QStringLiteral("Ημερομηνία έκδοσης: ")
        + QLocale(QLocale::Greek, QLocale::Greece).toString(date, QLocale::ShortFormat);
}

QString pageNumberText(int page, int pages)
{
    return QStringLiteral("Σελίδα %1 από %2").arg(page).arg(pages);
}

PageFurniture pageFurnitureWithDate(const QString &dataDate, const QDate &issued)
{
    PageFurniture f;
    f.title = planTitle();
    f.issued = issueDateText(issued);
    f.dataDate = dataDate;
    f.notice = informativeNotice();
    return f;
}

PageFurniture pageFurniture(const QString &dataFolder, const QDate &issued)
{
    const PlanningResult<QString> date = readUpdateDateText(dataFolder);
    return pageFurnitureWithDate(date.isValid() ? date.value() : QString(), issued);
}

double headerHeight(double dpi)
{
    return (kHeaderMm + kGapMm) * dpi / 25.4;
}

double footerHeight(double dpi)
{
    return (kFooterMm + kGapMm) * dpi / 25.4;
}

QRectF pageContentRect(const QRectF &pageRect, double dpi)
{
    return pageRect.adjusted(0, headerHeight(dpi), 0, -footerHeight(dpi));
}

QRectF drawPageFurniture(QPainter &painter, const QRectF &pageRect, double dpi,
                         const PageFurniture &furniture, int page, int pages)
{
    const double mm = dpi / 25.4;
    const QFont title = font(kTitlePoints, true), text = font(kTextPoints, false),
                notice = font(kNoticePoints, false);
    const QFontMetricsF fmTitle(title, painter.device()), fmText(text, painter.device());
    const double left = pageRect.left(), right = pageRect.right(), width = pageRect.width();

    painter.save();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);

    // The header: the title on the left and the date of issue on the right, the data's date under
    // the date of issue, a rule under both.
    const double headerRule = pageRect.top() + kHeaderMm * mm;
    const double firstBase = pageRect.top() + fmTitle.ascent();
    const double secondBase = headerRule - 1.0 * mm - fmText.descent();
    const double dateWidth = std::max(fmText.horizontalAdvance(furniture.issued),
                                      fmText.horizontalAdvance(furniture.dataDate));
    drawLine(painter, title, furniture.title, left, firstBase, false, std::max(0.0, width - dateWidth - 4 * mm));
    drawLine(painter, text, furniture.issued, right, firstBase, true, width);
    drawLine(painter, text, furniture.dataDate, right, secondBase, true, width);
    painter.setPen(QPen(Qt::black, kRuleMm * mm));
    painter.drawLine(QPointF(left, headerRule), QPointF(right, headerRule));

    // The footer: a rule, then the notice on the left and the page number on the right.
    const double footerRule = pageRect.bottom() - kFooterMm * mm;
    painter.drawLine(QPointF(left, footerRule), QPointF(right, footerRule));
    painter.setPen(Qt::black);
    const double footBase = footerRule + 1.2 * mm + fmText.ascent();
    const QString number = pages > 0 ? pageNumberText(page, pages) : QString();
    const double numberWidth = fmText.horizontalAdvance(number);
    drawLine(painter, text, number, right, footBase, true, width);
    drawLine(painter, notice, furniture.notice, left, footBase, false,
             std::max(0.0, width - numberWidth - 4 * mm));
    painter.restore();
    return pageContentRect(pageRect, dpi);
}

} // namespace urbix
