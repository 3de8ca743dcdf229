#pragma once
// The five sections of the building-terms report, laid out once for both forms that show them:
// the terms dialog and its printable copy. The two differ only in the floor-area caption, the
// title over the copy and the dialog's buttons, which their own classes add.
#include <QHash>
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

namespace urbix {

enum class TermsForm { Dialog, Preview };

// The names of the value labels, in the order in which the report fills them.
const QStringList &termValueLabelNames();

// Places the static captions, headings, rules and value labels of the five sections on form,
// their tops shifted down by topTwips; notes reach to near the form's right edge. Returns the
// value labels by name (every name of termValueLabelNames()).
QHash<QString, QLabel *> buildTermsSections(QWidget *form, TermsForm kind, int topTwips);

// Where the sections end, in twips from their top (the land-use row's last line).
int termsSectionsHeightTwips();

} // namespace urbix
