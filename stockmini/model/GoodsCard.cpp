/*
 * Moves an article card between the database and the texts a form edits, and turns the numeric
 * answers of the storing procedures into a CardSave. A card read by ReadArticleCard goes back
 * through UpdateArticle, a new one through InsertArticle, and both build their common parameters
 * in cardParams, so a field added there reaches both procedures. Nothing is kept between calls:
 * each function works on the database handle and warehouse it is given. The subgroup and
 * number-text helpers touch no database and can be called on every edit.
 */
#include "stockmini/model/GoodsCard.h"

#include "server/ParamDates.h"
#include "server/custody/CustodyItems.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace stockmini {

namespace {

// Indexed like ArticleCard::subgroups: entry 0 is NGROUP_TV2, entry 4 is NGROUP_TV6. The names
// serve both as table columns and, with "@" in front, as procedure parameters, so order and
// spelling matter to both uses.
const char *const SubgroupColumns[SubgroupCount] = {"NGROUP_TV2", "NGROUP_TV3", "NGROUP_TV4", "NGROUP_TV5",
                                                    "NGROUP_TV6"};

// Another workstation may take each generated code first.
constexpr int CodeAttempts = 10;

// NULL and an empty text look the same on the card afterwards.
QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The weight is a text on the card and a number in the database. The C locale makes the decimal
// separator a point whatever the workstation's settings.
QVariant weightValue(const QString &text)
{
    // A blank weight is sent as a NULL of type double, not as 0, so "no weight" stays distinct
    // from "weighs nothing".
    if (text.trimmed().isEmpty())
        return QVariant(QMetaType(QMetaType::Double));
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    // Thrown while the parameters are being built, so the storing procedure has not been called
    // yet and nothing is stored.
    if (!ok)
        throw mrl::Error(QStringLiteral("Вес «%1» не число").arg(text));
    return v;
}

// The parameters common to insert and update. Each caller adds its own @skip_test, and the update
// also the key of the stored row. The code is trimmed here, which is why the callers report
// card.code.trimmed() as the code stored.
mrl::db::Params cardParams(const ArticleCard &card, int warehouse)
{
    mrl::db::Params p{{"@COD_ARTIC", card.code.trimmed()},
                      {"@NAME_ARTIC", card.name},
                      {"@EDIN_IZMER", card.unit},
                      {"@NGROUP_TVR", card.group},
                      {"@DOP3_ARTIC", card.description},
                      {"@DOP1_ARTIC", card.cargo},
                      {"@SCHET_ART", card.account},
                      {"@ID_SCLAD", warehouse},
                      {"@VES_EDINIC", weightValue(card.weight)},
                      {"@TIP_TOVR", card.kind},
                      {"@PRIZN_VALT", false},
                      {"@NDS_TORGN", false},
                      {"@FIX_NACEN", false},
                      {"@NACH_KOLCH", 0},
                      {"@UCHET_0_C", 0},
                      {"@UCHET_0_VL", 0},
                      {"@skip_post", 0},
                      {"@all_scl", 0},
                      {"@PRICE_LIST", true}};
    // subgroups[0] becomes @NGROUP_TV2 and so on up to @NGROUP_TV6.
    for (int i = 0; i < SubgroupCount; ++i)
        p.insert(QStringLiteral("@") + QLatin1String(SubgroupColumns[i]), card.subgroups[i]);
    return p;
}

// Texts for answers 2 and 4, shared by InsertArticle and UpdateArticle.
const QString CodeTaken = QStringLiteral("Такой код уже существует! Введите другой.");
const QString OtherSupplier =
    QStringLiteral("Товар с таким кодом есть на другом складе с другим поставщиком! Введите другой код.");

} // namespace

// The comparison is exact, so a caption that differs by a letter or a space opens the card as
// View.
CardMode CardModeOfCaption(const QString &caption)
{
    if (caption == QStringLiteral("Ввод новой позиции"))
        return CardMode::New;
    if (caption == QStringLiteral("Ввод новой позиции из текущей"))
        return CardMode::CopyOfCurrent;
    return CardMode::View;
}

