#pragma once
// The record-by-record search of an open window's data set: what each kind
// of search compares, the values remembered for the run of the program, and
// the walk that leaves the data set on the first record that matches.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

// Which window's data set is searched.
enum TSearchTargetKind : int {
    stJournal = 0,     // the journal's lines
    stDocRegister = 1, // the goods-document register
    stPayRegister = 2, // the payment register
    stOrgRegister = 3, // the organisation register
    stMoveReport = 4,  // the journal's goods movement report
};

// What is looked for: 0 date, 1 number, 2 article, 3 name, 4 short name,
// 5 address, 6 INN, 7 account, 8 phone.
enum TSearchKindCode : int {
    skDate = 0, skNumber, skArticle, skName, skShortName, skAddress, skInn, skAccount, skPhone,
};

// The values typed last, offered again the next time.
struct TSearchMemory {
    QDate date = QDate::currentDate();
    double number = 0;
    QString article, name, address, inn, phone, account;
};
TSearchMemory &SearchMemory();
int &SearchTarget();
int &SearchKind();

// Kind's look in the dialog.
struct TSearchKindLook {
    QString caption, prompt, mask, text;
    int editWidth = 110;
    bool showHow = true; // "Как искать"
};
TSearchKindLook SearchKindLook(int kind, int target, const TSearchMemory &memory);

// The fields compared for Kind on Target; empty when that search never finds.
QStringList SearchFields(int target, int kind);

// Takes the typed Text into Memory for Kind: a date (false, Memory
// untouched, when it is no date), a number, or a text trimmed, upper-cased
// and cut to 20 characters (60 for the account).
bool ReadSearchValue(int kind, const QString &text, TSearchMemory &memory);
// The remembered value of a text kind.
QString SearchText(int kind, const TSearchMemory &memory);

// Whether a field's Value passes: a date on or after, a number equal, a
// text beginning with (or, ByInclusion, containing) the remembered one in
// upper case.
bool SearchValueMatches(int kind, bool byInclusion, const TSearchMemory &memory, const QVariant &value);

// The data set of an opener, with what it does around the walk.
struct TSearchSource {
    mrl::data::DataSet *data = nullptr;
    // Off before the walk, on after it (also when it raised): the costly
    // calculated columns, the window's own scroll handlers.
    std::function<void(bool on)> costly;
    std::function<void(bool on)> handlers;
    // After a successful search.
    std::function<void()> onFound;
};

enum class TSearchStart { First = 0, Next = 1, Last = 2, Prior = 3 };

struct TSearchOutcome {
    bool found = false;
    QString shown; // the found value as the dialog shows it
};

// Walks Source from Start with its controls disabled; on no match the data
// set goes back to the record it was on.
TSearchOutcome WalkSearch(const TSearchSource &source, int target, int kind, TSearchStart start, bool byInclusion,
                          const TSearchMemory &memory);

// The data set each window offers to the search, by target; a window sets
// its own while it is open.
using TSearchSourceGetter = std::function<TSearchSource()>;
void SetSearchSource(int target, TSearchSourceGetter getter);
// The target's source; no data when no window offers it.
TSearchSource SearchSourceOf(int target);

} // namespace tvrx
