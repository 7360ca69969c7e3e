/*
 * Controls how line tables present their columns and in which order their rows stand.
 * ArrangeLineFields gives the fields their places, widths and visibility, and HideRightsColumns
 * then takes away what the login may not see; OutputLineFields applies the same rights test again
 * when columns are collected for output. Sorting by choice uses the table's own sort only to
 * obtain an order, copies the rows in that order and writes them back over the records, so the
 * result lives in the data and in the line numbers.
 */
#include "tvrx_cs/documents/model/LineColumns.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"

#include "platform/data/Field.h"

#include <QRegularExpression>

#include <array>
#include <vector>

namespace tvrx {

namespace {

// The canonical order: 40 common entries, then those of a document table.
constexpr std::array<const char *, 90> kLineOrder = {
    "NUM_PREDM", "NAME_PREDM", "nametovar", "TREB_PREDM", "KOLC_PREDM", "Cena_PREDM", "Nacenka", "CENA_NACEN",
    "sum_no_tax", "nalogMONEY", "CENA_VALUT", "Sum_PREDM", "sumvaltovar", "codvalut", "FactOstatok", "SvobOstatok",
    "KOLC_PREDM_FAS", "CENA_PREDM_FAS", "CENA_VALUT_FAS", "NALOGVALUT", "NALOG1_PROC", "NALOG2_PROC", "NALOG1_SUM",
    "NALOG2_SUM", "CENA_NACEN_VALT", "BUH_SCHET", "FASOVKA", "sumval_no_tax", "primaryNal1", "primaryNal2",
    "EDIN_IZMER", "NALOG1_VAL", "NALOG2_VAL", "MIN_PARTIA", "SUM_UCHET", "SUM_UCVAL", "memo_name", "NAL_PROD",
    "NAL_PR_RUB", "NAL_PR_VAL",
    // 40 ..
    "NDS_TORGN", "UCH_CENA", "UCH_VALT", "CENA_ROZN", "SUM_ROZN", "DOP2_ARTIC", "EDIN_RZM", "DLINA_ARTIC",
    "SHIRIN_ART", "VYSOTA_ART", "VES_EDINIC", "OKDP_ARTIC", "PARTIA", "SROK_GODN", "PART_OST", "TEST_FACT",
    "TEST_SVOB", "ID_SCLAD", "NAME_SCLAD", "NEW_OST", "P1", "P2", "PP1", "PP2", "PP3", "PP4", "PPRIM", "BALL5",
    "BALLS5", "N_GTD", "BALLS1", "BALLS2", "BALLS3", "BALLS4", "BALL1", "BALL2", "BALL3", "BALL4", "CENA_NACEN_FAS",
    "CENA_NAC_VAL_FAS", "DOP3_ARTIC", "S50P", "S75P", "S100P", "CENA_NDS", "CENA_VAL_NDS", "TNP_VAL", "OS_OTM",
    "PRE_OO", "COUNTRY"};
// Must equal the position of NDS_TORGN in kLineOrder. A name added to the common part has to raise
// this number and the array size together, or the payment tables would miss the last common field.
constexpr int kCommonEntries = 40;

constexpr std::array<const char *, 10> kPaymentTail = {"RecNo_MOVE", "UNICUM_NUM", "NDS_TORGN", "UCH_CENA", "UCH_VALT",
                                                       "PARTIA",     "SROK_GODN",  "ID_SCLAD",  "NAME_SCLAD",
                                                       "DEPARTAMENT"};

struct TDefaultWidth {
    const char *name;
    int width;
};
// This list serves twice in ArrangeLineFields: it gives the widths and it names the columns left
// visible.
constexpr TDefaultWidth kDefaultWidths[] = {
    {"NUM_PREDM", 4}, {"nametovar", 35}, {"KOLC_PREDM", 8}, {"Cena_PREDM", 14}, {"Sum_PREDM", 14}};

// Pairs disableControls with enableControls on every way out of a scope. Copying is forbidden
// because a second destructor would enable the controls once too often.
class TLineColumnsFrozen {
public:
    explicit TLineColumnsFrozen(mrl::data::DataSet &table) : m_table(table) { m_table.disableControls(); }
    ~TLineColumnsFrozen() { m_table.enableControls(); }
    TLineColumnsFrozen(const TLineColumnsFrozen &) = delete;
    TLineColumnsFrozen &operator=(const TLineColumnsFrozen &) = delete;

private:
    mrl::data::DataSet &m_table;
};

// Tag 0 replaces the Hidden tag that HideRightsColumns sets, and a table without the field is left
// alone.
void makeSelectable(mrl::data::DataSet &table, const char *name)
{
    if (mrl::data::Field *f = table.findField(QLatin1String(name)))
        f->setTag(0);
}

} // namespace

// Run this before HideRightsColumns: with mfb5 set it clears the tag of BALLS5 and would undo the
// hiding from the column chooser.
void ArrangeLineFields(mrl::data::DataSet &table, bool paymentVariant, bool mfb5)
{
    TLineColumnsFrozen frozen(table);
    int index = 0;
    // The index advances only for fields the table has, so places stay without gaps: if the second
    // name is missing, the third gets index 1.
    const auto place = [&](const char *name) {
        if (mrl::data::Field *f = table.findField(QLatin1String(name)))
            f->setIndex(index++);
    };
    for (int i = 0; i < kCommonEntries; ++i)
        place(kLineOrder[std::size_t(i)]);
    for (const TDefaultWidth &w : kDefaultWidths)
        if (mrl::data::Field *f = table.findField(QLatin1String(w.name)))
            f->setDisplayWidth(w.width);
    if (paymentVariant) {
        for (const char *name : kPaymentTail)
            place(name);
    } else {
        for (std::size_t i = kCommonEntries; i < kLineOrder.size(); ++i)
            place(kLineOrder[i]);
        if (mfb5) {
            makeSelectable(table, "BALL5");
            makeSelectable(table, "BALLS5");
        }
    }
    // The batch and expiry are offered by the column chooser.
    makeSelectable(table, "PARTIA");
    makeSelectable(table, "SROK_GODN");
    // Everything is hidden first and the default columns are shown afterwards; the reverse order
    // would leave no column visible. Fields without an origin table get the alias t and keep their
    // origin column.
    for (mrl::data::Field *f : table.fields()) {
        f->setVisible(false);
        if (f->originTable().isEmpty())
            f->setOrigin(QStringLiteral("t"), f->originColumn());
    }
    for (const TDefaultWidth &w : kDefaultWidths)
        if (mrl::data::Field *f = table.findField(QLatin1String(w.name)))
            f->setVisible(true);
}

bool LineColumnDeniedByRights(const QString &fieldName)
{
    const QString name = fieldName.toUpper();
    if (name == QLatin1String("UCH_CENA") || name == QLatin1String("UCH_VALT") || name == QLatin1String("TNP_VAL"))
        return !CanShowUchPrices();
    // The pattern is anchored at both ends, so BALLS5 is tested against the right for number 5,
    // while BALL5 and BALLS10 pass as ordinary columns. The name was put in upper case above,
    // which makes the test independent of case.
    static const QRegularExpression balls(QStringLiteral("^BALLS([1-5])$"));
    const QRegularExpressionMatch m = balls.match(name);
    return m.hasMatch() && !CanShowBalls(m.captured(1).toInt());
}

void HideRightsColumns(mrl::data::DataSet &table)
{
    for (mrl::data::Field *f : table.fields())
        if (LineColumnDeniedByRights(f->name())) {
            f->setVisible(false);
            f->setTag(mrl::data::FieldTag::Hidden);
        }
}

QList<mrl::data::Field *> OutputLineFields(const mrl::data::DataSet &table)
{
    QList<mrl::data::Field *> out;
    for (mrl::data::Field *f : table.fields())
        if (f->isVisible() && !LineColumnDeniedByRights(f->name()))
            out << f;
    return out;
}

// The whole text is parsed into a list before the table is touched, which is why a bad item leaves
// the old order in place. Blank items between commas are skipped; a text with no items at all sets
// an empty sort and returns true.
bool ApplyUserLineSort(mrl::data::DataSet &table, const QString &sortText)
{
    QList<mrl::data::SortField> sort;
    for (const QString &item : sortText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = item.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const mrl::data::Field *f = table.findField(words[0]);
        bool descending = false;
        // At most one word may follow the field name: "nametovar desc" is accepted, "nametovar
        // desc x" is refused.
        bool known = f != nullptr && words.size() <= 2;
        if (known && words.size() == 2) {
            descending = words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
            known = descending || words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0;
        }
        if (!known) {
            WarnEntry(QStringLiteral("Поле сортировки \"%1\" не найдено в таблице товаров документа")
                          .arg(item.simplified()));
            return false;
        }
        sort << mrl::data::SortField{f->name(), descending};
    }
    table.setSort(sort);
    return true;
}

bool SortLinesByChoice(mrl::data::DataSet &lines, int choice, const QString &userSort)
{
    if (!lines.isActive() || lines.isEmpty() || choice < 1 || choice > 3 || (choice == 3 && userSort.trimmed().isEmpty()))
        return false;
    // A pending edit is posted first so that its values are part of the rows copied below.
    if (lines.isEditing())
        lines.post();
    // The sort in force is remembered, because the chosen one is needed only while the rows are
    // being read.
    const QList<mrl::data::SortField> kept = lines.sort();
    if (choice == 3) {
        if (!ApplyUserLineSort(lines, userSort))
            return false;
    } else {
        lines.setSort({{choice == 1 ? QStringLiteral("NAME_PREDM") : QStringLiteral("nametovar"), false}});
    }
    // Calculated fields are left out, since their values follow from the others and are not
    // written back.
    QList<mrl::data::Field *> stored;
    for (mrl::data::Field *f : lines.fields())
        if (!f->isCalculated())
            stored << f;
    // The values must be held apart from the table, because writing the first record already
    // overwrites a row that is still needed further down.
    std::vector<std::vector<QVariant>> rows;
    for (lines.first(); !lines.eof(); lines.next()) {
        std::vector<QVariant> values;
        values.reserve(std::size_t(stored.size()));
        for (const mrl::data::Field *f : stored)
            values.push_back(f->value());
        rows.push_back(std::move(values));
    }
    // The rows are written back in their new order, so the order stays
    // when the table is sorted otherwise or lines are inserted.
    lines.setSort(kept);
    std::size_t r = 0;
    // The record at position r receives row r of the copy. Articles C, A, B sorted by choice 1 are
    // written back as A, B, C and numbered 1, 2, 3. The bound on r keeps the loop inside the copy.
    for (lines.first(); !lines.eof() && r < rows.size(); lines.next(), ++r) {
        lines.edit();
        for (qsizetype i = 0; i < stored.size(); ++i) {
            mrl::data::Field *f = stored[i];
            // Read-only fields have to be opened for the write, and each gets back the state it
            // had.
            const bool readOnly = f->isReadOnly();
            f->setReadOnly(false);
            f->setValue(f->name().compare(QLatin1String("NUM_PREDM"), Qt::CaseInsensitive) == 0 ? QVariant(int(r) + 1)
                                                                                                : rows[r][std::size_t(i)]);
            f->setReadOnly(readOnly);
        }
        lines.post();
    }
    lines.first();
    return true;
}

} // namespace tvrx
