#pragma once
// The print-side buttons of the VAT book window: "Печать", "В Excel",
// "Установ." (the menu "Установки печати" / "Установки расчета" at the
// mouse), "Сохранить" and "Нумерац.". The window hands over its book, settings, period,
// grid and settings section, and what only it knows: its calculation
// settings dialog and the refresh of its grid after a numbering.
//
//   TVatBookPrintCommands commands(context, this);
//   commands.attach(Button2, Button5, Button3, Button4, ButtonNum);

#include "tvrx_cs/reports/vatprint/model/VatBookPrint.h"

#include <QObject>

#include <functional>

class QMenu;
class QPushButton;
class QTableView;

namespace tvrx {

struct TVatBookPrintContext {
    TVatBook *book = nullptr;
    TVatBookSettings *settings = nullptr;
    TVatBookPeriod period;
    QTableView *grid = nullptr;
    // The book's section of variraze.ini ("BuyB", "OplB", "OtgrB").
    QString section;
    // "Установки расчета".
    std::function<void()> editCalcSettings;
    // The grid shows the book's rows again (after "Нумерац.").
    std::function<void()> rowsChanged;
};

class TVatBookPrintCommands : public QObject {
    Q_OBJECT
public:
    TVatBookPrintCommands(TVatBookPrintContext context, QObject *parent = nullptr);

    // Connects the buttons (any may be null) to the commands below.
    void attach(QPushButton *print, QPushButton *excel, QPushButton *setup, QPushButton *save,
                QPushButton *numbering);

    void Print();
    // Without the right "ExpExcel" the button is disabled and nothing happens.
    void Export(QPushButton *button);
    // The grid's layout under "SaleBook" or "BuyBook".
    void Save();
    void Numbering();
    void PrintSettings();
    // The menu of "Установ." (items "NUstPrn" and "NUstCalc").
    QMenu *settingsMenu() const { return m_menu; }

private:
    TVatBookPrintContext m_context;
    QMenu *m_menu;
};

} // namespace tvrx
