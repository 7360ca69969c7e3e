#pragma once
// The objects a register hands to a processing add-in: one number taken
// once, the documents the register shows with a cursor of their own, one
// document with that list, and the named values that carry them.

#include "AddIn/AddInObject.h"

#include <QList>
#include <QString>

#include <optional>

namespace tvrx {

// One number for an add-in, taken once.
class TOneUniq : public TAddInObject<IMrlNumberSource> {
public:
    explicit TOneUniq(int number);
    bool Finished() const { return m_taken; }
    int NextNumber();

private:
    static const IMrlNumberSourceVtbl s_vtbl;
    int m_number;
    bool m_taken = false;
};

// The keys of the register's rows in its order, as they stood when the
// list was made; walking it moves no cursor of the register.
class TListDocument : public TAddInObject<IMrlListDocument> {
public:
    explicit TListDocument(QList<qint64> keys);
    void First() { m_at = 0; }
    bool Next();
    bool Eof() const { return m_at >= m_keys.size(); }
    std::optional<qint64> Current() const;

private:
    static const IMrlListDocumentVtbl s_vtbl;
    QList<qint64> m_keys;
    qsizetype m_at = 0;
};

// The current document of a register: its key, the name of the key field,
// and the register's list, made at the first call of List and kept.
class TDocIdentifier : public TAddInObject<IMrlDocIdentifier> {
public:
    TDocIdentifier(qint64 key, QString keyField, QList<qint64> keys);
    qint64 DocID() const { return m_key; }
    const QString &KeyField() const { return m_keyField; }
    // With one reference for the caller.
    IMrlListDocument *List();

protected:
    ~TDocIdentifier() override;

private:
    static const IMrlDocIdentifierVtbl s_vtbl;
    qint64 m_key;
    QString m_keyField;
    QList<qint64> m_keys;
    TListDocument *m_list = nullptr;
};

// Named values, each an interface held while the list lives.
class TEnumUniDoc : public TAddInObject<IMrlEnumUniDoc> {
public:
    TEnumUniDoc();
    // Takes a reference of its own to Item.
    void Add(const QString &name, IMrlUnknown *item);
    int Count() const { return int(m_entries.size()); }

protected:
    ~TEnumUniDoc() override;

private:
    static const IMrlEnumUniDocVtbl s_vtbl;
    friend struct TEnumUniDocThunks;
    QList<std::pair<QString, IMrlUnknown *>> m_entries;
};

} // namespace tvrx
