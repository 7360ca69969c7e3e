#pragma once
// "Переход на новый отчетный период (ст. вер.)": the older period-closing
// window TNewPeriodOld over the newer window's roads. Its first page always
// creates a warehouse, keeps no log, moves documents only inside the same
// database (another database is reminded to take them over by the document
// exchange) and offers the same debt, overpayment and points pages; the
// target warehouse list and the "Передавать " choice stand outside the
// notebook. The carry-over is one transaction of the target.

#include "tvrx_cs/period/NewPeriodWindow.h"

namespace tvrx {

inline constexpr char OlderManyWarehousesText[] =
    "При выборе нескольких складов возможно выполнять только\nПОГАШЕНИЕ ПЕРЕПЛАТ ПОСТАВЩИКОВ в текущей базе.\n\n"
    "Для перехода на новый период необходимо выбрать только один склад.";
inline constexpr char OlderZeroGoodsWarning[] =
    "Внимание! В случае, если Вы позднее будете делать перенос долгов организаций на новый отчетный период, "
    "запрещается не переносить товары с 0-остатком!";
inline constexpr char OlderNoBaseNameText[] = "Сначала выберите имя новой базы!";
inline constexpr char OlderNewBaseWarning[] =
    "Внимание! При переходе на новый период в новую базу, после перехода  нужно САМОСТОЯТЕЛЬНО передать документы, "
    "попавшие в новый период в новую базу! Для этого воспользуйтесь функциями передачи и приема документов.";

class TNewPeriodOld : public TNewPeriod {
    Q_OBJECT
public:
    explicit TNewPeriodOld(mrl::db::Database main, QWidget *parent = nullptr);

    void OkBtnClick() override;
    bool TabbedNotebook1Change(int page) override;
    void CheckBoxPerehodClick() override;
    void RadioGroup1Click() override;
    void CheckBoxNewBaseClick() override;
    void ComboBoxNewBaseDropDown() override;
    void ComboBoxNewBaseChange() override;
    void ComboBox1DropDown() override;
    // Also checks the name against the company databases the list offers.
    bool ConnectChosenBase() override;

    QGroupBox *GroupBox5 = nullptr; // "Склад на который передаются долги и переплаты"
    QGroupBox *TransferGroup() const { return GroupBox4; }

private:
    // The carry-over of page 0; true when it went through.
    bool CarryOver();
};

// The menu item "Переход на новый отчетный период (ст. вер.)": the window,
// modal, without the newer item's warning.
void ShowNewPeriodOld();

} // namespace tvrx
