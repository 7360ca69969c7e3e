#pragma once
// Payment templates in Gus_templ as payment entry keeps them: a name, the
// page it belongs to and, in columns named like the window's header
// controls, the values it fixes. Which columns exist is the database's.

#include "platform/db/Database.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tvrx {

// Control name -> its value as text (a radio group: its item index).
using TTemplateValues = QMap<QString, QString>;

struct TPaymentTemplate {
    int id = 0;
    int page = 0;
    QString name;
    TTemplateValues values; // the filled columns that name a control only
};

// The template columns of Gus_templ (after gs_id, gs_type, gs_descr), in table order.
QStringList PaymentTemplateFields(const mrl::db::Database &db);

// Inserts or updates the template Name of Page with the non-blank values of
// Controls whose names are template columns; columns blank now keep what
// they hold. A blank name saves nothing and says so.
bool SaveTemplate(mrl::db::Database db, const QString &name, int page, const TTemplateValues &controls);

// Deletes the template Name; the rows deleted.
int DeleteTemplate(mrl::db::Database db, const QString &name);

QStringList PaymentTemplateNames(const mrl::db::Database &db);
// Template by name or id; false when there is none.
bool ReadPaymentTemplate(const mrl::db::Database &db, const QString &name, TPaymentTemplate &out);
bool ReadPaymentTemplate(const mrl::db::Database &db, int id, TPaymentTemplate &out);

// The templates of Page that a payment showing Controls matches: every
// value they fix equal (texts without case). One that fixes nothing matches
// nothing.
QList<TPaymentTemplate> MatchingTemplates(const mrl::db::Database &db, int page, const TTemplateValues &controls);

// "Прих.ордер" -> "Прих.ордер\(Аренда)"; a name shown already is replaced.
QString FormatTemplateCaption(const QString &caption, const QString &name);

} // namespace tvrx
