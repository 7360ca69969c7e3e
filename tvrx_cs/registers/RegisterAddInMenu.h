#pragma once
// The add-in button "Обработка" of the registers with its menu "pmAddIn":
// one item per configured add-in of the register's type, each running the
// add-in on the register's rows (RegisterAddIns.h).

#include "tvrx_cs/registers/model/RegisterAddIns.h"

#include "client/AddInTypes.h"
#include "platform/db/Database.h"

#include <QPushButton>
#include <QUuid>

#include <functional>

class QWidget;

namespace tvrx {

struct TRegisterAddInSource {
    bool payments = false;                           // the payment register (else the goods register)
    std::function<mrl::db::Database()> connection;   // the add-in's connection
    std::function<TRegisterKeys()> keys;             // every row of the register
    std::function<int()> current;                    // the current row's key, 0 without one
    std::function<TRegisterFilterSession()> filter;  // the global filter
    // The call runs on a connection of its own, closed after it: the keys'
    // table and the add-in's transaction never touch the register's.
    bool ownConnection = false;
};

// The button with its menu; hidden unless AddInMenuShown holds for the
// user's Allowed rights, the connection's tables and the add-in folder.
QPushButton *CreateRegisterAddInButton(QWidget *window, const QUuid &type,
                                       const std::function<bool(const QString &)> &allowed,
                                       const TRegisterAddInSource &source);

// Runs Item on the register's rows: "!" makes the transfers of the
// documents instead, others get their processing call. Failures are shown
// as messages; the register stays as it was.
void RunRegisterAddIn(QWidget *window, const TAddInCollectionItem &item, const TRegisterAddInSource &source);

} // namespace tvrx
