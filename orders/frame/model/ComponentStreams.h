#pragma once
// Components kept as streams (SCL_CONFIG rows, a query's field list): the
// text form through the schema engine's component-text reader and writer,
// and the binary form ("TPF0") the original program writes with its
// component streams, read through the form-stream codec into the same
// tree. Whichever form a row holds, its reader gets one schema::CtObject.
//
//   const schema::CtObject map = orders::ReadComponentFromStream(row, "SCM_FLD_NAMES");
//   const QByteArray text = orders::WriteFieldMapToStream(map);
//
// A stream that cannot be read raises mrl::Error naming it (Name) and why.

#include "Schema/ComponentText.h"

#include <QByteArray>
#include <QString>

namespace orders {

// The binary form, "TPF0" first.
schema::CtObject ReadComponentFromBinary(const QByteArray &stream, const QString &name);
// Either form: the binary one is told by its signature, anything else is
// read as the text form (Windows-1251).
schema::CtObject ReadComponentFromStream(const QByteArray &stream, const QString &name);
// The text form as the program holds it in a string.
schema::CtObject CreateComponentFromText(const QString &text, const QString &name);
// The text form, Windows-1251 with CR LF.
QByteArray WriteFieldMapToStream(const schema::CtObject &component);

} // namespace orders
