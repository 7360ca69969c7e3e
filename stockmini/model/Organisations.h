#pragma once
// stockmini's organisations directory: the counterparties by type tab, the
// deletion the server refuses while documents name the organisation, the
// warehouse's own firm, and an organisation's main contract.

#include "stockmini/model/GoodsDirectory.h"

#include "platform/db/Database.h"

namespace stockmini {

// The tabs and their type letters ("Все" has none).
struct OrgTab {
    QString caption;
    QString letter;
};
const QList<OrgTab> &OrgTabs();
// The card's type items, in order: "Партнеры" 'П' ... "Мои фирмы" 'Я', "Отсутствует" 'Н'.
const QList<OrgTab> &OrgCardTypes();

GoodsQuery OrganisationsQuery(int tab);

// MRL_PARTNER_DELETE, refused while documents, archived documents or
// payments name it ("Удаление не возможно, имеются документы с этой
// организацией!"): raised as mrl::Error.
void DeleteOrganisation(mrl::db::Database db, const QString &code);
// "Установить текущей".
void SetOwnFirm(mrl::db::Database db, const QString &code);

struct MainContract {
    QString number; // DG_NUMBER followed by DG_DOPNUMBER
    QString date;   // DG_DATE as "dd.mm.yyyy"
};
// The organisation's first contract marked "Основной"; empty when none.
MainContract FindMainContract(mrl::db::Database db, const QString &code);

} // namespace stockmini
