/*
 * Turns a document kind and form number into the name of a built-in form, a template file or a
 * refusal with a message, and works out a report's page settings. The tables are ordered lists in
 * which the position stands for the form number, so ChoosePrintForm picks a table, shifts the
 * number and checks the entry it lands on.
 */
#include "tvrx_cs/printforms/model/PrintFormChoice.h"

namespace tvrx {

const QStringList &PrintFormTables::GoodsRouble()
{
    static const QStringList t{"NAKL1", "NAKL2", "NAKL3", "NAKL4", "NAKL5", "NAKL6", "N_CELL1"};
    return t;
}
const QStringList &PrintFormTables::GoodsCurrency()
{
    static const QStringList t{"NAKL1_V", "NAKL2_V", "NAKL3_V", "NAKL4_V", "NAKL5_V", "NAKL6", "N_CELL1"};
    return t;
}
const QStringList &PrintFormTables::CashPayment()
{
    // The empty third entry holds number 2, so that plat_new stays at 3 and sf_plat at 4; removing
    // it would renumber both.
    static const QStringList t{"prih_ord", "rash_ord", "", "plat_new", "sf_plat"};
    return t;
}
const QStringList &PrintFormTables::BillsRouble()
{
    static const QStringList t{"chet1", "chet2", "chet3", "chet4", "chet5"};
    return t;
}
const QStringList &PrintFormTables::BillsCurrency()
{
    static const QStringList t{"chet1_v", "chet2_v", "chet3_v"};
    return t;
}

PrintFormChoice ChoosePrintForm(int kind, int index, bool roubleDocument, const QString &path)
{
    // Tested before the kind, so a file template is accepted for kinds without a table too.
    if (index == -1)
        return {PrintFormChoice::File, path, {}};
    const QStringList *table = nullptr;
    int position = index - 1; // goods and bills count forms from 1
    switch (kind) {
    case int(PrintKind::Goods):
        table = roubleDocument ? &PrintFormTables::GoodsRouble() : &PrintFormTables::GoodsCurrency();
        break;
    case int(PrintKind::Payment):
        table = &PrintFormTables::CashPayment();
        position = index; // payments count from 0
        break;
    case int(PrintKind::Bill):
        table = roubleDocument ? &PrintFormTables::BillsRouble() : &PrintFormTables::BillsCurrency();
        break;
    default:
        return {PrintFormChoice::None, {}, QStringLiteral("Нет печатных форм для вида документа %1").arg(kind)};
    }
    const QString noForm = QStringLiteral("Нет печатной формы %1 для вида документа %2").arg(index).arg(kind);
    // Goods form 0 gives position -1 and stops here; currency bill 5 gives position 4, past a
    // table of three, while rouble bill 5 is chet5.
    if (position < 0 || position >= table->size())
        return {PrintFormChoice::None, {}, noForm};
    const QString name = table->at(position);
    // entries the table lists without a template of their own
    if (name.isEmpty() || name.compare(QLatin1String("N_CELL1"), Qt::CaseInsensitive) == 0)
        return {PrintFormChoice::None, {}, noForm};
    return {PrintFormChoice::Resource, name, {}};
}

ReportPageSettings PageSettingsFor(const TPrinterSettings &printer, const TCommonSettings &common,
                                   bool templateLandscape)
{
    ReportPageSettings s;
    s.landscape = templateLandscape || !printer.Printer_Portret;
    // A size of 6 keeps the template's paper and leaves index 0. Read keepPaper before paperIndex,
    // since 0 by itself means the printer's default.
    s.keepPaper = printer.Printer_SIZE < 0 || printer.Printer_SIZE > 5;
    s.paperIndex = s.keepPaper ? 0 : printer.Printer_SIZE;
    s.leftMm = common.LeftMargin;
    s.topMm = common.TopMargin;
    s.rightMm = common.RightMargin;
    s.bottomMm = common.BottomMargin;
    return s;
}

} // namespace tvrx
