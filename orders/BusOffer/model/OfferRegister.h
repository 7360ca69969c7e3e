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

namespace mrl::db {
class Query;
}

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

// A register's statement over Table (alias d), its columns named Prefix +
// "id", "date" ...: those of TRegisterDocument with the name of the
// partner PartnerColumn points to, then Columns; Joins after the shared
// ones (the partner, the manager, the urgency).
QString RegisterSelect(const char *table, const char *prefix, const char *partnerColumn, const char *columns, const char *joins);
// The shared columns of the current row of such a statement.
void ReadRegisterDocument(const mrl::db::Query &q, TRegisterDocument &row, QString &partner);

struct TOfferRow : TRegisterDocument {
    QString customer;
    TOfferProgress progress;
};

struct TOfferRegisterFilter {
    std::optional<TOfferState> state;
    std::optional<bool> marked;
};

// By request number.
QList<TOfferRow> ReadOfferRegister(mrl::db::Database db, const TOfferRegisterFilter &filter = {});

} // namespace orders
