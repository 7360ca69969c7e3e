#pragma once
// The menu of payment entry's number box: how payment numbers are counted
// and the value of a counter. The state is read from the database on every
// popup; the writes go through the server, which checks the right.

#include "platform/db/Database.h"

#include <QString>

#include <functional>

class QLineEdit;
class QMenu;

namespace tvrx {

struct TPaymentNumberingContext {
    bool receipt = true;
    bool bank = false;
    QString ownOrg; // the page's own organisation code
};

// The menu for Box as it pops up (made anew each time; the caller owns it).
QMenu *MakePaymentNumberingMenu(QLineEdit *box, mrl::db::Database db, const TPaymentNumberingContext &context);
void InstallPaymentNumberingMenu(QLineEdit *box, std::function<mrl::db::Database()> database,
                                 std::function<TPaymentNumberingContext()> context);

} // namespace tvrx
