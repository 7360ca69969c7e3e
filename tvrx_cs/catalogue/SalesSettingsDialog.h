#pragma once
// TFormSTOrgSet "Установки справочника продаж": the date range, grouping
// and choice of the goods list's sales columns.

#include "tvrx_cs/catalogue/model/SalesColumns.h"

#include "platform/db/Database.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QRadioButton;
class QSpinBox;

namespace tvrx {

class TFormSTOrgSet : public QDialog {
    Q_OBJECT

public:
    TFormSTOrgSet(mrl::db::Database db, SalesSettings &settings, QWidget *parent = nullptr);

    // "OK": the settings of the run; "Сохранить" also writes them to the
    // workstation and, for the database owner or an administrator who
    // agrees, to the row every user reads.
    void accept() override;
    void save();

    QDateEdit *from() const { return m_from; }
    QDateEdit *to() const { return m_to; }
    QCheckBox *toSet() const { return m_toSet; }
    QRadioButton *grouping(int index) const { return m_grouping[index]; }
    QCheckBox *lastSales() const { return m_last; }
    QSpinBox *lastCount() const { return m_count; }
    QCheckBox *inRange() const { return m_range; }
    QCheckBox *packages() const { return m_packages; }

private:
    void take();

    mrl::db::Database m_db;
    SalesSettings &m_settings;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QCheckBox *m_toSet = nullptr;
    QRadioButton *m_grouping[4] = {};
    QCheckBox *m_last = nullptr;
    QSpinBox *m_count = nullptr;
    QCheckBox *m_range = nullptr;
    QCheckBox *m_packages = nullptr;
};

// Refuses a user without "SetSTOrg" ("Данная функция Вам запрещена");
// true after "OK" or "Сохранить".
bool EditSalesSettings(const mrl::db::Database &db, QWidget *parent = nullptr);

} // namespace tvrx
