/*
 * Shows one RTF document read-only in a small fixed window that hides itself when it loses
 * activation or its text is clicked. load() fills the text box without showing the window, and
 * showDocument() then brings it up. Hiding keeps the text, and mPath is set only while a
 * successfully loaded document is in the box.
 */
#include "report/landusewindow.h"

#include "mapdata/datafiles.h"
#include "report/termsdialog.h"
#include "rtf/reader.h"
#include "ui/twips.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextEdit>

namespace urbix {

namespace {
// A twip is 1/1440 inch, so at 96 dpi this is 752 by 510 pixels.
constexpr int kClientWidthTwips = 11280;
constexpr int kClientHeightTwips = 7650;
} // namespace

LandUseWindow::LandUseWindow(const QString &dataFolder, Messages &messages, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , mDataFolder(dataFolder)
    , mMessages(messages)
{
    setObjectName(QStringLiteral("luform"));
    setWindowTitle(QStringLiteral("ΧΡΗΣΕΙΣ ΓΗΣ"));
    setFixedSize(twipsToPixels(kClientWidthTwips, kClientHeightTwips));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);

    mText = new QTextEdit(this);
    mText->setObjectName(QStringLiteral("rtfdata"));
    mText->setReadOnly(true);
    mText->setUndoRedoEnabled(false);
    mText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mText->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Set once without a layout, which is enough because the window's size is fixed.
    mText->setGeometry(rect());
    // Mouse presses on the text reach the viewport, not the QTextEdit itself; presses on the
    // scroll bars do not pass through it, so scrolling leaves the window open.
    mText->viewport()->installEventFilter(this);

    // Its own start-up: an empty box.
    clear();
}

const QTextDocument *LandUseWindow::document() const
{
    return mText->document();
}

// On failure the box is emptied, so an earlier document is never left standing for the one asked
// for. error may be null.
bool LandUseWindow::load(const QString &path, QString *error)
{
    QTextDocument *doc = mText->document();
    QByteArray bytes;
    QString problem;
    if (!readDocumentFile(mDataFolder, path, &bytes, &problem)) {
        clear();
        if (error)
            *error = problem;
        return false;
    }
    // Reads straight into the document on display, hence the clear() below when reading fails.
    const rtf::ReadResult result = rtf::readData(bytes, doc);
    if (!result.isValid()) {
        clear();
        if (error)
            *error = result.errorString;
        return false;
    }
    mPath = path;
    mText->moveCursor(QTextCursor::Start);
    // The bars keep their own positions, so both are reset to open the new document at its top
    // left corner.
    mText->verticalScrollBar()->setValue(0);
    mText->horizontalScrollBar()->setValue(0);
    return true;
}

void LandUseWindow::clear()
{
    mText->clear();
    mPath.clear();
}

void LandUseWindow::showDocument()
{
    show();
    centreOnScreen(this);
    bringToFront(this);
}

bool LandUseWindow::event(QEvent *event)
{
    // hide() can itself cause a deactivation, and the visibility test skips that case.
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        hide();
    return QWidget::event(event);
}

bool LandUseWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mText->viewport() && event->type() == QEvent::MouseButtonPress) {
        hide();
        // Consumes the press, so the text box does not start a selection in a window that is
        // closing.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace urbix
