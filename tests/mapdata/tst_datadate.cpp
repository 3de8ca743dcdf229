// The update-date caption: "Ενημέρωση:" and the first row's Date in the short date form, or a text
// unchanged; failures for everything that leaves no date to show.
#include "mapdata/datadate.h"

#include "jetwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace urbix;
using Reason = PlanningFailure::Reason;

// The global declaration lets the enum travel through QVariant, which the failures table needs for
// its "reason" column and for QFETCH. It must stand outside any namespace and before the first use
// of Reason as a column type.
Q_DECLARE_METATYPE(PlanningFailure::Reason)

namespace {

// Passed to the reader explicitly, so the expected Greek texts do not depend on the settings of
// the machine running the test.
const QLocale kGreek(QLocale::Greek, QLocale::Greece);

QString fixture(const char *name)
{
    // The macro must expand to a string literal, because it is joined to the rest of the path at
    // compile time.
    return QStringLiteral(URBIX_TEST_SOURCE_DIR "/data/mdb/") + QString::fromLatin1(name);
}

// A datadate table of our own: column name, its type and the rows in order.
bool writeDatadate(const QString &path, jet::Format format, const std::string &column, jet::Type type,
                   const std::vector<jet::Value> &rows)
{
    jet::Database db(format);
    // With an empty row list the table is still created and saved, which is how the "no row"
    // failure is made.
    if (!db.addTable("datadate", {{column, type}}))
        return false;
    // Rows go in exactly as given. The "first of two" captions depend on this order.
    for (const jet::Value &v : rows) {
        if (!db.addRow("datadate", {v}))
            return false;
    }
    return db.save(QFile::encodeName(path).toStdString());
}

} // namespace

class TestDataDate : public QObject {
    Q_OBJECT

private slots:
    void caption_data();
    void caption();
    void failures_data();
    void failures();
    void followsDefaultLocale();
};

void TestDataDate::caption_data()
{
    QTest::addColumn<QString>("source");   // a fixture file, or "jet3"/"jet4" for the writer's rows below
    QTest::addColumn<bool>("greek");
    QTest::addColumn<QString>("expected");
    // The Greek short form pads neither day nor month, so 15 June 2003 reads 15/6/2003. The C
    // locale writes the same stored date as 15 Jun 2003.
    QTest::newRow("one date, el") << fixture("urbixdb.mdb") << true << QStringLiteral("Ενημέρωση:15/6/2003");
    QTest::newRow("one date, C") << fixture("urbixdb.mdb") << false << QStringLiteral("Ενημέρωση:15 Jun 2003");
    QTest::newRow("two dates, first counts") << fixture("urbixdb-two-dates.mdb") << true
                                             << QStringLiteral("Ενημέρωση:15/6/2003");
    // A Date column that holds text is shown as it is, so this row and the next expect the same
    // caption under both locales.
    QTest::newRow("text date, el") << fixture("urbixdb-text-date.mdb") << true << QStringLiteral("Ενημέρωση:Ιούνιος 2003");
    QTest::newRow("text date, C") << fixture("urbixdb-text-date.mdb") << false << QStringLiteral("Ενημέρωση:Ιούνιος 2003");
    // Our files hold 1999-01-02 13:45:30 first, then 2003-06-15.
    QTest::newRow("jet3, first of two, el") << QStringLiteral("jet3") << true
                                            << QStringLiteral("Ενημέρωση:2/1/1999 1:45:30 Μ.Μ.");
    // A time of day appears in the caption when the stored value has one; the plain dates above
    // end after the year.
    QTest::newRow("jet4, first of two, C") << QStringLiteral("jet4") << false
                                           << QStringLiteral("Ενημέρωση:2 Jan 1999 13:45:30");
}

void TestDataDate::caption()
{
    QFETCH(QString, source);
    QFETCH(bool, greek);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // The reader is given a folder, not a file, so every source is placed under the one name
    // urbixdb.mdb.
    const QString path = dir.filePath(QStringLiteral("urbixdb.mdb"));
    if (source.startsWith(QLatin1String("jet"))) {
        // Jet dates count days from 30 December 1899, with the time as a fraction of a day. 36162
        // is 2 January 1999, and 13:45:30 is 49530 seconds, or about 0.573 of a day.
        const double first = 36162 + (13 * 3600 + 45 * 60 + 30) / 86400.0;
        // The older date is in the first row, so a reader that took the last row or the newest
        // date would fail here.
        QVERIFY(writeDatadate(path, source == QLatin1String("jet3") ? jet::Format::Jet3 : jet::Format::Jet4, "Date",
                              jet::Type::DateTime, {jet::DateTime{first}, jet::DateTime{37787}}));
    } else {
        QVERIFY(QFile::copy(source, path));
    }
    const PlanningResult<QString> text = readUpdateDateText(dir.path(), greek ? kGreek : QLocale::c());
    QVERIFY2(text.isValid(), qPrintable(text.errorString()));
    QCOMPARE(text.value(), expected);
}

void TestDataDate::failures_data()
{
    QTest::addColumn<QString>("column");    // empty: copy the fixture without a datadate table
    QTest::addColumn<int>("rows");          // 0: no row; 1: one null row
    QTest::addColumn<Reason>("reason");
    // The null column name selects the fixture without the table, and the row count is then
    // ignored.
    QTest::newRow("no table") << QString() << 0 << Reason::StatementFailed;
    QTest::newRow("no row") << QStringLiteral("Date") << 0 << Reason::NoRow;
    QTest::newRow("null date") << QStringLiteral("Date") << 1 << Reason::NullValue;
    QTest::newRow("no Date field") << QStringLiteral("Datum") << 1 << Reason::MissingField;
}

void TestDataDate::failures()
{
    QFETCH(QString, column);
    QFETCH(int, rows);
    QFETCH(Reason, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("urbixdb.mdb"));
    if (column.isEmpty()) {
        QVERIFY(QFile::copy(fixture("jet4-types.mdb"), path));
    } else {
        // Default-constructed values are nulls, so one row under "Date" is the null date case
        // without further work.
        std::vector<jet::Value> values(static_cast<std::size_t>(rows));
        // The misnamed column gets a real date, 15 June 2003, so that the missing field is the one
        // thing wrong with this database.
        if (column != QLatin1String("Date") && rows > 0)
            values[0] = jet::DateTime{37787};
        QVERIFY(writeDatadate(path, jet::Format::Jet4, column.toStdString(), jet::Type::DateTime, values));
    }
    const PlanningResult<QString> text = readUpdateDateText(dir.path(), kGreek);
    QVERIFY(!text.isValid());
    QCOMPARE(text.failure().reason(), reason);
}

// Leaves out the locale argument, so the caption must come from the application's default locale
// at the time of the call.
void TestDataDate::followsDefaultLocale()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(fixture("urbixdb.mdb"), dir.filePath(QStringLiteral("urbixdb.mdb"))));
    // A default-constructed QLocale is a copy of the current default, kept here to put back
    // afterwards.
    const QLocale before;
    QLocale::setDefault(kGreek);
    const PlanningResult<QString> text = readUpdateDateText(dir.path());
    // Restored before the checks, because a failing QVERIFY returns at once and would leave the
    // Greek default to later tests.
    QLocale::setDefault(before);
    QVERIFY(text.isValid());
    QCOMPARE(text.value(), QStringLiteral("Ενημέρωση:15/6/2003"));
}

// The reader needs no window, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestDataDate)
#include "tst_datadate.moc"
