#pragma once
// The lists behind the goods card's combo boxes and pickers.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tvrx::card {

// The values of group level Level (1 to 6) under the higher levels on the
// card (Higher[0] .. Higher[Level - 2]), compared without regard to case
// on both engines, in order.
QStringList GroupLevelValues(mrl::db::Database db, int level, const std::array<QString, 6> &higher);

// "SELECT SIGNIFIC FROM TIP_TOVR ..." after an empty item.
QStringList PurposeList(mrl::db::Database db);
// Whether the stock group is enabled for Purpose: an empty purpose, one
// without a row, or SHOW_OSTATOK True or NULL.
bool PurposeShowsStock(mrl::db::Database db, const QString &purpose);

// The card's other lists, by the control they fill.
enum class CardList {
    Units,      // EDIN_IZM
    SizeUnits,  // EDIN_RZM
    Countries,  // "Россия", then the countries of ALL_ARTC
    S50,        // the S50 values of ALL_ARTC
    Suppliers,  // counterparties of kind "Т"
    Notes,      // the DOP2_ARTIC values (the note's picker)
    Descriptions, // the DOP3_ARTIC values
};
QStringList CardListValues(mrl::db::Database db, CardList list);
// Names of the counterparties of kind Letter (S250, S255).
QStringList CounterpartiesOfKind(mrl::db::Database db, const QString &letter);

} // namespace tvrx::card
