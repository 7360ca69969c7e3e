/*
 * Converts the columns, groups and sort of a grid to and from flat text, and keeps such texts as
 * "[KEY]value" records in a cp1251 file. The Read and Write functions form pairs over plain
 * strings; findRecord is the one record scanner, shared by BufferValue for a buffer in memory and
 * by TINIFile for the file. TINIFile holds no contents: readAll fetches the whole file for each
 * getvalue or savevalue, and savevalue writes all of it back. ReadScnValue and SaveScnValue open a
 * TINIFile for one call each. A missing value travels as kNoToken, which the Read functions take
 * as an empty layout.
 */
#include "orders/frame/model/GrayGridLayout.h"

#include "platform/base/CodePage.h"
#include "platform/base/Folders.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace orders {

namespace {

const QChar kMember(6);

// A number as the layouts write it: decimal, or "$" and hexadecimal digits.
std::optional<qint64> numberOf(const QString &text)
{
    bool ok = false;
    // The hexadecimal branch reads unsigned, so "$80000008" gives 2147483656 and not a negative
    // number; narrowing to a signed colour is left to ReadColumnsValue.
    const qint64 v = text.startsWith(u'$') ? qint64(text.mid(1).toULongLong(&ok, 16)) : text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// The quoted fields of one record from Pos on (just after its bar); none
// when a quote is not closed.
std::optional<QStringList> recordFields(const QString &text, int &pos)
{
    QStringList fields;
    // Stops at the eleventh field or at the first character that is not an opening quote. Pos ends
    // behind what was read, so a bar inside quotes is not taken for the next record.
    while (pos < text.size() && text[pos] == u'"' && fields.size() < 11) {
        const int close = text.indexOf(u'"', pos + 1);
        if (close < 0)
            return std::nullopt;
        fields << text.mid(pos + 1, close - pos - 1);
        pos = close + 1;
        if (pos < text.size() && text[pos] == u',')
            ++pos;
    }
    return fields;
}

// Both directions compute 255 - b - i modulo 256, which is its own inverse: 65 at position 2
// becomes 188, and 255 - (188 + 2) gives 65 again. The position counts from the start of the file,
// so the bytes have to be converted as a whole file and not from the middle.
void scramble(QByteArray &bytes, bool forth)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int b = quint8(bytes[i]);
        const int step = int(i % 256);
        bytes[i] = char(forth ? (255 - b - step) & 0xFF : (255 - ((b + step) & 0xFF)) & 0xFF);
    }
}

} // namespace

QString NormalizeKey(const QString &text)
{
    QString s = text;
    s.remove(u' ').remove(u'\r').remove(u'\n');
    return s.toUpper().left(255);
}

QString GetToken(const QString &text, int index, QChar separator)
{
    const QString none = QString::fromLatin1(kNoToken);
    if (text.isEmpty() || index < 0)
        return none;
    const QStringList parts = text.split(separator);
    if (index >= parts.size())
        return none;
    // An empty last part counts as absent, an empty earlier one does not: "a;" has no part 1,
    // while ";a" has an empty part 0.
    if (index == parts.size() - 1 && parts[index].isEmpty())
        return none;
    return parts[index];
}

bool PGroupInfo::Holds(const QString &field) const
{
    // The marks on both sides keep a name from matching inside a longer one: ID is not found in a
    // group that holds only ORDER_ID.
    return NormalizeKey(Members).contains(kMember + NormalizeKey(field) + kMember);
}

