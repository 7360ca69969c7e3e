#pragma once
// "Параметры тарифов доставки": zones, subjects, mass ranges, tariffs and
// the factors, each page with its editor; and the cost dialog "Расчет
// стоимости доставки" a bill opens to price its delivery line.
//
//   showChild(new TDeliveryF(session));            // a new window each time
//   TDeliveryCostF cost(session); cost.SetWeight(kg); cost.CashPayment = cash;
//   if (ExecModal(cost) == QDialog::Accepted) line.price = cost.Cost;

#include "crm/activities/model/Delivery.h"
#include "crm/shell/model/CrmSession.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace crm {

class TDeliveryF : public QWidget {
    Q_OBJECT

public:
    enum Page { TariffsPage, ZonesPage, SubjectsPage, WeightsPage, FactorsPage };

    explicit TDeliveryF(TCrmSession &session, QWidget *parent = nullptr);

    // False when the company has no delivery tables (the window said so).
    bool Usable() const { return m_usable; }
    QTabWidget *Pages() const { return m_pages; }
    QTreeWidget *Grid(Page page) const;
    QTreeWidget *SubjectZones() const { return m_subjectZones; }

    void Add(Page page);
    void Change(Page page);
    void DeleteCurrent(Page page); // asks "Удалить запись?"
    void Refresh();
    void ApplyFilter();
    QCheckBox *FilterOn() const { return m_filterOn; }
    QComboBox *FilterZone() const { return m_filterZone; }
    QComboBox *FilterMass() const { return m_filterMass; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateCaption();
    void fillSubjects();
    void fillFilterLists();
    int currentId(Page page) const;
    void edit(Page page, bool adding);

    TCrmSession &m_session;
    bool m_usable = false;
    QTabWidget *m_pages = nullptr;
    QTreeWidget *m_grids[5] = {};
    QTreeWidget *m_subjectZones = nullptr;
    QCheckBox *m_filterOn = nullptr;
    QComboBox *m_filterZone = nullptr;
    QComboBox *m_filterMass = nullptr;
};

// The editors of the pages: a form of fields, "Сохранить" writes through
// Save (its refusal shown, the focus on the field named first in it),
// "Отменить" closes without writing.
class TDeliveryEditF : public QDialog {
    Q_OBJECT

public:
    struct Field {
        QString caption;
        QString text;          // a typed field's text
        QList<std::pair<int, QString>> choices; // a chosen field's ids and texts
        int chosen = 0;
        bool readOnly = false;
        bool number = false;   // digits and one decimal mark only
        bool choice = false;   // chosen from Choices, not typed
    };
    using Saver = std::function<QString(const QList<Field> &)>;

    TDeliveryEditF(const QString &caption, QList<Field> fields, Saver save, QWidget *parent = nullptr);

    QLineEdit *Edit(int field) const;
    QComboBox *Choice(int field) const;
    bool Save();

private:
    QList<Field> current() const;

    QList<Field> m_fields;
    QList<QWidget *> m_widgets;
    Saver m_save;
};

class TZoneNewEditF : public TDeliveryEditF {
    Q_OBJECT
public:
    TZoneNewEditF(mrl::db::Database db, TDeliveryZone zone, QWidget *parent = nullptr);
};
class TSubjectNewEditF : public TDeliveryEditF {
    Q_OBJECT
public:
    TSubjectNewEditF(mrl::db::Database db, TDeliverySubject subject, QWidget *parent = nullptr);
};
class TWeightNewEditF : public TDeliveryEditF {
    Q_OBJECT
public:
    TWeightNewEditF(mrl::db::Database db, TDeliveryWeight weight, QWidget *parent = nullptr);
};
class TSettingsNewEditF : public TDeliveryEditF {
    Q_OBJECT
public:
    TSettingsNewEditF(mrl::db::Database db, const QString &ident, const QString &name, const QString &value,
                      QWidget *parent = nullptr);
};
class TTariffNewEditF : public TDeliveryEditF {
    Q_OBJECT
public:
    TTariffNewEditF(mrl::db::Database db, TDeliveryTariff tariff, QWidget *parent = nullptr);
};

class TDeliveryCostF : public QDialog {
    Q_OBJECT

public:
    explicit TDeliveryCostF(TCrmSession &session, QWidget *parent = nullptr);

    void SetWeight(double weight);
    // Checks, prices and shows; false when it refused (the message said why).
    bool Calculate();

    bool CashPayment = false;
    double Cost = 0;
    bool CanClose = true;

    QComboBox *Subjects() const { return m_subjects; }
    QLabel *CenterCity() const { return m_center; }
    QCheckBox *IntraRegional() const { return m_intra; }
    QCheckBox *Express() const { return m_express; }
    QLineEdit *Discount() const { return m_discount; }
    QLineEdit *CostField() const { return m_cost; }
    QPushButton *CalculateButton() const { return m_calc; }
    QPushButton *ApplyButton() const { return m_apply; }

    void done(int result) override;

private:
    void subjectChanged();

    TCrmSession &m_session;
    TDeliveryFactors m_factors;
    double m_weight = 0;
    double m_discountValue = 0;
    QComboBox *m_subjects = nullptr;
    QLabel *m_center = nullptr;
    QCheckBox *m_intra = nullptr;
    QCheckBox *m_express = nullptr;
    QLineEdit *m_discount = nullptr;
    QLineEdit *m_weightField = nullptr;
    QLineEdit *m_cost = nullptr;
    QPushButton *m_calc = nullptr;
    QPushButton *m_apply = nullptr;
};

} // namespace crm