// A kind that is neither of the two named, an empty one included, falls to the goods group.
QString GroupOfKind(const QString &kind)
{
    if (kind == QStringLiteral("УСЛУГА"))
        return QStringLiteral("Услуги");
    if (kind == QStringLiteral("ХРАНЕНИЕ"))
        return QStringLiteral("Хранение");
    return QStringLiteral("Товары");
}

bool IsFixedServiceCode(const QString &code)
{
    // The storage unit as typed, the services whatever their case.
    const QString unit = QStringLiteral("ЕДИНХРАНЕНИЯ");
    // "ЕДИНХРАНЕНИЯ" is fixed, but "единхранения" is not: its upper-case form equals the unit,
    // which shuts out the second half of the test. The other service codes match in any case.
    // DeleteRefusal in GoodsDirectory.cpp follows the same rule, so the two have to change
    // together.
    return code == unit || (code.toUpper() != unit && srv::IsCustodyServiceItem(code.toUpper()));
}

QString SecondValueTitle(const QString &code)
{
    return code == QStringLiteral("ЕДИНХРАНЕНИЯ") ? QStringLiteral("Мин.кол.тар.") : QStringLiteral("Цена доп.");
}

// Values are taken by position, so the SELECT list and the indexes below must change together. The
// five subgroups come last, from index 9.
std::optional<ArticleCard> ReadArticleCard(mrl::db::Database db, int warehouse, const QString &code)
{
    mrl::db::Query q(db, QStringLiteral("SELECT A.COD_ARTIC, A.NAME_ARTIC, A.NGROUP_TVR, A.TIP_TOVR, A.EDIN_IZMER,"
                                        " A.VES_EDINIC, A.SCHET_ART, A.DOP1_ARTIC, A.DOP3_ARTIC, A.NGROUP_TV2,"
                                        " A.NGROUP_TV3, A.NGROUP_TV4, A.NGROUP_TV5, A.NGROUP_TV6"
                                        " FROM SCL_ARTC A LEFT JOIN ALL_ARTC L ON L.COD_ARTIC = A.COD_ARTIC"
                                        " WHERE A.COD_ARTIC = :a AND A.ID_SCLAD = :s"));
    q.bindAll({{"a", code}, {"s", warehouse}});
    q.exec();
    if (!q.next())
        return std::nullopt;
    ArticleCard c;
    c.code = textOf(q.value(0));
    c.name = textOf(q.value(1));
    c.group = textOf(q.value(2));
    c.kind = textOf(q.value(3));
    c.unit = textOf(q.value(4));
    // Written in the C locale because weightValue reads it back in that locale. Fifteen
    // significant digits bring a decimal such as 0.1 back as "0.1", without binary noise in the
    // tail.
    c.weight = q.value(5).isNull() ? QString() : QLocale::c().toString(q.value(5).toDouble(), 'g', 15);
    c.account = textOf(q.value(6));
    c.cargo = textOf(q.value(7));
    c.description = textOf(q.value(8));
    for (int i = 0; i < SubgroupCount; ++i)
        c.subgroups[i] = textOf(q.value(9 + i));
    return c;
}

// Codes are texts, so the largest is sought here by value and not by the database's text order, in
// which "9" comes after "10". Nothing is reserved: the number is only a proposal until
// INSERT_TOVAR accepts it.
QString NextArticleCode(mrl::db::Database db, int warehouse)
{
    mrl::db::Query q(db, QStringLiteral("SELECT COD_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s"));
    q.bindAll({{"s", warehouse}});
    q.exec();
    double largest = 0;
    bool any = false;
    while (q.next()) {
        bool ok = false;
        const double v = QLocale::c().toDouble(q.value(0).toString().trimmed(), &ok);
        // Codes such as "A12" are passed over, and so are texts that parse as infinity or
        // not-a-number. The any flag lets the first number count even when it is below the initial
        // 0.
        if (ok && std::isfinite(v) && (!any || v > largest)) {
            largest = v;
            any = true;
        }
    }
    // Rounded down before adding one: with "7", "A12" and "12.5" the largest is 12.5 and the
    // answer is "13". Format 'f' with no decimals keeps a long code out of exponent notation.
    return any ? QString::number(std::floor(largest) + 1, 'f', 0) : QStringLiteral("1");
}

