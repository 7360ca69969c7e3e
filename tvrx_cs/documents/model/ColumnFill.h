#pragma once
// "Заполнение колонки текущим значением": the current cell's value copied
// down a column of the lines, to all or the marked lines, or numbered
// through; and the two note columns (DOP2_ARTIC "Примечание", DOP3_ARTIC
// "Описание") written back into the goods book.

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tvrx {

enum class TColumnFill { Rest = 0, All = 1, Marked = 2, Number = 3 };

// The numbering item is offered for a value ending in a digit.
bool ColumnNumberingOffered(const QString &value);

// The goods-book writes of one run, all in one procedure transaction
// (I_SET_GOODS_NOTE): gathered by write(), stored by commit(); a run left
// without commit stores none of them, one refused write none either.
class TGoodsBookNotes {
public:
    // PrimAllSclad: bit 1 every warehouse the login may see, else bit 2
    // every warehouse, else the line's own.
    TGoodsBookNotes(mrl::db::Database db, int primAllSclad);
    ~TGoodsBookNotes();
    TGoodsBookNotes(const TGoodsBookNotes &) = delete;
    TGoodsBookNotes &operator=(const TGoodsBookNotes &) = delete;

    // The line field's goods-book column: DOP1_ARTIC for DOP2_ARTIC,
    // DOP3_ARTIC for itself; empty for any other field.
    static QString BookColumnOf(const QString &lineField);
    // WriteLineNoteToGoodsBook: the current line's text of the field into
    // the goods rows of its article; a line without a warehouse writes nothing.
    void write(const mrl::data::DataSet &lines, const QString &lineField);
    void commit();

private:
    mrl::db::Database m_db;
    int m_primAllSclad = 0;
    QList<mrl::db::ProcCall> m_calls;
};

struct TColumnFillRequest {
    QString field;
    TColumnFill kind = TColumnFill::Rest;
    QList<int> markedRows; // row indexes, for Marked
    // The goods book of the run (nullptr: no note is written back).
    TGoodsBookNotes *book = nullptr;
    // The next number of a numbering run (NextPartyNumber).
    std::function<QString(const QString &)> nextNumber;
};

// NFillColByCurValue on the current line and its field. Returns the number
// of lines written, nullopt when the marked-rows question was answered No.
// A value the field refuses ends the run at that line; what was written
// before stays in the lines, and the goods book gets nothing of the run.
std::optional<int> FillLineColumn(mrl::data::DataSet &lines, const TColumnFillRequest &request);

// SetColumnValue: Text into Field of the current line or of every line,
// each also into the goods book when Book is given (one transaction).
void SetColumnValue(mrl::data::DataSet &lines, const QString &field, const QString &text, bool allLines,
                    TGoodsBookNotes *book);

// A note typed into a receipt line: asks whether it goes to every line and
// whether into the goods book, then writes it as SetColumnValue does. The
// typed line is left in edit, since the grid that typed it posts it.
void TypeReceiptNote(mrl::data::DataSet &lines, const QString &field, const QString &text, TGoodsBookNotes &book);

} // namespace tvrx
