/*
 * Fills two tables of display settings from fixed arrays, one INSERT per entry, then writes an
 * attention note on up to two articles so that the bold rule has rows to match. One Query object
 * runs the statements in turn, so the article codes are copied into a list before the updates
 * reuse it. No step looks for rows already stored, so each call sends the full set of inserts
 * again.
 */
#include "server/config/DemoUserViews.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QStringList>
#include <QVariant>

namespace srv {

namespace {

struct DemoRule {
    const char *grid, *descr, *field, *condition;
    qint64 font, background; // Windows colour values (0x00BBGGRR); -1 none
    int style;               // 1 bold, 2 italic, 4 underline, 8 strike-out
};

// Windows colours as the rules store them.
constexpr qint64 dvRed = 0x0000FF, dvGrey = 0x808080, dvGreen = 0x008000, dvBlue = 0xFF0000;
// The lowest byte is red, so the digits read in the opposite order to a web colour: 0xC0C0FF is
// full red with 0xC0 of green and blue, a pink, and 0x000080 is a dark red, not a navy.
constexpr qint64 dvPink = 0xC0C0FF, dvYellow = 0xC0FFFF, dvMaroon = 0x000080;

// Conditions are stored as text and not evaluated here. A product of two comparisons stands for
// "and": with KON_KOLCH 5 and REZ_KOLCH 0 both factors hold and the product is 1, while REZ_KOLCH
// 2 makes it 0.
const DemoRule demoRules[] = {
    {"Справочника товаров", "Свободный остаток ниже минимума", "", "REZ_KOLCH < MIN_TVRZAP", dvRed, -1, 0},
    {"Справочника товаров", "Отметка внимания", "", "POS('Внимание', DOP1_ARTIC) > 0", -1, -1, 1},
    {"Справочника товаров", "Отрицательный остаток", "", "KON_KOLCH < 0", -1, dvPink, 0},
    {"Справочника товаров", "Нет в наличии", "", "KON_KOLCH = 0", dvGrey, -1, 2},
    {"Справочника товаров", "Весь остаток в резерве", "", "(KON_KOLCH > 0) * (REZ_KOLCH <= 0)", dvMaroon, -1, 0},
    {"Справочника товаров", "Остаток сверх максимума", "", "(MAX_TVRZAP > 0) * (KON_KOLCH > MAX_TVRZAP)", -1,
     dvYellow, 0},
    {"Справочника товаров", "Дорогой товар", "CENA_ARTIC", "CENA_ARTIC >= 10000", dvGreen, -1, 1},
    {"Справочника товаров", "Цена в валюте", "CENA_VALT", "PRIZN_VALT", dvBlue, -1, 0},
    {"Накладных и счетов", "Крупный документ", "SUM_POR", "SUM_POR >= 100000", -1, -1, 1},
    {"Платежных документов", "Крупный платеж", "", "SUM_POR >= 100000", dvGreen, -1, 0},
};

// A formula that starts with "=" is an expression over the row's own fields; the others are SQL
// selects whose @ names match columns of the row.
struct DemoField {
    const char *code, *label, *type, *formula;
    int displaySize;
};

// The tax share is taken out of a sum that already includes it: SUM_POR 120 gives 120 * 20 / 120 =
// 20.
const DemoField demoFields[] = {
    {"СТ", "Партий", "ftInteger",
     "select count(*) from SCL_SROK where ARTICUL = @COD_ARTIC and ID_SCLAD = @ID_SCLAD", 7},
    {"СТ", "Своб.остаток, руб.", "ftFloat", "=REZ_KOLCH * CENA_ARTIC", 14},
    {"Н", "Строк", "ftInteger", "select count(*) from SCL_MOVE where UNICUM_NUM = @UNICUM_NUM", 6},
    {"Н", "В т.ч. НДС 20%", "ftFloat", "=SUM_POR * 20 / 120", 12},
};

// Turns the -1 of "no colour" into a null value. Zero is kept, because it is black and a valid
// colour.
QVariant dvColour(qint64 c) { return c < 0 ? QVariant() : QVariant(c); }

} // namespace

void FillDemoUserViews(mrl::db::Database &db)
{
    mrl::db::Query q(db);
    // NN follows from the field: a rule that names one gets 1, a rule with an empty field gets 0.
    // T_USER stays empty, as the rules are for every user.
    for (const DemoRule &r : demoRules)
        q.exec(QStringLiteral("INSERT INTO SCL_DRAW (T_NAME, T_USER, NN, DESCR, D_FIELD, C_COND, F_NAME, F_COL, "
                              "F_STYLE, BACKG_COL, ACT) VALUES (:grid, '', :nn, :descr, :field, :cond, '', :font, "
                              ":style, :back, 1)"),
               {{QStringLiteral("grid"), QString::fromUtf8(r.grid)},
                {QStringLiteral("nn"), *r.field ? 1 : 0},
                {QStringLiteral("descr"), QString::fromUtf8(r.descr)},
                {QStringLiteral("field"), QString::fromUtf8(r.field)},
                {QStringLiteral("cond"), QString::fromUtf8(r.condition)},
                {QStringLiteral("font"), dvColour(r.font)},
                {QStringLiteral("style"), r.style},
                {QStringLiteral("back"), dvColour(r.background)}});
    for (const DemoField &f : demoFields)
        q.exec(QStringLiteral("INSERT INTO scl_ConfigCalc (cc_ReestrType, cc_DisplayLabel, cc_TypeField, "
                              "cc_SizeField, cc_DisplaySize, cc_Formula, cc_user) VALUES (:code, :label, :type, 0, "
                              ":size, :formula, '')"),
               {{QStringLiteral("code"), QString::fromUtf8(f.code)},
                {QStringLiteral("label"), QString::fromUtf8(f.label)},
                {QStringLiteral("type"), QString::fromUtf8(f.type)},
                {QStringLiteral("size"), f.displaySize},
                {QStringLiteral("formula"), QString::fromUtf8(f.formula)}});
    // Two articles carry the attention mark the rules show in bold.
    q.exec(QStringLiteral("SELECT DISTINCT COD_ARTIC FROM SCL_ARTC ORDER BY COD_ARTIC"));
    QStringList codes;
    // The row is fetched before the size is tested, so a third article may be read but is not
    // added. With fewer than two articles the list is just shorter, and with none no update runs.
    while (q.next() && codes.size() < 2)
        codes << q.value(0).toString();
    // The loop can stop with rows still unread, so the select is closed before the same query
    // object runs the updates.
    q.finish();
    for (const QString &code : codes)
        q.exec(QStringLiteral("UPDATE SCL_ARTC SET DOP1_ARTIC = :note WHERE COD_ARTIC = :code"),
               {{QStringLiteral("note"), QStringLiteral("Внимание: проверить срок годности")},
                {QStringLiteral("code"), code}});
}

} // namespace srv
