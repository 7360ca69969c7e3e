#pragma once
// Printing CRM records through the print-form catalogue, and the catalogue's
// settings window "Настройка печатных форм".
//
//   // a window's print command: its data sets, in the order they answer
//   PrintCrmRecord(session, TPrintFormKind::Contract, {org.get(), contract.get()}, this, ownOrg);

#include "crm/printing/model/PrintBookmarks.h"
#include "crm/printing/model/PrintFormCatalogue.h"
#include "crm/shell/model/CrmSession.h"

#include <QDialog>
#include <QWidget>

class QComboBox;

namespace mrl::data {
class RowUpdate;
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace crm {

// "Выберите форму печати": the chosen index of Rows, -1 when closed.
int ChoosePrintForm(const QList<TPrintFormRow> &rows, QWidget *parent = nullptr);

// The one way a CRM window prints a record: the form of Kind chosen, the
// template filled from DS and opened, what was left unfilled told. A
// contract's own organisation (OwnOrg, when not empty) stands as the
// user's current one during the filling and is put back afterwards, also
// when it fails. False when nothing was printed (told why).
bool PrintCrmRecord(TCrmSession &session, TPrintFormKind kind, const TDsArray &ds, QWidget *parent = nullptr,
                    const QString &ownOrg = {});
// A contract through a form of kind "Договор": its organisation and the
// contract itself, the contract's own firm standing as the user's; a
// failure to read them is told. False when nothing was printed.
bool PrintContractRecord(TCrmSession &session, int contractId, QWidget *parent = nullptr);

class TfPrintFormConfig : public QWidget {
    Q_OBJECT

public:
    explicit TfPrintFormConfig(TCrmSession &session, QWidget *parent = nullptr);

    void Reload();
    void SetTypeFilter(const QString &type);
    void AddForm();
    void DeleteCurrent(); // asks "Удалить запись?"
    // "Файл формы": the bare name of a chosen file into the current row.
    void SetFileName(const QString &path);
    void MakeCurrentActive();
    void OpenCurrentTemplate();
    QString ToExcel();
    // "Обновление всех отобранных печатных форм": what the filler cannot
    // resolve in the listed templates, one message.
    QString CheckListedTemplates();

    mrl::data::SqlDataSet *Data() const { return m_data; }
    mrl::ui::DataGrid *Grid() const { return m_grid; }
    QComboBox *TypeFilter() const { return m_type; }

private:
    void saveRow(mrl::data::RowUpdate &u);

    TCrmSession &m_session;
    mrl::data::SqlDataSet *m_data = nullptr;
    mrl::ui::DataGrid *m_grid = nullptr;
    QComboBox *m_type = nullptr;
};

} // namespace crm
