/*
 * Computes the book's totals, appends them as rows and supplies the column names and labels.
 * CalcVatBookTotals first adjusts each row in place according to the settings and then adds it up,
 * so rows and totals reflect the same adjustments. AppendVatBookTotalRows only copies totals
 * already stored in the book, so they must be calculated and stored before it is called.
 */
#include "tvrx_cs/reports/vatbook/model/VatBook.h"

#include <cmath>

namespace tvrx {

namespace {

void vatBookAdd(TVatBookTotals &t, const TVatBookRow &row)
{
    t.sum += row.sum;
    // All amount columns are summed except VbNds0, which keeps the value it had in the totals.
    for (int i = 0; i < VbAmountCount; ++i)
        if (i != VbNds0)
            t.amounts[i] += row.amounts[i];
}

// The caption goes into the organisation field; fields not set here keep their defaults.
TVatBookRow vatBookTotalRow(TVatBookRowKind kind, const QString &text, const TVatBookTotals &t)
{
    TVatBookRow row;
    row.kind = kind;
    row.organisation = text;
    row.sum = t.sum;
    row.amounts = t.amounts;
    return row;
}

} // namespace

// Changes the rows it is given, so it should run once on freshly built ones: a second run with
// bezNSP would subtract the sales tax again, and with nds0 would overwrite the moved amount with
// zero. advanceTotals may be null; otherwise it is cleared first, even when AvansTotal is off.
TVatBookTotals CalcVatBookTotals(QList<TVatBookRow> &rows, const TVatBookSettings &settings,
                                 TVatBookTotals *advanceTotals)
{
    TVatBookTotals totals;
    if (advanceTotals)
        *advanceTotals = {};
    for (TVatBookRow &row : rows) {
        // Total rows already in the list are passed over, otherwise their sums would be counted
        // twice.
        if (row.isTotal())
            continue;
        // Takes the sales tax out of the row's sum but leaves it in its own column: a sum of 120
        // with 5 of tax becomes 115.
        if (settings.bezNSP && row.amounts[VbNalPr] != 0)
            row.sum -= row.amounts[VbNalPr];
        // Moves the untaxed amount to the zero-rate column. As vatBookAdd skips that column, the
        // amount then reaches the totals only through the row's sum.
        if (settings.nds0) {
            row.amounts[VbNds0] = row.amounts[VbNoNds];
            row.amounts[VbNoNds] = 0;
        }
        vatBookAdd(totals, row);
        // An advance is counted in both totals, so the advance total is a part of the overall one
        // and not an addition to it.
        if (advanceTotals && settings.AvansTotal && row.isAdvance())
            vatBookAdd(*advanceTotals, row);
    }
    return totals;
}

// The advance row always follows the overall one and is added even when its totals are zero.
void AppendVatBookTotalRows(TVatBook &book, bool avansTotal)
{
    book.rows.append(vatBookTotalRow(TVatBookRowKind::Total, QStringLiteral("ВСЕГО"), book.totals));
    if (avansTotal)
        book.rows.append(vatBookTotalRow(TVatBookRowKind::AdvanceTotal, QStringLiteral("Всего авансов"),
                                         book.advanceTotals));
}

// The order matters: each name stands at the same position as its label in VatBookFieldLabels, so
// a column added or moved here needs the same change there. In the purchase book, for example,
// position 13 counted from zero is BEZ10 here and its 10% label there. The amount names are shared
// by both books, but start after ten columns for purchases and after six for sales.
QStringList VatBookFieldNames(bool purchase)
{
    const QStringList amounts{QStringLiteral("SUM_POR"), QStringLiteral("BEZ20"),  QStringLiteral("NDS20"),
                              QStringLiteral("BEZ10"),   QStringLiteral("NDS10"),  QStringLiteral("NDS0"),
                              QStringLiteral("NO_NDS"),  QStringLiteral("NAL_PR"), QStringLiteral("BEZ18"),
                              QStringLiteral("NDS18")};
    if (purchase)
        return QStringList{QStringLiteral("NNPP"),      QStringLiteral("DATE_P_POR"), QStringLiteral("N_SF_POR"),
                           QStringLiteral("POLSC_DATE"), QStringLiteral("OPLTDATE"),  QStringLiteral("OPRIHDATE"),
                           QStringLiteral("ORGANIZNKL"), QStringLiteral("L_INN_POR"), QStringLiteral("N_GTD"),
                           QStringLiteral("L_KPP")}
               + amounts + QStringList{QStringLiteral("NN"), QStringLiteral("MAXDATE"), QStringLiteral("SYS1")};
    return QStringList{QStringLiteral("DATE_P_POR"), QStringLiteral("N_SF_POR"), QStringLiteral("ORGANIZNKL"),
                       QStringLiteral("L_INN_POR"),  QStringLiteral("L_KPP"),    QStringLiteral("OPLDATE")}
           + amounts
           + QStringList{QStringLiteral("SORTDATE"), QStringLiteral("NN"), QStringLiteral("UNICUM_NUM"),
                         QStringLiteral("N_KP"), QStringLiteral("SYS1")};
}

QStringList VatBookFieldLabels(bool purchase)
{
    QStringList amounts{QStringLiteral("Всего"),        QStringLiteral("20% без НДС"), QStringLiteral("НДС 20%"),
                        QStringLiteral("10% без НДС"),  QStringLiteral("НДС 10%"),     QStringLiteral("По ставке 0%"),
                        QStringLiteral("Без НДС"),      QStringLiteral("Налог с продаж"),
                        QStringLiteral("18% без НДС"),  QStringLiteral("НДС 18%")};
    if (purchase) {
        // Index 6 is the NO_NDS column, the only amount whose label differs between the books;
        // inserting an amount before it would shift this index.
        amounts[6] = QStringLiteral("Не облаг. НДС");
        return QStringList{QStringLiteral("N п/п"),        QStringLiteral("Дата с-ф"),    QStringLiteral("N с-ф"),
                           QStringLiteral("Дата поступ."), QStringLiteral("Дата оплаты"), QStringLiteral("Дата оприх."),
                           QStringLiteral("Наименование поставщика"), QStringLiteral("ИНН поставщ."),
                           QStringLiteral("Страна,ГТД"),   QStringLiteral("КПП")}
               + amounts + QStringList{QStringLiteral("NN"), QStringLiteral("MAXDATE"), QStringLiteral("Прим.")};
    }
    return QStringList{QStringLiteral("Дата с-ф"), QStringLiteral("Номер с-ф"), QStringLiteral("Наименование покупателя"),
                       QStringLiteral("ИНН"),      QStringLiteral("КПП"),       QStringLiteral("Дата опл.")}
           + amounts
           + QStringList{QStringLiteral("SORTDATE"), QStringLiteral("NN"), QStringLiteral("UNICUM_NUM"),
                         QStringLiteral("N из книги продаж"), QStringLiteral("Прим.")};
}

} // namespace tvrx
