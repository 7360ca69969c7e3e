#pragma once
// The published files of the address classifier (KLADR.DBF, STREET.DBF)
// and of the country classifier (OKSM.DBF): dBASE tables with their texts
// in cp866. A file fills the table its fields name: CODE of 13 characters
// the places, CODE of 17 the streets, DIGIT3 the countries.
//
// A file is read whole before anything is written, and the table is then
// replaced in one transaction: a damaged file, one in another code page or
// a failing database leaves the table as it was (mrl::Error with the
// message for the user).

#include "server/partners/Classifier.h"

#include "platform/db/Database.h"

#include <QString>

namespace tvrx {

// Reads Path; returns the rows written.
int LoadClassifierFile(mrl::db::Database db, const QString &path);

// The rows of a classifier file and the kind its fields name.
struct TClassifierFileRows {
    srv::ClassifierKind kind = srv::ClassifierKind::Places;
    QList<srv::ClassifierRow> rows;
};
TClassifierFileRows ReadClassifierFile(const QString &path);

// The extract of the company tables written as the published file of
// Kind (the tests and a demo of the loading).
void WriteClassifierExtractFile(srv::ClassifierKind kind, const QString &path);

} // namespace tvrx