QStringList UnitChoices(mrl::db::Database db)
{
    QStringList out;
    mrl::db::Query q(db, QStringLiteral("SELECT SIGNIFIC FROM EDIN_IZM ORDER BY SIGNIFIC"));
    q.exec();
    while (q.next())
        out << textOf(q.value(0));
    return out;
}

// Level 0 is the cargo column and level n the entry n - 1 of SubgroupColumns, so level 3 reads
// NGROUP_TV4.
QStringList ColumnChoices(mrl::db::Database db, int warehouse, int level)
{
    // A column name cannot be a bound value and is put into the SQL text, so it comes only from
    // the fixed names. The check also keeps the index inside the array.
    if (level < 0 || level > SubgroupCount)
        throw mrl::InternalError(QStringLiteral("no such choice column"));
    const QLatin1String column(level == 0 ? "DOP1_ARTIC" : SubgroupColumns[level - 1]);
    mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT %1 FROM SCL_ARTC WHERE ID_SCLAD = :s AND %1 IS NOT NULL"
                                        " AND %1 <> '' ORDER BY %1")
                             .arg(column));
    q.bindAll({{"s", warehouse}});
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool NumberTextAccepted(const QString &text)
{
    if (text.isEmpty())
        return true;
    bool ok = false;
    // "12." while the fraction is still to come.
    const QString whole = text.endsWith(u'.') && text.count(u'.') == 1 ? text + u'0' : text;
    // "12." is tested as "12.0" and passes. A lone "." would become ".0" and parse as 0, so a
    // digit is required in the text itself. Exponents and a leading plus are refused although they
    // parse.
    const double v = QLocale::c().toDouble(whole, &ok);
    return ok && std::isfinite(v) && v >= 0 && text.contains(QRegularExpression(QStringLiteral("[0-9]"))) && !text.contains(u'e', Qt::CaseInsensitive) && !text.startsWith(u'+');
}

std::array<bool, SubgroupCount> SubgroupsEnabled(const std::array<QString, SubgroupCount> &subgroups)
{
    std::array<bool, SubgroupCount> on{};
    on[0] = true;
    // With "A", "", "C" the first two are enabled and the rest are not: the second may be filled
    // because the first holds text, while the empty second shuts everything after it.
    for (int i = 1; i < SubgroupCount; ++i)
        on[i] = on[i - 1] && !subgroups[i - 1].isEmpty();
    return on;
}

// For "A", "", "C" this clears "C". One pass is enough, since one closed level closes all the
// later ones, and the first subgroup is never cleared.
void KeepSubgroupChain(std::array<QString, SubgroupCount> &subgroups)
{
    const std::array<bool, SubgroupCount> on = SubgroupsEnabled(subgroups);
    for (int i = 0; i < SubgroupCount; ++i)
        if (!on[i])
            subgroups[i].clear();
}

