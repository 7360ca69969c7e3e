/*
 * Holds a list of add-in items, gives access to those that pass a type filter, and turns the list
 * into component text and back. ToText writes every item, filtered out or not, so items of
 * unregistered types survive a load and save. FromText reads exactly the layout ToText writes, so
 * the two must change together. The filtered methods share Matches, which makes an index from one
 * valid in the others until AddIns, the filter or the registry changes.
 */
#include "AddIn/AddInCollection.h"

#include "client/AddInTypes.h"
#include "platform/base/Errors.h"

#include <QFileInfo>
#include <QStringList>

#include <cstring>

namespace tvrx {

QUuid ToQUuid(const MrlGuid &g)
{
    return QUuid(g.data1, g.data2, g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5],
                 g.data4[6], g.data4[7]);
}

MrlGuid ToMrlGuid(const QUuid &id)
{
    MrlGuid g{id.data1, id.data2, id.data3, {}};
    std::memcpy(g.data4, id.data4, sizeof g.data4);
    return g;
}

TAddInCollectionItem TAddInCollectionItem::Create(const QByteArray &initData, const QUuid &type,
                                                  const QString &description, const QString &libraryName)
{
    // QFileInfo splits only at '/' outside Windows, so backslashes are turned first:
    // "C:\exp\a.dll" is kept as "a.dll".
    QString name = libraryName;
    name.replace(u'\\', u'/');
    return {QFileInfo(name).fileName(), description, type, initData, {}};
}

TAddInCollectionItem TAddInCollectionItem::ForAction(const QUuid &action, const TAddInCollectionItem &module)
{
    TAddInCollectionItem item = module;
    item.action = action;
    return item;
}

const TAddInCollectionItem *TAddInActionCollection::Find(const QUuid &action) const
{
    for (const TAddInCollectionItem &item : AddIns)
        if (item.action == action && Matches(item))
            return &item;
    return nullptr;
}

bool TAddInCollection::Matches(const TAddInCollectionItem &item) const
{
    return m_types->IsRegistered(item.type) && (typeFilter.isNull() || typeFilter == item.type);
}

int TAddInCollection::FilteredCount() const
{
    return int(std::count_if(AddIns.begin(), AddIns.end(), [this](const auto &i) { return Matches(i); }));
}

const TAddInCollectionItem *TAddInCollection::GetFilteredItem(int index) const
{
    // The index goes down only on a matching item, because && skips index-- for the others. With
    // items A (matches), B (does not) and C (matches), index 1 drops to 0 at A, passes B and
    // returns C. A negative index never meets 0 and gives nullptr. The pointer refers into AddIns
    // and is good only until the list changes.
    for (const TAddInCollectionItem &item : AddIns)
        if (Matches(item) && index-- == 0)
            return &item;
    return nullptr;
}

void TAddInCollection::DeleteFilteredItem(int index)
{
    for (qsizetype i = 0; i < AddIns.size(); ++i)
        if (Matches(AddIns[i]) && index-- == 0) {
            AddIns.removeAt(i);
            return;
        }
}

namespace {

QByteArray quoted(const QString &text)
{
    // Inner quotes are doubled before the outer pair is added, so O'Neil is written as 'O''Neil'
    // and unquote can undo it.
    QByteArray s = text.toUtf8();
    s.replace('\'', "''");
    // One value per line: line breaks go as blanks.
    s.replace('\r', ' ').replace('\n', ' ');
    return '\'' + s + '\'';
}

QByteArray binary(const QByteArray &bytes)
{
    return '{' + bytes.toHex().toUpper() + '}';
}

// Callers rely on this not returning: they go on to use the value without a further check.
[[noreturn]] void damaged(int line)
{
    throw mrl::Error(QStringLiteral("Повреждена настройка модулей расширения (строка %1)").arg(line));
}

QString unquote(const QByteArray &value, int line)
{
    // The size test refuses a lone quote, which both starts and ends with a quote.
    if (value.size() < 2 || !value.startsWith('\'') || !value.endsWith('\''))
        damaged(line);
    QByteArray inner = value.mid(1, value.size() - 2);
    inner.replace("''", "'");
    return QString::fromUtf8(inner);
}

QByteArray unbinary(const QByteArray &value, int line)
{
    if (!value.startsWith('{') || !value.endsWith('}'))
        damaged(line);
    const QByteArray hex = value.mid(1, value.size() - 2);
    // QByteArray::fromHex skips characters that are not hex digits instead of failing, so they are
    // refused here first. {0A0B} gives two bytes, {} gives none.
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            damaged(line);
    if (hex.size() % 2)
        damaged(line);
    return QByteArray::fromHex(hex);
}

// A GUID as the 16 bytes of its memory order.
QByteArray guidBinary(const QUuid &id)
{
    const MrlGuid g = ToMrlGuid(id);
    return binary(QByteArray(reinterpret_cast<const char *>(&g), sizeof g));
}

QUuid unguid(const QByteArray &value, int line)
{
    const QByteArray bytes = unbinary(value, line);
    // The exact size is required because the copy below always reads a whole MrlGuid.
    if (bytes.size() != int(sizeof(MrlGuid)))
        damaged(line);
    MrlGuid g;
    std::memcpy(&g, bytes.constData(), sizeof g);
    return ToQUuid(g);
}

} // namespace

