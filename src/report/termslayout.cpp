#include "report/termslayout.h"

#include "ui/twips.h"

#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QWidget>

namespace urbix {

namespace {

constexpr int kLeft = 240;         // left margin of every section
constexpr int kRightMargin = 240;  // wide labels end this far from the form's right edge
constexpr int kRow = 255;          // one line of a value label
constexpr int kNoteColumn = 5400;  // where the notes of the plot adequacy rows start

enum class Style {
    Heading,      // 9.75 point bold
    HeadingPlain, // 9.75 point regular
    Caption,      // 9.75 point regular
    Small,        // 8.25 point regular: column captions and values
    SmallBold,    // 8.25 point bold
    Large,        // 12 point bold
    Name,         // 9.75 point bold
};

enum class Kind { Text, Value, Rule };

// One item of a section. width < 0 reaches to the form's right margin.
struct Item {
    Kind kind;
    const char *text;  // the static caption, or the value label's name
    int x, y, width, height;
    Style style = Style::Small;
    bool wraps = false;
};

// The floor-area caption is the only static text that differs between the two forms.
constexpr char kFarCaptionDialog[] = "ΣΔ:";
constexpr char kFarCaptionPreview[] = "ΣΔ :";
constexpr char kFarCaptionMark[] = "\x01";

// Every place in twips, from the top of the sections.
const Item kItems[] = {
    // Block and region.
    {Kind::Text, "ΟΤ :", kLeft, 90, 660, 330, Style::Large},
    {Kind::Value, "otno", 900, 90, 1320, 330, Style::Large},
    {Kind::Text, "ΠΕΡΙΟΧΗ:", 2400, 90, 1380, 330, Style::Large},
    {Kind::Value, "region_name", 3840, 135, -1, kRow, Style::Name},
    {Kind::Value, "region_notes", 3840, 420, -1, 2 * kRow, Style::Small, true},
    {Kind::Value, "region_decree", 3840, 930, -1, kRow, Style::Small, true},
    {Kind::Value, "density", 3840, 1185, -1, kRow, Style::SmallBold, true},

    // Plot adequacy.
    {Kind::Text, "ΟΡΟΙ ΑΡΤΙΟΤΗΤΑΣ", kLeft, 1470, 4000, kRow, Style::Heading},
    {Kind::Rule, nullptr, kLeft, 1740, -1, 15},
    {Kind::Text, "Πρόσωπο", 2760, 1800, 1200, 210, Style::Small},
    {Kind::Text, "Εμβαδόν", 4080, 1800, 1200, 210, Style::Small},
    {Kind::Text, "ΚΑΤΑ ΚΑΝΟΝΑ :", kLeft, 2010, 2400, kRow, Style::Caption},
    {Kind::Value, "face0", 2760, 2025, 1200, kRow},
    {Kind::Value, "area0", 4080, 2025, 1200, kRow},
    {Kind::Text, "ΠΑΡΕΚΚΛΙΣΕΙΣ", kLeft, 2265, 2400, kRow, Style::Caption},
    {Kind::Value, "face1", 2760, 2280, 1200, kRow},
    {Kind::Value, "area1", 4080, 2280, 1200, kRow},
    {Kind::Value, "artio_note1", kNoteColumn, 2280, -1, kRow, Style::Small, true},
    {Kind::Value, "face2", 2760, 2535, 1200, kRow},
    {Kind::Value, "area2", 4080, 2535, 1200, kRow},
    {Kind::Value, "artio_note2", kNoteColumn, 2535, -1, kRow, Style::Small, true},
    {Kind::Value, "face3", 2760, 2790, 1200, kRow},
    {Kind::Value, "area3", 4080, 2790, 1200, kRow},
    {Kind::Value, "artio_note3", kNoteColumn, 2790, -1, kRow, Style::Small, true},
    {Kind::Value, "face4", 2760, 3045, 1200, kRow},
    {Kind::Value, "area4", 4080, 3045, 1200, kRow},
    {Kind::Value, "artio_note4", kNoteColumn, 3045, -1, kRow, Style::Small, true},

    // Building terms.
    {Kind::Text, "ΟΡΟΙ ΔΟΜΗΣΗΣ", kLeft, 3390, 4000, kRow, Style::Heading},
    {Kind::Rule, nullptr, kLeft, 3660, -1, 15},
    {Kind::Text, kFarCaptionMark, kLeft, 3735, 1200, kRow, Style::Caption},
    {Kind::Value, "far", 1560, 3750, 1080, kRow},
    {Kind::Value, "far_note1", 2760, 3750, -1, kRow, Style::Small, true},
    {Kind::Text, "ΚΑΛΥΨΗ :", kLeft, 3990, 1200, kRow, Style::Caption},
    {Kind::Value, "cover_factor", 1560, 4005, 1080, kRow},
    {Kind::Value, "lbl_pe", 2760, 4005, -1, kRow, Style::Small, true},
    {Kind::Text, "ΥΨΟΣ :", kLeft, 4245, 1200, kRow, Style::Caption},
    {Kind::Value, "height1", 1560, 4260, 1080, kRow},
    {Kind::Value, "height_note1", 2760, 4260, -1, kRow, Style::Small, true},

    // Exceptions to the building terms: the values carry their own captions.
    {Kind::Text, "ΠΑΡΕΚΚΛΙΣΕΙΣ Ο.Δ.", kLeft, 4590, 2400, kRow, Style::HeadingPlain},
    {Kind::Rule, nullptr, kLeft, 4845, 2040, 15},
    {Kind::Value, "far2", kLeft, 4920, 2400, kRow},
    {Kind::Value, "far_note2", 2760, 4920, -1, kRow, Style::Small, true},
    {Kind::Value, "far3", kLeft, 5175, 2400, kRow},
    {Kind::Value, "far_note3", 2760, 5175, -1, kRow, Style::Small, true},
    {Kind::Value, "cover_exception", kLeft, 5430, -1, kRow, Style::Small, true},
    {Kind::Value, "height2", kLeft, 5685, 2400, kRow},
    {Kind::Value, "height_note2", 2760, 5685, -1, kRow, Style::Small, true},

    // Land use: lu_notes twice as tall as the others, and wrapping.
    {Kind::Text, "ΧΡΗΣΗ ΓΗΣ", kLeft, 6030, 4000, kRow, Style::Heading},
    {Kind::Rule, nullptr, kLeft, 6300, -1, 15},
    {Kind::Value, "lu", kLeft, 6375, 2880, 2 * kRow, Style::Small, true},
    {Kind::Value, "lu_decree", 3240, 6375, 2040, 2 * kRow, Style::Small, true},
    {Kind::Value, "lu_notes", kNoteColumn, 6375, -1, 4 * kRow, Style::Small, true},
};

constexpr int kSectionsHeight = 6375 + 4 * kRow;

QFont fontFor(Style style)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    switch (style) {
    case Style::Heading:
    case Style::Name:
        font.setPointSizeF(9.75);
        font.setBold(true);
        break;
    case Style::HeadingPlain:
    case Style::Caption:
        font.setPointSizeF(9.75);
        break;
    case Style::Small:
        font.setPointSizeF(8.25);
        break;
    case Style::SmallBold:
        font.setPointSizeF(8.25);
        font.setBold(true);
        break;
    case Style::Large:
        font.setPointSizeF(12);
        font.setBold(true);
        break;
    }
    return font;
}

// A horizontal rule, drawn as a line so that it stays a thin line on paper.
class Rule : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 0));
        painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    }
};

} // namespace

