#pragma once
// The filters in force in words, for the captions of MarelCRM's filtered
// windows and above an export: one "caption=value" item per active
// variable of a window's list, in a fixed order.
//
//   setWindowTitle(QStringLiteral("Задачи ") + DescribeActiveOtbors(list, tabs));

#include "client/FilterVars.h"

#include <QDate>
#include <QList>
#include <QString>

namespace crm {

// The user-defined organisation tabs (letter, caption) after the five of
// the program, as the organisations window keeps them.
struct TOrgTab {
    QChar letter;
    QString caption;
};

QString DescribeActiveOtbors(const tvrx::TVarList &list, const QList<TOrgTab> &userTabs = {});
// "за 1 квартал 2005 г.", "5 Марта 2005 г.", "c 3 по 17 Марта 2005 г." ...
QString DescribePeriod(const QDate &start, const QDate &end);
// Form 1 the genitive, 2 the nominative; "ошибка" for a month outside 1..12.
QString MonthName(int month, int form);

} // namespace crm
