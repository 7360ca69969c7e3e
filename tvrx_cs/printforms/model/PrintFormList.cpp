/*
 * Keeps print-form lists in the workstation's configuration and prints from them. A list is one
 * section: ListCounter, then numbered keys such as rname1 and copies1. ReadPrintFormList and
 * WritePrintFormList handle whole lists for editing, TSetRptFileData::Load takes the usable
 * entries, and PrintListEntries sends those to the printers through hooks. Other functions build
 * the section names.
 */
#include "tvrx_cs/printforms/model/PrintFormList.h"

#include "client/SaveConfig.h"

namespace tvrx {

namespace {

QString listKey(const char *name, int number)
{
    return QString::fromLatin1(name) + QString::number(number);
}

// The file takes a value's outer quotes and blanks away on reading; a value
// that would lose some goes in one more pair of quotes.
QString protectedValue(const QString &value)
{
    // front() and back() must not be called on an empty string, hence the early return. A value
    // "A" that has quotes of its own is stored as ""A"" and so reads back with one pair.
    if (value.isEmpty())
        return value;
    const QChar first = value.front(), last = value.back();
    const bool quoted = first == u'"' || first == u'\'';
    const bool blank = first.isSpace() || last.isSpace();
    return quoted || blank ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

void writeText(TSaveConfig &cfg, const QString &key, const QString &value)
{
    cfg.WriteString(key, protectedValue(value));
}

// One counter for the whole process, handed out by reference so that the writers can raise it and
// PrintFormListChanges can read it.
int &listChanges()
{
    static int changes = 0;
    return changes;
}

TSaveConfig listConfig(const QString &section)
{
    return TSaveConfig::Create(DestWorkstation, section);
}

} // namespace

void TSetRptFileData::Load(const QString &section)
{
    m_items.clear();
    const TSaveConfig cfg = listConfig(section);
    const int count = cfg.ReadInteger(QStringLiteral("ListCounter"), 0);
    for (int n = 1; n <= count; ++n) {
        // Skipped entries leave no gap: when entry 2 of 3 is not allowed, Item(1) is entry 3. An
        // index into this set is therefore not the entry number that the functions working on
        // single entries take.
        if (!cfg.ReadBool(listKey("allowed", n), true))
            continue;
        TRptFileData item;
        item.fileName = cfg.ReadString(listKey("rname", n), QString());
        item.isDocNakl = cfg.ReadBool(listKey("IsDocNakl", n), true);
        if (item.fileName.isEmpty())
            continue;
        item.printer = cfg.ReadString(listKey("printer", n), QString());
        item.copies = cfg.ReadInteger(listKey("copies", n), 1);
        item.preview = cfg.ReadBool(listKey("preview", n), true);
        m_items << item;
    }
    m_needPrnSert = cfg.ReadBool(QStringLiteral("NeedPrnSert"), false);
}

bool TSetRptFileData::HasInvoiceForms() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const TRptFileData &d) { return d.isDocNakl; });
}

bool TSetRptFileData::HasTaxInvoiceForms() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const TRptFileData &d) { return !d.isDocNakl; });
}

QString DefaultPrintFormDescription(int number)
{
    return QStringLiteral("Форма %1").arg(number);
}

QList<TPrintFormEntry> ReadPrintFormList(const QString &section)
{
    QList<TPrintFormEntry> list;
    const TSaveConfig cfg = listConfig(section);
    const int count = cfg.ReadInteger(QStringLiteral("ListCounter"), 0);
    // Entries that are not allowed or have no file name are kept, so list index i stays entry
    // number i + 1.
    for (int n = 1; n <= count; ++n) {
        TPrintFormEntry e;
        e.description = cfg.ReadString(listKey("rdescr", n), DefaultPrintFormDescription(n));
        e.fileName = cfg.ReadString(listKey("rname", n), QString());
        e.allowed = cfg.ReadBool(listKey("allowed", n), true);
        e.data.printer = cfg.ReadString(listKey("printer", n), QString());
        e.data.isDocNakl = cfg.ReadBool(listKey("IsDocNakl", n), true);
        e.data.preview = cfg.ReadBool(listKey("preview", n), true);
        e.data.copies = cfg.ReadInteger(listKey("copies", n), 1);
        list << e;
    }
    return list;
}

int PrintFormListChanges()
{
    return listChanges();
}

