#pragma once
// The payer panel "Доп. реквизиты" to the right of the counterparty
// register's list: the payer rows of the current counterparty.

#include "tvrx_cs/counterparties/model/PayerPanel.h"
#include "tvrx_cs/printforms/catalogue/model/ReportParams.h"

#include "platform/data/SqlDataSet.h"

#include "platform/ui/GroupBox.h"

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TOrganization;

class TOrganizPayers : public mrl::ui::GroupBox {
    Q_OBJECT
public:
    explicit TOrganizPayers(TOrganization &owner, QWidget *parent = nullptr);

    // Shows the payers of Code (none for an empty code); the shown code's
    // rows are read again only when Force.
    void Reload(const QString &code, bool force = false);
    // The payer editor TOrgPlat on the current counterparty: "Добавить",
    // "Редактировать", "Просмотр доп.реквизитов", "Копировать доп. плат.
    // реквизиты в новые" and "Копировать карточку в доп. реквизиты ...".
    void OpenEditor(int how);
    // "Адрес" of the current payer row: its legal address after the classifier.
    void EditPayerAddressLine();
    // "Удалить" with its question and the right Delete_Org.
    void DeletePayer();
    // Writes the row being edited: false when a check or the database refused
    // (the message was shown and the row stays in editing).
    bool SavePayer();
    QVariantMap currentPayer() const;
    // What a report of the payment requisites is given: the counterparty,
    // the current payer row's number and the tab's own organisation.
    void popupPayerReports();
    TParamArray payerReportParams();
    // The panel's grid layout "Organizations:Plat".
    void SaveLayout();
    // "Настройка видимых колонок": "Доп.платежных реквизитов".
    void ChooseColumns();

    mrl::data::SqlDataSet &payers() { return m_payers; }
    mrl::ui::DataGrid *grid() const { return m_grid; }
    TPayerSaveOptions &saveOptions() { return m_options; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateButtons();

    TOrganization &m_owner;
    mrl::data::SqlDataSet m_payers;
    mrl::ui::DataGrid *m_grid = nullptr;
    TPayerSaveOptions m_options;
    QString m_code;
    QString m_oldUnicCode;
    bool m_columnsSet = false;
};

} // namespace tvrx
