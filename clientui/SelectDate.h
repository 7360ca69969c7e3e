#pragma once
// The calendar dialog of the date fields: starts on Date (today when it has
// none) and gives the chosen day; false when cancelled. Runs through
// ExecModal, so tests answer it.

#include <QDate>

class QWidget;

namespace tvrx {

bool SelectDate(QDate &date, QWidget *parent = nullptr);

} // namespace tvrx
