#pragma once
// "Склад ответственного хранения": stockmini's MDI frame. While no login has
// succeeded each activation offers the login, then the warehouse choice;
// leaving the choice without a warehouse ends the program. Closing asks
// "Выйти из программы?".

#include "stockmini/model/StockminiMenu.h"
#include "stockmini/model/StockminiState.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QMdiArea;
class QMenu;

namespace stockmini {

class TFDate;
class TFInpDoc;
class TFLogin;
class TFSclad;
class TFBook;
class TFYear;

class TFmain : public QMainWindow {
    Q_OBJECT

public:
    explicit TFmain(StockminiState &state, QWidget *parent = nullptr);

    // The login (while none succeeded and no connection is open), then the
    // warehouse choice.
    void OfferLogin();
    // "Установки" > "Склады".
    void ChooseWarehouse();
    // "Справочники" > "Номенклатура": the open directory brought forward, or a new one.
    void ShowSprTov();
    // "Справочники" > "Организации"; FilterPick: chosen for the organisation filter.
    void ShowSprOrg(bool filterPick);
    // "Справочники" > "Партии товаров".
    void ShowSprPart();
    // "Реестры": the register on the tab of RegisterKind.
    void ShowReestr(int registerKind);
    // "Ввод документов" for a new document of the opening code's page: the
    // open entry window brought forward, or a new one.
    void ShowInpDoc(const QString &opening);
    // The register's "Загрузить": a saved document in a new entry window;
    // while one is open, "Уже есть загруженный документ!" and nothing loaded.
    void ShowSavedDocument(int unicum);
    // The open register read again after a filter change.
    void RefreshReestr();

    // The action of the item Caption of the menu path Menu ("Отбор/Диапазон дат/Месяц").
    QAction *Action(const QString &menu, const QString &caption) const;
    // A period item chosen (Item's command and argument), as the menu does.
    void ChoosePeriod(MenuCommand command, int arg);
    // "Служебные функции": 0 the goods, 1 the lots recalculation, 2 empty lots; each asks first.
    void RunService(int which);
    // Where the filter's state goes at exit.
    void SaveState();
    TFLogin *LoginWindow() const { return m_login; }
    TFSclad *WarehouseWindow() const { return m_warehouses; }
    TFBook *UnitsWindow() const { return m_units; }
    TFBook *DriversWindow() const { return m_drivers; }
    TFBook *DirectionsWindow() const { return m_directions; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void run(const MenuItem &item);
    // The open entry window brought forward, or a new one with its choosers.
    TFInpDoc *entryWindow();
    // The open MDI child of class W, brought forward; else a new one from
    // Make, shown maximised. Nothing without a warehouse.
    template <class W, class Make>
    W *raiseOrOpen(Make make);
    template <class W>
    W *openChild() const;
    void showState();
    void showFilter();

    StockminiState &m_state;
    QMdiArea *m_mdi = nullptr;
    TFLogin *m_login = nullptr;
    TFSclad *m_warehouses = nullptr;
    TFBook *m_units = nullptr, *m_drivers = nullptr, *m_directions = nullptr;
    TFYear *m_year = nullptr;
    TFDate *m_dates = nullptr;
    QHash<QString, QAction *> m_actions; // by menu path + "/" + caption
    QHash<QString, QMenu *> m_menus;     // by menu path
    bool m_offering = false;
    bool m_closing = false;
};

} // namespace stockmini