// The card is taken by value because a generated code is written into it. A typed code is never
// replaced: if it is taken, the user gets the message. A generated one is tried again up to
// CodeAttempts times.
CardSave InsertArticle(mrl::db::Database db, int warehouse, ArticleCard card,
                       const std::function<bool()> &confirmSameName)
{
    const bool generated = card.code.trimmed().isEmpty();
    QString previous;
    bool skipTest = false;
    for (int attempt = 0; attempt < CodeAttempts; ++attempt) {
        // NextArticleCode sees this warehouse only, so a code refused because of another warehouse
        // would be proposed again without end. If 42 was refused and the reading gives 42 once
        // more, 43 is tried.
        if (generated) {
            QString next = NextArticleCode(db, warehouse);
            // The same code again (taken elsewhere): the one after it.
            if (!previous.isEmpty() && next.toDouble() <= previous.toDouble())
                next = QString::number(previous.toDouble() + 1, 'f', 0);
            card.code = previous = next;
        }
        mrl::db::Params p = cardParams(card, warehouse);
        p.insert(QStringLiteral("@skip_test"), skipTest);
        const int answer = mrl::db::callProcedure(db, QStringLiteral("INSERT_TOVAR"), p).returnValue;
        switch (answer) {
        case 1:
            // Declining returns an empty CardSave: not stored, no error and no message, so the
            // caller has nothing to show. The skipTest part stops a second round of the question
            // if the procedure gives this answer again.
            if (skipTest || !confirmSameName())
                return {};
            skipTest = true;
            // The repeat after a confirmed name does not use up one of the attempts.
            --attempt;
            continue;
        case 2:
        case 4:
            // Inside the switch, continue goes on with the for loop and so to the next code.
            if (generated)
                continue;
            return {false, true, answer == 2 ? CodeTaken : OtherSupplier, {}};
        default:
            return {true, false, {}, card.code.trimmed()};
        }
    }
    // Reached only with generated codes, after the last attempt was refused.
    return {false, true, QStringLiteral("Не удалось подобрать свободный код. Введите код сами."), {}};
}

// The row is found by oldCode, while card.code carries the code it is to have, so the code itself
// may change. The warehouse is sent both as the old and as the new one, so the article stays where
// it is.
CardSave UpdateArticle(mrl::db::Database db, int warehouse, const QString &oldCode, const ArticleCard &card)
{
    mrl::db::Params p = cardParams(card, warehouse);
    p.insert(QStringLiteral("@old_artic"), oldCode);
    p.insert(QStringLiteral("@old_sclad"), warehouse);
    p.insert(QStringLiteral("@skip_test"), true);
    const int answer = mrl::db::callProcedure(db, QStringLiteral("I_UPDATE_TOVAR"), p).returnValue;
    switch (answer) {
    case 1:
        return {false, true, QStringLiteral("Позиция с таким названием уже существует!"), {}};
    case 2:
        return {false, true, CodeTaken, {}};
    case 4:
        return {false, true, OtherSupplier, {}};
    default:
        // A negative answer means the row to change was not found.
        if (answer < 0)
            return {false, true, QStringLiteral("Позиция не найдена: ее удалили на другом рабочем месте."), {}};
        return {true, false, {}, card.code.trimmed()};
    }
}

// The prices and the coefficient stay QVariant so that NULL can be told from 0, while the texts
// lose that difference in textOf. ID in the ordering gives tariffs of the same date a stable
// order.
QList<TariffRow> ReadTariffs(mrl::db::Database db, int warehouse, const QString &code)
{
    mrl::db::Query q(db, QStringLiteral("SELECT ID, DATE_PRICE, RUB_PRICE, VALT_PRICE, RUB_PRICE2, COEF_PRICE, N_USER,"
                                        " NAME_PRICE, CONTRACT FROM SCL_PRIC WHERE ID_SCLAD = :s AND COD_ARTIC = :a"
                                        " ORDER BY DATE_PRICE, ID"));
    q.bindAll({{"s", warehouse}, {"a", code}});
    q.exec();
    QList<TariffRow> rows;
    while (q.next()) {
        TariffRow r;
        r.id = q.value(0).toInt();
        r.date = srv::DateOfValue(q.value(1));
        r.price = q.value(2);
        r.second = q.value(3);
        r.price2 = q.value(4);
        r.coefficient = q.value(5);
        r.organisation = textOf(q.value(6));
        r.order = textOf(q.value(7));
        r.unit = textOf(q.value(8));
        rows << r;
    }
    return rows;
}

// The id is TariffRow::id from ReadTariffs. A list read earlier still holds the row until it is
// read again.
void DeleteTariff(mrl::db::Database db, int id)
{
    mrl::db::callProcedure(db, QStringLiteral("PMX_DELETE_STORAGE_TARIFF"), {{"@id", id}});
}

} // namespace stockmini