std::vector<PColumnInfo> ReadColumnsValue(const QString &text)
{
    std::vector<PColumnInfo> columns;
    int pos = 0;
    while (int(columns.size()) < kMaxLayoutColumns) {
        pos = text.indexOf(u'|', pos);
        if (pos < 0)
            break;
        ++pos;
        const auto f = recordFields(text, pos);
        if (!f || f->size() < 9)
            break;
        // Nine fields are required; a record without the tenth gets style 0 and one without the
        // eleventh an empty display format.
        std::optional<qint64> numbers[7] = {numberOf(f->at(2)), numberOf(f->at(3)), numberOf(f->at(5)),
                                            numberOf(f->at(6)), numberOf(f->at(7)), numberOf(f->at(8)),
                                            f->size() > 9 ? numberOf(f->at(9)) : std::optional<qint64>(0)};
        if (std::any_of(std::begin(numbers), std::end(numbers), [](const auto &n) { return !n; }))
            break;
        PColumnInfo c;
        c.Caption = f->at(0);
        c.FieldName = f->at(1);
        c.Width = int(*numbers[0]);
        c.Visible = *numbers[1] != 0;
        c.FontName = f->at(4);
        c.FontSize = int(*numbers[2]);
        // 2147483656 from "$80000008" wraps to -2147483640, the same value the decimal form gives,
        // so both spellings compare equal.
        c.FontColor = qint32(*numbers[3]); // a colour is 32 bits, however it was written
        c.Charset = int(*numbers[4]);
        c.Alignment = int(*numbers[5]);
        c.Style = int(*numbers[6]);
        c.DisplayFormat = f->size() > 10 ? f->at(10) : QString();
        columns.push_back(c);
    }
    return columns;
}

QString WriteColumnsValue(const std::vector<PColumnInfo> &columns)
{
    QString out;
    for (const PColumnInfo &c : columns) {
        const QString fields[] = {c.Caption,
                                  c.FieldName,
                                  QString::number(c.Width),
                                  QString::number(c.Visible ? 1 : 0),
                                  c.FontName,
                                  QString::number(c.FontSize),
                                  QStringLiteral("$%1").arg(quint32(c.FontColor), 8, 16, QLatin1Char('0')).toUpper(),
                                  QString::number(c.Charset),
                                  QString::number(c.Alignment),
                                  QString::number(c.Style),
                                  c.DisplayFormat};
        out += u'|';
        for (int i = 0; i < 11; ++i)
            out += (i ? QStringLiteral(",\"") : QStringLiteral("\"")) + fields[i] + u'"';
    }
    return out;
}

bool IsStorableCaption(const QString &caption)
{
    return !caption.contains(u'[') && !caption.contains(u'"');
}

std::vector<PGroupInfo> ReadGroupsValue(const QString &text)
{
    std::vector<PGroupInfo> groups;
    QString rest = text == QLatin1String(kNoToken) ? QString() : text;
    while (rest.size() > 2 && int(groups.size()) < kMaxLayoutColumns) {
        const int bar = rest.indexOf(u'|');
        const QString part = bar < 0 ? rest : rest.left(bar);
        rest = bar < 0 ? QString() : rest.mid(bar + 1);
        const int member = part.indexOf(kMember);
        PGroupInfo g;
        g.Name = member < 0 ? part : part.left(member);
        // The marks stay in Members, as Holds and AddGroupMember expect them, and Access keeps its
        // default because the text does not carry it.
        g.Members = member < 0 ? QString() : part.mid(member);
        groups.push_back(g);
    }
    return groups;
}

QString WriteGroupsValue(const std::vector<PGroupInfo> &groups)
{
    QString out;
    for (const PGroupInfo &g : groups)
        out += g.Name + g.Members + u'|';
    return out;
}

TGridSort ReadSortValue(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String(kNoToken))
        return {};
    const QString field = GetToken(text, 0, u';');
    if (field == QLatin1String(kNoToken))
        return {};
    return {field, GetToken(text, 1, u';') == QLatin1String("-")};
}

QString WriteSortValue(const TGridSort &sort)
{
    // Without a field this gives ";+", which ReadSortValue reads back as an empty field, that is,
    // no sort.
    return sort.field + u';' + (sort.descending ? u'-' : u'+');
}

namespace {

// Where the value of Key starts in Text of "[key]value" records, and its end.
bool findRecord(const QString &text, const QString &key, int &valueStart, int &valueEnd, int &recordStart)
{
    // The first record with the key wins, and the positions are set only on a match. In
    // "[SORT]NAME;-[GRP]" the key "Sort" gives record 0 and value 6 to 12: a value runs to the
    // next "[" or to the end of the text.
    const QString wanted = NormalizeKey(key);
    int pos = 0;
    while ((pos = text.indexOf(u'[', pos)) >= 0) {
        const int close = text.indexOf(u']', pos + 1);
        if (close < 0)
            return false;
        const int next = text.indexOf(u'[', close + 1);
        if (NormalizeKey(text.mid(pos + 1, close - pos - 1)) == wanted) {
            recordStart = pos;
            valueStart = close + 1;
            valueEnd = next < 0 ? int(text.size()) : next;
            return true;
        }
        pos = close + 1;
    }
    return false;
}

} // namespace

