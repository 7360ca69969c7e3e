#pragma once
// The registers' items that make accounting entries: "Передать бух.операции
// для документа" for the current document or payment, "... для всех
// документов" for what the register's page shows under the global filter.
// Both are shown while an entries generator is installed; the first is
// hidden in the archive view.

#include "platform/db/Database.h"

#include <functional>

class QAction;
class QWidget;

namespace tvrx {

struct TRegisterEntrySource {
    std::function<mrl::db::Database()> database;
    std::function<int()> currentId; // 0 when the register is empty
    std::function<int()> page;
    std::function<bool()> archive;  // may be empty: no archive view
    const char *selectionWord = "складских"; // of "отобранных ... документов?"
    int documentMode = 1;  // a document 1, a payment 2
    int selectionMode = 4; // the document register 4, the payment register 5
};

void ConnectRegisterEntryItems(QAction *one, QAction *all, QWidget *parent, TRegisterEntrySource source);

} // namespace tvrx
