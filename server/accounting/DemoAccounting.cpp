/*
 * Writes a fixed set of accounting entry templates into SCL_BUH1, one INSERT for each row of a
 * constant table. The column list is built anew for each row, because the flag columns it sets
 * differ. Nothing here looks for rows already present, and no transaction is opened in this code.
 */
#include "server/accounting/DemoAccounting.h"

#include "platform/db/Db.h"

namespace srv {

namespace {

// The members after flags have defaults, so a row may stop there. Initialisation goes by position:
// to give a later member, a row must also write out those before it, hence the empty strings in
// the table.
struct DemoEntryTemplate {
    const char *section, *name, *debit, *credit, *formula;
    const char *flags; // the bit columns set, by comma
    int avto = 1;
    const char *kind = "";
    const char *group = "";
    const char *debitAnalytics = "";
    const char *creditAnalytics = "";
};

// Each row must name at least one flag. Splitting an empty text still yields one empty item, which
// would put a nameless column into the INSERT. The names in double angle brackets are stored as
// they stand; nothing here fills them in.
const DemoEntryTemplate kDemoEntryTemplates[] = {
    {"Реализация", "Реализация <<N>> от <<D>>", "62", "90.1", "SUM_PLAT", "RASH_NAKL", 1, "", "", "<<Организация>>",
     "<<Вид операции>>"},
    {"Реализация", "НДС с реализации <<N>>", "90.3", "68", "SUM_NAL", "RASH_NAKL"},
    {"Реализация", "Себестоимость <<N>>", "90.2", "41", "UCH_DOC()", "RASH_NAKL"},
    {"Реализация", "Выручка по товару <<ART>> (<<KOL>>)", "62.Т", "90.1.Т", "SUM_PLAT", "RASH_NAKL,PO_TOVAR", 1,
     "ОПТ", "", "<<Организация>>", "<<Артикул>>"},
    {"Реализация", "Оплата накладной <<N>>", "51", "62", "SUM_OPL", "OPLATA_RASH", 1, "", "", "<<Организация>>"},
    {"Поступление", "Поступление <<N>> от <<ORG>>", "41", "60", "SUM_PLAT - SUM_NAL", "PRIH_NAKL", 1, "", "",
     "<<Склад>>", "<<ИНН>>"},
    {"Поступление", "НДС по поступлению <<N>>", "19", "60", "SUM_NAL", "PRIH_NAKL"},
    {"Поступление", "Возврат <<N>> от <<ORG>>", "90.1", "62", "ABS(SUM_PLAT)", "PRIH_NAKL_VOZVR"},
    {"Производство", "Сборка <<N>>", "43", "41", "UCH_DOC()", "NAKL_SBOR"},
    {"Счета", "Счет <<N>> покупателю <<ORG>>", "62", "90.1", "SUM_PLAT", "SCHET", 0},
    {"Касса", "Приход в кассу <<N>> от <<ORG>>", "50", "62", "SUM_PLAT", "PRIH_ORDER", 1, "", "", "", "<<Организация>>"},
    {"Касса", "Выдача из кассы <<N>> <<ORG>>", "60", "50", "SUM_PLAT", "RASH_ORDER"},
    {"Банк", "Поступление на счет <<N>> от <<ORG>>", "51", "62", "SUM_PLAT", "PRIH_BANK", 1, "", "", "",
     "<<Организация>>"},
    {"Банк", "Оплата с расчетного счета <<N>> <<ORG>>", "60", "51", "SUM_PLAT", "RASH_BANK"},
    {"Итоги", "Реализация покупателю <<ORG>>", "62", "90.1", "SUM_PLAT", "RASH_NAKL,RASH_NAKL_PEREM", 2, "",
     "Реализация за период", "<<Организация>>"},
};

} // namespace

void FillDemoAccounting(mrl::db::Database &db)
{
    for (const DemoEntryTemplate &t : kDemoEntryTemplates) {
        // Columns and values pair up by position, so a column added here needs its parameter at
        // the same place in the list below.
        QString columns = QStringLiteral("NGROUP_TVR, NAME_ARTIC, DEB_SCHET, CRED_SCHET, FORMUL_STN, AVTO, VID_OPER,"
                                         " GROUPTRANS, AN_DEBET1, AN_KREDIT1");
        QString values = QStringLiteral(":section, :name, :debit, :credit, :formula, :avto, :kind, :grp, :ad, :ak");
        // Flag names come from the table above, never from outside.
        for (const QString &flag : QString::fromLatin1(t.flags).split(u',')) {
            // For "RASH_NAKL,PO_TOVAR" this appends ", RASH_NAKL, PO_TOVAR" to the columns and ",
            // :on, :on" to the values; the single "on" bound below serves both. A blank after a
            // comma in the table would become part of the column text. Flags that a row doesn't
            // name are left out of its INSERT.
            columns += QStringLiteral(", ") + flag;
            values += QStringLiteral(", :on");
        }
        db.exec(QStringLiteral("INSERT INTO SCL_BUH1 (%1) VALUES (%2)").arg(columns, values),
                {{"section", QString::fromUtf8(t.section)},
                 {"name", QString::fromUtf8(t.name)},
                 {"debit", QString::fromUtf8(t.debit)},
                 {"credit", QString::fromUtf8(t.credit)},
                 {"formula", QString::fromUtf8(t.formula)},
                 {"avto", t.avto},
                 {"kind", QString::fromUtf8(t.kind)},
                 {"grp", QString::fromUtf8(t.group)},
                 {"ad", QString::fromUtf8(t.debitAnalytics)},
                 {"ak", QString::fromUtf8(t.creditAnalytics)},
                 {"on", true}});
    }
}

} // namespace srv
