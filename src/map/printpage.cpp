#include "map/printpage.h"

#include "map/mapview.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace mapkit {

namespace {

// Sizes on paper, millimetres.
constexpr double kLineHeight = 9.0;      // the line under the frame
constexpr double kLineGap = 1.5;         // between the frame and the line
constexpr double kFrameWidth = 0.35;
constexpr double kItemGap = 6.0;         // between the items of the line
constexpr double kBarTarget = 40.0;      // about this long, then rounded to a round length
constexpr double kBarHeight = 1.6;
constexpr double kArrowHeight = 6.0;
constexpr double kTextPoints = 9.0;
constexpr double kSmallPoints = 7.0;

QString figure(double v)
{
    return QString::number(v, 'f', 0);
}

} // namespace

double roundScale(double n)
{
    if (!(n > 0) || !std::isfinite(n))
        return 0.0;
    // Two significant digits, rounded up; a hair over a round figure (from the arithmetic of
    // the fit) stays on it.
    const double step = std::pow(10.0, std::floor(std::log10(n)) - 1);
    return std::ceil(n / step - 1e-6) * step;
}

double scaleBarMetres(double targetMetres)
{
    if (!(targetMetres >= 1) || !std::isfinite(targetMetres))
        return 1.0;
    const double p = std::pow(10.0, std::floor(std::log10(targetMetres)));
    for (double m : {5.0, 2.0, 1.0}) {
        if (m * p <= targetMetres * (1 + 1e-9))
            return m * p;
    }
    return p;
}

