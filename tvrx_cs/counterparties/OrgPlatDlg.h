#pragma once
// TOrgPlat " дополнительных реквизитов организации": one payer row or
// delivery point of a counterparty, added, corrected or viewed.

#include "tvrx_cs/counterparties/model/PayerPanel.h"

#include <QDialog>
#include <QHash>
#include <QVariantMap>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace tvrx {

// How the register opens the dialog.
enum class TOrgPlatOpening {
    New,      // "Новые доп.реквизиты"
    Correct,  // "Коррекция доп.реквизитов"
    View,     // "Просмотр доп.реквизитов"
    CopyCard, // "Копировать карточку в доп. реквизиты ..."
    CopyRow,  // "Копировать доп. плат. реквизиты в новые"
};

class TOrgPlat : public QDialog {
    Q_OBJECT
public:
    // Partner: the counterparty's row (N_USER, NAME_USER...); Row: the payer
    // row to start from; Recno: its key, 0 for a new row.
    TOrgPlat(const QVariantMap &partner, const QVariantMap &row, qint64 recno, bool viewOnly, QWidget *parent = nullptr);

    // The checks of the register's options (INN_UNIC, PHONE_UNIC, SaveOrgNoFields).
    void setSaveOptions(const TPayerSaveOptions &options) { m_options = options; }

    void setLists(const QStringList &towns, const QStringList &contracts);
    // Labels of the columns as the register names them.
    void setColumnLabels(const QHash<QString, QString> &labels);
    // Shows only Columns, in their order, one row of label and editor each.
    void applyCompactLayout(const QStringList &columns);

    QWidget *editor(const QString &column) const { return m_editors.value(column); }
    QLabel *label(const QString &column) const { return m_labels.value(column); }
    QLabel *heading() const { return m_heading; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *bankButton() const { return m_bank; }
    bool isModified() const { return m_modified; }
    qint64 recno() const { return m_recno; }
    QVariantMap values() const;

    // "Сохранить", "Не сохранять" and "Банк" as their buttons run them.
    void Save();
    void Discard();
    void ChooseRowBank();

private:
    void setText(const QString &column, const QString &text);
    QString text(const QString &column) const;

    TPayerSaveOptions m_options;
    QVariantMap m_partner;
    QVariantMap m_row;
    qint64 m_recno;
    bool m_viewOnly;
    bool m_modified = false;
    QHash<QString, QWidget *> m_editors;
    QHash<QString, QLabel *> m_labels;
    QWidget *m_panel = nullptr;
    QWidget *m_buttons = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_heading2 = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_bank = nullptr;
};

// Opens the dialog the register's way How for the counterparty Partner
// (its row of _PARTNER) and, for corrections, views and row copies, the
// payer row Recno. True when a row was saved; Recno then holds its key.
// Compact: the panel's visible columns with their labels, in the panel's
// order, when the editor is to show only them.
bool OpenOrgPlat(TOrgPlatOpening how, const QVariantMap &partner, qint64 &recno, QWidget *parent = nullptr,
                 TPayerSaveOptions options = {}, const QList<std::pair<QString, QString>> &compact = {});

} // namespace tvrx
