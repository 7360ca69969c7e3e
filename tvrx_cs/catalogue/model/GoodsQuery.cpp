/*
 * Turns the state of the goods window into one SELECT over SCL_ARTC, with its bound values and
 * caption texts. BuildGoodsQuery first checks the user condition and the complex sort, then works
 * out which columns and joins they and the visible columns call for, and last gathers the WHERE
 * parts. The helpers share fixed aliases: a for the goods, t for the kind, r for the warehouse, c
 * for the bar code and u for ALL_ARTC, so an expression using an alias needs its join. The same
 * FROM and WHERE then serve the query of the article and warehouse pairs.
 */
#include "tvrx_cs/catalogue/model/GoodsQuery.h"

#include "server/goods/GroupProcedures.h"

#include "tvrx_cs/catalogue/model/GoodsColumns.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlCondition.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

namespace tvrx {

using mrl::db::SqlCondition;

namespace {

bool isGoodsWordBreak(QChar c)
{
    static const QString breaks = QStringLiteral(" ,()><=+-*/\\\r\n\t");
    return breaks.contains(c);
}

// Indexed by OtborZnak, so the order is part of the stored filter's meaning: 0 is ">" and 5 is
// "<>". The sign goes into the SQL as text, which is why the caller checks the range first.
const char *const kGoodsSigns[] = {">", "<", ">=", "<=", "=", "<>"};

// The right side of the stock test: a limit column of the row named by the prefix, or the typed
// value. For anything but 1 and 2 the caller has to bind st_val.
QString stockComparand(int zapas, const QString &prefix)
{
    if (zapas == 1)
        return prefix + QStringLiteral(".MIN_TVRZAP");
    if (zapas == 2)
        return prefix + QStringLiteral(".MAX_TVRZAP");
    return QStringLiteral(":st_val");
}

QString goodsSortText(const mrl::db::Dialect &d, const GoodsQueryState &s)
{
    switch (s.sortIndex) {
    case 1: return QStringLiteral("a.NAME_ARTIC");
    case 2:
        return QStringLiteral("a.NGROUP_TVR,a.NGROUP_TV2,a.NGROUP_TV3,a.NGROUP_TV4,a.NGROUP_TV5,a.NGROUP_TV6,a.NAME_ARTIC");
    case 3: return QStringLiteral("a.OKDP_ARTIC");
    // Goods whose names share the first 15 characters are ordered by price among themselves.
    case 4: return d.substring(QStringLiteral("a.NAME_ARTIC"), QStringLiteral("1"), QStringLiteral("15")) +
                   QStringLiteral(",a.CENA_ARTIC");
    case 5: return QStringLiteral("a.DOP3_ARTIC");
    case 6: return QStringLiteral("a.CENA_VALT");
    case 7: return QStringLiteral("a.REZ_KOLCH");
    case GoodsSortByBarCode: return QStringLiteral("c.BARCODE");
    default: break;
    }
    // Indexes 8 to 12 map to slots 0 to 4, so 9 reads complexSorts[1]. An empty slot gives an
    // empty text, which the caller has to allow for; an index not handled here falls back to the
    // article code.
    if (s.sortIndex >= 8 && s.sortIndex <= 12)
        return CheckedComplexSort(s.complexSorts[std::size_t(s.sortIndex - 8)]);
    return QStringLiteral("a.COD_ARTIC");
}

// The caption of a text filter: ",Артикул 100" or ",Артикул<>100".
QString goodsTextCaption(const char *column, bool exclude, const QString &text)
{
    // A column missing from the list is shown by its database name.
    const GoodsColumn *c = FindGoodsColumn(QString::fromLatin1(column));
    return QLatin1Char(',') + (c ? c->caption : QString::fromLatin1(column)) +
           (exclude ? QStringLiteral("<>") : QStringLiteral(" ")) + text;
}

// Full match (upper-cased column), by the beginning or anywhere.
SqlCondition goodsTextTest(const QString &expr, const QString &text, int mode, const QString &param)
{
    const QString upper = QStringLiteral("upper(%1)").arg(expr);
    if (mode == 1)
        return SqlCondition::equals(upper, text, param);
    if (mode == 2)
        return SqlCondition::prefix(upper, text, param);
    // Mode 0, and any value other than 1 and 2, searches anywhere in the field.
    return SqlCondition::contains(expr, text, param);
}

} // namespace

// Columns a visible calculated column needs.
void AddGoodsCalcNeeds(const QSet<QString> &visible, QSet<QString> &fetch)
{
    auto any = [&visible](std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (visible.contains(QString::fromLatin1(n)))
                return true;
        return false;
    };
    // The tests are independent, and one column may answer several: KOLCH_REZERV_FAS brings both
    // REZ_KOLCH and EDN_V_UPAK. KON_KOLCH is not added for SUMMA because BuildGoodsQuery fetches
    // it in any case.
    if (any({"SUMMA", "CENA_NDS"}))
        fetch << QStringLiteral("CENA_ARTIC");
    if (any({"SUMMA_VAL", "VCENA_NDS"}))
        fetch << QStringLiteral("CENA_VALT");
    if (any({"KOLCH_REZERV", "REZ_KOLCH_FAS", "KOLCH_REZERV_FAS"}))
        fetch << QStringLiteral("REZ_KOLCH");
    if (any({"KON_KOLC_FAS", "REZ_KOLCH_FAS", "KOLCH_REZERV_FAS", "MIN_ZAP_FAS", "MAX_ZAP_FAS"}))
        fetch << QStringLiteral("EDN_V_UPAK");
    if (any({"CENA_NDS", "VCENA_NDS"}))
        fetch << QStringLiteral("NAL1_ART") << QStringLiteral("NAL2_ART");
    if (any({"MIN_ZAP_FAS"}))
        fetch << QStringLiteral("MIN_TVRZAP");
    if (any({"MAX_ZAP_FAS"}))
        fetch << QStringLiteral("MAX_TVRZAP");
    if (any({"MF_KOL"}))
        fetch << QStringLiteral("BALL5");
}

// Looks at each occurrence until one stands between word breaks or the text's ends. For SUMMA in
// "SUMMA_VAL>5 and SUMMA>0" the hit at 0 fails on the underscore, and the one at 16 is accepted.
bool FieldIsNeeded(const QString &name, const QString &text)
{
    if (name.isEmpty())
        return false;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(name, from, Qt::CaseInsensitive);
        if (at < 0)
            return false;
        const qsizetype end = at + name.size();
        // Testing for position 0 first keeps at(at - 1) from reading before the text; the next
        // line does the same for the end.
        const bool before = at == 0 || isGoodsWordBreak(text.at(at - 1));
        const bool after = end == text.size() || isGoodsWordBreak(text.at(end));
        if (before && after)
            return true;
        from = at + 1;
    }
}

