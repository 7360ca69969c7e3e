#pragma once
// Input masks of property codes, and the one translation of the masks as
// users write them (the usual mask-edit notation, "!99/99/0000;1;_") into
// Qt's input masks.
//
//   QString mask;
//   if (GetArticlePropMask(db, 12, mask))
//       edit->setInputMask(QtInputMask(mask).inputMask);
//   value = MaskedValueText(mask, edit->displayText());
//
// Each domain's list of code=mask pairs is one shared SCL_CONFIG row,
// read at its first use in the run and kept: a mask set on another
// workstation shows after the program is started again.

#include "client/CommaText.h"
#include "platform/db/Database.h"

#include <QString>
#include <QVector>

namespace tvrx {

// The mask of Name in the domain's list; false, Value unchanged, when the
// list has none.
bool ReadConfigListValue(mrl::db::Database db, int domain, const QString &name, QString &value);
bool GetArticlePropMask(mrl::db::Database db, int code, QString &mask);
// Sets the pair (an empty mask removes it) in the kept list and writes the
// whole list; an empty list deletes the row.
void WriteConfigListValue(mrl::db::Database db, int domain, const QString &name, const QString &mask);
// Forgets the kept lists (the next read loads them again).
void ForgetConfigLists();


struct TQtInputMask {
    QString inputMask;         // for QLineEdit::setInputMask; empty for no mask
    bool keepLiterals = true;  // the literals belong to the value
    QChar blank = u'_';        // what an empty place shows
    QVector<bool> literal;     // per place of the edited text
};
TQtInputMask QtInputMask(const QString &editMask);
// The value of an edit that shows DisplayText under EditMask: empty places
// as blanks, the literals left out unless the mask keeps them.
QString MaskedValueText(const QString &editMask, const QString &displayText);

} // namespace tvrx
