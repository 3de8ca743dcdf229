#pragma once

#include <QString>
#include <QStringList>

namespace urbix {

// What the command line asks of the viewer:
//     urbix [--data DIR] [--block OTCN_ID]
//     urbix --help | --version
struct StartOptions
{
    bool run = false;      // false: print output or error and end with exitCode, opening no window
    int exitCode = 0;      // 0 after --help or --version, 2 for wrong options
    QString output;        // for stdout: the help or the version
    QString error;         // for stderr: one line, ending in a line feed
    QString dataFolder;    // absolute, without a trailing separator (see parseStartOptions())
    QString blockId;       // the block to open at, decimal digits without leading zeros; empty for none
};

// Parses arguments (the program's name first, as main() gets them). It needs no application
// object, so that --help, --version and wrong options work without a display; Qt's own options
// (-platform, -style, ...) pass unchecked, for the application object. defaultDataFolder is used
// without --data (empty: dataFolder stays empty, for the caller to fill). A --data folder must
// exist; a --block identifier must be a whole number as the blocks' otcn_id holds them.
StartOptions parseStartOptions(const QStringList &arguments, const QString &defaultDataFolder);

} // namespace urbix
