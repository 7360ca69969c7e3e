#pragma once
// The customer requests register's list: every request with its customer,
// manager, urgency and progress quantities (requested, ordered, confirmed,
// shipped, completed) and its state. The state filter and the state shown
// follow one rule, so every request has exactly one state and is listed by
// that state's filter alone.
//
//   for (const TOfferRow &r : ReadOfferRegister(db, {TOfferState::InWork}))
//       ... r.id, TOfferRow::StateText(r.state) ...

#include "platform/base/Fixed4.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

#include <QUuid>

#include <array>

namespace mrl::db {
class Dialect;
class Query;
} // namespace mrl::db

namespace tvrx {
class TSecurityRights;
class TVarList;
} // namespace tvrx

namespace orders {

enum class TOfferState {
    Done = 0,        // "Выполнено": everything requested is completed
    InWork = 1,      // "В работе": part of it is not ordered, confirmed or shipped yet
    DoneByOrders = 2 // "Выполнено по реестру": all of it is, not all completed
};

// The progress quantities of a request, in ten-thousandths.
struct TOfferProgress {
    qint64 requested = 0, ordered = 0, accepted = 0, shipped = 0, completed = 0;
};

TOfferState OfferStateOf(const TOfferProgress &k);
// The same rule over the register statement's columns k1 ... k5.
QString OfferStateCondition(TOfferState state);

// What the requests and the supplier orders registers show alike of a
// document.
struct TRegisterDocument {
    qint64 id = 0;
    QDate date;
    QString currency, description, manager, urgency, snomer;
    std::optional<qint64> urgencyId;
    qint64 dopnomer = 0;
    mrl::Fixed4 sum, sumValut;
    bool accepted = false, marked = false;
    TOfferState state = TOfferState::InWork;
};

// What a register lists: its own state and marker filters, the program's
// filters of Otbors (date, partner, urgency) and, with Rights, only the
// rows the manager filter lets the user see.
struct TRegisterFilter {
    std::optional<TOfferState> state;
    std::optional<bool> marked;
    const tvrx::TVarList *otbors = nullptr;
    const tvrx::TSecurityRights *rights = nullptr;
};
// The state and marker of a register's list (by the ids of its own state
// and marker filters), with the list and the rights for the rest.
TRegisterFilter RegisterFilterOf(const tvrx::TVarList &list, const QUuid &stateId, const QUuid &markedId,
                                 const tvrx::TSecurityRights *rights);

// A register's statement, parameters bound by name.
struct TRegisterStatement {
    QString sql;
    mrl::db::Params params;
};
// The statement over Table, its columns named Prefix + "id", "date" ...:
// those of TRegisterDocument with the name of the partner PartnerColumn
// points to, then Columns (the head table by its name); the joins Joins
// (text, alias, on) after the shared ones; the outer rows selected by
// StateCondition and the marker, ordered by the id.
// A join of Amount summed per Key of Table, as Alias.q, on Alias.id = HeadKey.
std::array<QString, 3> RegisterSumJoin(const char *alias, const char *table, const char *key, const char *amount,
                                       const char *headKey);
TRegisterStatement RegisterStatement(const mrl::db::Dialect &dialect, const char *table, const char *prefix,
                                     const char *partnerColumn, const QString &columns,
                                     const QList<std::array<QString, 3>> &joins, const TRegisterFilter &filter,
                                     const QString &stateCondition);
// The shared columns of the current row of such a statement.
void ReadRegisterDocument(const mrl::db::Query &q, TRegisterDocument &row, QString &partner);

struct TOfferRow : TRegisterDocument {
    QString customer;
    TOfferProgress progress;
};

// By request number.
QList<TOfferRow> ReadOfferRegister(mrl::db::Database db, const TRegisterFilter &filter = {});

// "Состояние заявки": where each portion of the request's quantities
// stands, by article, as shown: Артикул, Наименование, Кол-во, Заказ,
// Кр.имя, Поставщик, План дата отгрузки, № счета, Дата счета, План дата
// прибытия, Посылка, Этап, Дата этапа, Инвойс, № накл., Дата накл.
QList<QStringList> ReadOfferState(mrl::db::Database db, qint64 request);

} // namespace orders