std::optional<QString> BufferValue(const QString &buffer, const QString &key)
{
    int start = 0, end = 0, record = 0;
    if (!findRecord(buffer, key, start, end, record))
        return std::nullopt;
    return buffer.mid(start, end - start);
}

TINIFile::TINIFile(bool createMissing, const QString &file, bool code)
    : usecode(code), m_file(file), m_create(createMissing)
{
    openinifile();
}

bool TINIFile::openinifile()
{
    // Inactive until the file has opened for reading, so a failure at any step below leaves the
    // object closed.
    closeinifile();
    m_status = Done;
    if (!QFileInfo::exists(m_file)) {
        if (!m_create) {
            m_status = Missing;
            return false;
        }
        mrl::folders::ensureFolder(QFileInfo(m_file).absolutePath());
        QFile created(m_file);
        if (!created.open(QIODevice::WriteOnly)) {
            m_status = CannotCreate;
            return false;
        }
    }
    // Only a trial: the handle closes on return and readAll opens the file anew. A file that
    // exists but cannot be read also reports Missing.
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly)) {
        m_status = Missing;
        return false;
    }
    m_active = true;
    return true;
}

bool TINIFile::readAll(QByteArray &bytes)
{
    if (!m_active) {
        m_status = NotOpen;
        return false;
    }
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly)) {
        m_status = NotOpen;
        return false;
    }
    bytes = f.readAll();
    if (usecode)
        scramble(bytes, false);
    return true;
}

bool TINIFile::getvalue(const QString &key, QString &value)
{
    QByteArray bytes;
    if (!readAll(bytes))
        return false;
    const QString text = mrl::codepage::fromCp1251(bytes);
    int start = 0, end = 0, record = 0;
    if (!findRecord(text, key, start, end, record)) {
        m_status = KeyNotFound;
        return false;
    }
    value = text.mid(start, end - start);
    // Cuts the one line break that savevalue puts behind a replaced record.
    if (value.endsWith(QLatin1String("\r\n")))
        value.chop(2);
    m_status = Done;
    return true;
}

bool TINIFile::savevalue(const QString &key, const QString &value)
{
    QByteArray bytes;
    if (!readAll(bytes))
        return false;
    QString text = mrl::codepage::fromCp1251(bytes);
    int start = 0, end = 0, record = 0;
    if (findRecord(text, key, start, end, record)) {
        // The old value up to End includes its line break, so the one added here takes its place
        // and repeated saves do not pile up blank lines.
        text = text.left(record) + u'[' + NormalizeKey(key) + u']' + value + QStringLiteral("\r\n") + text.mid(end);
    } else {
        if (!text.isEmpty() && !text.endsWith(u'\n') && !text.endsWith(u'\r'))
            text += QStringLiteral("\r\n");
        text += u'[' + NormalizeKey(key) + u']' + value;
    }
    QByteArray out = mrl::codepage::toCp1251(text);
    if (usecode)
        scramble(out, true);
    // QSaveFile writes beside the target and replaces it on commit, so a failed write leaves the
    // previous file whole.
    QSaveFile f(m_file);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit()) {
        m_status = CannotRewrite;
        return false;
    }
    m_status = Done;
    return openinifile();
}

QString ScnFilePath(const QString &applicationTitle)
{
    return mrl::folders::withSlash(mrl::folders::appDataFolder()) + QStringLiteral("MarelSCM/") + applicationTitle
           + QStringLiteral(".scn");
}

QString ScnKey(const QString &applicationTitle, const QString &storage, const QString &grid, const QString &suffix)
{
    return applicationTitle + u'_' + storage + u'_' + grid + suffix;
}

int SaveScnValue(const QString &file, const QString &key, const QString &value, bool scrambled)
{
    TINIFile f(false, file, scrambled);
    if (!f.active())
        return -1;
    f.savevalue(key, value);
    return 0;
}

QString ReadScnValue(const QString &file, const QString &key, bool scrambled)
{
    TINIFile f(false, file, scrambled);
    QString value;
    if (!f.active() || !f.getvalue(key, value))
        return QString::fromLatin1(kNoToken);
    return value;
}

} // namespace orders
