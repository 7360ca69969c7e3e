#pragma once
// MarelCRM's filter set: 69 variables over organisations, their details,
// contacts, contracts, stages and tasks. The session owns one set; every
// filtered window adds the variables that concern it to a list of its own
// (tvrx::TVarList) and rebuilds its query when that list reports a change
// (GetOtborWhere, CrmFilterWhere.h). The set is read from the value store
// "Otbors" before the login and written back at the end of the run.

#include "client/FilterVars.h"
#include "client/IniStorage.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>

namespace crm {

using tvrx::TVarActive;
using tvrx::TVarList;

// Text equal to (kind 0) or contained in (any other kind) a column.
class TVarStringCompare : public TVarActive {
public:
    using TVarActive::TVarActive;
    int CompareKind() const { return m_kind; }
    const QString &Value() const { return m_text; }
    void SetCompareKind(int kind);
    void SetValue(const QString &text);

private:
    int m_kind = 0;
    QString m_text;
};

class TVarInt : public TVarActive {
public:
    using TVarActive::TVarActive;
    int Value() const { return m_value; }
    virtual void SetValue(int value);

private:
    int m_value = 0;
};

class TVarBoolean : public TVarActive {
public:
    using TVarActive::TVarActive;
    bool Value() const { return m_value; }
    void SetValue(bool value);

private:
    bool m_value = false;
};

// A user (lookup mode true: the value is a US_ID, the text his login) or an
// organisation initiator (false: the value is an IO_COD, the text its name).
class TVarUser : public TVarInt {
public:
    using Lookup = std::function<QString(bool userMode, int value)>;
    TVarUser(const QUuid &id, Lookup lookup) : TVarInt(id), m_lookup(std::move(lookup)) {}
    bool LookupMode() const { return m_userMode; }
    void SetLookupMode(bool userMode) { m_userMode = userMode; }
    const QString &Text() const { return m_text; }
    // Stores, tells the lists, then refreshes the text.
    void SetValue(int value) override;
    // The text again (the set is read before the login has a connection).
    void RefreshText();

private:
    Lookup m_lookup;
    bool m_userMode = true;
    QString m_text;
};

// A period: kind 0 from the start day to the end day, 1 before the start
// day, 2 up to the end day (inclusive). Days count; the end keeps 23:59:59
// for the descriptions.
class TVarDate : public TVarActive {
public:
    using TVarActive::TVarActive;
    const QDateTime &DateFrom() const { return m_from; }
    const QDateTime &DateTo() const { return m_to; }
    void SetDateFrom(const QDateTime &d);
    void SetDateTo(const QDateTime &d);
    void SetIntervalKind(int kind) { m_kind = kind; }
    // The kind, reset to 0: the next build uses it once.
    int TakeIntervalKind();
    int IntervalKind() const { return m_kind; }

private:
    QDateTime m_from;
    QDateTime m_to;
    int m_kind = 0;
};

enum class TVarClass { StringCompare, Int, Boolean, User, Date };

struct TCrmVarInfo {
    const char *name;  // the key prefix in the value store
    TVarClass cls;
    const char *desc;  // the caption of the description, or nullptr
    bool saved;
};

// The 69 variables in their order of creation.
const QList<TCrmVarInfo> &CrmVarTable();
// The fixed identity of a variable of the set.
QUuid CrmVarId(const char *name);

class TCrmOtbors : public TVarList {
public:
    // UserText answers the text of a TVarUser (a bound query on the
    // session's connection); nothing is asked when it is empty.
    explicit TCrmOtbors(TVarUser::Lookup userText = {});

    tvrx::TVar *Var(const char *name) const { return FindByID(CrmVarId(name)); }
    std::shared_ptr<tvrx::TVar> Shared(const char *name) const { return SharedByID(CrmVarId(name)); }
    template <class T>
    T *As(const char *name) const { return dynamic_cast<T *>(Var(name)); }

    // Section "Otbors": the 66 saved variables, in one update of the set.
    void LoadOtbors(tvrx::TValueStore &store);
    void SaveOtbors(tvrx::TValueStore &store);
};

} // namespace crm