QByteArray TAddInCollection::ToText() const
{
    // The closing '>' follows the last item's "end" directly, and an empty list becomes "AddIns =
    // <>" on one line. FromText looks for both forms.
    QByteArray t = "object " + rootClass() + "\r\n  AddIns = <";
    for (const TAddInCollectionItem &item : AddIns) {
        t += "\r\n    item\r\n      InitData = " + binary(item.initData);
        t += "\r\n      dllname = " + quoted(item.dllName);
        t += "\r\n      type = " + guidBinary(item.type);
        t += "\r\n      descr = " + quoted(item.description);
        if (m_actions)
            t += "\r\n      typeAction = " + guidBinary(item.action);
        t += "\r\n    end";
    }
    t += ">\r\nend\r\n";
    return t;
}

// Reads line by line, with header, list, current and closed marking how far the text has come: the
// object line, the list opening, an item, then the final "end". Items gather in a local list and
// reach AddIns only after the last check, so an error changes nothing. Keys may come in any order,
// and an absent key leaves its field at the default.
void TAddInCollection::FromText(const QByteArray &text)
{
    QList<TAddInCollectionItem> items;
    std::optional<TAddInCollectionItem> current;
    bool header = false, list = false, closed = false;
    int number = 0;
    for (QByteArray line : text.split('\n')) {
        ++number;
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (!header) {
            if (line != "object " + rootClass())
                damaged(number);
            header = true;
            continue;
        }
        if (closed) {
            if (line != "end")
                damaged(number);
            header = false; // the text is complete
            list = false;
            continue;
        }
        if (!list) {
            if (line == "AddIns = <>") {
                closed = true;
                continue;
            }
            if (line != "AddIns = <")
                damaged(number);
            list = true;
            continue;
        }
        if (!current) {
            if (line != "item")
                damaged(number);
            current.emplace();
            continue;
        }
        if (line == "end" || line == "end>") {
            items.append(*current);
            current.reset();
            closed = line == "end>";
            continue;
        }
        // The first " = " divides the line, so descr = 'a = b' keeps the second one inside the
        // value.
        const qsizetype eq = line.indexOf(" = ");
        if (eq < 0)
            damaged(number);
        const QByteArray key = line.left(eq), value = line.mid(eq + 3);
        if (key == "InitData") {
            current->initData = unbinary(value, number);
        } else if (key == "dllname") {
            current->dllName = unquote(value, number);
        } else if (key == "descr") {
            current->description = unquote(value, number);
        } else if (key == "type") {
            current->type = unguid(value, number);
        } else if (m_actions && key == "typeAction") {
            current->action = unguid(value, number);
        } else {
            damaged(number);
        }
    }
    // A text that stops before the final "end" still has header set. Empty text passes this check
    // and would clear the list, which is why LoadFromConfig tests for it.
    if (header || current)
        damaged(number);
    AddIns = items;
}

QByteArray TAddInCollection::rootClass() const
{
    // Written by ToText and demanded by FromText, so the text of one kind of collection is refused
    // by the other.
    return m_actions ? QByteArrayLiteral("TAddInActionCollection") : QByteArrayLiteral("TAddInCollection");
}

void TAddInCollection::LoadFromConfig(const TAddInConfigStore &store, const QString &description)
{
    const QByteArray text = store.load(description);
    if (!text.isEmpty())
        FromText(text);
}

void TAddInCollection::SaveToConfig(const TAddInConfigStore &store, const QString &description) const
{
    store.save(ToText(), description);
}

} // namespace tvrx
