#pragma once

#include <QLocale>

namespace urbix {

// The locale the program formats numbers and dates in: the user's own, or Greek where the
// system names none (the C/POSIX locale of a bare session), since the program speaks Greek.
QLocale programLocale(const QLocale &system = QLocale::system());

// Makes programLocale() the default of every QLocale() of the program.
void installProgramLocale();

} // namespace urbix
