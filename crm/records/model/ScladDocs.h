#pragma once
// The warehouse documents tied to a contract (CRM_DOGOVOR_SCLDOC rows of
// kind 1, by the contract's number and additional number, a missing
// additional number matching an empty one), their lines, and what of the
// contract has been shipped: the quantity of every line of its expense
// invoices at the contract's one currency price of that article.
//
//   mrl::data::SqlDataSet docs(db, ScladDocsSql(QStringLiteral("Р")));
//   docs.setParam("number", 101); docs.setParam("extra", "");
//   const TShippedSum s = CalcShippedSum(db, 101, "");

#include "crm/records/model/GoodsIntake.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

#include <QString>

namespace crm {

// The tabs of the documents, their captions and the document types they
// show (empty: all).
struct TScladDocTab {
    const char *caption;
    const char *type;
};
extern const TScladDocTab kScladDocTabs[5];

// The documents of the pair (:number, :extra) of the given type (all for
// an empty one) by date; the lines of one document (:unicum) by position.
QString ScladDocsSql(const QString &typeDoc);
QString ScladMoveSql();
// Captions of their columns, applied after each open; the marks "+" and
// the words of the flags.
void LabelScladDocs(mrl::data::DataSet &docs);
void LabelScladMoves(mrl::data::DataSet &lines);

struct TShippedSum {
    double sum = 0;
    // The refusal's text when an article has no or several prices in the
    // contract (the sum is 0 then).
    QString problem;
};
TShippedSum CalcShippedSum(mrl::db::Database db, const QVariant &number, const QString &extra);

// The current line of Lines with the type and warehouse of its document Docs.
TScladTvrExchange ScladLineExchange(const mrl::data::DataSet &docs, const mrl::data::DataSet &lines);

// The window's caption: picking goods (with a receiver) or only looking.
QString ScladDocsCaption(bool picking, const QString &orgName);

} // namespace crm
