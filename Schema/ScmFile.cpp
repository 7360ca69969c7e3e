#include "Schema/ScmFile.h"

#include "Schema/ComponentText.h"
#include "platform/base/InputText.h"
#include "platform/base/RegularFile.h"

#include <QHash>
#include <QSaveFile>

#include <set>

namespace schema {

namespace {

// --- writing ------------------------------------------------------------------------
// An empty text is never written: reading leaves it empty anyway.

using Props = std::vector<CtProperty>;

void text(Props &p, const char *name, const QString &v, bool stored = true)
{
    if (stored && !v.isEmpty())
        p.push_back({QString::fromLatin1(name), CtValue::ofText(v)});
}
void integer(Props &p, const char *name, qint64 v) { p.push_back({QString::fromLatin1(name), CtValue::ofInteger(v)}); }
void boolean(Props &p, const char *name, bool v) { p.push_back({QString::fromLatin1(name), CtValue::ofBool(v)}); }

template <class T, class F>
void collection(Props &p, const char *name, const TdbCollection<T> &items, F itemProps)
{
    CtValue v = CtValue::ofCollection();
    for (const T *item : items)
        v.items.push_back(itemProps(*item));
    p.push_back({QString::fromLatin1(name), v});
}

QString guidText(const QUuid &id) { return id.toString(QUuid::WithBraces).toUpper(); }

Props columnProps(const TColumnInfo &c)
{
    Props p;
    text(p, "DisplayName", c.DisplayName());
    text(p, "PhisicalType", c.PhisicalType());
    integer(p, "DataLength", c.DataLength());
    boolean(p, "AllowNull", c.AllowNull());
    boolean(p, "Identity", c.Identity());
    text(p, "DefValue", c.DefValue());
    text(p, "DispName", c.DispName());
    p.push_back({QStringLiteral("State"), CtValue::ofIdent(StateUpdateIdents().at(int(c.State())))});
    return p;
}

QStringList optionMembers(TIndexOptions o)
{
    QStringList m;
    const QStringList idents = IndexOptionIdents();
    for (int bit = 0; bit < idents.size(); ++bit)
        if (o & (1 << bit))
            m << idents.at(bit);
    return m;
}

Props tableProps(const TTableInfo &t)
{
    const bool ou = t.IsOUTable();
    Props p;
    text(p, "DisplayName", t.DisplayName(), !ou);
    collection(p, "Columns", t.Columns(), columnProps);
    text(p, "PrimaryKeyName", t.StoredPrimaryKeyName(), !ou);
    text(p, "PrimaryKeyFields", t.PrimaryKeyFields());
    collection(p, "SKeys", t.SKeys(), [ou](const TKeyInfo &k) {
        Props kp;
        text(kp, "DisplayName", k.StoredName(), !ou);
        text(kp, "Fields", k.Fields());
        kp.push_back({QStringLiteral("Options"), CtValue::ofSet(optionMembers(k.Options()))});
        text(kp, "Condition", k.Condition());
        if (k.DistinctFields() > 0)
            integer(kp, "DistinctFields", k.DistinctFields());
        return kp;
    });
    collection(p, "FKeys", t.FKeys(), [](const TFKeyInfo &k) {
        Props kp;
        text(kp, "DisplayName", k.DisplayName());
        text(kp, "MasterTable", k.MasterTable());
        text(kp, "MasterFields", k.MasterFields());
        text(kp, "DetailFields", k.DetailFields());
        return kp;
    });
    if (ou)
        text(p, "iid", guidText(t.iid()));
    text(p, "DispName", t.DispName(), ou);
    boolean(p, "Hide", t.Hide());
    if (t.OUType() != 0)
        integer(p, "OUType", t.OUType());
    integer(p, "MaxColNum", t.MaxColNum());
    if (t.Writers() != TTableWriters::wrAdministrators)
        p.push_back({QStringLiteral("Writers"), CtValue::ofIdent(TableWritersIdents().at(int(t.Writers())))});
    text(p, "LoginColumns", t.LoginColumns());
    text(p, "LoginRows", t.LoginRows());
    text(p, "ProcedureColumns", t.ProcedureColumns());
    text(p, "RuleColumns", t.RuleColumns());
    return p;
}

Props procProps(const TSQLProc &s)
{
    Props p;
    text(p, "DisplayName", s.DisplayName());
    text(p, "SQL", s.SQL());
    return p;
}

// --- reading ---------------------------------------------------------------------

// The properties of one object or item, taken by name; anything left over
// when the class has read what it knows is an unknown property.
class PropReader {
public:
    PropReader(const Props &props, const QString &file, const QString &cls) : m_file(file), m_class(cls)
    {
        m_props.reserve(props.size());
        m_byName.reserve(qsizetype(props.size()));
        for (const CtProperty &p : props) {
            const QString key = p.name.toCaseFolded();
            if (m_byName.contains(key))
                throw ComponentTextError(m_file, p.line, QStringLiteral("свойство %1 задано дважды").arg(mrl::quoteInput(p.name)));
            m_byName.insert(key, m_props.size());
            m_props.push_back(&p);
        }
    }

