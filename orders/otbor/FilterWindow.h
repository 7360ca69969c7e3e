#pragma once
// "Настройка отборов": the program-wide register filters edited on three
// pages (dates, parties and the manager's rows, document states). "Применить"
// and "Ok" write every control into the filters in one update of the set,
// so each open register reads its rows again once; "Сохранить" also writes
// otbor.xml.

#include "orders/otbor/model/GlobalOtbors.h"

#include "platform/db/Database.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;

namespace orders {

struct TOtborChoices {
    QList<QPair<QString, QString>> partners; // brief code, name
    QStringList urgencies;
};
// The parties (scm_partner with their names) and urgency names; a list
// whose table the database lacks is empty.
TOtborChoices ReadOtborChoices(const mrl::db::Database &db);

class TfViewOtbors : public QDialog {
    Q_OBJECT

public:
    TfViewOtbors(TGlobalOtbors &set, bool managerForced, TOtborChoices choices, QString filePath,
                 QWidget *parent = nullptr);
    ~TfViewOtbors() override;

    void Apply();
    void SwitchAllOff();
    // Apply, then the file; a failed write is shown.
    void Save();

private:
    struct DateGroup {
        QUuid id;
        QDateEdit *from, *to;
        QComboBox *kind;
        QCheckBox *active;
    };
    struct PartyGroup {
        QUuid id;
        QCheckBox *active;
        QComboBox *party;
    };
    enum class ChoiceKind { State, Mark, Urgency };
    struct ChoiceGroup {
        QUuid id;
        ChoiceKind kind;
        QCheckBox *active;
        QComboBox *choice;
    };

    QWidget *datesPage();
    QWidget *partiesPage();
    QWidget *statesPage();
    void Fill();
    static void pair(QCheckBox *box, QComboBox *choice, bool firstOnCheck);

    TGlobalOtbors &m_set;
    bool m_managerForced;
    TOtborChoices m_choices;
    QString m_path;
    int m_handler = 0;
    QList<DateGroup> m_dates;
    QList<PartyGroup> m_parties;
    QList<ChoiceGroup> m_states;
    QComboBox *m_manager = nullptr;
};

} // namespace orders
