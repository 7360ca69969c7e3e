#include "tvrx_cs/core/model/GlobalFilter.h"

#include "platform/db/Db.h"
#include "tvrx_cs/core/model/FilterCaption.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "client/SqlCondition.h"

namespace tvrx {

namespace {

QString name(const char *item)
{
    return QString::fromLatin1(item);
}

bool same(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

void uncheckAll(IFilterMenu &menu, std::initializer_list<const char *> items)
{
    for (const char *item : items)
        UncheckIfAvailable(menu, name(item));
}

// The group back to its first item when the submenu and that item are usable.
void resetGroup(IFilterMenu &menu, const TSwitchGroup &group)
{
    const QString first = name(group.items[0]);
    const QString submenu = name(group.submenu);
    if (!(menu.IsVisible(submenu) && menu.IsEnabled(submenu) && menu.IsVisible(first) && menu.IsEnabled(first)))
        return;
    for (int i = 0; i < group.count; ++i)
        menu.SetChecked(name(group.items[i]), i == 0);
}

const char *const kFixedOrgTypes[][2] = {
    {"NTIP_PARTNER", "П"}, {"NTIP_diler", "Д"}, {"NTip_Postav", "Т"}, {"NTIP_POKUP", "К"}, {"NTIP_MOI", "Я"}};

} // namespace

const char *const OrgTypeItems[26] = {"NNotTypeorg", "NTIP_PARTNER", "NTIP_diler", "NTip_Postav", "NTIP_POKUP",
                                    "NTIP_MOI",    "s0",  "s1",  "s2",  "s3",  "s4",  "s5",  "s6",  "s7",
                                    "s8",          "s9",  "s10", "s11", "s12", "s13", "s14", "s15", "s16",
                                    "s17",         "s18", "s19"};
const int OrgTypeItemCount = int(std::size(OrgTypeItems));

void UncheckIfAvailable(IFilterMenu &menu, const QString &item)
{
    if (menu.IsVisible(item) && menu.IsEnabled(item))
        menu.SetChecked(item, false);
}

bool ClickSwitchItem(IFilterMenu &menu, const QString &item)
{
    const TSwitchGroup *group = SwitchGroupOf(item);
    if (!group || menu.IsChecked(item))
        return false;
    for (int i = 0; i < group->count; ++i) {
        const QString other = name(group->items[i]);
        menu.SetChecked(other, other.compare(item, Qt::CaseInsensitive) == 0);
    }
    for (int i = 0; i < group->count; ++i)
        menu.UpdateButton(name(group->items[i]));
    return true;
}

bool ClickOrgTypeItem(IFilterMenu &menu, TOtborValues &values, const QString &item, const QStringList &userLetters)
{
    const bool clear = same(item, "NNotTypeorg");
    if (clear && values.OrgType.isEmpty())
        return false;
    const bool nowChecked = !menu.IsChecked(item);
    for (const char *other : OrgTypeItems)
        if (nowChecked && !same(item, other))
            menu.SetChecked(name(other), false);
    menu.SetChecked(item, nowChecked);

    if (clear) {
        values.OrgType.clear();
    } else {
        for (const auto &[fixed, letter] : kFixedOrgTypes)
            if (same(item, fixed))
                values.OrgType = QString::fromUtf8(letter);
        if (item.size() > 1 && item.at(0).toLower() == QLatin1Char('s')) {
            bool ok = false;
            const int n = item.mid(1).toInt(&ok);
            if (ok && n >= 0 && n < userLetters.size())
                values.OrgType = userLetters.at(n).left(1);
        }
    }
    if (menu.IsChecked(QStringLiteral("NNotTypeorg"))) {
        menu.SetChecked(QStringLiteral("NTipOrg"), false);
        values.OrgType.clear();
    } else {
        menu.SetChecked(QStringLiteral("NTipOrg"), true);
    }
    return true;
}

void ClearAllButDates(IFilterMenu &menu, TOtborValues &values, const TRightCheck &allowed)
{
    uncheckAll(menu, {"NFolderOrg", "N38", "nmyorg", "N39", "N40"});
    if (menu.IsEnabled(QStringLiteral("N41")))
        menu.SetChecked(QStringLiteral("N41"), false);
    uncheckAll(menu, {"NDOPINF", "NSaler", "N43", "NPostav", "N44", "Npgr"});
    for (const TSwitchGroup *group : {&PaidGroup, &ReturnedGroup, &AccountedGroup, &CashGroup, &CurrencyGroup})
        resetGroup(menu, *group);
    uncheckAll(menu, {"NPartPost", "NSelPartia", "NSelSrokGodn", "Nkontrdate", "NDATOTGR", "NCorrdate", "NCorCrDate",
                      "NcreateDate", "notbnazntov", "notbvidtov"});
    resetGroup(menu, MarkedGroup);
    uncheckAll(menu, {"Nvidoper", "NVidOperLst"});
    const QString tipOrg = QStringLiteral("NTipOrg"), notType = QStringLiteral("NNotTypeorg");
    if (menu.IsVisible(tipOrg) && menu.IsEnabled(tipOrg) && menu.IsVisible(notType) && menu.IsEnabled(notType)) {
        values.OrgType.clear();
        for (const char *item : OrgTypeItems)
            menu.SetChecked(name(item), false);
        menu.SetChecked(notType, true);
        menu.SetChecked(tipOrg, false);
    }
    uncheckAll(menu, {"NVidDeat", "NGORODBANK", "NDatOTDEL"});
    if (!allowed || allowed(QStringLiteral("NTipPart_add")))
        menu.SetChecked(QStringLiteral("NTipPart"), false);
    for (const char *item : {"N38", "N39", "N40", "N41", "NSaler", "N43", "NPostav", "N44", "N79", "N80", "N81",
                             "Nchastopl", "nFullNeopl", "nOplPart", "N82", "N83", "N84", "N85", "N86", "N87", "N88",
                             "N89", "N90", "N91", "N92", "N93", "NSelPartia", "NSelSrokGodn", "Nkontrdate", "nmyorg"})
        menu.UpdateButton(name(item));
}

void ApplyInfoSourceLock(IFilterMenu &menu, TOtborValues &values, const TRightCheck &allowed, const QString &dbUserName)
{
    const QString item = QStringLiteral("N41");
    menu.SetEnabled(item, true);
    const auto denied = [&allowed](const char *right) { return allowed && !allowed(name(right)); };
    QString suffix;
    if (denied("NSpect_doc")) {
        values.InfoSource = CutToCapacity(dbUserName.trimmed(), 30);
        values.InfoSourceExact = true;
    } else if (denied("NSpect_otdel") && DepartmentSuffix(dbUserName, suffix)) {
        values.InfoSource = CutToCapacity(suffix, 30);
        values.InfoSourceExact = false;
    } else {
        return;
    }
    menu.SetChecked(item, true);
    menu.SetEnabled(item, false);
}

bool ChooseGoodsGroups(IFilterMenu &menu, TOtborValues &values, const QString &item, const TGroupChoiceIO &io)
{
    static const QString noGroup = QStringLiteral(
        "Для задания этого отбора необходимо: 1)ОТКРЫТЬ СПРАВОЧНИК ТОВАРОВ; 2)ВЫБРАТЬ НУЖНУЮ ГРУППУ ИЛИ ПОДГРУППУ!");
    const bool path = same(item, "NGRPGR");
    const auto oldList = values.GroupList;
    const int oldLevel = values.GroupLevel;
    const auto refuse = [&io](const QString &text) {
        if (io.refuse)
            io.refuse(text);
        return false;
    };

    if (io.selectedPath) {
        const auto &levels = *io.selectedPath;
        if (levels[0].isEmpty())
            return refuse(noGroup);
        if (path) {
            values.GroupList = {};
            for (int i = 0; i < 6; ++i)
                values.GroupList[i] = levels[i];
            values.GroupLevel = GroupPathLevel;
        } else if (menu.IsChecked(QStringLiteral("Npgr")) && values.GroupLevel != GroupPathLevel) {
            auto free = std::find_if(values.GroupList.begin(), values.GroupList.end(),
                                     [](const QString &g) { return g.isEmpty(); });
            if (free == values.GroupList.end())
                return refuse(QStringLiteral("Превышено максимальное число выбранных групп-подгрупп (31)"));
            *free = levels[std::clamp(values.GroupLevel, 0, 5)];
        } else {
            int last = 0;
            for (int i = 0; i < 6; ++i)
                if (!levels[i].isEmpty())
                    last = i;
            values.GroupList = {};
            values.GroupLevel = last;
            values.GroupList[0] = levels[last];
        }
    } else {
        const bool empty = std::all_of(values.GroupList.begin(), values.GroupList.end(),
                                       [](const QString &g) { return g.isEmpty(); });
        if (empty || (values.GroupLevel == GroupPathLevel) != path)
            return refuse(noGroup);
    }

    QStringList entries;
    for (const QString &g : values.GroupList)
        if (!g.isEmpty())
            entries << g;
    values.GroupListText = entries.join(path ? QStringLiteral(">") : QStringLiteral(","));

    QString question;
    if (path) {
        question = QStringLiteral("Вы хотите сделать отбор по группе и подгруппам товара:");
    } else {
        question = QStringLiteral("Вы хотите сделать отбор по ");
        if (values.GroupListText.contains(QLatin1Char(',')))
            question += QStringLiteral("нескольким ");
        question += values.GroupLevel > 0
                        ? QStringLiteral("подгруппам товара ") + QString::number(values.GroupLevel) + QStringLiteral("-го уровня")
                        : QStringLiteral("группам товара ");
        question += QLatin1Char(':');
    }
    question += QLatin1Char('"') + values.GroupListText + QStringLiteral("\" ?");

    const int answer = io.ask ? io.ask(question) : 0;
    if (answer == 1) {
        values.GroupList = oldList;
        values.GroupLevel = oldLevel;
        return false;
    }
    menu.SetChecked(QStringLiteral("Npgr"), answer == 0);
    return true;
}

QString OrgTypeListEntry(const IFilterMenu &menu, const TOtborValues &values)
{
    if (!menu.IsChecked(QStringLiteral("N38")))
        return QStringLiteral("Все");
    return (QStringLiteral("Орг.") + values.OrgCode).left(12);
}

void DeleteUnusedArticles(const mrl::db::Database &database, bool allWarehouses, const QStringList &warehouseIds)
{
    mrl::db::Database db = database;
    QVariantList ids;
    for (const QString &id : warehouseIds) {
        bool ok = false;
        const int n = id.trimmed().toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Неверный код склада: \"%1\"").arg(id));
        ids << n;
    }
    if (!allWarehouses && ids.isEmpty())
        return;

