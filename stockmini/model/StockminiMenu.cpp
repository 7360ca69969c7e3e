/*
 * Holds the main menu as two constant tables, each built on the first call and then shared by
 * reference until the program ends. One lists the captions of the menu bar, the other is flat,
 * with one row per item in menu order. A row names its top-level menu by caption text, so the text
 * in both tables has to agree to the letter, including the two leading blanks of the first menu.
 * The period items are generated in loops and then spliced into the fixed rows.
 */
#include "stockmini/model/StockminiMenu.h"

#include "stockmini/model/PeriodFilter.h"

#include <algorithm>

namespace stockmini {

const QStringList &TopMenus()
{
    static const QStringList menus{QStringLiteral("  Ввод документов"), QStringLiteral("Реестры"),
                                   QStringLiteral("Справочники"),       QStringLiteral("Отбор"),
                                   QStringLiteral("Отчеты"),            QStringLiteral("Установки"),
                                   QStringLiteral("Окна"),              QStringLiteral("Выход")};
    return menus;
}

const QList<MenuItem> &MainMenu()
{
    using C = MenuCommand;
    // Rows are tied to their menu by these texts, and the search for the head of "Отбор" below
    // compares against the same variable. A caption changed here has to change in TopMenus as
    // well.
    const QString input = QStringLiteral("  Ввод документов"), registers = QStringLiteral("Реестры"),
                  books = QStringLiteral("Справочники"), filter = QStringLiteral("Отбор"),
                  reports = QStringLiteral("Отчеты"), setup = QStringLiteral("Установки"),
                  windows = QStringLiteral("Окна");
    // The lambda runs at once and only on the first call, so capturing the locals by reference is
    // sound: nothing keeps them after it returns.
    static const QList<MenuItem> items = [&] {
        // A row that stops at its command takes hidden = false and arg = 0 from MenuItem. The arg
        // is not the position of the row: the registers carry 3, 1, 4, 2 in menu order, so moving
        // a row must not renumber it.
        QList<MenuItem> list{
        {input, {}, QStringLiteral("Прием товара"), C::DocumentEntry, false, 0},
        {input, {}, QStringLiteral("Возврат товара"), C::DocumentEntry, false, 1},
        {input, {}, QStringLiteral("Складские работы"), C::DocumentEntry, false, 2},
        {input, {}, QStringLiteral("Акт оказанных услуг"), C::DocumentEntry, false, 3},
        {registers, {}, QStringLiteral("Акты приема"), C::Register, false, 3},
        {registers, {}, QStringLiteral("Акты возврата"), C::Register, false, 1},
        {registers, {}, QStringLiteral("Складские работы"), C::Register, false, 4},
        {registers, {}, QStringLiteral("Акты оказанных услуг"), C::Register, false, 2},
        {books, {}, QStringLiteral("Номенклатура"), C::GoodsDirectory},
        {books, {}, QStringLiteral("Организации"), C::Organisations},
        {books, {}, QStringLiteral("Партии товаров"), C::LotsDirectory},
        {books, {}, QStringLiteral("Единицы измерения"), C::Units},
        {books, {}, QStringLiteral("Водители"), C::Drivers},
        {books, {}, QStringLiteral("Направления"), C::Directions},
        // the period items follow, made below
        {filter, {}, QStringLiteral("Организации"), C::OrgFilter},
        {filter, {}, QStringLiteral("Снять отбор по организации"), C::OrgFilterClear},
        {reports, {}, QStringLiteral("О движении товарно-материальных ценностей (МХ-20а)"), C::Mx20a},
        {reports, {}, QStringLiteral("Остатки товаров (общий)"), C::Report, false, 0},
        {reports, {}, QStringLiteral("Остатки товаров (детальный)"), C::Report, false, 1},
        // Shown: hidden, its report could not be reached.
        {reports, {}, QStringLiteral("Отчет по ТТН"), C::Report, false, 2},
        {reports, {}, QStringLiteral("Остатки ед. хранения за период"), C::Report, false, 3},
        {setup, {}, QStringLiteral("Склады"), C::Warehouses},
        {setup, {}, QStringLiteral("Настройки"), C::MarkWarehouse, true},
        {setup, QStringLiteral("Служебные функции"), QStringLiteral("Перерасчет справочника номенклатуры"), C::Service, false, 0},
        {setup, QStringLiteral("Служебные функции"), QStringLiteral("Перерасчет справочника партий"), C::Service, false, 1},
        {setup, QStringLiteral("Служебные функции"), QStringLiteral("Удаление нулевых партий"), C::Service, false, 2},
        {windows, {}, QStringLiteral("&Cascade"), C::Cascade},
        {windows, {}, QStringLiteral("&Arrange"), C::Arrange},
        {QStringLiteral("Выход"), {}, QStringLiteral("Выход"), C::Exit},
        };
        const QString dates = QStringLiteral("Диапазон дат");
        QList<MenuItem> period{{filter, dates, QStringLiteral("Год"), C::PeriodYear}};
        // The "/" opens a further menu level. For q = 2 the row lies under "Диапазон дат/Квартал",
        // reads "2-й квартал" and carries arg 2.
        for (int q = 1; q <= 4; ++q)
            period.push_back({filter, dates + QStringLiteral("/Квартал"), QStringLiteral("%1-й квартал").arg(q),
                              C::PeriodQuarter, false, q});
        // The caption index counts from 0 and arg from 1, so January is value(0) with arg 1.
        for (int m = 1; m <= 12; ++m)
            period.push_back({filter, dates + QStringLiteral("/Месяц"), MonthItems().value(m - 1), C::PeriodMonth, false, m});
        period.push_back({filter, dates, QStringLiteral("Сегодняшний день"), C::PeriodToday});
        period.push_back({filter, dates, QStringLiteral("Произвольный диапазон"), C::PeriodRange});
        period.push_back({filter, dates, QStringLiteral("Снять отбор по дате"), C::PeriodClear});
        // At the head of "Отбор".
        qsizetype at = std::find_if(list.cbegin(), list.cend(), [&](const MenuItem &i) { return i.menu == filter; }) -
                       list.cbegin();
        // Stepping the index after each insert keeps the order of the period rows; a fixed index
        // would reverse them. Fourteen rows precede "Отбор", so "Год" lands at 14, the last of the
        // twenty period rows at 33, and "Организации" moves to 34.
        for (const MenuItem &item : period)
            list.insert(at++, item);
        return list;
    }();
    return items;
}

} // namespace stockmini
