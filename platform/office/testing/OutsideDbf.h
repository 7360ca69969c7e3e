#pragma once
// Tests read the DBF tables we write with dbfread and write tables for us to
// read with python3-dbf, two readers and writers that share no code with
// ours. Header-only, for the test executables of the folders that exchange
// DBF files.

#include "platform/office/testing/OutsideReader.h"

#include <QFile>

namespace mrl::officetest {

// A file's bytes, for tests that spoil a table and write it back.
inline QByteArray fileBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void saveFileBytes(const QString &file, const QByteArray &b)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(b) != b.size())
        ADD_FAILURE() << "cannot write " << file.toStdString();
}

// {"version": n, "codepage": language driver byte, "count": header count,
//  "fields": [[name, type, length, decimals], ...],
//  "rows": [{field: value, ...}, ...], "deleted": [{...}, ...]};
// dates as "yyyy-mm-dd", the text read in the table's own code page.
inline const QString ReadDbfScript = QStringLiteral(R"(
import json, sys, dbfread
t = dbfread.DBF(sys.argv[1], load=True, char_decode_errors="strict")
h = t.header
out = {"version": h.dbversion, "codepage": h.language_driver, "count": h.numrecords,
       "fields": [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],
       "rows": [dict(r) for r in t.records], "deleted": [dict(r) for r in t.deleted]}
print(json.dumps(out, ensure_ascii=False, default=str))
)");

// Writes argv[1] with python3-dbf from the JSON in argv[2]:
// {"spec": "NAME C(30); SUMMA N(12,2); ...", "codepage": "cp1251",
//  "rows": [[v, ...], ...], "delete": [row index, ...]}; dates as "yyyy-mm-dd".
inline const QString WriteDbfScript = QStringLiteral(R"(
import datetime, json, sys, dbf
spec = json.loads(sys.argv[2])
t = dbf.Table(sys.argv[1], spec["spec"], codepage=spec["codepage"], dbf_type="db3")
t.open(mode=dbf.READ_WRITE)
types = [t.field_info(n)[0] for n in t.field_names]
for row in spec["rows"]:
    vals = []
    for v, ft in zip(row, types):
        if ft == dbf.FieldType.DATE and isinstance(v, str):
            v = datetime.date.fromisoformat(v)
        vals.append(v)
    t.append(tuple(vals))
for i in spec.get("delete", []):
    dbf.delete(t[i])
t.close()
print("{}")
)");

} // namespace mrl::officetest
