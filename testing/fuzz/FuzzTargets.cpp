/*
 * Feeds arbitrary bytes to the parsers and checks what must hold for whatever they accept: a
 * written form reads back the same, limits are kept, and two ways of reading the same bytes agree.
 * Where a parser may refuse with mrl::Error, its target runs inside fuzzRefusalAllowed, which ends
 * that input quietly; a failed fuzzExpect throws FuzzFinding, which passes through that wrapper to
 * the caller. Parsers that take a file name get the bytes through a file on disk first. Apart from
 * the ini target's fixed path, which is rewritten for each input, nothing is carried from one call
 * to the next.
 */
#include "testing/fuzz/FuzzTargets.h"

#include "Schema/BackupFile.h"
#include "Schema/SchStore.h"
#include "Schema/SchemaLibrary.h"
#include "Schema/ScmFile.h"
#include "Schema/SqlScript.h"
#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/net/Frames.h"
#include "platform/print/FormStream.h"
#include "client/LocalTables.h"
#include "client/ChangeRecord.h"
#include "client/Evaluator.h"
#include "drivers/cashlink/OfflineCashInterface.h"
#include "drivers/cashlink/katran6file/Katran6File.h"
#include "drivers/cashlink/terminal/TerminalFile.h"
#include "platform/office/DbfTable.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTime>

namespace marel::fuzz {

namespace {

// Throws rather than asserts, so the check works in every build and the replay test can report it
// as a std::exception. FuzzFinding is no mrl::Error, so the handlers for refusals do not swallow
// it.
void fuzzExpect(bool holds, const char *what)
{
    if (!holds)
        throw FuzzFinding(what);
}

// Runs F; an mrl::Error is a refusal and ends the input, an internal error
// is a fault of the code.
template <class F>
void fuzzRefusalAllowed(F f)
{
    // Handlers are tried in order: the internal error has to be named before the general
    // mrl::Error, or it could pass for an ordinary refusal. Other exceptions are not caught here
    // and reach the caller.
    try {
        f();
    } catch (const mrl::InternalError &e) {
        throw FuzzFinding("internal error: " + e.message().toStdString());
    } catch (const mrl::Error &) {
    }
}

// Data as the content of File, for the parsers that read files; false when
// no file could be made.
bool fuzzWriteFile(QTemporaryFile &file, QByteArrayView data)
{
    // Opening creates the file and gives it its name; fileName() is of use to a parser only after
    // that.
    if (!file.open())
        return false;
    file.write(data.data(), data.size());
    // Closing flushes the bytes, so a parser that opens the file by name sees all of them. The
    // file stays on disk until the QTemporaryFile object is destroyed, so the caller keeps that
    // object alive while reading.
    file.close();
    return true;
}

} // namespace

// The input itself is not compared with the output, since accepted text may be laid out
// differently from what the writer makes. The first written form is the reference: reading and
// writing it once more must change nothing.
void FuzzSchemaFile(QByteArrayView data)
{
    fuzzRefusalAllowed([&] {
        const QByteArray bytes = data.toByteArray();
        const std::unique_ptr<schema::TDataBaseInfo> root = schema::ReadScmText(bytes, QStringLiteral("fuzz.scm"));
        QByteArray written;
        try {
            written = schema::WriteScmText(*root);
        } catch (const mrl::InternalError &) {
            // Passed on to the outer wrapper, which turns it into a finding; the handler below
            // would end the input as if nothing were wrong.
            throw;
        } catch (const mrl::Error &) {
            return; // a text Windows-1251 cannot hold (the file was UTF-8)
        }
        // What we write reads back and writes again byte for byte.
        const std::unique_ptr<schema::TDataBaseInfo> again = schema::ReadScmText(written, QStringLiteral("again.scm"));
        fuzzExpect(schema::WriteScmText(*again) == written, "schema file: a written file does not write back alike");
    });
}

void FuzzSchemaLibrary(QByteArrayView data)
{
    fuzzRefusalAllowed([&] {
        const auto root = schema::ReadSchemaLibrary(data.toByteArray(), QStringLiteral("fuzz.dll"));
        for (const schema::TTableInfo *t : root->Tables())
            fuzzExpect(t->StoredName().size() <= 200, "schema library: a table name longer than 200 characters");
    });
}

void FuzzSchemaScript(QByteArrayView data)
{
    const QString text = QString::fromUtf8(data);
    fuzzRefusalAllowed([&] {
        // Names of files that do not exist: the reader's own work, not the loaders'.
        QStringList lines;
        // Each line is a copy, changed before it goes into the list. The value after the first '='
        // gets the prefix: "x=a.scm" becomes "x=/nonexistent/marel-fuzz/a.scm". A "comparator"
        // line in any letter case keeps its value, because that value is checked below, and a line
        // without '=' passes unchanged.
        for (QString line : text.split(u'\n')) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq >= 0 && line.left(eq).compare(QLatin1String("comparator"), Qt::CaseInsensitive) != 0)
                line.insert(eq + 1, QStringLiteral("/nonexistent/marel-fuzz/"));
            lines << line;
        }
        const schema::SchemaScript script = schema::LoadSchemaScript(lines);
        fuzzExpect(script.comparator == 1 || script.comparator == 2, "schema script: a comparator kind other than 1 or 2");
    });
    // Splitting runs outside the refusal wrapper: it has to accept any text, and even an
    // mrl::Error from it counts as a finding. Trimming and ignoring case make a line such as "  Go
    // " count as a separator too.
    for (const QString &batch : schema::SqlBatches(text)) {
        fuzzExpect(!batch.trimmed().isEmpty(), "sql batches: an empty batch");
        for (const QString &line : batch.split(u'\n'))
            fuzzExpect(line.trimmed().compare(QLatin1String("go"), Qt::CaseInsensitive) != 0, "sql batches: a GO line inside a batch");
    }
}

