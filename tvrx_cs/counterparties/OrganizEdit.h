#pragma once
// TfOrganiz_Edit: the card of one counterparty for adding and correcting.
// It edits a copy of the row; "Сохранить" hands it to the register, which
// checks and writes it and closes the card on success.

#include <QDialog>
#include <QHash>
#include <QVariantMap>

class QComboBox;
class QLineEdit;

namespace tvrx {

class TPartnerTypes;

class TfOrganiz_Edit : public QDialog {
    Q_OBJECT
public:
    TfOrganiz_Edit(const TPartnerTypes &types, const QVariantMap &values, QWidget *parent = nullptr);

    QVariantMap values() const;
    QLineEdit *entry(const QString &column) const { return m_entries.value(column); }
    QComboBox *typeChoice() const { return m_type; }
    // Entries the user's rights close for correction.
    void setReadOnlyColumn(const QString &column);

signals:
    void saveRequested();

private:
    QVariantMap m_values;
    QHash<QString, QLineEdit *> m_entries;
    QComboBox *m_type = nullptr;
};

} // namespace tvrx
