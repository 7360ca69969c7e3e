#pragma once
// The shipment date OTGRDATE of one saved document, as the register's
// "Отгрузка" dialog reads and writes it. The server checks the rights and
// the closed period again when it writes.
//
//   auto doc = LoadShipDateDoc(db, id, archive);
//   if (doc && ShipDateChanged(*doc, false, typed)) WriteShipDate(db, *doc, typed);

#include "platform/db/Database.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tvrx {

struct TShipDateDoc {
    int id = 0;
    bool archive = false;
    QString kind; // TYPE_DOC
    int number = 0;
    QString dop;
    QDate date;
    QDateTime shipDate; // invalid: none stored
    bool paid = false;  // OPLATA_SCH or CHAST_OPLT
    bool accounted = false;
};

// The document of SCL_NAKL (SCL_ARCN when Archive); none when it is gone.
std::optional<TShipDateDoc> LoadShipDateDoc(mrl::db::Database db, int id, bool archive);
// "Счет № 15 А от 05.12.2026" and the like.
QString ShipDateCaption(const TShipDateDoc &doc);
// Whether OK has something to write: an empty date over a stored one, or a
// typed date and time other than the stored one.
bool ShipDateChanged(const TShipDateDoc &doc, bool empty, const QDateTime &typed);
// Stores Typed (invalid: clears the date); raises mrl::Error with the
// server's refusal, nothing written then.
void WriteShipDate(mrl::db::Database db, const TShipDateDoc &doc, const QDateTime &typed);

} // namespace tvrx
