#pragma once
// "Окно настройки отборов" without its window: one group of values per
// filter variable of the program, loaded from the variables and applied to
// them in one update, so every register rebuilds once. A number that is no
// integer names its group and nothing is applied.
//
//   TOtborEditor ed(session.Otbors());
//   ed.Groups()[i].text = "ООО";  ed.Edited(i);   // checks the group's "Включён"
//   ed.Store();                                  // all or nothing

#include "crm/shell/model/CrmFilterVars.h"
#include "crm/shell/model/CrmPickers.h"
#include "platform/data/DataSet.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace crm {

enum class TOtborKind { String, Partial, Date, Number, User, Boolean, Machinery };

struct TOtborGroup {
    const char *tab;
    const char *caption;
    const char *var;   // the variable's name in the program's set
    TOtborKind kind;
    bool reload;       // the window reloads when it changes
    TCrmPick pick = TCrmPick::None; // the book "..." fills the edit from
};
// The groups in the order "apply" writes them.
const QList<TOtborGroup> &OtborGroups();
// With "nAssignLabel" on: the captions of the organisation groups named by
// the register's layout (OrganizLayoutCaptions), by the group's variable; a
// field listed there without a caption gives "ошибка загрузки из файла".
QHash<QString, QString> OtborGroupCaptions(const QHash<QString, QString> &layout);

// A machine of the technique filter: its kind ("Вид товара") and id.
struct TOtborMachine {
    QString kind, id;
    bool operator==(const TOtborMachine &) const = default;
};
// The technique variable's text: the kinds each followed by ",,", "-?-",
// the ids each followed by ",,", "-??-" and their number.
QString EncodeMachinery(const QList<TOtborMachine> &machines);
// The list as the window shows it again: each pair read is put on top, so
// it comes back in reverse order; a text that does not read gives none.
QList<TOtborMachine> DecodeMachinery(const QString &text);

// What a group's controls hold.
struct TOtborValues {
    bool active = false;
    QString text;         // string, number (as typed), user (his login)
    int compareKind = 0;  // 0 "Полное", 1 "Частичное"
    QDate from, to;       // date
    int user = 0;         // user: his number
    bool flag = true;     // boolean: "Выполненна"
    QList<TOtborMachine> machines; // machinery, top first
};

class TOtborEditor {
public:
    explicit TOtborEditor(TCrmOtbors &set);
    ~TOtborEditor();
    QList<TOtborValues> &Values() { return m_values; }
    // After a reload the window shows the values again.
    std::function<void()> OnReloaded;

    void Load();
    // Raises mrl::Error "<group>: «text» — не целое число." before any
    // variable changes; otherwise every variable in one update.
    void Store();
    // A typed text checks or unchecks its group's "Включён" (not while loading).
    void Edited(int group);

private:
    TCrmOtbors &m_set;
    QList<TOtborValues> m_values;
    std::unique_ptr<tvrx::TVarList> m_own;
    int m_handler = 0;
    bool m_loading = false;
};

// Every variable of the editor's groups and the organisations window's type
// tab switched off in one update; the values stay.
void ResetOtbors(TCrmOtbors &set);

// The filter of the organisations window's "days since the last contact".
QString DaysSinceContactFilter(const QString &lower, const QString &upper);
// The same as the predicate of the organisations window's rows (column
// "days"): with a bound, those whose last completed contact lies more than
// Lower and fewer than Upper days back; with none, those without one.
mrl::data::DataSet::Filter DaysSinceContactPredicate(const QString &lower, const QString &upper);
// The window's caption marked "Дней с посл. конт.[lower,upper]" (a
// previous mark replaced).
QString MarkDaysSinceContact(const QString &caption, const QString &lower, const QString &upper);

} // namespace crm
