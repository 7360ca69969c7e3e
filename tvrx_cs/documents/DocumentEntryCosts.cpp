// "&Дополнительные расходы" and "&Вычесть дополнительные расходы" of the
// prices menu: the costs dialog over the page's lines and back.

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/dialogs/AdditionalCostsDialog.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocRates.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "client/SaveConfig.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"

namespace tvrx {

namespace {

// A line field named by a setting, when the lines have it.
QString namedLineField(mrl::data::DataSet &lines, const QString &name)
{
    // A setting may name a field these lines lack. It then counts as unset, so later code gets
    // either an existing field, trimmed of blanks, or an empty string.
    return !name.trimmed().isEmpty() && lines.findField(name.trimmed()) ? name.trimmed() : QString();
}

// Gives an empty label for an empty or unknown name, so CostMethodNames can be called whether or
// not the area and weight fields are set.
QString fieldLabel(mrl::data::DataSet &lines, const QString &name)
{
    const mrl::data::Field *f = name.isEmpty() ? nullptr : lines.findField(name);
    return f ? f->displayLabel() : QString();
}

// With ball2ves the unit weights come from the points of the lines.
void weightsFromPoints(mrl::data::DataSet &lines)
{
    // Visits each line and ends on the first one. BALLS2 holds the points of the whole line and is
    // divided by the quantity: 30 points on 12 pieces give a unit weight of 2.5. If it is null,
    // BALL2 is taken undivided. A zero quantity is skipped, which also avoids dividing by zero.
    for (lines.first(); !lines.eof(); lines.next()) {
        const double q = LineFieldNumber(lines, "KOLC_PREDM");
        if (q == 0)
            continue;
        const QVariant balls = lines.fieldByName("BALLS2").value();
        lines.edit();
        WriteLineField(lines, "VES_EDINIC", balls.isNull() ? LineFieldNumber(lines, "BALL2") : balls.toDouble() / q);
        lines.post();
    }
    lines.first();
}

} // namespace

void TForm201::attachAdditionalCosts()
{
    // Works on a copy of the costs in app: load, edit in the dialog, then apply to the lines and
    // store. The lambda runs at the command, so page, document and rights are those of that
    // moment.
    m_lineCommands.set(QStringLiteral("NTamoj"), [this] {
        const int page = m_entry.currentPage();
        if (page < 0 || m_entry.doc.isEmpty(page))
            return;
        if (PageRightDenied(TPageRight::SetDopRash, page)) {
            WarnEntry(QStringLiteral("Данная функция Вам запрещена"));
            return;
        }
        if (!PrepareCostSpread(m_entry, page))
            return;
        mrl::data::DataSet &lines = m_entry.doc.lines(page);
        TSaveConfig settings = TSaveConfig::Create(DestWorkstation, QStringLiteral("CalcRashod"));
        TCostApplication app;
        const int docId = m_entry.doc.state(page).DocId;
        LoadDocCostRows(database(), docId, app.costs, settings);
        app.areaField = namedLineField(lines, settings.ReadString(QStringLiteral("FieldCoefSq"), QString()));
        app.weightField = namedLineField(lines, settings.ReadString(QStringLiteral("FieldCoefVes"), QString()));
        // Accounting prices alone can be chosen only on the incoming page; elsewhere the stored
        // setting is ignored.
        app.accountingOnly = page == PageIncoming && settings.ReadBool(QStringLiteral("UchOnly"), false);
        app.addToNote = settings.ReadBool(QStringLiteral("AddPrim"), false);
        const bool showUch = page == PageIncoming && settings.ReadBool(QStringLiteral("ShowUch"), true);
        app.taxAllowed = m_entry.settings.windowText(QStringLiteral("ContrPar3")).trimmed().isEmpty();
        // Opened again over costs already in the accounting prices: their amounts come back.
        if (app.accountingOnly && m_entry.doc.state(page).Costs.accountingState == 2)
            app.lastAmounts = m_entry.doc.state(page).Costs.invoices;
        if (settings.ReadBool(QStringLiteral("ball2ves"), false)) {
            // Held while the weights are written, since each post is a change of a line, and
            // released at the end of this block.
            TScopedFlag updating(m_entry.doc.UpdatingLine, true);
            weightsFromPoints(lines);
        }
        TCostRows &costs = app.costs;
        costs.rubDigits = m_entry.RubDigits();
        costs.valDigits = m_entry.ValDigits();
        costs.currencyDoc = !m_entry.header(page).inRoubles;
        // The document sums are added up in both currencies, after the weights are written,
        // because CostLinesOf is given the weight field and reads the lines as they are now.
        for (const TCostLine &l : CostLinesOf(m_entry, page, app, {})) {
            costs.docRub += l.sum;
            costs.docVal += l.valSum;
        }
        const QString code = costs.currencyDoc ? LineFieldText(lines, "CodValut").trimmed().left(4) : QString();
        const QString date = m_entry.header(page).date;
        // Code and date are copied, as the callback is stored in the costs. For a rouble document
        // the code is empty.
        costs.rateSource = [code, date] { return GetCurrencyRate(code, date); };
        const QStringList methods = CostMethodNames(fieldLabel(lines, QStringLiteral("DLINA_ARTIC")),
                                                    fieldLabel(lines, app.areaField), fieldLabel(lines, app.weightField));
        // False leaves the name as it was, both when the choice is not registered and when it is
        // cancelled.
        const auto chooseName = [](QString &name) {
            if (!IsMenuOperationRegistered(QStringLiteral("ChooseGoodsName")))
                return false;
            const QVariant chosen = RunMenuOperation(QStringLiteral("ChooseGoodsName"),
                                                     {nullptr, nullptr, {QStringLiteral("TIP_TOVR='ДОПРАСХ'"), name}});
            if (chosen.isNull())
                return false;
            name = chosen.toString();
            return true;
        };
        if (!EditAdditionalCosts(app, code, methods, showUch, chooseName, this))
            return;
        // The prices change before the rows are stored. If storing fails, the user is told and the
        // new prices stay on the lines.
        ApplyAdditionalCosts(m_entry, page, app, database());
        try {
            SaveDocCostRows(database(), docId, app.costs, settings);
        } catch (const mrl::Error &e) {
            ErrorEntry(QStringLiteral("Установки доп.расходов не сохранены: ") + e.message());
        }
        // On other pages the flag was forced to false at loading, so writing it there would wipe
        // the choice made for incoming documents.
        if (page == PageIncoming)
            settings.WriteBool(QStringLiteral("UchOnly"), app.accountingOnly);
        settings.WriteBool(QStringLiteral("AddPrim"), app.addToNote);
        m_entry.doc.state(page).Saved = false;
        m_lineEngine->RecalcTotals(page);
        showHeader(page);
    });
    // Undoes the spread. Empty savedMarkups mean there is nothing to go back to, and the command
    // ends silently. Dropping costs has its own right, apart from that for setting them.
    m_lineCommands.set(QStringLiteral("NDelDopRash"), [this] {
        const int page = m_entry.currentPage();
        if (page < 0 || m_entry.doc.state(page).Costs.savedMarkups.isEmpty())
            return;
        if (PageRightDenied(TPageRight::DropDopRash, page)) {
            WarnEntry(QStringLiteral("Данная функция Вам запрещена"));
            return;
        }
        RestoreInitialPrices(m_entry, page, true);
        m_lineEngine->RecalcTotals(page);
    });
}

} // namespace tvrx