const QStringList &termValueLabelNames()
{
    static const QStringList names = [] {
        QStringList list{QStringLiteral("otno")};
        for (const char *group : {"face", "area"})
            for (int i = 0; i <= 4; ++i)
                list << QStringLiteral("%1%2").arg(QLatin1String(group)).arg(i);
        for (int i = 1; i <= 4; ++i)
            list << QStringLiteral("artio_note%1").arg(i);
        for (const char *name : {"region_name", "region_decree", "region_notes", "far", "far_note1",
                                 "cover_factor", "lbl_pe", "height1", "height_note1", "far2",
                                 "far_note2", "far3", "far_note3", "cover_exception", "height2",
                                 "height_note2", "density", "lu", "lu_decree", "lu_notes"})
            list << QLatin1String(name);
        return list;
    }();
    return names;
}

QHash<QString, QLabel *> buildTermsSections(QWidget *form, TermsForm kind, int topTwips)
{
    QHash<QString, QLabel *> values;
    const int formWidth = int(pixelsToTwips(form->width()));
    for (const Item &item : kItems) {
        const int width = item.width < 0 ? formWidth - kRightMargin - item.x : item.width;
        const QRect place = twipsToPixelRect(item.x, topTwips + item.y, width, item.height);
        if (item.kind == Kind::Rule) {
            auto *rule = new Rule(form);
            rule->setGeometry(place.x(), place.y(), place.width(), 1);
            continue;
        }
        auto *label = new QLabel(form);
        label->setTextFormat(Qt::PlainText);  // values are data, never markup
        label->setFont(fontFor(item.style));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(item.wraps);
        label->setGeometry(place);
        if (item.kind == Kind::Value) {
            const QString name = QLatin1String(item.text);
            label->setObjectName(name);
            values.insert(name, label);
        } else {
            QString text = QString::fromUtf8(item.text);
            if (text == QLatin1String(kFarCaptionMark))
                text = QString::fromUtf8(kind == TermsForm::Dialog ? kFarCaptionDialog
                                                                   : kFarCaptionPreview);
            label->setText(text);
        }
    }
    // The density label's caption on a form that no report has filled yet.
    values.value(QStringLiteral("density"))->setText(QStringLiteral("ΕΝΤΑΞΗ ΜΕ Ν. 1337/83"));
    return values;
}

int termsSectionsHeightTwips()
{
    return kSectionsHeight;
}

} // namespace urbix
