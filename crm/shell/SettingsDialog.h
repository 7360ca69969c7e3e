#pragma once
// "Настройки программы": the books' sort and defaults, the alarm and the
// grids' layouts over model/CrmSettings.h.

#include "crm/shell/model/CrmSession.h"
#include "crm/shell/model/CrmSettings.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

namespace crm {

class TfConfig : public QDialog {
    Q_OBJECT

public:
    explicit TfConfig(TCrmSession &session, QWidget *parent = nullptr);
    // The controls' values.
    TCrmSettings Values() const;

    QRadioButton *rbByOrder = nullptr;
    QList<QComboBox *> defaults; // by CrmDefaults()
    QCheckBox *cbAlarm = nullptr;
    QSpinBox *seInterval = nullptr;
    QCheckBox *cbOnlyMine = nullptr;
    QSpinBox *seAhead = nullptr;
    QCheckBox *cbSaveColumns = nullptr;
};

// On "Сохранить" the values are written and true returned.
bool ShowSettingsDialog(TCrmSession &session, QWidget *parent = nullptr);

} // namespace crm