// The path is worked out once per process, and the process id in it keeps fuzzers running side by
// side from overwriting each other's input.
void FuzzIniFile(QByteArrayView data)
{
    // In memory where the system has a folder for it: a file is written for every input.
    static const QString path = QDir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath())
                                    .filePath(QStringLiteral("marel-fuzz-%1.ini").arg(QCoreApplication::applicationPid()));
    {
        // The inner block closes the file before IniFile opens the same path; without it, part of
        // the input could still sit in the write buffer.
        QFile f(path);
        fuzzExpect(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "ini file: cannot write the input file");
        f.write(data.data(), data.size());
    }
    fuzzRefusalAllowed([&] {
        mrl::IniFile ini(path);
        // The results are dropped on purpose: the loop only puts every value through every
        // conversion, whether or not the text suits the type.
        for (const QString &section : ini.readSections()) {
            ini.readSectionValues(section);
            ini.readSectionLines(section);
            for (const QString &key : ini.readSection(section)) {
                ini.readInteger(section, key, 0);
                ini.readFloat(section, key, 0);
                ini.readDateTime(section, key, QDateTime());
                ini.readTime(section, key, QTime());
            }
        }
        // A value written reads back as written, whatever the file held.
        const QString section = QStringLiteral("FUZZ"), key = QStringLiteral("KEY");
        const QString value = QStringLiteral("значение 1");
        ini.writeString(section, key, value);
        fuzzExpect(ini.readString(section, key) == value, "ini file: a written value does not read back");
        // A second reader on the same path shows that the value reached the file and not just the
        // memory of the first one. The value has Cyrillic letters and a space, so the text
        // encoding is covered as well.
        mrl::IniFile reread(path);
        fuzzExpect(reread.readString(section, key) == value, "ini file: a written value is not in the file");
    });
}

