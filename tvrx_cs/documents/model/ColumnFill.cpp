/*
 * Writes one value, or a running number, down a column of the line dataset by moving its current
 * row and posting line by line. TFillFrozen holds the controls still meanwhile and drops a
 * half-made edit if a line fails. Goods-book notes are only queued in TGoodsBookNotes during the
 * loop and sent by commit() after the last line, so an exception on the way skips them. The
 * questions to the user go through AskEntry.
 */
#include "tvrx_cs/documents/model/ColumnFill.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"

#include <utility>

namespace tvrx {

namespace {

// Scope guard of a run: it must be created before the column is read, since it posts the edit in
// progress and the run then works from the posted value.
class TFillFrozen {
public:
    explicit TFillFrozen(mrl::data::DataSet &lines) : m_lines(lines)
    {
        m_lines.disableControls();
        if (m_lines.isEditing())
            m_lines.post();
    }
    ~TFillFrozen()
    {
        // Still editing here means a setText, setValue or post threw; the unfinished line is
        // cancelled before the controls come back.
        if (m_lines.isEditing())
            m_lines.cancel();
        m_lines.enableControls();
    }
    TFillFrozen(const TFillFrozen &) = delete;
    TFillFrozen &operator=(const TFillFrozen &) = delete;

private:
    mrl::data::DataSet &m_lines;
};

bool askYes(const QString &question)
{
    return AskEntry({question, TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) == AnswerYes;
}

bool askToBook()
{
    return askYes(QStringLiteral("Сохранить изменения в Справочнике товаров?"));
}

// The answer is kept in the caller's optional, so a run asks at most once. A field without a
// goods-book column is answered false with no question.
bool askBookOnce(const QString &field, std::optional<bool> &answer)
{
    if (!answer)
        answer = !TGoodsBookNotes::BookColumnOf(field).isEmpty() && askToBook();
    return *answer;
}

} // namespace

bool ColumnNumberingOffered(const QString &value)
{
    // Plain 0 to 9 only: "A-12" is offered numbering, "12A" and an empty value are not.
    return !value.isEmpty() && value.back() >= QLatin1Char('0') && value.back() <= QLatin1Char('9');
}

TGoodsBookNotes::TGoodsBookNotes(mrl::db::Database db, int primAllSclad) : m_db(std::move(db)), m_primAllSclad(primAllSclad)
{
}

TGoodsBookNotes::~TGoodsBookNotes() = default;

QString TGoodsBookNotes::BookColumnOf(const QString &lineField)
{
    // The names cross over: the line's DOP2_ARTIC is the book's DOP1_ARTIC, while DOP3_ARTIC keeps
    // its name.
    if (lineField.compare(QLatin1String("DOP2_ARTIC"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DOP1_ARTIC");
    if (lineField.compare(QLatin1String("DOP3_ARTIC"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DOP3_ARTIC");
    return {};
}

void TGoodsBookNotes::write(const mrl::data::DataSet &lines, const QString &lineField)
{
    const QString column = BookColumnOf(lineField);
    // A field with no book column is a caller's error, so callers check it or pass only the two
    // note fields.
    if (column.isEmpty())
        throw mrl::InternalError(QStringLiteral("Поле %1 не пишется в Справочник товаров").arg(lineField));
    const int warehouse = lines.fieldByName(QStringLiteral("ID_SCLAD")).asInteger();
    if (warehouse <= 0)
        return;
    // The values are read now from the current line, so the caller must stand on the right row and
    // have set the text already.
    m_calls.append({QStringLiteral("I_SET_GOODS_NOTE"),
                    {{"column", column},
                     {"text", lines.fieldByName(lineField).asString()},
                     {"artic", lines.fieldByName(QStringLiteral("NAME_PREDM")).asString()},
                     {"sclad", warehouse},
                     {"scope", m_primAllSclad}}});
}

void TGoodsBookNotes::commit()
{
    // The queue is emptied before the call, so a commit that throws leaves nothing to be sent
    // again by the next one.
    const QList<mrl::db::ProcCall> calls = std::exchange(m_calls, {});
    mrl::db::callProcedures(m_db, calls);
}

std::optional<int> FillLineColumn(mrl::data::DataSet &lines, const TColumnFillRequest &request)
{
    mrl::data::Field &field = lines.fieldByName(request.field);
    TFillFrozen frozen(lines);
    // Rest and Number start at the current row and rewrite it too: in five lines with row 2
    // current, Rest writes rows 2 to 4 and returns 3.
    const bool fromFirst = request.kind == TColumnFill::All || request.kind == TColumnFill::Marked;
    QString value = field.asString();
    const int start = fromFirst ? 0 : lines.currentRow();
    const int last = lines.rowCount() - 1;
    int lastWritten = -1;
    int written = 0;
    bool firstMarkedMet = false;
    std::optional<bool> toBook;
    for (int row = start; row <= last; ++row) {
        if (request.kind == TColumnFill::Marked && !request.markedRows.contains(row))
            continue;
        lines.setCurrentRow(row);
        // The first marked row supplies the value in place of the current line's, and is not
        // written or counted: marks on rows 1, 3 and 4 return 2. The question comes before any
        // write, so a No changes no line.
        if (request.kind == TColumnFill::Marked && !firstMarkedMet) {
            firstMarkedMet = true;
            value = field.asString();
            const QString q = QStringLiteral("Заполнить поле \"%1\" для отмеченных товаров значением (%2)?")
                                  .arg(field.displayLabel(), value);
            if (AskEntry({q, TPromptKind::Confirmation, {AnswerOk, AnswerNo}}) != AnswerOk)
                return std::nullopt;
            lastWritten = row;
            continue;
        }
        lines.edit();
        field.setText(value);
        lines.post();
        lastWritten = row;
        ++written;
        if (request.book && askBookOnce(request.field, toBook))
            request.book->write(lines, request.field);
        // Advanced after the write, so the starting line keeps its own number; without nextNumber
        // the same value is repeated.
        if (request.kind == TColumnFill::Number)
            value = request.nextNumber ? request.nextNumber(value) : value;
    }
    if (request.book)
        request.book->commit();
    // Still -1 when no row was visited, for instance with no marks; the current row is then left
    // alone.
    if (lastWritten >= 0)
        lines.setCurrentRow(lastWritten);
    return written;
}

void SetColumnValue(mrl::data::DataSet &lines, const QString &field, const QString &text, bool allLines,
                    TGoodsBookNotes *book)
{
    mrl::data::Field &f = lines.fieldByName(field);
    TFillFrozen frozen(lines);
    // Read after the guard has posted the pending edit, and restored at the end, unlike
    // FillLineColumn, which stays on the last row it handled.
    const int current = lines.currentRow();
    const int first = allLines ? 0 : current;
    const int last = allLines ? lines.rowCount() - 1 : current;
    for (int row = first; row <= last; ++row) {
        lines.setCurrentRow(row);
        lines.edit();
        f.setValue(text);
        lines.post();
        if (book)
            book->write(lines, field);
    }
    if (book)
        book->commit();
    lines.setCurrentRow(current);
}

void TypeReceiptNote(mrl::data::DataSet &lines, const QString &field, const QString &text, TGoodsBookNotes &book)
{
    // Both questions are asked before the first write. A yes to the second hands the book on, so
    // field must then be one of the two note columns, or write() throws.
    const bool allLines = askYes(QStringLiteral("Подставить такое же значение для других товаров?"));
    const bool toBook = askToBook();
    SetColumnValue(lines, field, text, allLines, toBook ? &book : nullptr);
    // Has to follow SetColumnValue, which posts the line and whose guard would cancel an open
    // edit.
    lines.edit();
}

} // namespace tvrx
