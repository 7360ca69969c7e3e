/*
 * Edits the contact persons of one counterparty through a data set and translates between stored
 * case letters and the words shown for them. open() binds the query, the update keys and two hooks
 * to one code; after that rows are edited through rows() and written with post(). Both hooks use
 * m_code, so they follow the code of the latest open().
 */
#include "client/ContactPeople.h"

#include "server/partners/CrmPartnerLinks.h"

#include "platform/db/SqlError.h"

namespace tvrx {

namespace {
// Both lookups and the word list run over this table, so a case is added here once. Its order is
// the order of PeopleCaseWords().
const struct {
    const char *letter;
    const char *word;
} kPeopleCases[] = {
    {"И", "именительный"}, {"Р", "родительный"}, {"Д", "дательный"},
    {"В", "винительный"},  {"Т", "творительный"}, {"П", "предложный"},
};
} // namespace

// The comparison is exact, so a lower-case letter finds nothing.
QString PeopleCaseWord(const QString &letter)
{
    for (const auto &c : kPeopleCases)
        if (letter == QString::fromUtf8(c.letter))
            return QString::fromUtf8(c.word);
    return {};
}

QString PeopleCaseLetter(const QString &word)
{
    for (const auto &c : kPeopleCases)
        if (word == QString::fromUtf8(c.word))
            return QString::fromUtf8(c.letter);
    return {};
}

const QStringList &PeopleCaseWords()
{
    static const QStringList words = [] {
        QStringList out;
        for (const auto &c : kPeopleCases)
            out << QString::fromUtf8(c.word);
        return out;
    }();
    return words;
}

const QStringList &PeopleCodes()
{
    static const QStringList codes{QStringLiteral("ДИР"), QStringLiteral("БУХ"), QStringLiteral("ПБОЮЛ")};
    return codes;
}

void TContactPeople::open(mrl::db::Database db, const QString &code)
{
    m_code = code;
    m_rows.close();
    m_rows.setDatabase(db);
    m_rows.setSql(QStringLiteral("SELECT PP_PL_N_USER, PP_CODE, PP_TYPE, PP_POSITION, PP_NAME FROM CRM_PARTNER_PEOPLE"
                                 " WHERE PP_PL_N_USER = :pUser ORDER BY PP_CODE, PP_TYPE"));
    m_rows.setParam(QStringLiteral("pUser"), code);
    // The three key columns identify the row to write: counterparty, person code and case.
    m_rows.setUpdateTable(QStringLiteral("CRM_PARTNER_PEOPLE"),
                          {QStringLiteral("PP_PL_N_USER"), QStringLiteral("PP_CODE"), QStringLiteral("PP_TYPE")});
    // The hooks capture this, so the object has to stay at its address while the rows are in use.
    // A new row gets its counterparty here, without the user entering it.
    m_rows.hooks.onNewRecord = [this](mrl::data::DataSet &ds) { ds.fieldByName(QStringLiteral("PP_PL_N_USER")).setValue(m_code); };
    // Runs ahead of each write so that the link row exists before the person row that belongs to
    // it.
    m_rows.hooks.beforePost = [this, db](mrl::data::DataSet &) { srv::EnsureCrmPartnerLink(db, m_code); };
    m_rows.open();
}

// An empty answer means the row was posted. Only a unique key violation gets its own wording;
// other errors pass on their message.
QString TContactPeople::post()
{
    try {
        m_rows.post();
    } catch (const mrl::db::SqlError &e) {
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
            return QStringLiteral("Такое сочетание кода и падежа уже есть для выбранной организации");
        return e.message();
    } catch (const mrl::Error &e) {
        return e.message();
    }
    return {};
}

void TContactPeople::setCaseWord(const QString &word)
{
    // "дательный" stores Д. An unknown word yields an empty letter, which must not overwrite the
    // stored one.
    const QString letter = PeopleCaseLetter(word);
    if (!letter.isEmpty())
        m_rows.fieldByName(QStringLiteral("PP_TYPE")).setValue(letter);
}

} // namespace tvrx
