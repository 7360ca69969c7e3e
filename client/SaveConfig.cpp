/*
 * Keeps named sections of key=value settings either in an ini file or in the CF_UST text of one
 * SCL_CONFIG row. In table storage the constructor loads the row into m_lines, reads and writes
 * work on that cache, and writes are also noted in m_changes. Flush, called directly or by the
 * destructor, rereads the row under a lock, replays the noted changes on the fresh text and stores
 * the result, so keys changed elsewhere meanwhile survive. On top of this, form controls and float
 * fields are saved and loaded under keys made from their object names. TSectionIni_0 and the list
 * functions at the end work on ini files alone.
 */
#include "client/SaveConfig.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <exception>

namespace tvrx {

using mrl::db::Database;
using mrl::db::Engine;
using mrl::db::Params;
using mrl::db::Query;
using mrl::db::Transaction;
using mrl::db::TxMode;

// Both names start with a slash because DestPath joins folder and name without adding a separator.
const QString SharedIniFileName = QStringLiteral("/allsclad.ini");
const QString WorkstationIniFileName = QStringLiteral("/variraze.ini");

namespace {

// Settings sections are rows of CF_TYPE 1; other types belong to other
// features (saved mini-reports, add-in configurations).
const QString kSelectText = QStringLiteral(
    "SELECT CF_UST FROM SCL_CONFIG WHERE CF_TYPE = 1 AND CF_DESCR = :descr AND ") + QLatin1String(SharedConfigRows);
const QString kSelectUserText = QStringLiteral(
    "SELECT CF_UST FROM SCL_CONFIG WHERE CF_TYPE = 1 AND CF_DESCR = :descr"
    " AND CF_USERNAME = :username");
const QString kUpdateText = QStringLiteral(
    "UPDATE SCL_CONFIG SET CF_UST = :ust WHERE CF_TYPE = 1 AND CF_DESCR = :descr AND ") + QLatin1String(SharedConfigRows);
const QString kUpdateUserText = QStringLiteral(
    "UPDATE SCL_CONFIG SET CF_UST = :ust WHERE CF_TYPE = 1 AND CF_DESCR = :descr"
    " AND CF_USERNAME = :username");
// A shared row is stored with a NULL user name; a per-user row carries the connection's user.
const QString kInsertText = QStringLiteral(
    "INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, :descr, :ust, NULL)");
const QString kInsertUserText = QStringLiteral(
    "INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME)"
    " VALUES (1, :descr, :ust, :username)");
// Rows with a NULL user name never match this condition, so shared sections are not listed.
const QString kListText = QStringLiteral(
    "SELECT DISTINCT CF_DESCR FROM SCL_CONFIG WHERE CF_TYPE = 1 AND CF_USERNAME = :username"
    " ORDER BY CF_DESCR");
// PostgreSQL: FOR UPDATE locks an existing row only; the lock on the
// section's name also keeps two first writers from inserting two rows.
const QString kLineBreak = QStringLiteral("\r\n");

// Accepts any mix of line breaks: "a=1\r\nb=2\r\n" gives the two lines "a=1" and "b=2". The pair
// is replaced before the single "\r", otherwise it would count as two breaks and leave an empty
// line between them.
QStringList splitLines(QString text)
{
    if (text.isEmpty())
        return {};
    text.replace(kLineBreak, QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // A break after the last line ends it; it does not start an empty one.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Ends every line with a break, the last one too; splitLines drops that final break again, so a
// text survives the round trip without growing.
QString joinLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + kLineBreak;
    return text;
}

// Index of the first line "Name=..." (name without regard to case), or -1.
qsizetype indexOfName(const QStringList &lines, const QString &name)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines.at(i).indexOf(u'=');
        if (eq >= 0 && QStringView(lines.at(i)).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Sets, replaces or removes one key. An empty value means removal, so a key written as empty later
// reads as its default, not as an empty string.
void setLine(QStringList &lines, const QString &name, const QString &value)
{
    if (value.isEmpty()) {
        // Repeats until no match is left: after removing only the first of two duplicate lines,
        // lookups would find the second and the old value would come back.
        for (qsizetype i = indexOfName(lines, name); i >= 0; i = indexOfName(lines, name))
            lines.removeAt(i);
        return;
    }
    const QString line = name + u'=' + value;
    const qsizetype i = indexOfName(lines, name);
    // Replacing in place keeps the order of lines; only a new name goes to the end.
    if (i >= 0)
        lines[i] = line;
    else
        lines.append(line);
}

// A value is one line of CF_UST, like one line of an ini file.
QString oneLine(QString value)
{
    // The pair goes first so that it becomes one space: "a\r\nb" turns into "a b".
    value.replace(kLineBreak, QStringLiteral(" "));
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

// Guards the line format. A key "a=b" with value 1 would be stored as "a=b=1" and read back as key
// "a" with value "b=1"; a line break in a name would split the entry in two.
void checkKeyName(const QString &name)
{
    if (name.trimmed().isEmpty() || name.contains(u'=') || name.contains(u'\n') || name.contains(u'\r'))
        throw mrl::InternalError(QStringLiteral("Недопустимое имя ключа раздела настроек: \"%1\"").arg(name));
}

bool isFloatField(const mrl::data::Field &field)
{
    return field.type() == mrl::data::FieldType::Float || field.type() == mrl::data::FieldType::Currency;
}

// The edit controls are known by class name and handled through their
// properties, so the settings need no widgets library.
bool isSectionEditControl(const QObject *object)
{
    return object->inherits("QLineEdit") || object->inherits("QComboBox") || object->inherits("QCheckBox");
}

// Qt names the inner widgets of its composite widgets "qt_...": they are
// parts of another control, never controls of the form.
bool isHandledName(const QString &name)
{
    // Nameless objects are refused as well, since the object name is the key.
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

} // namespace

// Other destinations have no default file and give an empty name.
QString DestIniFileName(quint8 destination)
{
    switch (destination) {
    case DestShared:
        return SharedIniFileName;
    case DestWorkstation:
        return WorkstationIniFileName;
    default:
        return QString();
    }
}

QString ReadSharedConfigRow(Database db, const QString &name)
{
    return db.scalar(kSelectText, {{QStringLiteral("descr"), name}}).toString();
}

void WriteSharedConfigRow(Database db, const QString &name, const QString &text)
{
    const Params key{{QStringLiteral("descr"), name}, {QStringLiteral("ust"), text}};
    Transaction tx(db, TxMode::Write);
    // An empty text deletes the row. Otherwise the update comes first and its count of changed
    // rows decides: 0 means there is no row yet and one is inserted, within the same transaction.
    if (text.isEmpty())
        db.exec(QStringLiteral("DELETE FROM SCL_CONFIG WHERE CF_TYPE = 1 AND CF_DESCR = :descr AND ")
                    + QLatin1String(SharedConfigRows),
                {{QStringLiteral("descr"), name}});
    else if (db.exec(kUpdateText, key) == 0)
        db.exec(kInsertText, key);
    tx.commit();
}

// --- TDestIni --------------------------------------------------------------------

QString TDestIni::DestPath(quint8 destination, const QString &fileName)
{
    // For any other destination the name is taken as a complete path and returned untouched.
    if (destination != DestShared && destination != DestWorkstation)
        return fileName;
    const QString folder = Config().clientFolder;
    // Without a client folder the leading slashes must go, or "/allsclad.ini" would point at the
    // root of the disk; the result is the relative name "allsclad.ini".
    if (folder.isEmpty()) {
        QString bare = fileName;
        while (bare.startsWith(u'/') || bare.startsWith(u'\\'))
            bare.remove(0, 1);
        return bare;
    }
    return folder + fileName;
}

TDestIni::TDestIni(quint8 destination, const QString &fileName)
    : mrl::IniFile(DestPath(destination, fileName))
{
}

// --- TSectionIni -------------------------------------------------------------------

TSectionIni::TSectionIni(quint8 destination, const QString &section, const QString &file,
                         quint8 storage, const Database &db)
    : TDestIni(destination, file)
    , m_section(section)
    , m_storage(storage)
    , m_destination(destination)
    , m_perUser(destination == DestWorkstation)
    , m_db(db)
{
    // Loading here makes the cache ready before the first read. Ini storage needs no loading and
    // leaves it empty.
    if (IsTableStorage())
        LoadFromDb();
}

// Last chance to store pending changes. An exception leaving a destructor would end the program,
// so a failure is only logged; a caller who must know about it calls Flush beforehand.
TSectionIni::~TSectionIni()
{
    if (!IsTableStorage() || !IsModified())
        return;
    try {
        Flush();
    } catch (const std::exception &e) {
        qWarning("settings section %s not saved: %s", qPrintable(m_section), e.what());
    } catch (...) {
        qWarning("settings section %s not saved", qPrintable(m_section));
    }
}

bool TSectionIni::isBoundSection(const QString &section) const
{
    return section.compare(m_section, Qt::CaseInsensitive) == 0;
}

QString TSectionIni::readString(const QString &section, const QString &key,
                                const QString &defaultValue) const
{
    // The cache stands for the bound section alone. A request for a different section goes to the
    // ini file even in table storage.
    if (IsTableStorage() && isBoundSection(section))
        return GetCachedValue(key, defaultValue);
    return TDestIni::readString(section, key, defaultValue);
}

void TSectionIni::writeString(const QString &section, const QString &key, const QString &value)
{
    if (IsTableStorage() && isBoundSection(section)) {
        // Changes the cache and notes the change; the table is untouched until Flush.
        SetCachedValue(key, value);
        return;
    }
    TDestIni::writeString(section, key, value);
}

QString TSectionIni::ReadString(const QString &ident, const QString &defaultValue) const
{
    return readString(m_section, ident, defaultValue);
}

void TSectionIni::WriteString(const QString &ident, const QString &value)
{
    writeString(m_section, ident, value);
}

int TSectionIni::ReadInteger(const QString &ident, int defaultValue) const
{
    return readInteger(m_section, ident, defaultValue);
}

void TSectionIni::WriteInteger(const QString &ident, int value)
{
    writeInteger(m_section, ident, value);
}

bool TSectionIni::ReadBool(const QString &ident, bool defaultValue) const
{
    // Table storage has its own rule, in which only "1" is true; for ini storage the base class
    // decides.
    if (IsTableStorage())
        return GetCachedBool(ident, defaultValue);
    return readBool(m_section, ident, defaultValue);
}

void TSectionIni::WriteBool(const QString &ident, bool value)
{
    writeBool(m_section, ident, value);
}

QDate TSectionIni::ReadDate(const QString &ident, const QDate &defaultValue) const
{
    return readDate(m_section, ident, defaultValue);
}

QDateTime TSectionIni::ReadDateTime(const QString &ident, const QDateTime &defaultValue) const
{
    return readDateTime(m_section, ident, defaultValue);
}

double TSectionIni::ReadFloat(const QString &ident, double defaultValue) const
{
    return readFloat(m_section, ident, defaultValue);
}

QTime TSectionIni::ReadTime(const QString &ident, const QTime &defaultValue) const
{
    return readTime(m_section, ident, defaultValue);
}

void TSectionIni::WriteDate(const QString &ident, const QDate &value)
{
    writeDate(m_section, ident, value);
}

void TSectionIni::WriteDateTime(const QString &ident, const QDateTime &value)
{
    writeDateTime(m_section, ident, value);
}

void TSectionIni::WriteFloat(const QString &ident, double value)
{
    writeFloat(m_section, ident, value);
}

void TSectionIni::WriteTime(const QString &ident, const QTime &value)
{
    writeTime(m_section, ident, value);
}

void TSectionIni::EraseSection()
{
    // In table storage the erasure is only noted. A flush with nothing written since then stores
    // an empty text and keeps the row.
    if (IsTableStorage())
        ClearCache();
    else
        eraseSection(m_section);
}

void TSectionIni::ReadSections(QStringList &list)
{
    if (IsTableStorage())
        ListDbSections(list);
    else
        list = readSections();
}

void TSectionIni::ReadSectionKeys(QStringList &list) const
{
    list.clear();
    if (!IsTableStorage()) {
        list = readSection(m_section);
        return;
    }
    for (const QString &line : m_lines) {
        const qsizetype eq = line.indexOf(u'=');
        // Greater than zero, not merely found: lines without "=" and lines with nothing before it
        // give no key.
        if (eq > 0)
            list.append(line.left(eq));
    }
}

void TSectionIni::ReadSectionValues(QStringList &list)
{
    if (IsTableStorage())
        GetDbSectionValues(list);
    else
        list = readSectionValues(m_section);
}

// --- table storage -------------------------------------------------------------------

Database TSectionIni::connection() const
{
    // A connection given to the constructor takes precedence; otherwise the pool supplies one.
    // Callers keep the result in a local variable so that their statements and the user name come
    // from the same connection.
    return m_db.isNull() ? GetFreeDatabase() : m_db;
}

QString TSectionIni::ReadDbText()
{
    // A blank section name has no row: it reads as empty, and the writing methods return without
    // touching the table.
    if (blankSection())
        return QString();
    const Database db = connection();
    Query q(db, m_perUser ? kSelectUserText : kSelectText);
    q.bind(QStringLiteral("descr"), m_section);
    if (m_perUser)
        q.bind(QStringLiteral("username"), db.params().user);
    q.exec();
    const QString text = q.next() ? q.value(0).toString() : QString();
    q.finish();
    return text;
}

// Replays the pending work on a given text. The erasure comes first, so keys written after
// EraseSection survive it: for the row "a=1", erasing and then writing b=2 gives just "b=2". A
// change with an empty value removes its key.
QStringList TSectionIni::applyChanges(QStringList lines) const
{
    if (m_erased)
        lines.clear();
    for (const Change &c : m_changes)
        setLine(lines, c.name, c.value);
    return lines;
}

void TSectionIni::LoadFromDb()
{
    // Pending changes are laid over the fresh text, so a reload does not lose what has not been
    // flushed yet.
    m_lines = applyChanges(splitLines(ReadDbText()));
}

// Runs one read-change-write cycle in a single write transaction and returns the lines stored.
// Compose receives the row as it is now, not as this object loaded it. If the cache was loaded
// from "a=1", b=2 is pending and another program has since stored a=5, applyChanges yields a=5 and
// b=2.
QStringList TSectionIni::writeRow(const std::function<QStringList(const QStringList &)> &compose)
{
    Database db = connection();
    const QString user = db.params().user;
    Transaction tx(db, TxMode::Write);
    // A section's first write has no row to lock yet.
    if (const QString lock = db.dialect().transactionLock(QStringLiteral(":lockkey")); !lock.isEmpty()) {
        // The lock's name holds the row type and section, plus the user for per-user rows, so two
        // users saving their own copies of a section do not wait for each other. It must be taken
        // before the select, or two first writers could both find no row.
        QString lockKey = QStringLiteral("SCL_CONFIG/1/") + m_section;
        if (m_perUser)
            lockKey += u'/' + user;
        db.scalar(lock, {{QStringLiteral("lockkey"), lockKey}});
    }
    Params key{{QStringLiteral("descr"), m_section}};
    if (m_perUser)
        key.insert(QStringLiteral("username"), user);

    const QString select = (m_perUser ? kSelectUserText : kSelectText) + db.dialect().forUpdate();
    Query q(db, select);
    q.bindAll(key);
    q.exec();
    // Whether the row exists is kept apart from its text: a row with an empty text must be
    // updated, not inserted a second time.
    const bool exists = q.next();
    const QString fresh = exists ? q.value(0).toString() : QString();
    // The text is already copied out, so the reading query can be closed before the same
    // connection writes.
    q.finish();

    const QStringList lines = compose(splitLines(fresh));
    // The section and user bound for the select stay in the set, so the update reaches the row
    // that was read.
    key.insert(QStringLiteral("ust"), joinLines(lines));
    if (exists)
        db.exec(m_perUser ? kUpdateUserText : kUpdateText, key);
    else
        db.exec(m_perUser ? kInsertUserText : kInsertText, key);
    tx.commit();
    return lines;
}

// Replaces the whole row: the composing function ignores the fresh text. The cache and the pending
// changes of this object stay as they were.
void TSectionIni::WriteDbText(const QString &text)
{
    if (blankSection())
        return;
    const QStringList lines = splitLines(text);
    writeRow([&lines](const QStringList &) { return lines; });
}

void TSectionIni::Flush()
{
    if (!IsTableStorage() || !IsModified() || blankSection())
        return;
    // The cache takes over the merged lines, so later reads also see what others stored. The
    // pending changes are cleared only after writeRow has returned; if it throws, they remain for
    // another attempt.
    m_lines = writeRow([this](const QStringList &fresh) { return applyChanges(fresh); });
    m_changes.clear();
    m_erased = false;
}

void TSectionIni::GetDbSectionValues(QStringList &list)
{
    // Reads the table again, unlike ReadSectionKeys, which answers from the cache.
    LoadFromDb();
    list = m_lines;
}

void TSectionIni::ListDbSections(QStringList &list)
{
    list.clear();
    const Database db = connection();
    Query q(db, kListText);
    q.bind(QStringLiteral("username"), db.params().user);
    q.exec();
    while (q.next())
        list.append(q.value(0).toString());
}

QString TSectionIni::GetCachedValue(const QString &name, const QString &defaultValue) const
{
    const qsizetype i = indexOfName(m_lines, name);
    if (i < 0)
        return defaultValue;
    const QString &line = m_lines.at(i);
    // Cuts at the first "=", so a value may contain more of them: "filter=a=b" gives "a=b". A
    // stored line "filter=" gives an empty string, not the default.
    return line.mid(line.indexOf(u'=') + 1);
}

void TSectionIni::SetCachedValue(const QString &name, const QString &value)
{
    // The name is checked before anything changes, so a refused key leaves both the cache and the
    // pending changes intact.
    checkKeyName(name);
    const QString v = oneLine(value);
    setLine(m_lines, name, v);
    // Keeps one pending change per name, whatever its letter case, and the latest value wins.
    // Writing a=1 and then A=2 leaves a single change with the value 2.
    for (Change &c : m_changes) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) {
            c.value = v;
            return;
        }
    }
    m_changes.push_back(Change{name, v});
}

int TSectionIni::GetCachedInteger(const QString &name, int defaultValue) const
{
    // The integer rule of the ini files (readString answers from the cache).
    return TDestIni::readInteger(m_section, name, defaultValue);
}

void TSectionIni::SetCachedInteger(const QString &name, int value)
{
    SetCachedValue(name, QString::number(value));
}

bool TSectionIni::GetCachedBool(const QString &name, bool defaultValue) const
{
    // The default covers a missing key only. A key that is present with anything but "1", such as
    // "true", reads as false.
    if (indexOfName(m_lines, name) < 0)
        return defaultValue;
    return GetCachedValue(name, QString()).trimmed() == QLatin1String("1");
}

void TSectionIni::SetCachedBool(const QString &name, bool value)
{
    SetCachedValue(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TSectionIni::ClearCache()
{
    m_lines.clear();
    // Earlier changes are dropped because the erasure overrides them; what is written from here on
    // is replayed after it.
    m_changes.clear();
    m_erased = true;
}

// --- controls ----------------------------------------------------------------------

bool TSectionIni::IsClassInArray(const QObject *object, const TControlClasses &classes)
{
    if (!object)
        return false;
    // A class matches itself and its descendants, so a derived edit control is covered by its base
    // class. Null entries in the list are skipped.
    const QMetaObject *meta = object->metaObject();
    for (const QMetaObject *cls : classes)
        if (cls && meta->inherits(cls))
            return true;
    return false;
}

// Joins the data set's object name and the field's name without a separator: "Goods" and "PRICE"
// give "GoodsPRICE". If either is missing the key is empty, and saving and loading skip the field.
QString TSectionIni::FieldKey(const mrl::data::Field &field)
{
    const QString owner = field.dataSet().objectName();
    if (owner.isEmpty() || field.name().isEmpty())
        return QString();
    return owner + field.name();
}

// Visits the objects below the owner depth first and passes on the matching controls and float
// fields. Saving and loading share this walk, so with the same form and classes they reach the
// same keys.
void TSectionIni::WalkControls(QObject *owner, const TControlClasses &classes,
                               const std::function<void(QObject *)> &onControl,
                               const std::function<void(mrl::data::Field &)> &onField)
{
    if (!owner)
        return;
    // Fields are not children in this walk; they are reached through their data set, and only if
    // the float field class itself is in the list.
    const bool floatFields = classes.contains(&TFloatFieldClass::staticMetaObject);
    // A copy: handling a control must not disturb the walk.
    const QObjectList children = owner->children();
    for (QObject *child : children) {
        if (isSectionEditControl(child)) {
            if (IsClassInArray(child, classes) && isHandledName(child->objectName()))
                onControl(child);
            // An edit control is never entered, wanted or not: the line edit inside an editable
            // combo box belongs to the combo box.
            continue;
        }
        if (auto *dataSet = qobject_cast<mrl::data::DataSet *>(child); dataSet && floatFields) {
            for (mrl::data::Field *field : dataSet->fields())
                if (isFloatField(*field))
                    onField(*field);
        }
        // Containers and data sets are searched further, so controls nested in panels are found at
        // any depth.
        WalkControls(child, classes, onControl, onField);
    }
}

void TSectionIni::SaveControls(QObject *form, const TControlClasses &classes)
{
    // With table storage this fills the cache only; the row is written by the flush.
    WalkControls(
        form, classes, [this](QObject *c) { SaveControl(c); },
        [this](mrl::data::Field &f) { SaveControl(f); });
}

void TSectionIni::LoadControls(QObject *form, const TControlClasses &classes)
{
    WalkControls(
        form, classes, [this](QObject *c) { LoadControl(c); },
        [this](mrl::data::Field &f) { LoadControl(f); });
}

// Stores the text of a line edit, the index of a combo box and the state of a check box. Since the
// index is kept and not the text, reordering a combo box's items changes what a saved setting
// selects.
void TSectionIni::SaveControl(QObject *component)
{
    if (!component || !isHandledName(component->objectName()))
        return;
    const QString key = component->objectName();
    if (component->inherits("QLineEdit"))
        WriteString(key, component->property("text").toString());
    else if (component->inherits("QComboBox"))
        WriteInteger(key, component->property("currentIndex").toInt());
    else if (component->inherits("QCheckBox"))
        WriteBool(key, component->property("checked").toBool());
}

void TSectionIni::LoadControl(QObject *component)
{
    if (!component || !isHandledName(component->objectName()))
        return;
    const QString key = component->objectName();
    // A key that was never saved resets the control: empty text, index -1 for no selection, or
    // unchecked.
    if (component->inherits("QLineEdit"))
        component->setProperty("text", ReadString(key, QString()));
    else if (component->inherits("QComboBox"))
        component->setProperty("currentIndex", ReadInteger(key, -1));
    else if (component->inherits("QCheckBox"))
        component->setProperty("checked", ReadBool(key, false));
}

void TSectionIni::SaveControl(const mrl::data::Field &field)
{
    const QString key = FieldKey(field);
    if (key.isEmpty() || !isFloatField(field))
        return;
    WriteFloat(key, field.asFloat());
}

void TSectionIni::LoadControl(mrl::data::Field &field)
{
    const QString key = FieldKey(field);
    if (key.isEmpty() || !isFloatField(field))
        return;
    // A missing key sets the field to 0.0; its previous value is not kept.
    field.setValue(ReadFloat(key, 0.0));
}

// --- TSaveConfig ---------------------------------------------------------------------

TSaveConfig TSaveConfig::Create(quint8 destination, const QString &section)
{
    // Fixed to ini storage, as is CreateInFile; CreateStorage leaves the choice to the caller.
    return TSaveConfig(destination, section, DestIniFileName(destination), StorageIni);
}

TSaveConfig TSaveConfig::CreateStorage(quint8 destination, quint8 storage, const QString &section,
                                       const Database &db)
{
    return TSaveConfig(destination, section, DestIniFileName(destination), storage, db);
}

TSaveConfig TSaveConfig::CreateInFile(quint8 destination, const QString &section, const QString &file)
{
    return TSaveConfig(destination, section, file, StorageIni);
}

// --- TSectionIni_0 -------------------------------------------------------------------

TSectionIni_0::TSectionIni_0(quint8 destination, const QString &section, const QString &file)
    : TDestIni(destination, file)
    , m_section(section.left(MaxSectionLength))
{
}

// Delegates to the constructor above, which cuts the section name to MaxSectionLength; longer
// names that agree up to that length share one section.
TSectionIni_0::TSectionIni_0(quint8 destination, const QString &section)
    : TSectionIni_0(destination, section, DestIniFileName(destination))
{
}

// Goes straight to the ini file: this class has no cached lines and nothing to flush.
QString TSectionIni_0::ReadString(const QString &ident, const QString &defaultValue) const
{
    return readString(m_section, ident, defaultValue);
}

void TSectionIni_0::WriteString(const QString &ident, const QString &value)
{
    writeString(m_section, ident, value);
}

QDate TSectionIni_0::ReadDate(const QString &ident, const QDate &defaultValue) const
{
    return readDate(m_section, ident, defaultValue);
}

QDateTime TSectionIni_0::ReadDateTime(const QString &ident, const QDateTime &defaultValue) const
{
    return readDateTime(m_section, ident, defaultValue);
}

double TSectionIni_0::ReadFloat(const QString &ident, double defaultValue) const
{
    return readFloat(m_section, ident, defaultValue);
}

QTime TSectionIni_0::ReadTime(const QString &ident, const QTime &defaultValue) const
{
    return readTime(m_section, ident, defaultValue);
}

void TSectionIni_0::WriteDate(const QString &ident, const QDate &value)
{
    writeDate(m_section, ident, value);
}

void TSectionIni_0::WriteDateTime(const QString &ident, const QDateTime &value)
{
    writeDateTime(m_section, ident, value);
}

void TSectionIni_0::WriteFloat(const QString &ident, double value)
{
    writeFloat(m_section, ident, value);
}

void TSectionIni_0::WriteTime(const QString &ident, const QTime &value)
{
    writeTime(m_section, ident, value);
}

// --- list keys ------------------------------------------------------------------------

QString FormatListItemKey(const QString &listName, int index)
{
    // The index is padded with spaces to three places: list "Firms" gives "Firms-  7" for 7 and
    // "Firms- 12" for 12. Reading and writing both build keys here, so a change of the padding
    // would lose the lists already saved.
    return listName + u'-' + QStringLiteral("%1").arg(index, 3);
}

void ReadIniStringList(const QString &listName, QStringList &strings)
{
    strings.clear();
    const TSaveConfig_0 ini(DestWorkstation, listName);
    // Tries every possible index and does not stop at the first gap, because writing skips blank
    // items. Items saved at 0 and 2 come back as a list of two.
    for (int index = 0; index < MaxIniListItems; ++index) {
        const QString value = ini.ReadString(FormatListItemKey(listName, index), QString());
        if (!value.isEmpty())
            strings.append(value);
    }
}

void WriteIniStringList(const QString &listName, const QStringList &strings)
{
    TSaveConfig_0 ini(DestWorkstation, listName);
    // An empty list gives -1 and the loop does not run; items beyond MaxIniListItems are not
    // written, as reading would not look for them.
    const int last = qMin(int(strings.size()) - 1, MaxIniListItems - 1);
    for (int index = 0; index <= last; ++index) {
        const QString &item = strings.at(index);
        // A blank item is passed over but its index is used up, so the items after it keep their
        // own positions in the keys.
        if (!item.trimmed().isEmpty())
            ini.WriteString(FormatListItemKey(listName, index), item);
    }
}

} // namespace tvrx