// Refusal is an empty optional here, not an exception, so there is no refusal wrapper and any
// exception counts as a finding.
void FuzzChangeRecord(QByteArrayView data)
{
    const std::optional<tvrx::TChangeRecord> record = tvrx::UnpackChangeRecord(data);
    if (!record)
        return;
    record->warehouseIds();
    // A record packed again reads back the same.
    const QByteArray packed = tvrx::PackChangeRecord(*record);
    fuzzExpect(packed.size() == tvrx::kChangeRecordSize, "change record: packed to the wrong size");
    const std::optional<tvrx::TChangeRecord> again = tvrx::UnpackChangeRecord(packed);
    // This check has to come before the comparison, which dereferences the optional.
    fuzzExpect(again.has_value(), "change record: a packed record does not read back");
    // Compared field by field: a field added to the record is covered only once it is added here
    // too.
    fuzzExpect(again->sender == record->sender && again->ids == record->ids && again->kind == record->kind
                   && again->lowDate == record->lowDate && again->highDate == record->highDate
                   && again->subKind == record->subKind && again->flags == record->flags,
               "change record: a packed record reads back different");
}

void FuzzRelayFrames(QByteArrayView data)
{
    if (data.size() < 2)
        return;
    // The first byte chooses the receiver's limit, the second the size of the pieces.
    const quint32 limit = data[0] & 1 ? mrl::net::kMaxFramePayload : quint32(quint8(data[0]));
    // The added 1 keeps a piece between 1 and 256 bytes, so the loop below always advances. With
    // first bytes 4 and 2 the limit is 4 and a piece is 3 bytes, so a stream of 10 bytes arrives
    // as 3, 3, 3 and 1. An odd first byte selects kMaxFramePayload instead.
    const qsizetype piece = qsizetype(quint8(data[1])) + 1;
    const QByteArrayView stream = data.sliced(2);

    // Two decoders with the same limit get the same stream, one in a single call and one piece by
    // piece. How the bytes are cut must not show in the result.
    mrl::net::FrameDecoder whole(limit), pieces(limit);
    mrl::net::FrameDecoder::Output a, b;
    whole.feed(stream, a);
    for (qsizetype at = 0; at < stream.size(); at += piece)
        pieces.feed(stream.sliced(at, std::min(piece, stream.size() - at)), b);
    fuzzExpect(a.frames == b.frames && a.refusedSizes == b.refusedSizes,
               "relay frames: the frames depend on the pieces the bytes came in");
    for (const QByteArray &frame : a.frames)
        fuzzExpect(quint32(frame.size()) <= limit, "relay frames: a frame over the limit was taken");
    // Equal output is not enough: a stream may stop in the middle of a frame, and both decoders
    // must then agree that one is still unfinished.
    fuzzExpect(whole.inFrame() == pieces.inFrame(), "relay frames: the decoders end in different states");
}

// Order counts: the same fields or indexes in another order make a different table. The sizes are
// compared first, so that at(i) stays in range for both lists.
static bool sameLocalTable(const tvrx::TLocalTableDef &a, const tvrx::TLocalTableDef &b)
{
    if (a.fields.size() != b.fields.size() || a.indexes.size() != b.indexes.size())
        return false;
    for (qsizetype i = 0; i < a.fields.size(); ++i) {
        const tvrx::TLocalFieldDef &x = a.fields.at(i), &y = b.fields.at(i);
        if (x.name != y.name || x.type != y.type || x.subtype != y.subtype || x.size != y.size || x.decimals != y.decimals)
            return false;
    }
    for (qsizetype i = 0; i < a.indexes.size(); ++i) {
        const tvrx::TLocalIndexDef &x = a.indexes.at(i), &y = b.indexes.at(i);
        if (x.name != y.name || x.fields != y.fields || x.flags != y.flags)
            return false;
    }
    return true;
}