PageFigures drawPrintPage(QPainter &painter, MapView &view, const QRectF &pageRect, double dpi,
                          const QString &docName, const PageText &text)
{
    PageFigures f;
    if (pageRect.isEmpty() || dpi <= 0)
        return f;
    // The header and footer go on the page also when there is no map to show.
    const QRectF paintRect = text.furniture ? text.furniture(painter, pageRect, dpi) : pageRect;
    const Rectangle extent = view.extent();
    if (extent.isNull() || extent.width() <= 0 || extent.height() <= 0)
        return f;
    const double mm = dpi / 25.4;    // device pixels per millimetre
    const double metresPerUnit = text.metresPerMapUnit > 0 ? text.metresPerMapUnit : 1.0;
    if (paintRect.height() <= (kLineHeight + kLineGap) * mm || paintRect.width() <= 0)
        return f;

    // The frame keeps the view's proportions and fills what the line leaves of the page.
    const QRectF area(paintRect.left(), paintRect.top(), paintRect.width(),
                      paintRect.height() - (kLineHeight + kLineGap) * mm);
    const double aspect = extent.width() / extent.height();
    double fw = area.width(), fh = fw / aspect;
    if (fh > area.height()) {
        fh = area.height();
        fw = fh * aspect;
    }
    f.frame = QRectF(area.left() + (area.width() - fw) / 2, area.top(), fw, fh);

    // At the round scale the view fits, and a little more of the map is seen around it.
    const double frameMetres = fw / mm / 1000.0;
    f.scale = roundScale(extent.width() * metresPerUnit / frameMetres);
    const double halfW = frameMetres * f.scale / metresPerUnit / 2;
    const double halfH = halfW / aspect;
    const Point c = extent.center();
    f.shown = Rectangle(c.x - halfW, c.y - halfH, c.x + halfW, c.y + halfH);

    view.render(&painter, f.frame, f.shown);
    if (text.overMap) {
        painter.save();
        painter.setClipRect(f.frame, Qt::IntersectClip);
        text.overMap(painter, f.frame, f.shown, dpi);
        painter.restore();
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, kFrameWidth * mm, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(f.frame);

    // The line: at least as wide as the page's paint area allows for its items.
    f.line = QRectF(f.frame.left(), f.frame.bottom() + kLineGap * mm, f.frame.width(), kLineHeight * mm);
    QFont bold(QStringLiteral("Liberation Sans"));
    bold.setPointSizeF(kTextPoints);
    bold.setBold(true);
    QFont plain = bold;
    plain.setBold(false);
    QFont small = plain;
    small.setPointSizeF(kSmallPoints);
    const QFontMetricsF fmBold(bold, painter.device()), fmPlain(plain, painter.device()),
        fmSmall(small, painter.device());

    const QString scaleText = (text.scaleCaption.isEmpty() ? QString() : text.scaleCaption + QLatin1Char(' '))
        + QStringLiteral("1:") + figure(f.scale);
    f.barMetres = scaleBarMetres(kBarTarget * f.scale / 1000.0);
    const double barLen = f.barMetres / f.scale * 1000.0 * mm;
    const QString barEnd = figure(f.barMetres) + QStringLiteral(" m");
    const double arrowW = kArrowHeight * 0.45 * mm;
    const double needed = fmBold.horizontalAdvance(docName) + fmBold.horizontalAdvance(text.subject)
        + (text.subject.isEmpty() ? 0.0 : kItemGap * mm) + fmPlain.horizontalAdvance(text.note)
        + fmPlain.horizontalAdvance(scaleText) + barLen + fmSmall.horizontalAdvance(barEnd) + arrowW
        + 5 * kItemGap * mm;
    if (needed > f.line.width()) {
        const double w = std::min(paintRect.width(), needed);
        f.line.setLeft(std::max(paintRect.left(), f.frame.center().x() - w / 2));
        f.line.setWidth(w);
    }
    const double mid = f.line.center().y();
    double x = f.line.left();
    auto textAt = [&](const QFont &font, const QFontMetricsF &fm, const QString &s) {
        if (s.isEmpty())
            return;
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(x, mid + (fm.ascent() - fm.descent()) / 2), s);
        x += fm.horizontalAdvance(s) + kItemGap * mm;
    };
    textAt(bold, fmBold, docName);
    textAt(bold, fmBold, text.subject);
    textAt(plain, fmPlain, text.note);
    textAt(plain, fmPlain, scaleText);

    // The scale bar: four parts, black and white in turn, "0" under its start and the length
    // under its end.
    const double barTop = mid - kBarHeight * mm;
    const double thin = 0.15 * mm;
    painter.setPen(QPen(Qt::black, thin));
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(i % 2 == 0 ? Qt::black : Qt::white);
        painter.drawRect(QRectF(x + barLen * i / 4, barTop, barLen / 4, kBarHeight * mm));
    }
    painter.setFont(small);
    const double labelBase = mid + fmSmall.ascent() + 0.4 * mm;
    painter.drawText(QPointF(x - fmSmall.horizontalAdvance(QStringLiteral("0")) / 2, labelBase), QStringLiteral("0"));
    painter.drawText(QPointF(x + barLen - fmSmall.horizontalAdvance(figure(f.barMetres)) / 2, labelBase), barEnd);
    x += barLen + fmSmall.horizontalAdvance(barEnd) + kItemGap * mm;

    // The north arrow at the end of the line: a split arrowhead pointing up, its letter above.
    const double arrowH = kArrowHeight * mm;
    const double ax = std::max(x + arrowW / 2, f.line.right() - arrowW / 2);
    const double tip = f.line.top() + fmSmall.height();
    const double base = std::min(f.line.bottom(), tip + arrowH * 0.8);
    const double notch = base - arrowH * 0.15;
    QPainterPath left, right;
    left.moveTo(ax, tip);
    left.lineTo(ax - arrowW / 2, base);
    left.lineTo(ax, notch);
    left.closeSubpath();
    right.moveTo(ax, tip);
    right.lineTo(ax + arrowW / 2, base);
    right.lineTo(ax, notch);
    right.closeSubpath();
    painter.setPen(QPen(Qt::black, thin, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::black);
    painter.drawPath(left);
    painter.setBrush(Qt::white);
    painter.drawPath(right);
    painter.setFont(small);
    painter.drawText(QPointF(ax - fmSmall.horizontalAdvance(text.northLetter) / 2, tip - fmSmall.descent()),
                     text.northLetter);
    painter.restore();
    return f;
}

} // namespace mapkit
