#pragma once
// The evaluator's SQL('SELECT ...'): the first field of the first row of a
// query the user wrote, read through the read-only gate of templates (one
// SELECT, a read-only transaction, a time limit), so a text that writes is
// refused and the database stays as it was.

#include <QString>

namespace mrl::eval {

struct TEvalArgs;

// Chains SQL in front of the program-wide function resolver; the query runs
// on the connection the template database name stands for.
void InstallEvalSql(const QString &databaseName = QStringLiteral("MARELMAIN"));

// What SQL(Text) sets: numbers (also 64-bit integers and NUMERIC), dates,
// texts and truths; no row or NULL leave the result without a value.
void EvalFnSql(TEvalArgs &args, const QString &databaseName);

} // namespace mrl::eval