void WritePrintFormList(const QString &section, const QList<TPrintFormEntry> &entries)
{
    ++listChanges();
    TSaveConfig cfg = listConfig(section);
    // A shorter list lowers the counter but leaves the old higher-numbered keys in the section;
    // RemovePrintFormEntryKeys is what deletes those.
    cfg.WriteInteger(QStringLiteral("ListCounter"), int(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        const TPrintFormEntry &e = entries.at(i);
        const int n = i + 1;
        writeText(cfg, listKey("rdescr", n), e.description);
        writeText(cfg, listKey("rname", n), e.fileName);
        writeText(cfg, listKey("printer", n), e.data.printer);
        cfg.WriteBool(listKey("preview", n), e.data.preview);
        cfg.WriteBool(listKey("IsDocNakl", n), e.data.isDocNakl);
        cfg.WriteBool(listKey("allowed", n), e.allowed);
        cfg.WriteInteger(listKey("copies", n), e.data.copies);
    }
}

void RemovePrintFormEntryKeys(const QString &section, int number)
{
    ++listChanges();
    TSaveConfig cfg = listConfig(section);
    // The same seven key names that WritePrintFormList writes; a key added there belongs here too.
    for (const char *k : {"rname", "rdescr", "printer", "preview", "copies", "allowed", "IsDocNakl"})
        cfg.deleteKey(section, listKey(k, number));
}

// Leaves rdescr, allowed and IsDocNakl as stored, and does not raise the change count.
void WritePrintFormEntryPrinting(const QString &section, int number, const TRptFileData &entry)
{
    TSaveConfig cfg = listConfig(section);
    writeText(cfg, listKey("rname", number), entry.fileName);
    writeText(cfg, listKey("printer", number), entry.printer);
    cfg.WriteInteger(listKey("copies", number), entry.copies);
    cfg.WriteBool(listKey("preview", number), entry.preview);
}

QString ReadPrintFormFileName(const QString &section, int number)
{
    return listConfig(section).ReadString(listKey("rname", number), QString());
}

QString PrintFormListStatus(const TSetRptFileData &set)
{
    return QStringLiteral("Накл -%1; Счф-%2 ").arg(set.HasInvoiceForms() ? 1 : 0).arg(set.HasTaxInvoiceForms() ? 1 : 0);
}

QString OrgPrintListSection(const QString &organisation, const QString &kindSection)
{
    QString org = organisation;
    // The percent sign goes first: replaced after the bracket, it would turn the new %5D into
    // %255D. With the kind Расх, "A]5%" becomes "A%5D5%25\Расх".
    org.replace(QLatin1Char('%'), QStringLiteral("%25"));
    org.replace(QLatin1Char(']'), QStringLiteral("%5D"));
    return org + QLatin1Char('\\') + kindSection;
}

QString EntryPrintListSection(int page)
{
    static const char *const sections[] = {"Расх", "Счет", "Прих", "Сборка"};
    return page >= 0 && page < 4 ? QString::fromUtf8(sections[page]) : QString();
}

QString RegisterPrintListSection(int page)
{
    // Register pages run one ahead of entry pages: 1 gives Расх, 4 gives Сборка.
    return page >= 1 && page <= 4 ? EntryPrintListSection(page - 1) : QString();
}

int RegisterPageDocKind(int page)
{
    // Page 3 gives 2. Page 1 gives 0, and so does a page outside 1 to 4, so 0 does not prove that
    // the page has a list.
    return page >= 2 && page <= 4 ? page - 1 : 0;
}

int PrintListEntries(const TSetRptFileData &set, const TListPrintHooks &hooks)
{
    int printed = 0;
    for (int i = 0; i < set.Count(); ++i) {
        const TRptFileData &e = set.Item(i);
        QString printer = e.printer;
        if (!printer.isEmpty() && !hooks.installed(printer)) {
            if (!hooks.askDefaultPrinter(printer, hooks.defaultPrinter))
                continue;
            printer.clear();
        }
        if (e.copies < 1)
            continue;
        // Called for an empty name too; otherwise an entry for the default printer could print on
        // the one selected for the entry before.
        hooks.selectPrinter(printer);
        for (int c = 0; c < e.copies; ++c) {
            hooks.print(e.isDocNakl, e.fileName, e.preview);
            ++printed;
        }
    }
    return printed;
}

} // namespace tvrx
