#pragma once
// TfOrganiz_otbor "Отборы ": the counterparty register's own filter, nine
// text criteria and the control period, edited on the register's criteria.

#include "tvrx_cs/counterparties/model/PartnerCriteriaRules.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace tvrx {

class TfOrganiz_otbor : public QDialog {
    Q_OBJECT
public:
    // ContactTypeRight: the right NTipPart_add (without it "Тип контактов" cannot be edited).
    TfOrganiz_otbor(const TPartnerCriteria &criteria, bool contactTypeRight, QWidget *parent = nullptr);
    TPartnerCriteria criteria() const;

    void Apply();    // "Применить"
    void ClearAll(); // "Снять все отборы", then "Применить"
    QLineEdit *edit(int index) const { return m_rows[size_t(index)].edit; }
    QCheckBox *enabledBox(int index) const { return m_rows[size_t(index)].on; }
    QGroupBox *criterionBox(int index) const { return m_rows[size_t(index)].box; }

private:
    struct Row {
        QGroupBox *box = nullptr;
        QLineEdit *edit = nullptr;
        QRadioButton *full = nullptr;
        QRadioButton *partial = nullptr;
        QCheckBox *on = nullptr;
        QToolButton *book = nullptr;
    };
    void load(const TPartnerCriteria &criteria);

    std::array<Row, TPartnerCriteria::Count> m_rows{};
    QCheckBox *m_period = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    bool m_contactRight = true;
};

} // namespace tvrx
