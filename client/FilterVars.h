#pragma once
// Filter variables and their lists, shared by the customer-relations
// programs and MarelOrder. A variable is one user-set condition (switched on
// or off, with a value); a list groups variables, holds back its change
// handlers during a bulk update and calls them once per pass. One variable
// may sit in several lists (the program's filter set and each window's own
// list), so a change reaches every window that uses it; it lives while a
// list holds it.
//
//   auto name = std::make_shared<TVarStringCompare>(id);
//   session.Otbors().Add(name);   window.vars.Add(name);
//   window.vars.AddChangeHandler([](int stage, TVarList &) { if (stage == 1) reopen(); });

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

namespace tvrx {

// Methods called in the order they were added. One removed while they are
// being called is dropped when that pass ends; a pass ends (and clears its
// mark) also when a method raises.
template <class... Args>
class TExecMethodHolder {
public:
    using Method = std::function<void(Args...)>;
    int Add(Method method)
    {
        m_entries.push_back({++m_lastHandle, std::move(method), false});
        return m_lastHandle;
    }
    void Remove(int handle)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->handle == handle) {
                if (m_executing)
                    it->removed = true;
                else
                    m_entries.erase(it);
                return;
            }
    }
    void Execute(Args... args)
    {
        struct Pass {
            TExecMethodHolder &h;
            ~Pass()
            {
                h.m_executing = false;
                h.m_entries.removeIf([](const Entry &e) { return e.removed; });
            }
        } pass{*this};
        m_executing = true;
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            if (!m_entries[i].removed) {
                const Method m = m_entries[i].method; // a method may add another
                m(args...);
            }
    }
    void Clear() { m_entries.clear(); }
    int Count() const { return int(m_entries.size()); }

private:
    struct Entry {
        int handle;
        Method method;
        bool removed;
    };
    QList<Entry> m_entries;
    int m_lastHandle = 0;
    bool m_executing = false;
};

class TVarList;

// Takes a variable's stored values as key and text pairs.
class TVarEnumerator {
public:
    virtual ~TVarEnumerator() = default;
    virtual void WriteValue(const QString &key, const QString &text) = 0;
};

class TVar {
public:
    TVar() = default;
    TVar(const TVar &) = delete;
    TVar &operator=(const TVar &) = delete;
    virtual ~TVar() = default;

    virtual QUuid GetID() const = 0;
    // The description in words; empty when it has none.
    virtual QString GetText() const { return {}; }
    // Writes the values as key and text pairs; the base has none.
    virtual void SaveValues(TVarEnumerator &writer) const { (void)writer; }
    // Takes one stored pair back; a key it does not know is ignored. A text
    // that does not read as its value raises mrl::Error.
    virtual void LoadValue(const QString &key, const QString &text) { (void)key, (void)text; }

    bool Active() const { return m_active; }
    // Stores a changed flag and tells the lists (switching off tells too).
    virtual void SetActive(bool value);

    // Holds back the handlers of every list holding the variable.
    void BeginUpdate();
    void EndUpdate();
    // Marks every holding list changed and lets it call its handlers.
    void NotifyLists();
    // NotifyLists, only when the variable is on: a value change of a
    // variable that is off concerns nobody.
    void Changed();

private:
    friend class TVarList;
    QList<TVarList *> m_lists;
    bool m_active = false;
};

// A variable with a fixed identity; every program-wide filter is one.
class TVarActive : public TVar {
public:
    explicit TVarActive(const QUuid &id) : m_id(id) {}
    QUuid GetID() const override { return m_id; }

private:
    QUuid m_id;
};

class TVarList {
public:
    TVarList() = default;
    TVarList(const TVarList &) = delete;
    TVarList &operator=(const TVarList &) = delete;
    virtual ~TVarList();

    // Raises mrl::InternalError for a second variable of the same identity.
    void Add(const std::shared_ptr<TVar> &var);
    void Remove(const TVar *var);
    TVar *FindByID(const QUuid &id) const;
    std::shared_ptr<TVar> SharedByID(const QUuid &id) const;
    template <class T>
    T *Find(const QUuid &id) const { return dynamic_cast<T *>(FindByID(id)); }
    int Count() const { return int(m_vars.size()); }
    TVar *Items(int index) const { return m_vars.at(index).get(); }

    // Handler(stage, list): every handler with stage 0, then every one with 1.
    using Handler = std::function<void(int stage, TVarList &list)>;
    int AddChangeHandler(Handler handler) { return m_handlers.Add(std::move(handler)); }
    void RemoveChangeHandler(int handle) { m_handlers.Remove(handle); }

    // Nest; the handlers run once at the end of the outermost update, also
    // for the other lists that share a changed variable.
    void BeginUpdate();
    void EndUpdate();
    virtual void Changed();

    // The descriptions of the active variables, each followed by a blank.
    QString GetText() const;

private:
    friend class TVar;
    QList<std::shared_ptr<TVar>> m_vars;
    int m_updateCount = 0;
    int m_varUpdateCount = 0;
    bool m_changed = false;
    TExecMethodHolder<int, TVarList &> m_handlers;
};

} // namespace tvrx