QString QualifyGoodsExpression(QString text)
{
    // The prefix matters once ALL_ARTC is joined, since it has a COD_ARTIC too and a bare name
    // would be ambiguous. Group 1 takes the character before the name, so the insertion goes by
    // the start of group 2.
    static const QRegularExpression article(QStringLiteral("(^|[^.\\w])(COD_ARTIC)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = article.match(text);
    if (m.hasMatch())
        text.insert(m.capturedStart(2), QStringLiteral("a."));
    static const QRegularExpression summa(QStringLiteral("\\bSUMMA\\b"), QRegularExpression::CaseInsensitiveOption);
    // Matched on the text as already changed, so the positions take the inserted "a." into
    // account.
    const QRegularExpressionMatch s = summa.match(text);
    if (s.hasMatch())
        text.replace(s.capturedStart(), s.capturedLength(), QStringLiteral("KON_KOLCH*CENA_ARTIC"));
    return text;
}

// Rebuilds the list from the column table instead of passing the typed text on. A prefix typed by
// the user is accepted but dropped in favour of the column's own, and ASC is dropped as the
// default order. "SUMMA desc" becomes "a.KON_KOLCH*a.CENA_ARTIC DESC".
QString CheckedComplexSort(const QString &sort)
{
    static const QRegularExpression item(
        QStringLiteral("^\\s*(?:([A-Za-z])\\.)?([A-Za-z_][A-Za-z0-9_]*)\\s*(?:\\s(ASC|DESC))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    if (sort.trimmed().isEmpty())
        return {};
    // An empty item, as in "NAME_ARTIC,,CENA_ARTIC" or after a trailing comma, does not match the
    // pattern and is refused like an unknown name.
    for (const QString &part : sort.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = item.match(part);
        const GoodsColumn *c = m.hasMatch() ? FindGoodsColumn(m.captured(2)) : nullptr;
        QString expr;
        // SUMMA is spelled out as its product before the prefix is looked at; any other column
        // without a table prefix is refused.
        if (c && c->name == QLatin1String("SUMMA"))
            expr = QStringLiteral("a.KON_KOLCH*a.CENA_ARTIC");
        else if (c && !GoodsColumnPrefix(*c).isEmpty())
            expr = GoodsColumnPrefix(*c) + QLatin1Char('.') + c->name;
        if (expr.isEmpty())
            throw mrl::Error(QStringLiteral("Сложная сортировка «%1»: «%2» не является колонкой справочника товаров")
                                 .arg(sort, part.trimmed()));
        if (m.captured(3).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
            expr += QStringLiteral(" DESC");
        out << expr;
    }
    return out.join(QLatin1Char(','));
}

void CheckUserCondition(const QString &name, const QString &condition)
{
    // Throws, so the checks below need no return after it.
    auto refuse = [&name](const QString &why) {
        throw mrl::Error(QStringLiteral("Отбор пользователя «%1» не принят: %2").arg(name, why));
    };
    // This and the comment test search the raw text, so a ";" or "--" inside a quoted value is
    // refused as well.
    if (condition.contains(QLatin1Char(';')))
        refuse(QStringLiteral("условие не может содержать «;»"));
    if (condition.contains(QLatin1String("--")) || condition.contains(QLatin1String("/*")))
        refuse(QStringLiteral("условие не может содержать комментарии"));
    int depth = 0;
    QChar quote;
    // Brackets inside quotes are not counted, so NAME_ARTIC = '(' passes. A quote ends only at the
    // same character; a doubled one closes and reopens, which leaves the state right.
    for (const QChar c : condition) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth < 0)
            break;
    }
    // A closing bracket that comes too early stops the scan with depth -1 and is refused here. So
    // "A = 1) OR (B = 2" fails although its brackets are equal in number: it would close the
    // bracket BuildGoodsQuery puts round the condition.
    if (depth != 0 || !quote.isNull())
        refuse(QStringLiteral("скобки или кавычки условия не закрыты"));
}

QString GoodsSalesCondition()
{
    // EXISTS keeps one row per goods row however many movement lines match; a join would repeat
    // it.
    return QStringLiteral("EXISTS (SELECT 1 FROM SCL_MOVE sm WHERE sm.NAME_PREDM = a.COD_ARTIC AND sm.ORG_PREDM = :st_org)");
}

GoodsQuery BuildGoodsQuery(const mrl::db::Dialect &d, const GoodsQueryState &s)
{
    GoodsQuery q;
    const GoodsFilter &f = s.filter;

    // The user filter in force and the complex sort decide joins as well.
    QString userCondition;
    // CurSTDopFilt counts from 1, so 1 to 5 select userFilters[0] to [4]; other values mean no
    // user filter, as does a blank condition.
    if (f.CurSTDopFilt >= 1 && f.CurSTDopFilt <= 5) {
        const UserGoodsFilter &u = s.userFilters[std::size_t(f.CurSTDopFilt - 1)];
        if (!u.condition.trimmed().isEmpty()) {
            CheckUserCondition(u.name, u.condition);
            userCondition = u.condition;
            q.userFilterName = u.name;
        }
    }
    // The raw text serves only to find which columns the sort names. What reaches ORDER BY is the
    // checked text from goodsSortText, which throws here, before any of the query is built.
    const QString complexSort = s.sortIndex >= 8 && s.sortIndex <= 12
                                    ? s.complexSorts[std::size_t(s.sortIndex - 8)] : QString();
    const QString sortText = goodsSortText(d, s);

    QSet<QString> visible;
    // Names the list does not know are dropped, and the rest are stored in the list's own
    // spelling, which the lookups below compare with.
    for (const QString &name : s.visibleColumns)
        if (const GoodsColumn *c = FindGoodsColumn(name))
            visible << c->name;
    if (!s.showBarCode)
        visible.remove(QStringLiteral("BARCODE")), visible.remove(QStringLiteral("CODE"));
    // A column counts as needed when it is shown or when the complex sort or user condition names
    // it. A missing right for bar codes or ALL_ARTC overrides both.
    auto needed = [&](const GoodsColumn &c) {
        if (c.source == GoodsSource::Code && !s.showBarCode)
            return false;
        if (c.source == GoodsSource::AllArtc && !s.showAllArtc)
            return false;
        return visible.contains(c.name) || FieldIsNeeded(c.name, complexSort) || FieldIsNeeded(c.name, userCondition);
    };

    QSet<QString> fetch = {QStringLiteral("COD_ARTIC"), QStringLiteral("NAME_ARTIC"), QStringLiteral("ID_SCLAD"),
                           QStringLiteral("KON_KOLCH")};
    for (const QString &name : visible)
        fetch << name;
    AddGoodsCalcNeeds(visible, fetch);
    // ORDER BY will name c.BARCODE, so with the bar code right on this brings in the SCL_CODE join
    // even when the column is hidden.
    if (s.sortIndex == GoodsSortByBarCode)
        fetch << QStringLiteral("BARCODE");

    bool needSclad = false, needCode = false, needAll = false;
    for (const GoodsColumn &c : GoodsColumns()) {
        // Columns fetched only to calculate others count too, as their table has to be joined.
        // Calculated columns themselves need no table.
        const bool isNeeded = needed(c) || (fetch.contains(c.name) && c.source != GoodsSource::Calc);
        if (!isNeeded)
            continue;
        needSclad |= c.source == GoodsSource::Sclad;
        needCode |= c.source == GoodsSource::Code && s.showBarCode;
        needAll |= c.source == GoodsSource::AllArtc && s.showAllArtc;
    }
    const bool s250 = !f.OtborS250.isEmpty(), s255 = !f.OtborS255.isEmpty();
    // These filters test u.S250 and u.S255, so the join is made even without the ALL_ARTC right;
    // the select list below still leaves its columns out.
    needAll |= s250 || s255;

    // Select list.
    QStringList select = {QStringLiteral("t.SHOW_OSTATOK AS SHOW_OSTATOK")};
    // The select list and q.fetched grow in step, so a position in one is the same column in the
    // other. Add to both or to neither.
    q.fetched << QStringLiteral("SHOW_OSTATOK");
    for (const GoodsColumn &c : GoodsColumns()) {
        if (c.name == QLatin1String("NEW_KOL") && visible.contains(c.name)) {
            // NEW_KOL has no value in the database. The typed NULL holds its place in the row with
            // a numeric type.
            select << QStringLiteral("CAST(NULL AS %1) AS NEW_KOL").arg(d.columnType(QStringLiteral("float")));
            q.fetched << c.name;
            continue;
        }
        const QString prefix = GoodsColumnPrefix(c);
        if (prefix.isEmpty() || !fetch.contains(c.name))
            continue;
        if ((c.source == GoodsSource::Code && !s.showBarCode) || (c.source == GoodsSource::AllArtc && !s.showAllArtc))
            continue;
        select << prefix + QLatin1Char('.') + c.name;
        q.fetched << c.name;
    }

    // Joins.
    auto refersTo = [&userCondition](GoodsSource source) {
        for (const GoodsColumn &c : GoodsColumns())
            if (c.source == source && FieldIsNeeded(c.name, userCondition))
                return true;
        return false;
    };
    // The left join keeps goods whose kind is not in TIP_TOVR. Their SHOW_OSTATOK is NULL, which
    // the stock condition below has to accept.
    QString from = QStringLiteral("FROM SCL_ARTC a\r\nLEFT JOIN TIP_TOVR t ON t.SIGNIFIC = a.TIP_TOVR");
    if (needSclad)
        from += QStringLiteral("\r\nJOIN SCLAD_R r ON r.ID_SCLAD = a.ID_SCLAD");
    if (needCode) {
        // Goods without a bar code stay in the list unless the user condition itself names a bar
        // code column.
        from += refersTo(GoodsSource::Code) ? QStringLiteral("\r\nJOIN") : QStringLiteral("\r\nLEFT JOIN");
        // Takes only codes without a lot and with no expiry, where 1753-01-01 counts the same as
        // NULL. The tests belong in ON: in WHERE they would drop goods whose codes all belong to
        // lots.
        from += QStringLiteral(" SCL_CODE c ON c.ARTIC = a.COD_ARTIC AND COALESCE(c.PARTIA, '') = ''"
                               " AND (c.SROK IS NULL OR c.SROK = :c_nosrok) AND COALESCE(c.BAR_KIND, 0) = 0");
        q.params.insert(QStringLiteral("c_nosrok"), QDate(1753, 1, 1));
    }
    if (needAll) {
        from += s250 || s255 || refersTo(GoodsSource::AllArtc) ? QStringLiteral("\r\nJOIN")
                                                               : QStringLiteral("\r\nLEFT JOIN");
        from += QStringLiteral(" ALL_ARTC u ON u.COD_ARTIC = a.COD_ARTIC");
    }

    // Conditions.
    QStringList where;
    // Rendering also puts the condition's values into q.params, so text and values stay together.
    auto add = [&](const SqlCondition &c) { where << c.render(d, q.params); };
    if (!s.allWarehouses) {
        QVariantList ids;
        for (int id : s.warehouses)
            ids << id;
        add(SqlCondition::in(QStringLiteral("a.ID_SCLAD"), ids, QStringLiteral("sclad")));
    }

    const int sign = f.OtborZnak;
    // A sign outside 0 to 5 turns the stock test off, which also protects the array read below.
    // Only 0, the actual balance, and 1, the free balance, lead to a test.
    const int fact = sign < 0 || sign > 5 ? -1 : f.OtborFact;
    if (fact == 0 || fact == 1) {
        const QString column = fact == 0 ? QStringLiteral("KON_KOLCH") : QStringLiteral("REZ_KOLCH");
        const QString op = QString::fromLatin1(kGoodsSigns[sign]);
        QString value = f.OtborVal.trimmed();
        if (value.isEmpty())
            value = QStringLiteral("0");
        // Bound only when stockComparand returns :st_val, so no value is left without a place in
        // the SQL.
        if (f.OtborZapas != 1 && f.OtborZapas != 2)
            q.params.insert(QStringLiteral("st_val"), value.toDouble());
        // Any-warehouse mode works only with exactly one warehouse chosen. A row of that warehouse
        // then stays if the article passes the test in any warehouse, and the caption gets a "*".
        const bool anyScl = f.OtborAnyScl && !s.allWarehouses && s.warehouses.size() == 1;
        // Opens a bracket that both branches below close. With fact 0, sign 0 and an empty value
        // the result is "(a.KON_KOLCH > :st_val)" with 0 bound, and the caption reads
        // ",Факт.ост.>0".
        QString test = QStringLiteral("(a.%1 %2 %3").arg(column, op, stockComparand(f.OtborZapas, QStringLiteral("a")));
        if (anyScl)
            test += QStringLiteral(" OR EXISTS (SELECT 1 FROM SCL_ARTC b WHERE b.COD_ARTIC = a.COD_ARTIC AND b.%1 %2 %3))")
                        .arg(column, op, stockComparand(f.OtborZapas, QStringLiteral("b")));
        else
            test += QLatin1Char(')');
        // With OtborUsl, goods of kinds that keep no stock pass whatever their balance. Without it
        // they are left out, while a kind with NULL counts as keeping stock.
        if (f.OtborUsl) {
            test = QStringLiteral("(%1 OR EXISTS (SELECT 1 FROM TIP_TOVR k WHERE k.SIGNIFIC = a.TIP_TOVR"
                                  " AND k.SHOW_OSTATOK = :st_nostock))").arg(test);
            q.params.insert(QStringLiteral("st_nostock"), false);
        } else {
            test = QStringLiteral("(%1 AND (t.SHOW_OSTATOK IS NULL OR t.SHOW_OSTATOK = :st_stock))").arg(test);
            q.params.insert(QStringLiteral("st_stock"), true);
        }
        where << test;
        const QString valueCaption = f.OtborZapas == 1   ? QStringLiteral("Мин.зап.")
                                     : f.OtborZapas == 2 ? QStringLiteral("Макс.зап.")
                                                         : value;
        q.stockCaption = (fact == 0 ? QStringLiteral(",Факт.ост.") : QStringLiteral(",Своб.ост.")) + op +
                         valueCaption + (anyScl ? QStringLiteral("*") : QString());
    }

    static const char *const groupColumns[] = {"NGROUP_TVR", "NGROUP_TV2", "NGROUP_TV3",
                                               "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6"};
    // The path is read from the top and ends at the first empty level, so deeper names after a gap
    // are ignored. Names are cut to 30 characters for a single level and to 10 each for a longer
    // path: "Электроинструмент" and "Ручной" give ",группа Электроинс/Ручной".
    if (!s.groupFilter[0].isEmpty()) {
        const bool deeper = !s.groupFilter[1].isEmpty();
        q.filterCaption += QStringLiteral(",группа ") + s.groupFilter[0].left(deeper ? 10 : 30);
        for (int level = 0; level < 6 && !s.groupFilter[std::size_t(level)].isEmpty(); ++level) {
            const QString &name = s.groupFilter[std::size_t(level)];
            // Letter-case variants of a group are one group, as in the tree.
            add(SqlCondition::equals(d.upper(d.trim(QStringLiteral("a.") + QLatin1String(groupColumns[level]))),
                                     srv::GroupNameKey(name.left(30)), QStringLiteral("grp")));
            if (level > 0)
                q.filterCaption += QLatin1Char('/') + name.left(10);
        }
    }

    if (!f.OtborPstv.isEmpty()) {
        add(f.SovpPstv ? SqlCondition::equals(QStringLiteral("upper(a.DOP2_ARTIC)"), f.OtborPstv, QStringLiteral("pstv"))
                       : SqlCondition::contains(QStringLiteral("a.DOP2_ARTIC"), f.OtborPstv, QStringLiteral("pstv")));
        q.filterCaption += QStringLiteral(",пост. ") + f.OtborPstv;
    }

    struct TextFilter {
        const char *column;
        const char *expr;
        const QString &text;
        int mode;
        bool exclude;
        const char *param;
    };
    // The first three filters have only a full-match flag, so they never search by the beginning.
    // Article and name pass their mode through, where 2 does.
    const TextFilter texts[] = {
        {"S250", "u.S250", f.OtborS250, f.SovpS250 ? 1 : 0, f.ExclS250, "s250"},
        {"S255", "u.S255", f.OtborS255, f.SovpS255 ? 1 : 0, f.ExclS255, "s255"},
        {"TIP_TOVR", "a.TIP_TOVR", f.OtborTIP_T, f.SovpTIP_T ? 1 : 0, f.ExclTIP_T, "tip"},
        {"COD_ARTIC", "a.COD_ARTIC", f.OtborArt, f.SovpArt, f.ExclArt, "art"},
        {"NAME_ARTIC", "a.NAME_ARTIC", f.OtborName, f.SovpName, f.ExclName, "name"},
    };
    for (const TextFilter &t : texts) {
        if (t.text.isEmpty())
            continue;
        const QString expr = QString::fromLatin1(t.expr);
        const QString param = QString::fromLatin1(t.param);
        // Excluding keeps the rows where the field is missing.
        add(t.exclude ? SqlCondition::negate(goodsTextTest(SqlCondition::nullAsEmpty(expr), t.text, t.mode, param))
                      : goodsTextTest(expr, t.text, t.mode, param));
        q.filterCaption += goodsTextCaption(t.column, t.exclude, t.text);
    }

    // The wider condition replaces the standard one instead of adding to it; st_org is bound for
    // both.
    if (!s.salesOrg.isEmpty()) {
        where << (s.salesCondition.isEmpty() ? GoodsSalesCondition() : s.salesCondition);
        q.params.insert(QStringLiteral("st_org"), s.salesOrg);
    }

    if (f.SelByArtPart > 0) {
        where << QStringLiteral("EXISTS (SELECT 1 FROM SCL_ARTC_PARTS ap WHERE ap.COD_ARTIC_MAIN = a.COD_ARTIC)");
        q.filterCaption += QStringLiteral(",составные");
    }

    // The brackets keep an OR in the user's text from splitting the conditions around it when all
    // are joined by AND.
    if (!userCondition.isEmpty()) {
        where << QStringLiteral("(") + QualifyGoodsExpression(userCondition) + QStringLiteral(")");
        q.filterCaption += QLatin1Char(',') + q.userFilterName;
        // Tells the caller that the SQL holds user-written text and has to run read-only.
        q.userSql = true;
    }

    // The text starts with " AND ", so "1 = 1" gives it a left side: " AND x" becomes "(1 = 1 AND
    // x)".
    if (!s.markConditions.trimmed().isEmpty())
        where << QStringLiteral("(1 = 1") + s.markConditions + u')';
    if (!s.categoryConditions.isEmpty()) {
        where << QStringLiteral("(") + s.categoryConditions + u')';
        // Inserting a map overwrites equal keys, so the category's parameter names must differ
        // from those bound above.
        q.params.insert(s.categoryParams);
        q.filterCaption += s.categoryCaption;
    }
    q.from = from;
    q.where = where.join(QStringLiteral("\r\n  AND "));
    // An empty complex sort leaves only the warehouse order.
    q.orderBy = (sortText.isEmpty() ? QString() : sortText + QLatin1Char(',')) + QStringLiteral("a.ID_SCLAD");
    q.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral("\r\n") + from;
    if (!where.isEmpty())
        q.sql += QStringLiteral("\r\nWHERE ") + q.where;
    // Cut from q.sql while it still has no ORDER BY, so this has to stay ahead of the next line.
    // It has the same joins and conditions and therefore takes the same params.
    q.keysSql = QStringLiteral("SELECT a.COD_ARTIC, a.ID_SCLAD\r\n") + q.sql.mid(q.sql.indexOf(from));
    q.sql += QStringLiteral("\r\nORDER BY ") + q.orderBy;
    return q;
}

} // namespace tvrx
