#pragma once
// The card of one article of the current warehouse: reading it, its mode by
// the opener's caption, the fixed service codes, the subgroup chain, the
// weight as typed, saving it through INSERT_TOVAR / I_UPDATE_TOVAR with what
// each answer says, and its storage tariffs.
//
//   CardSave s = InsertArticle(db, warehouse, card, [] { return AskYesNo(...); });

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

namespace stockmini {

constexpr int SubgroupCount = 5;

struct ArticleCard {
    QString code, name, group, kind; // kind: TIP_TOVR "ТОВАР", "УСЛУГА", "ХРАНЕНИЕ"
    QString unit, weight, account, cargo, description;
    std::array<QString, SubgroupCount> subgroups; // NGROUP_TV2 ... NGROUP_TV6
};

enum class CardMode { New, CopyOfCurrent, View };
// "Ввод новой позиции", "Ввод новой позиции из текущей", anything else.
CardMode CardModeOfCaption(const QString &caption);

// The group an article of Kind belongs to: "Товары", "Услуги", "Хранение".
QString GroupOfKind(const QString &kind);
// The built-in service items, whose code the card keeps.
bool IsFixedServiceCode(const QString &code);
// The title of the tariffs' VALT_PRICE column.
QString SecondValueTitle(const QString &code);

// The article's row (with ALL_ARTC's), or nothing when it is not there.
std::optional<ArticleCard> ReadArticleCard(mrl::db::Database db, int warehouse, const QString &code);
// One more than the largest code of the warehouse that reads as a number; "1" without one.
QString NextArticleCode(mrl::db::Database db, int warehouse);

// The unit combo's items: SIGNIFIC of every unit of measure.
QStringList UnitChoices(mrl::db::Database db);
// A subgroup combo's (Level 1..5) or, for 0, the cargo kind's items: the
// distinct values of the column in the warehouse.
QStringList ColumnChoices(mrl::db::Database db, int warehouse, int level);

// Whether a number field (the weight, a tariff) may become Text as typed:
// empty or a number not below 0.
bool NumberTextAccepted(const QString &text);
// Which subgroups may be edited: each after the first only while the one
// before holds text. KeepSubgroupChain clears those after an empty one.
std::array<bool, SubgroupCount> SubgroupsEnabled(const std::array<QString, SubgroupCount> &subgroups);
void KeepSubgroupChain(std::array<QString, SubgroupCount> &subgroups);

struct CardSave {
    bool stored = false;
    bool error = false; // the message is an error
    QString message;    // empty: nothing to say
    QString code;       // the code stored (a generated one included)
};

// A new article: an empty code is generated (and generated again while
// another workstation takes it); the duplicate-name answer asks
// ConfirmSameName and repeats with skip_test when it says yes.
CardSave InsertArticle(mrl::db::Database db, int warehouse, ArticleCard card,
                       const std::function<bool()> &confirmSameName);
// The stored article OldCode changed to Card.
CardSave UpdateArticle(mrl::db::Database db, int warehouse, const QString &oldCode, const ArticleCard &card);

struct TariffRow {
    int id = 0;
    QDate date;
    QVariant price, second, price2, coefficient; // RUB_PRICE, VALT_PRICE, RUB_PRICE2, COEF_PRICE
    QString organisation, order, unit;           // N_USER, NAME_PRICE, CONTRACT
};
// The article's tariffs in the warehouse, by date.
QList<TariffRow> ReadTariffs(mrl::db::Database db, int warehouse, const QString &code);
void DeleteTariff(mrl::db::Database db, int id);

} // namespace stockmini
