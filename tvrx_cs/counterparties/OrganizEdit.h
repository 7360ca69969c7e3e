#pragma once
// TfOrganiz_Edit "Редактирование организации": the card of one counterparty
// for adding and correcting. It edits a copy of the row and the additional
// information (INFORM_PAR); "Сохранить" hands the row to the register,
// which checks and writes it and then lets the card write the additional
// information and the group membership (SaveAdditional) and close.

#include <QDialog>
#include <QHash>
#include <QVariantMap>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mrl::db {
class Database;
}

namespace tvrx {

class TPartnerTypes;

class TfOrganiz_Edit : public QDialog {
    Q_OBJECT
public:
    TfOrganiz_Edit(const TPartnerTypes &types, const QVariantMap &values, QWidget *parent = nullptr);
    ~TfOrganiz_Edit() override;

    QVariantMap values() const;
    // The text entry of a column (of its list for the lists).
    QLineEdit *entry(const QString &column) const;
    QComboBox *list(const QString &column) const { return m_lists.value(column); }
    QComboBox *typeChoice() const { return m_type; }
    QCheckBox *creditCheck() const { return m_credit; }
    QPlainTextEdit *informEdit() const { return m_inform; }
    QPushButton *bankButton() const { return m_bank; }
    QPushButton *invoiceNamesButton() const { return m_invoiceNames; }
    // Entries the user's rights close for correction.
    void setReadOnlyColumn(const QString &column);

    // The lists: "Доп. рег. номер" (the contracts' book with Contracts, else
    // the numbers in use), "Город банка", "Вид деятельности", "Тип контактов".
    void FillLists(mrl::db::Database db, bool contracts = false);
    // The connection the card writes the additional information on.
    void setDatabase(mrl::db::Database db);
    // The additional information as stored.
    void setInform(const QString &text);
    bool informChanged() const;
    // The customer group a new counterparty joins (above 0), -1 for none.
    void setNewGroup(int group) { m_group = group; }
    // The value a double click puts into "Доп. рег. номер".
    void setDopRegValue(const QString &value) { m_dopReg = value; }
    // Whether any field of the row differs from what the card was given.
    bool rowChanged() const;

    // After the register saved the row as Code: the additional information
    // and the membership of the new counterparty's group. A failed link
    // says "Ошибка прикрепления организации к группе <N>" and raises.
    void SaveAdditional(const QString &code);
    // The card's own commands.
    void ChooseCardBank();
    void EditNamesForInvoices();
    void ToggleCredit(bool on);
    void DoubleClickDopReg();

    // "Сохранить": the saving sequence, then the card closes.
    void Save();

signals:
    // The row was changed: the register checks and writes it.
    void saveRequested();
    // The row was unchanged and its additional information alone written.
    void informSaved(const QString &code);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateInvoiceNamesButton();

    std::unique_ptr<mrl::db::Database> m_db;
    QVariantMap m_values;
    QHash<QString, QLineEdit *> m_entries;
    QHash<QString, QComboBox *> m_lists;
    QComboBox *m_type = nullptr;
    QCheckBox *m_credit = nullptr;
    QPlainTextEdit *m_inform = nullptr;
    QPushButton *m_bank = nullptr;
    QPushButton *m_invoiceNames = nullptr;
    QString m_storedInform;
    QString m_dopReg;
    int m_group = -1;
    bool m_closingByButton = false;
};

// TOrgNamesForm "Реквизиты организации для счетов-фактур": the short and
// the full name for the firm's invoices; true on OK with the edited texts.
bool EditInvoiceNames(QString &shortName, QString &fullName, QWidget *parent = nullptr);

} // namespace tvrx
