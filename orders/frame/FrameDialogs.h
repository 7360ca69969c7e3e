#pragma once
// The frame's small modal dialogs: "Настройка" (the number formats and
// switches of scm_cfg.ini) and "Настройка обновлений" (what a register does
// when another workstation changed its data, and how often).

#include "orders/frame/model/OrderParameters.h"
#include "orders/frame/model/OrderSettings.h"

#include <QDialog>
#include <QHash>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QSpinBox;

namespace orders {

class TSetupDialog : public QDialog {
    Q_OBJECT

public:
    explicit TSetupDialog(const TScmSettings &current, QWidget *parent = nullptr);
    // What the controls say.
    TScmSettings Settings() const;

private:
    TScmSettings m_current;
    QSpinBox *m_quantity, *m_rub, *m_currency;
    QCheckBox *m_paint, *m_sardal;
};

// Shows the dialog on Settings; on "Ok" takes all five values and writes
// scm_cfg.ini (a failed write is shown and nothing is taken). True when
// Settings changed.
bool EditProgramSettings(TScmSettings &settings, QWidget *parent);

class TNetIntervalDlg : public QDialog {
    Q_OBJECT

public:
    TNetIntervalDlg(int refreshMode, int periodSeconds, QWidget *parent = nullptr);
    int RefreshMode() const;
    int PeriodSeconds() const;

private:
    QButtonGroup *m_mode;
    QSpinBox *m_period;
};

// "Параметры": one control per program parameter; a parameter without
// its row is shown disabled, named in its tooltip.
class TfrmParams : public QDialog {
    Q_OBJECT

public:
    TfrmParams(mrl::db::Database db, QWidget *parent = nullptr);
    TOrderParameters &Parameters() { return m_params; }
    QComboBox *Combo(const QString &inside) const { return m_combos.value(inside); }
    QCheckBox *Check(const QString &inside) const { return m_checks.value(inside); }
    // "Сохранить": the controls' values written; a refusal is shown and the dialog stays.
    bool Save();

private:
    TOrderParameters m_params;
    QHash<QString, QComboBox *> m_combos;
    QHash<QString, QCheckBox *> m_checks;
};

void ShowProgramParameters(mrl::db::Database db, QWidget *parent);

} // namespace orders