    const CtProperty *take(const char *name)
    {
        const auto it = m_byName.constFind(QString::fromLatin1(name).toCaseFolded());
        if (it == m_byName.cend())
            return nullptr;
        return std::exchange(m_props[*it], nullptr);
    }

    QString text(const char *name)
    {
        const CtProperty *p = take(name);
        if (!p)
            return {};
        if (p->value.kind != CtValue::Text)
            bad(*p, QStringLiteral("ожидается текст"));
        return p->value.text;
    }
    int integer(const char *name)
    {
        const CtProperty *p = take(name);
        if (!p)
            return 0;
        if (p->value.kind != CtValue::Integer)
            bad(*p, QStringLiteral("ожидается число"));
        return int(p->value.integer);
    }
    bool boolean(const char *name)
    {
        const CtProperty *p = take(name);
        if (!p)
            return false;
        if (p->value.kind == CtValue::Identifier) {
            if (p->value.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                return true;
            if (p->value.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                return false;
        }
        bad(*p, QStringLiteral("ожидается True или False"));
    }
    int enumeration(const char *name, const QStringList &idents)
    {
        const CtProperty *p = take(name);
        if (!p)
            return 0;
        const int i = p->value.kind == CtValue::Identifier ? indexOf(idents, p->value.text) : -1;
        if (i < 0)
            bad(*p, QStringLiteral("неизвестное значение %1").arg(mrl::quoteInput(p->value.text)));
        return i;
    }
    int set(const char *name, const QStringList &idents)
    {
        const CtProperty *p = take(name);
        if (!p)
            return 0;
        if (p->value.kind != CtValue::Set)
            bad(*p, QStringLiteral("ожидается множество"));
        int bits = 0;
        for (const QString &m : p->value.members) {
            const int i = indexOf(idents, m);
            if (i < 0)
                bad(*p, QStringLiteral("неизвестный элемент множества %1").arg(mrl::quoteInput(m)));
            bits |= 1 << i;
        }
        return bits;
    }
    const std::vector<Props> *items(const char *name)
    {
        const CtProperty *p = take(name);
        if (!p)
            return nullptr;
        if (p->value.kind != CtValue::Collection)
            bad(*p, QStringLiteral("ожидается коллекция"));
        return &p->value.items;
    }

    void finish() const
    {
        for (const CtProperty *p : m_props)
            if (p)
                throw ComponentTextError(m_file, p->line, QStringLiteral("у класса %1 нет свойства %2").arg(m_class, mrl::quoteInput(p->name)));
    }

    [[noreturn]] void bad(const CtProperty &p, const QString &what) const
    {
        throw ComponentTextError(m_file, p.line, QStringLiteral("свойство %1: %2").arg(mrl::quoteInput(p.name), what));
    }

    const QString &file() const { return m_file; }

private:
    static int indexOf(const QStringList &idents, const QString &v)
    {
        for (int i = 0; i < idents.size(); ++i)
            if (idents.at(i).compare(v, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    std::vector<const CtProperty *> m_props;   // in file order; null once taken
    QHash<QString, size_t> m_byName;           // case-folded name -> index in m_props
    QString m_file, m_class;
};

template <class T, class F>
void readItems(PropReader &r, const char *name, TdbCollection<T> &into, F readItem)
{
    if (const std::vector<Props> *items = r.items(name))
        for (const Props &ip : *items) {
            T *item = into.add();
            readItem(ip, *item);
        }
}

void nameItem(TNamedItem &item, const QString &name, const PropReader &r, int line)
{
    try {
        item.SetDisplayName(name);
    } catch (const mrl::Error &e) {
        throw ComponentTextError(r.file(), line, e.message());
    }
}

int firstLine(const Props &p) { return p.empty() ? 0 : p.front().line; }

void readTable(const Props &props, TTableInfo &t, const QString &file)
{
    PropReader r(props, file, QStringLiteral("TTableInfo"));
    nameItem(t, r.text("DisplayName"), r, firstLine(props));
    readItems(r, "Columns", t.Columns(), [&](const Props &ip, TColumnInfo &c) {
        PropReader cr(ip, file, QStringLiteral("TColumnInfo"));
        nameItem(c, cr.text("DisplayName"), cr, firstLine(ip));
        c.SetPhisicalType(cr.text("PhisicalType"));
        c.SetDataLength(cr.integer("DataLength"));
        c.SetAllowNull(cr.boolean("AllowNull"));
        c.SetIdentity(cr.boolean("Identity"));
        c.SetDefValue(cr.text("DefValue"));
        c.SetDispName(cr.text("DispName"));
        c.SetState(TStateUpdate(cr.enumeration("State", StateUpdateIdents())));
        cr.finish();
    });
    t.SetPrimaryKeyName(r.text("PrimaryKeyName"));
    t.SetPrimaryKeyFields(r.text("PrimaryKeyFields"));
    readItems(r, "SKeys", t.SKeys(), [&](const Props &ip, TKeyInfo &k) {
        PropReader kr(ip, file, QStringLiteral("TKeyInfo"));
        nameItem(k, kr.text("DisplayName"), kr, firstLine(ip));
        k.SetFields(kr.text("Fields"));
        k.SetOptions(kr.set("Options", IndexOptionIdents()));
        k.SetCondition(kr.text("Condition"));
        k.SetDistinctFields(kr.integer("DistinctFields"));
        kr.finish();
    });
    readItems(r, "FKeys", t.FKeys(), [&](const Props &ip, TFKeyInfo &k) {
        PropReader kr(ip, file, QStringLiteral("TFKeyInfo"));
        nameItem(k, kr.text("DisplayName"), kr, firstLine(ip));
        k.SetMasterTable(kr.text("MasterTable"));
        k.SetMasterFields(kr.text("MasterFields"));
        k.SetDetailFields(kr.text("DetailFields"));
        kr.finish();
    });
    if (const CtProperty *p = r.take("iid")) {
        const QUuid id = p->value.kind == CtValue::Text ? QUuid(p->value.text) : QUuid();
        if (id.isNull())
            r.bad(*p, QStringLiteral("неверный GUID"));
        t.Setiid(id);
    }
    t.SetDispName(r.text("DispName"));
    t.SetHide(r.boolean("Hide"));
    t.SetOUType(r.integer("OUType"));
    t.SetMaxColNum(r.integer("MaxColNum"));
    t.SetWriters(TTableWriters(r.enumeration("Writers", TableWritersIdents())));
    t.SetLoginColumns(r.text("LoginColumns"));
    t.SetLoginRows(r.text("LoginRows"));
    t.SetProcedureColumns(r.text("ProcedureColumns"));
    t.SetRuleColumns(r.text("RuleColumns"));
    r.finish();
}

} // namespace

QByteArray WriteScmText(const TDataBaseInfo &root)
{
    CtObject o;
    o.name = root.Name();
    o.className = QStringLiteral("TDataBaseInfo");
    Props &p = o.properties;
    collection(p, "Tables", root.Tables(), tableProps);
    collection(p, "Procedures", root.Procedures(), procProps);
    collection(p, "Triggers", root.Triggers(), [](const TSQLTrigger &t) {
        Props tp = procProps(t);
        text(tp, "TableName", t.TableName());
        return tp;
    });
    collection(p, "Commands", root.Commands(), [](const TSQLCommand &c) {
        Props cp;
        text(cp, "CreatedTables", c.CreatedTables());
        text(cp, "CommandText", c.CommandText());
        return cp;
    });
    text(p, "DispName", root.DispName());
    integer(p, "MaxOUType", root.MaxOUType());
    if (root.Tag() != 0)
        integer(p, "Tag", root.Tag());
    return WriteComponentText(o);
}

std::unique_ptr<TDataBaseInfo> ReadScmText(const QByteArray &bytes, const QString &fileName)
{
    const CtObject o = ReadComponentText(bytes, fileName);
    auto root = std::make_unique<TDataBaseInfo>();
    root->SetName(o.name);
    PropReader r(o.properties, fileName, QStringLiteral("TDataBaseInfo"));
    readItems(r, "Tables", root->Tables(),
              [&](const Props &ip, TTableInfo &t) { readTable(ip, t, fileName); });
    auto readProc = [&](const Props &ip, TSQLProc &s, PropReader &pr) {
        nameItem(s, pr.text("DisplayName"), pr, firstLine(ip));
        s.SetSQL(pr.text("SQL"));
    };
    readItems(r, "Procedures", root->Procedures(), [&](const Props &ip, TSQLProc &s) {
        PropReader pr(ip, fileName, QStringLiteral("TSQLProc"));
        readProc(ip, s, pr);
        pr.finish();
    });
    readItems(r, "Triggers", root->Triggers(), [&](const Props &ip, TSQLTrigger &s) {
        PropReader pr(ip, fileName, QStringLiteral("TSQLTrigger"));
        readProc(ip, s, pr);
        s.SetTableName(pr.text("TableName"));
        pr.finish();
    });
    readItems(r, "Commands", root->Commands(), [&](const Props &ip, TSQLCommand &c) {
        PropReader pr(ip, fileName, QStringLiteral("TSQLCommand"));
        c.SetCreatedTables(pr.text("CreatedTables"));
        c.SetCommandText(pr.text("CommandText"));
        pr.finish();
    });
    root->SetDispName(r.text("DispName"));
    root->SetMaxOUType(r.integer("MaxOUType"));
    root->SetTag(r.integer("Tag"));
    r.finish();
    root->Loaded();
    return root;
}

std::unique_ptr<TDataBaseInfo> ReadScmFile(const QString &fileName)
{
    return ReadScmText(mrl::readRegularFile(fileName, kMaxScmFileSize, QStringLiteral("Не удалось прочитать файл схемы")),
                       fileName);
}

void WriteScmFile(const TDataBaseInfo &root, const QString &fileName)
{
    const QByteArray bytes = WriteScmText(root);
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw mrl::Error(QStringLiteral("Не удалось записать файл схемы %1: %2").arg(fileName, f.errorString()));
}

} // namespace schema