    QVariantMap params;
    const auto w = [&](const QString &column) {
        return allWarehouses ? QString()
                             : SqlCondition::in(column, ids, QStringLiteral("sclad")).andClause(db.dialect(), params);
    };
    // Not used by a kit, a document line, an archived line or a lot.
    const auto unused = [&](const QString &article) {
        return QStringLiteral("\r\n and not exists (select 1 from SCL_CMPL C where C.ARTICTOVAR = %1").arg(article)
               + w(QStringLiteral("C.ID_SCLAD"))
               + QStringLiteral(")\r\n and not exists (select 1 from SCL_MOVE M where M.NAME_PREDM = %1").arg(article)
               + w(QStringLiteral("M.ID_SCLAD"))
               + QStringLiteral(")\r\n and not exists (select 1 from SCL_ARCM R where R.NAME_PREDM = %1").arg(article)
               + w(QStringLiteral("R.ID_SCLAD"))
               + QStringLiteral(")\r\n and not exists (select 1 from SCL_SROK S where S.ARTICUL = %1").arg(article)
               + w(QStringLiteral("S.ID_SCLAD")) + QStringLiteral(")");
    };

    const QString prices =
        QStringLiteral("delete from SCL_PRIC where exists (select 1 from SCL_ARTC A where A.NACH_KOLCH = 0")
        + w(QStringLiteral("A.ID_SCLAD"))
        + QStringLiteral(" and A.COD_ARTIC = SCL_PRIC.COD_ARTIC and A.ID_SCLAD = SCL_PRIC.ID_SCLAD)")
        + unused(QStringLiteral("SCL_PRIC.COD_ARTIC"));
    const QVariantMap priceParams = params;
    params.clear();
    const QString articles = QStringLiteral("delete from SCL_ARTC where NACH_KOLCH = 0") + w(QStringLiteral("SCL_ARTC.ID_SCLAD"))
                             + unused(QStringLiteral("SCL_ARTC.COD_ARTIC"));

    // Both statements or neither: a failure must not leave the prices deleted and the articles kept.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(prices, priceParams);
    db.exec(articles, params);
    tx.commit();
}

} // namespace tvrx