void FuzzLocalTable(QByteArrayView data)
{
    const QByteArray bytes = data.toByteArray();
    // Read outside the refusal wrapper: any bytes have to give some definition, and an exception
    // here is a finding. Only building a definition from it, further down, may refuse.
    const tvrx::TLocalTableDef def = tvrx::ReadTableDefinition(bytes);
    for (const tvrx::TLocalFieldDef &field : def.fields)
        tvrx::ExpectedColumnType(field);
    // A definition built from what was read reads back the same.
    fuzzRefusalAllowed([&] {
        fuzzExpect(sameLocalTable(tvrx::ReadTableDefinition(tvrx::BuildTableDefinition(def)), def),
                   "local table: a built definition reads back different");
    });
    // The declared type of a column, as the local database file gives it.
    tvrx::DeclaredColumnType(QString::fromUtf8(bytes), !bytes.isEmpty() && bytes.back() & 1);

    // The same bytes are now taken as a record set, and its two ways of finding records by key are
    // held against each other.
    tvrx::TCH_FileTable set;
    set.SetBytes(bytes);
    // The first byte serves as the key, 0 to 255, so the fuzzer can steer the search towards a key
    // that occurs in the data. Empty input searches for 0.
    const int key = bytes.isEmpty() ? 0 : quint8(bytes.front());
    const QList<tvrx::TCH_FileRecord> withKey = set.RecordsWithKey(key);
    set.First();
    int found = 0;
    while (set.FindNext(key)) {
        fuzzExpect(set.Record().key == key, "local table: a record found under another key");
        // Besides comparing the counts, this ends the loop if FindNext keeps returning the same
        // record.
        fuzzExpect(++found <= withKey.size(), "local table: more records found than listed");
    }
    fuzzExpect(found == withKey.size(), "local table: the records listed and found differ");
}

void FuzzFormStream(QByteArrayView data)
{
    namespace pr = mrl::print;
    fuzzRefusalAllowed([&] {
        const QByteArray bytes = data.toByteArray();
        // The first bytes choose the reader: FF the resource form, "TPF0" the binary stream,
        // anything else the text form. One target thus covers all three.
        const pr::FormObject root = bytes.startsWith('\xFF')    ? pr::readFormResource(bytes)
                                    : bytes.startsWith("TPF0") ? pr::readFormStream(bytes)
                                                               : pr::formFromText(bytes);
        // The binary form of what was read reads back the same.
        const QByteArray binary = pr::writeFormStream(root);
        fuzzExpect(pr::readFormStream(binary) == root, "form stream: a written stream reads back different");
        // Checked apart from the equality of the objects: this one also requires the bytes to be
        // the same on a second writing.
        fuzzExpect(pr::writeFormStream(pr::readFormStream(binary)) == binary,
                   "form stream: a written stream writes back different");
        // Text we write reads back into the same text.
        const QByteArray text = pr::formToText(root);
        // Text is compared with text, not with the object read, so only what the text form
        // expresses has to survive.
        const QByteArray again = pr::formToText(pr::formFromText(text));
        fuzzExpect(again == text, "form stream: a written text reads back different");
    });
}

void FuzzPacketTable(QByteArrayView data)
{
    QTemporaryFile file;
    if (!fuzzWriteFile(file, data))
        return;
    fuzzRefusalAllowed([&] {
        mrl::office::DbfReader in(file.fileName());
        const qsizetype fields = in.fields().size();
        qint64 rows = 0;
        while (in.next(true)) {
            // The row count in the header bounds the loop, so a reader that never reports the end
            // is found rather than hanging. Fewer rows than the header counts are accepted.
            fuzzExpect(++rows <= in.rowCount(), "packet table: more rows read than the header counts");
            for (int i = 0; i < fields; ++i) {
                // Every field is read as text and tested for null; the typed reading follows only
                // where the field's type has one. A type that falls to default gets no further
                // reading.
                in.text(i);
                in.isNull(i);
                switch (in.fields().at(i).type) {
                case mrl::office::DbfType::Numeric:
                case mrl::office::DbfType::Float:
                case mrl::office::DbfType::Double:
                case mrl::office::DbfType::Currency:
                    in.number(i);
                    break;
                case mrl::office::DbfType::Integer:
                    in.integer(i);
                    break;
                case mrl::office::DbfType::Logical:
                    in.logical(i);
                    break;
                case mrl::office::DbfType::Date:
                case mrl::office::DbfType::DateTime:
                    in.dateTime(i);
                    break;
                default:
                    break;
                }
            }
        }
    });
}

