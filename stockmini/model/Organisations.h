#pragma once
// stockmini's organisations directory: the counterparties by type tab, the
// deletion the server refuses while documents name the organisation, the
// warehouse's own firm, and an organisation's main contract.

#include "stockmini/model/GoodsDirectory.h"

#include "platform/db/Database.h"

#include <optional>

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

// The card's general data.
struct OrgCard {
    QString code, name, type, address, phone1, phone2, fax, inn, kpp;
};
// The row of Code, or nothing when there is none.
std::optional<OrgCard> ReadOrganisation(mrl::db::Database db, const QString &code);
// MRL_PARTNER_SAVE of a new organisation ("Такой код уже существует в базе,
// введите другой." when the code is taken) or of an existing one; gives the
// code as stored.
QString SaveOrganisation(mrl::db::Database db, const OrgCard &card, bool isNew);

struct MainContract {
    QString number; // DG_NUMBER followed by DG_DOPNUMBER
    QString date;   // DG_DATE as "dd.mm.yyyy"
};
// The organisation's first contract marked "Основной"; empty when none.
MainContract FindMainContract(mrl::db::Database db, const QString &code);

} // namespace stockmini
