/*
 * Turns the program's argument list into one StartOptions value that the caller acts on: run the
 * viewer, or print a text and end with an exit code. The options are declared first, then parsed,
 * and the checks follow in a fixed order in which the first one that applies returns. Nothing is
 * printed and the process is not ended here. Refusals go through one helper, which builds a fresh
 * result, so no half-filled folder or block leaves with an error.
 */
#include "app/options.h"

#include "mapdata/planningdb.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace urbix {

namespace {

StartOptions wrong(const QString &why)
{
    // run keeps its default of false, which together with exit code 2 marks the refusal.
    StartOptions o;
    o.exitCode = 2;
    // arg() does not scan the text it inserts, so a %1 typed by the user is shown as typed.
    o.error = QStringLiteral("urbix: %1 (urbix --help lists the options)\n").arg(why);
    return o;
}

QString absoluteFolder(const QString &folder)
{
    // A relative path is resolved against the current directory, then "." and ".." are removed as
    // text, without following symbolic links: in /home/plan, "../maps/" becomes /home/maps.
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

StartOptions parseStartOptions(const QStringList &arguments, const QString &defaultDataFolder)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Viewer of the approved city plan and of the building terms of each city block.\n"
        "\n"
        "Keys of the main window:\n"
        "  Ctrl+P        preview of the map's page, with the choice of printer and paper\n"
        "  Ctrl+Shift+S  save the map's page as a PDF file\n"
        "The terms dialog's context menu saves the terms page as a PDF and previews it."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and end."));
    const QCommandLineOption data(
        QStringLiteral("data"),
        QStringLiteral("Read the plan (shapefiles, urbixdb.mdb, land-use documents) from DIR "
                       "instead of the program's own folder."),
        QStringLiteral("DIR"));
    const QCommandLineOption block(
        QStringLiteral("block"),
        QStringLiteral("After the entry screen, find the block with this otcn_id, zoom to it and "
                       "show its building terms."),
        QStringLiteral("OTCN_ID"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(data);
    parser.addOption(block);
    // The options Qt's application object takes for itself (-platform offscreen, -style fusion,
    // -reverse, ...): the command line is read before that object exists, so they are let
    // through here, unlisted, and left to it.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "session",
                             "display", "name", "style", "stylesheet", "qmljsdebugger"}) {
        // The value name makes the option take the argument after it. Without one, the "offscreen"
        // of -platform offscreen would count as a positional argument and be refused below.
        QCommandLineOption qt(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        qt.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qt);
    }
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"}) {
        // These are plain switches: with a value name, -reverse --block 812 would swallow --block
        // as its value.
        QCommandLineOption qt(QString::fromLatin1(name));
        qt.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qt);
    }

    // parse() only reports a failure, while process() would end the program itself and needs the
    // application object.
    if (!parser.parse(arguments))
        return wrong(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return wrong(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));

    StartOptions o;
    // Tested after the syntax checks, so --help beside an unknown option is still an error; given
    // with --version, help wins.
    if (parser.isSet(help)) {
        // Without an application object Qt cannot name the program itself.
        o.output = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("urbix"));
        return o;
    }
    if (parser.isSet(version)) {
        o.output = QStringLiteral("urbix %1\n").arg(QStringLiteral(URBIX_VERSION));
        return o;
    }
    // value() returns the last of several values, so --data A --data B would silently drop A.
    if (parser.values(data).size() > 1 || parser.values(block).size() > 1)
        return wrong(QStringLiteral("an option is given more than once"));

    // Set first so that --data can replace it; this folder is not tested for existence.
    if (!defaultDataFolder.isEmpty())
        o.dataFolder = absoluteFolder(defaultDataFolder);
    if (parser.isSet(data)) {
        const QString dir = parser.value(data);
        if (dir.isEmpty())
            return wrong(QStringLiteral("--data needs a folder"));
        if (!QFileInfo(dir).isDir())
            return wrong(QStringLiteral("--data: no folder '%1'").arg(dir));
        o.dataFolder = absoluteFolder(dir);
    }
    if (parser.isSet(block)) {
        const QString id = parser.value(block);
        if (!isPlainDecimalNumber(id))
            return wrong(QStringLiteral("--block: '%1' is not a block identifier (a whole number)").arg(id));
        o.blockId = QString::number(id.toLongLong());   // 0812 is block 812
    }
    // Set only once every check has passed, as each earlier return must leave it false.
    o.run = true;
    return o;
}

} // namespace urbix