void FuzzRegisterSales(QByteArrayView data)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return;
    // Both file drivers read the same bytes: the Katran 6 sales file and the
    // data terminal's file.
    for (auto create : {&cashlink::CreateKatran60FileWrapper, &cashlink::CreateTerminalFileWrapper}) {
        // Written anew for each driver, so the second one does not depend on what the first did to
        // the file.
        QFile file(folder.filePath(QStringLiteral("sales.txt")));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(data.data(), data.size());
        file.close();
        fuzzRefusalAllowed([&] {
            const auto device = ofl::query<ofl::IOFLDevice>(create());
            ofl::query<ofl::IOflFileExchange>(device)->SetExchangeFolder(folder.path());
            const auto list = device->GetECRList();
            list->Locate(1);
            const auto sales = list->GetECR()->GetSales(QStringLiteral("sales.txt"));
            const auto amounts = ofl::query<ofl::IOFLSales2>(sales);
            for (int lines = 0; !sales->Get_EOF(); sales->Next()) {
                // A sales line takes at least one byte, so more lines than bytes means that Next
                // does not move forward. Empty input therefore allows no line at all.
                fuzzExpect(++lines <= data.size(), "register sales: more lines than bytes");
                sales->GetPLU();
                sales->GetBarCode();
                sales->GetQuantity();
                // The amounts are a further interface of the sales object, and they are read only
                // where the driver offers it.
                if (amounts) {
                    amounts->GetSum();
                    amounts->GetDecSum();
                    amounts->GetPrice();
                }
            }
        });
        // Empties the folder, files made by the driver included, so the next driver starts with
        // nothing but its own input.
        for (const QString &left : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.filePath(left));
    }
}

// Nothing is compared here: the bytes must either be read or be refused with mrl::Error.
void FuzzAppliedSchema(QByteArrayView data)
{
    fuzzRefusalAllowed([&] { schema::ReadSchStore(data.toByteArray()); });
}

void FuzzBackupFile(QByteArrayView data)
{
    QTemporaryFile file;
    if (!fuzzWriteFile(file, data))
        return;
    fuzzRefusalAllowed([&] {
        for (const schema::TBackupSet &set : schema::ReadBackupSets(file.fileName())) {
            // The payload has to end within the input: one of 100 bytes at offset 512 needs a file
            // of at least 612.
            fuzzExpect(set.payloadOffset + set.payloadSize <= data.size(), "backup file: a set beyond the file's end");
            // The inner try keeps one refused set from ending the input, so the sets after it are
            // verified too. An internal error is still passed on to the outer wrapper.
            try {
                schema::VerifyBackupSet(file.fileName(), set);
            } catch (const mrl::InternalError &) {
                throw;
            } catch (const mrl::Error &) {
                // a damaged set is refused by its digest
            }
        }
    });
}

void FuzzExpression(QByteArrayView data)
{
    namespace ev = mrl::eval;
    const QString text = QString::fromUtf8(data);
    // A few names a print form would know; TITLE brings its own marker back.
    const ev::EvalVariableResolver resolver = [](const QString &name, ev::TEvalValue &value) {
        if (name == QLatin1String("TITLE"))
            ev::SetEvalString(value, QStringLiteral("<<TITLE>>"));
        else if (name == QLatin1String("SUMMA"))
            ev::SetEvalNumber(value, 1234.5L);
        else if (name == QLatin1String("DATA"))
            ev::SetEvalDate(value, ev::EvalDateOf(QDate(2024, 2, 29)));
        else
            return false;
        // Reached for the three known names only; for others the resolver returns false and leaves
        // the value untouched.
        return true;
    };
    fuzzRefusalAllowed([&] {
        const ev::TEvalValue value = ev::EvaluateExpression(text, resolver);
        // The value is converted both ways whatever its kind, so a date or a number is also asked
        // for as a string.
        ev::GetEvalString(value);
        ev::GetEvalNumber(value);
        fuzzExpect(value.kind != ev::ekString || value.text.size() <= ev::MaxEvalText,
                   "expression: a string longer than the evaluator keeps");
    });
    // A wrapper of its own: text refused as an expression still goes through template expansion.
    // Since TITLE expands to a text with the same marker, an expander that scanned its own
    // replacements again would never finish.
    fuzzRefusalAllowed([&] {
        QString expanded = text;
        ev::ExpandTemplateText(expanded, resolver);
    });
}

} // namespace marel::fuzz
