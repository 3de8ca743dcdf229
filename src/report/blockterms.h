#pragma once
// What the building-terms report writes into the value labels for one block's row of ottotal.
#include "mapdata/planningrow.h"

#include <QLocale>
#include <QString>
#include <QVector>

namespace urbix {

// The caption one value label gets.
struct TermCaption {
    QString label;
    QString caption;
};

// The captions of every value label for row, in the order the report sets them (the land-use
// document aside). A null field gives its placeholder; numbers are in locale's form.
QVector<TermCaption> blockTermCaptions(const PlanningRow &row, const QLocale &locale = QLocale());

// The land-use document a row names through lu_file.
struct LandUseDocument {
    enum class State {
        None,     // lu_file is null (or empty)
        Unsafe,   // lu_file is no plain file name (a path, a drive, ".."): treated as none
        Missing,  // there is no such document in the data folder
        Found,
    };
    State state = State::None;
    QString fileName;  // lu_file followed by ".rtf", as the row names it
    QString path;      // the document's path, for Found
};

LandUseDocument landUseDocument(const PlanningRow &row, const QString &dataFolder);

// Whether name may be looked up in the data folder: no separator, drive or parent reference.
bool isPlainDocumentName(const QString &name);

} // namespace urbix
