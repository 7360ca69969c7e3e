#pragma once
// "Отгрузка": the shipment date of the register's current document. OK
// writes it through the server when it changed; a document of the closed
// period keeps the dialog open with the period's warning.
//
//   TDatOtgr dialog(db, doc, allowed, &register);
//   if (ExecModal(dialog) == QDialog::Accepted) ... dialog.Written() ...

#include "tvrx_cs/registers/model/ShipDate.h"

#include <QDialog>

#include <functional>

class QDateEdit;
class QPushButton;
class QTimeEdit;

namespace tvrx {

class TDatOtgr : public QDialog {
    Q_OBJECT
public:
    TDatOtgr(mrl::db::Database db, const TShipDateDoc &doc, std::function<bool(const QString &)> allowed,
             QWidget *parent = nullptr);

    QDateEdit *DateOtg = nullptr;
    QTimeEdit *TimeOtg = nullptr;
    QPushButton *EmptyButton = nullptr; // "Пустая дата" / "НЕпустая дата"
    QPushButton *OkButton = nullptr;

    // After OK: whether the date was written, and the value (invalid: cleared).
    bool Written() const { return m_written; }
    QDateTime Value() const { return m_value; }

private:
    void toggleEmpty();
    void confirm();

    mrl::db::Database m_db;
    TShipDateDoc m_doc;
    std::function<bool(const QString &)> m_allowed;
    bool m_empty = false;
    bool m_changed = false;
    bool m_written = false;
    QDateTime m_value;
};

} // namespace tvrx
