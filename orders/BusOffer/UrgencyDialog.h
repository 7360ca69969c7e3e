#pragma once
// The urgency dialog "Установка срочности выполнения" of the requests and
// supplier-orders registers: SetUrgency shows it for one document and
// writes the chosen type.

#include "orders/BusOffer/model/DocumentUrgency.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace orders {

class TSet_Urgency_Level_ : public QDialog {
    Q_OBJECT

public:
    TSet_Urgency_Level_(mrl::db::Database db, TUrgencyDocument document, qint64 key, qint64 currentUrgency,
                        QWidget *parent = nullptr);

    QComboBox *Urgency = nullptr;
    QPushButton *Change = nullptr, *Cancel = nullptr, *Choose = nullptr;

private:
    void fill(qint64 selected);
    void changeClicked();

    mrl::db::Database m_db;
    TUrgencyDocument m_document;
    qint64 m_key, m_current;
};

// True when the document's urgency was changed.
bool SetUrgency(mrl::db::Database db, TUrgencyDocument document, qint64 currentUrgency, qint64 key);

} // namespace orders
