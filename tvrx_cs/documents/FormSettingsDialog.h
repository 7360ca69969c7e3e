#pragma once
// TFormUstn_ID "Форма накладной": how the documents of one entry page are
// entered and printed, its grid's columns, layouts and font; from it
// TFormUstSave "Настройка сохранения" and, on the outgoing page, the
// template of invoices made of cash-register sales (AskKatranCashSettings).

#include "tvrx_cs/documents/model/CashImportTemplate.h"
#include "tvrx_cs/documents/model/FormSettings.h"
#include "tvrx_cs/documents/model/OutsideForms.h"

#include "platform/db/Database.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TDocEntryModel;

class TFormUstSave : public QDialog {
public:
    TFormUstSave(TDocEntryModel &entry, int page, QWidget *parent = nullptr);
    QComboBox *ComboBoxSMD, *ComboBoxOpl;
    QCheckBox *CheckBoxCBS, *CheckBoxCAS, *CheckBoxCMPC;
    void accept() override;

private:
    TDocEntryModel &m_entry;
    int m_page;
};

class TFormUstn_ID : public QDialog {
public:
    // Grid: the page's lines grid (columns, layouts and font act on it);
    // Db: where the page's print document reads its goods.
    TFormUstn_ID(TDocEntryModel &entry, int page, mrl::ui::DataGrid *grid, bool onlyPrint, mrl::db::Database db,
                 QWidget *parent = nullptr);

    QCheckBox *CheckBoxArt, *CheckBoxKolc, *CheckBoxPreview, *CheckBoxMinPart, *CheckBoxDefKolc1, *CheckBoxAutoCurs,
        *CheckBoxMultiSchool;
    QRadioButton *RadioBuiltIn, *RadioOutside;
    QComboBox *ComboBoxForm, *ComboBoxReport;
    QSpinBox *SpinCopies;
    std::array<QRadioButton *, 4> RadioOrder{};
    std::array<QRadioButton *, 3> RadioBreak{};
    QPushButton *BitBtnColumns, *BitBtnSave, *BitBtnLoad, *BitBtnFont, *BitBtnQueries, *BitBtnDesigner;

    TFormSettings settings() const;
    void accept() override;
    // Choosing the user sort: the sort chooser, then the check of its names.
    void UserSortChosen();
    void ReportChosen();
    // "Сохранить установки для импорта из касс".
    void SaveCashTemplate(bool forRegister);

    // The sort chooser (tests replace it): true on OK.
    std::function<bool(QString &orderBy, QString &name)> chooseSort;

private:
    void saveLayout(int number);
    void loadLayout(int number);
    TDocEntryModel &m_entry;
    int m_page;
    mrl::ui::DataGrid *m_grid;
    mrl::db::Database m_db;
    bool m_onlyPrint;
    TFormSettings m_settings;
    QList<TOutsideForm> m_reports;
};

} // namespace tvrx
