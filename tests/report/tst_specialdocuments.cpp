// A land-use document is read only when it is a regular file of the data folder of sensible size:
// a pipe, a device, a folder, a link leading out of the folder or a file of tens of megabytes
// under the document's name is "cannot be read", and the window stays responsive (a watchdog ends
// the test should an open block or a read run on).
#include "mapdata/datafiles.h"
#include "report/landusewindow.h"
#include "report/reportwindows.h"
#include "report/termsdialog.h"
#include "reportfixture.h"
#include "rtf/reader.h"
#include "ui/messages.h"
#include "watchdog.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace urbix;

namespace {

const QString kText = QStringLiteral("Χρήσεις γης του τετραγώνου 200");


} // namespace

class TestSpecialDocuments : public QObject
{
    Q_OBJECT

private slots:
    void document_data();
    void document();
    void sizeLimit();
};

void TestSpecialDocuments::document_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shown");    // else: the message says it cannot be read, or for a folder, that it is not there
    for (const char *name : {"lu200.rtf", "LU200.RTF"}) {
        const QString n = QString::fromLatin1(name);
        const char *spelt = n == QLatin1String("lu200.rtf") ? "exact name" : "other case";
        QTest::newRow(qPrintable(QStringLiteral("pipe, %1").arg(spelt))) << "fifo" << n << false;
        QTest::newRow(qPrintable(QStringLiteral("link to /dev/zero, %1").arg(spelt))) << "zero" << n << false;
        QTest::newRow(qPrintable(QStringLiteral("link out of the folder, %1").arg(spelt))) << "outside" << n << false;
        QTest::newRow(qPrintable(QStringLiteral("link inside the folder, %1").arg(spelt))) << "inside" << n << true;
        QTest::newRow(qPrintable(QStringLiteral("folder, %1").arg(spelt))) << "folder" << n << false;
        QTest::newRow(qPrintable(QStringLiteral("broken link, %1").arg(spelt))) << "broken" << n << false;
        QTest::newRow(qPrintable(QStringLiteral("over 10 MB, %1").arg(spelt))) << "big" << n << false;
        QTest::newRow(qPrintable(QStringLiteral("10 MB, %1").arg(spelt))) << "limit" << n << true;
    }
}

void TestSpecialDocuments::document()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, shown);
    QTemporaryDir top;
    const QString plan = top.filePath(QStringLiteral("plan"));
    QVERIFY(QDir(top.path()).mkpath(QStringLiteral("plan/docs")));
    QVERIFY(reportfixture::copyFixtureDatabase(plan));
    const QString doc = QDir(plan).filePath(name);
    const QByteArray docPath = QFile::encodeName(doc);
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(docPath.constData(), 0600), 0);
    } else if (kind == "zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), doc));
    } else if (kind == "outside") {
        QVERIFY(reportfixture::writeDocument(top.path(), QStringLiteral("elsewhere.rtf"), kText));
        QVERIFY(QFile::link(top.filePath(QStringLiteral("elsewhere.rtf")), doc));
    } else if (kind == "inside") {
        QVERIFY(reportfixture::writeDocument(plan, QStringLiteral("docs/200.rtf"), kText));
        QVERIFY(QFile::link(QDir(plan).filePath(QStringLiteral("docs/200.rtf")), doc));
    } else if (kind == "folder") {
        QVERIFY(QDir(plan).mkdir(name));
    } else if (kind == "broken") {
        QVERIFY(QFile::link(QDir(plan).filePath(QStringLiteral("gone.rtf")), doc));
    } else {
        // A real document padded with blanks after its closing brace, to the limit or past it.
        QVERIFY(reportfixture::writeDocument(plan, name, kText));
        QFile f(doc);
        QVERIFY(f.open(QIODevice::Append));
        const qint64 size = kMaxDocumentBytes + (kind == "big" ? 1 : 0);
        QVERIFY(f.write(QByteArray(size - f.size(), ' ')) > 0);
        f.close();
        QCOMPARE(QFileInfo(doc).size(), size);
    }

    ScriptedMessages messages;
    ReportWindows reports(plan, messages);
    {
        const testsupport::Watchdog watchdog(std::chrono::seconds(30), "the report did not come back (blocked on the document)");
        QVERIFY(reports.showBlockTerms(QStringLiteral("200")));
    }
    QVERIFY(reports.dialog()->isVisible());
    QCOMPARE(!reports.dialog()->landUseButton()->isHidden(), shown);
    if (shown) {
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(rtf::plainText(reports.landUse()->document()).contains(kText));
    } else if (kind == "folder") {
        // No file of that name at all: a folder is never taken for a data file.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Δεν βρέθηκε το έγγραφο χρήσεων γης «lu200.rtf» στον φάκελο "
                                                              "του προγράμματος.")});
        QVERIFY(reports.landUse()->document()->isEmpty());
    } else {
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Το έγγραφο χρήσεων γης «lu200.rtf» δεν μπορεί να διαβαστεί.")});
        QVERIFY(reports.landUse()->document()->isEmpty());
    }
    // The viewer is still there: the next block's document opens.
    QVERIFY(reportfixture::writeDocument(plan, QStringLiteral("LU812.RTF"), kText));
    messages.clear();
    QVERIFY(reports.showBlockTerms(QStringLiteral("812")));
    QVERIFY(!reports.dialog()->landUseButton()->isHidden());
    QVERIFY(messages.shown().isEmpty());
}

// The limit itself: a file of the limit is read whole, one byte over it is refused and nothing of
// it kept.
void TestSpecialDocuments::sizeLimit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.rtf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write(QByteArray(100, 'x')) == 100);
    f.close();
    QByteArray bytes;
    QString error;
    QVERIFY(readDocumentFile(dir.path(), path, &bytes, &error, 1000));
    QCOMPARE(bytes.size(), 100);
    QVERIFY(!readDocumentFile(dir.path(), path, &bytes, &error, 99));
    QVERIFY(bytes.isEmpty());
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(TestSpecialDocuments)
#include "tst_specialdocuments.moc"
