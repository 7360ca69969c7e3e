#pragma once
// "Окно настройки отборов" (TfOtborView): one group box per filter variable
// on its tab, over TOtborEditor.

#include "crm/records/model/FilterEditor.h"
#include "crm/shell/model/CrmSession.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLineEdit;
class QTreeWidget;

namespace crm {

class TfOtborView : public QWidget {
    Q_OBJECT

public:
    explicit TfOtborView(TCrmSession &session, QWidget *parent = nullptr);
    ~TfOtborView() override;
    TOtborEditor &Editor() { return *m_editor; }
    // "Отобрать": the controls into the variables; false when refused.
    bool Apply();
    // "Восстановить": the controls from the variables.
    void LoadControls();
    // The "..." of group Index: its book's choice into the group's edit.
    void PickInto(int index);
    // "Добавить из справочника" of "Техника": a machine on top of List.
    void AddMachine(QTreeWidget *list);
    // "Дней с последнего контакта": the bounds (digits only) and "Включен".
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;

private:
    void storeControls();
    struct Group;
    TCrmSession &m_session;
    std::unique_ptr<TOtborEditor> m_editor;
    QList<std::shared_ptr<Group>> m_groups;
    bool m_loading = false;
};

} // namespace crm
