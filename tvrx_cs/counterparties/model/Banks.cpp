/*
 * Builds the SQL of the bank chooser and of the window listing one bank's documents; it runs
 * nothing itself. Chooser statements are unions of four columns in a fixed order, and
 * BankDocumentsSql takes those four values back as bound parameters. The caption lists match the
 * result columns by position alone, so a changed column order has to be carried through statements
 * and captions together.
 */
#include "tvrx_cs/counterparties/model/Banks.h"

#include "platform/db/Dialect.h"

namespace tvrx {

namespace {

const char *const kBankPartnerSources =
    "SELECT COD_B_USER, BANK_USER, TOWNB_USER, SCT_2_USER FROM _PARTNER"
    " UNION SELECT COD_B_USER, BANK_USER, TOWNB_USER, SCT_2_USER FROM _PARTNER_PL";
// The first SELECT names the columns, as a union takes its names from there; without the aliases
// this source used alone would give other names than the partners do. Plain UNION leaves equal
// banks once, however many documents share them.
const char *const kBankDocumentSources =
    "SELECT L_COD_POR AS COD_B_USER, L_BANK_POR AS BANK_USER, L_TOWN_POR AS TOWNB_USER, L_DEB2_POR AS SCT_2_USER FROM SCL_ADDN"
    " UNION SELECT C_COD_POR, C_BANK_POR, C_TOWN_POR, C_CR2_POR FROM SCL_ADDN"
    " UNION SELECT L_COD_POR, L_BANK_POR, L_TOWN_POR, L_DEB2_POR FROM SCL_ADDP"
    " UNION SELECT C_COD_POR, C_BANK_POR, C_TOWN_POR, C_CR2_POR FROM SCL_ADDP";

// One side's bank equal to the bound one, a missing value as empty text.
QString bankSideMatches(const char *bik, const char *bank, const char *town, const char *corr)
{
    // NULL = NULL is not true in SQL: without COALESCE a bank with no stored town would not find
    // its own documents.
    return QStringLiteral("(COALESCE(A.%1, '') = COALESCE(:bik, '') AND COALESCE(A.%2, '') = COALESCE(:bank, '')"
                          " AND COALESCE(A.%3, '') = COALESCE(:town, '') AND COALESCE(A.%4, '') = COALESCE(:corr, ''))")
        .arg(QLatin1String(bik), QLatin1String(bank), QLatin1String(town), QLatin1String(corr));
}

} // namespace

TBankSource BankSourceOf(int ndoc)
{
    // Any number other than 2 and 3 means the partners.
    return ndoc == 2 ? TBankSource::PartnersAndDocuments : ndoc == 3 ? TBankSource::Documents : TBankSource::Partners;
}

QString BankChooserSql(TBankSource source, int sortColumn, bool descending)
{
    QString sql;
    switch (source) {
    case TBankSource::Partners:
        sql = QLatin1String(kBankPartnerSources);
        break;
    case TBankSource::PartnersAndDocuments:
        sql = QLatin1String(kBankPartnerSources) + QStringLiteral(" UNION ") + QLatin1String(kBankDocumentSources);
        break;
    case TBankSource::Documents:
        sql = QLatin1String(kBankDocumentSources);
        break;
    }
    // By position, which orders the whole union. A number outside 1-4 counts as no sorting, and
    // descending is then ignored.
    if (sortColumn >= 1 && sortColumn <= 4)
        sql += QStringLiteral(" ORDER BY %1").arg(sortColumn) + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    else if (source != TBankSource::Partners)
        sql += QStringLiteral(" ORDER BY 1");
    return sql;
}

QString BankDocumentsSql(const mrl::db::Dialect &dialect)
{
    const QString yes = dialect.boolLiteral(true);
    const QString banks = QStringLiteral("A.L_COD_POR, A.L_BANK_POR, A.L_TOWN_POR, A.L_DEB2_POR, "
                                         "A.C_COD_POR, A.C_BANK_POR, A.C_TOWN_POR, A.C_CR2_POR");
    // Payer and recipient are tested on one row with OR, so having the bank on both sides does not
    // list that row twice.
    const QString where = QStringLiteral(" WHERE ") + bankSideMatches("L_COD_POR", "L_BANK_POR", "L_TOWN_POR", "L_DEB2_POR")
                          + QStringLiteral(" OR ") + bankSideMatches("C_COD_POR", "C_BANK_POR", "C_TOWN_POR", "C_CR2_POR");
    // KIND tells the branches apart, 0 for goods documents and 1 for payments. A payment with
    // TYPE_POR true and NOT_NAL false gets "ПК"; a NULL falls to ELSE. ORDER BY 8, 6 is ID_SCLAD,
    // then DATE_P_POR.
    return QStringLiteral("SELECT 0 AS KIND, 'Накл.' AS NK_PL, N.UNICUM_NUM AS UNIC, 'Н' || COALESCE(N.TYPE_DOC, '') AS TIP_DOC,"
                          " N.N_PLAT_POR, N.DATE_P_POR, N.SUM_POR, N.ID_SCLAD, %1"
                          " FROM SCL_NAKL N JOIN SCL_ADDN A ON A.UNICUM_NUM = N.UNICUM_NUM%2"
                          " UNION ALL"
                          " SELECT 1, 'Плат.', P.UNICUM_PLT,"
                          " CASE WHEN P.TYPE_POR = %3 THEN 'П' ELSE 'Р' END || CASE WHEN P.NOT_NAL = %3 THEN 'Б' ELSE 'К' END,"
                          " P.N_PLAT_POR, P.DATE_P_POR, P.SUM_POR, P.ID_SCLAD, %1"
                          " FROM SCL_PLAT P JOIN SCL_ADDP A ON A.UNICUM_PLT = P.UNICUM_PLT%2"
                          " ORDER BY 8, 6")
        .arg(banks, where, yes);
}

const QStringList &BankChooserCaptions()
{
    static const QStringList captions = {QStringLiteral("БИК"), QStringLiteral("Банк"), QStringLiteral("Город"),
                                         QStringLiteral("Кор. счёт")};
    return captions;
}

const QStringList &BankDocumentsCaptions()
{
    // Sixteen entries for sixteen columns: KIND to ID_SCLAD, then four for the payer's bank and
    // four for the recipient's.
    static const QStringList captions = {
        QString(),                       QStringLiteral("Нк./Пл."),       QStringLiteral("Уник"),
        QStringLiteral("ТипДок"),        QStringLiteral("№плат"),         QStringLiteral("Дата"),
        QStringLiteral("Сумма"),         QStringLiteral("№Склад"),        QStringLiteral("Бик плател."),
        QStringLiteral("Банк плател."),  QStringLiteral("Город плател."), QStringLiteral("Кор.сч. плател."),
        QStringLiteral("БИК получ."),    QStringLiteral("Банк получ"),    QStringLiteral("Город получ."),
        QStringLiteral("Кор.сч. получ.")};
    return captions;
}

} // namespace tvrx
