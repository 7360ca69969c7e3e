#pragma once
// "Перенос данных в новую базу ...": the target's choice ("Выбор базы для
// импорта": a server as marel.ini names it, a database of that server, the
// current login and its password asked, never kept), the transfer dialog
// with its two boxes, and the transfer under a status window that can be
// cancelled (model/CrmTransfer.h).

#include "crm/shell/model/CrmSession.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace crm {

class TfLoginBase : public QDialog {
    Q_OBJECT

public:
    TfLoginBase(const QString &server, const QString &database, const QString &login, const QStringList &databases,
                QWidget *parent = nullptr);
    // The target as chosen; mrl::Error for a server name that is no name.
    mrl::db::ConnectionParams Target() const;
    // The databases of the server typed, with the login and password typed
    // (when the list drops down); a server that does not answer is told and
    // the list stays as it was. The database typed stays.
    bool ListDatabases();

    // Seconds a connect to the target waits (marel.ini's CONNECTION TIMEOUT).
    int connectTimeout = 0;
    QComboBox *eServer = nullptr;
    QLineEdit *eLogin = nullptr;
    QLineEdit *ePassword = nullptr;
    QComboBox *eBase = nullptr;
};

class TfExportToNewBase : public QDialog {
    Q_OBJECT

public:
    TfExportToNewBase(const QString &server, const QString &database, QWidget *parent = nullptr);
    QCheckBox *cbDelete = nullptr;
    QCheckBox *cbWarehouse = nullptr;
};

void TransferToNewDatabase(TCrmSession &session, QWidget *parent = nullptr);

} // namespace crm
