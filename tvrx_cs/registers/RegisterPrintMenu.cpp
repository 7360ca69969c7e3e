/*
 * Builds the register's print submenu and carries out its commands on the current document or on
 * the listed ones. PrintRegisterDocs is the junction: from the command, the archive mode and the
 * workstation's settings it chooses between one form, a print-form list (a packet) and an extended
 * sequence with tax invoice and further papers. The lower routines take a document id and read the
 * document from the database again, so numbers assigned between two prints reach the later one.
 * Parts of the submenu are decided once at installation, while the listed forms and the packet
 * items are worked out at each opening.
 */
#include "tvrx_cs/registers/RegisterPrintMenu.h"
#include "tvrx_cs/registers/RegisterListPrint.h"
#include "tvrx_cs/registers/DocRegisterLinks.h"

#include "tvrx_cs/printforms/CellNaklDocument.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/PrnSetupDialog.h"
#include "tvrx_cs/printforms/model/PrintFormList.h"
#include "tvrx_cs/printforms/model/PrintableDocument.h"
#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/registers/model/RegisterBatchPrint.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>

namespace tvrx {

namespace {

// Nothing is cached here: the setting is read at each call, so a change takes effect with the next
// print.
QString inpDoc(const QString &key, const QString &defaultValue = {})
{
    return TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc")).ReadString(key, defaultValue);
}

// Used both for choosing a packet's organisation and for deciding whether the packet items are
// shown, so the two agree on the setting.
QString autoByOrg()
{
    return TSaveConfig::Create(DestWorkstation, QStringLiteral("Specials")).ReadString(QStringLiteral("AutoMultPrnByOrg"), {});
}

struct RegisterDocHead {
    QString kind, code, name, taxNumber;
    bool accounted = false;
};

// Returns false when the table has no such document and then leaves head as it was. The kind and
// tax number are trimmed; code and name stay as stored.
bool readHead(mrl::db::Database db, int unicum, RegisterDocHead &head, bool archive = false)
{
    mrl::db::Query q(db, QStringLiteral("SELECT TYPE_DOC, BRIEFORG, ORGANIZNKL, NUMSCHETPL, STND_UCHET FROM %1"
                                        " WHERE UNICUM_NUM = :id")
                             .arg(archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL")));
    q.bind(QStringLiteral("id"), unicum);
    q.exec();
    if (!q.next())
        return false;
    head.kind = q.value(0).toString().trimmed();
    head.code = q.value(1).toString();
    head.name = q.value(2).toString();
    head.taxNumber = q.value(3).toString().trimmed();
    head.accounted = q.value(4).toBool();
    return true;
}

// The position in the string is the digit used in setting names and table lookups: "Р" 0, "С" 1,
// "П" 2, "Б" 3. Only the first letter counts, and an empty or unknown kind is treated as 0.
// Reordering the letters would attach the stored settings to other kinds.
int kindIndex(const QString &kind)
{
    static const QString kinds = QStringLiteral("РСПБ");
    const qsizetype i = kinds.indexOf(kind.left(1));
    return i < 0 ? 0 : int(i);
}

// The document loaded for printing; a load that fails is said and nothing prints.
std::unique_ptr<PrintableDocument> loadForPrint(mrl::db::Database db, int unicum, int mode = 0)
{
    try {
        return LoadDocForPrint(db, unicum, mode);
    } catch (const mrl::Error &e) {
        ShowError(QStringLiteral("Документ не загружен для печати: ") + e.message());
        return nullptr;
    }
}

// One document with a form: 0 the document, 10 its tax invoice; Archive
// reads it from the archive.
void printRegisterDoc(mrl::db::Database db, int mode, int unicum, const QString &formText, bool preview, bool archive = false)
{
    RegisterDocHead head;
    if (!readHead(db, unicum, head, archive))
        return;
    // Archive adds 1 to the mode: 0 becomes 1 for the document, 10 becomes 11 for its tax invoice.
    // The later tests use mode without that addition.
    std::unique_ptr<PrintableDocument> printable = loadForPrint(db, unicum, mode + (archive ? 1 : 0));
    if (!printable)
        return;
    const int kind = kindIndex(head.kind);
    const QString digit = QString::number(kind);
    // A document of kind "С" is printed with form kind 2, except when SLCTSPRKTK is on and the
    // document is accounted; then it gets 0 like the other kinds. Tax invoices get 2 whatever the
    // document's kind.
    const bool bill = kind == 1 && !(ProgramSettings().common.SLCTSPRKTK && head.accounted);
    const int formKind = mode >= 10 || bill ? 2 : 0;
    bool ok = false;
    // The form number is stored per kind: a "С" document reads "FormaPrint1", a "П" document
    // "FormaPrint2", a tax invoice "FormaPrintSF". Text that is not a number gives the same value
    // as a missing setting, 4 for the tax invoice and 1 otherwise.
    int form = mode >= 10 ? inpDoc(QStringLiteral("FormaPrintSF"), QStringLiteral("4")).toInt(&ok)
                          : inpDoc(QStringLiteral("FormaPrint") + digit, QStringLiteral("1")).toInt(&ok);
    if (!ok)
        form = mode >= 10 ? 4 : 1;
    int copies = inpDoc(QStringLiteral("NPrnCopies") + digit, QStringLiteral("1")).toInt(&ok);
    if (!ok)
        copies = 1;
    TPrinterSettings &printer = ProgramSettings().printer;
    const int copier = printer.Copier;
    // Copier belongs to the program-wide printer settings, so the number for this kind is set just
    // for this print. The guard puts the former value back on every way out, exceptions included.
    printer.Copier = copies;
    const auto restore = qScopeGuard([&printer, copier] { printer.Copier = copier; });
    const QString text = formText.trimmed();
    // PrintNacladnay gets either a form number with an empty path or -1 with a path. Form text
    // other than "*" and "+" is taken as the path and wins over the stored number; empty text, "*"
    // and "+" mean the stored number.
    int index = form;
    QString path;
    if (!text.isEmpty() && text != QLatin1String("*") && text != QLatin1String("+")) {
        index = -1;
        path = text;
    } else if (form < 0) {
        // A negative stored number stands for the workstation's own report file. Its key uses
        // another numbering than kindIndex: "П" has index 2 and reads "Path1", "Р" has index 0 and
        // reads "Path2". A tax invoice reads "PathSF".
        index = -1;
        static const int reportKinds[] = {2, 3, 1, 4};
        path = mode >= 10 ? TSaveConfig::Create(DestWorkstation, QStringLiteral("ReportDoc")).ReadString(QStringLiteral("PathSF"), {})
                          : TSaveConfig::Create(DestWorkstation, QStringLiteral("ReportDoc"))
                                .ReadString(QStringLiteral("Path%1").arg(reportKinds[kind]), {});
    }
    try {
        // An Abort thrown from here ends this print without a message; an mrl::Error is shown.
        // Neither leaves the function, so a caller printing several documents goes on to the next.
        PrintNacladnay(printable->document, formKind, index, path, preview);
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// The document with the print-form list of its organisation or kind; true
// when a list printed it.
bool printPacket(mrl::db::Database db, int unicum, const QString &formText, bool archive = false)
{
    RegisterDocHead head;
    if (!readHead(db, unicum, head, archive))
        return false;
    std::unique_ptr<PrintableDocument> printable = loadForPrint(db, unicum, archive ? 1 : 0);
    if (!printable)
        return false;
    const int kind = kindIndex(head.kind);
    const QString org = PacketOrganisation(formText, autoByOrg(), head.code, head.name);
    const QString def = TSaveConfig::Create(DestWorkstation, QStringLiteral("Specials")).ReadString(QStringLiteral("AutoMultPrnByOrgDef"), {});
    try {
        // The sections are tried in the order given, and the first that prints ends the search, so
        // one document is not printed by two lists.
        for (const QString &section : PacketSections(org, def, EntryPrintListSection(kind)))
            if (PrintDocWithSettings(*printable, section, kind))
                return true;
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    // Reached when no section printed, but also after an abort or a reported error, so false does
    // not tell these cases apart.
    return false;
}

// Gives 0 when the list is empty or has no UNICUM_NUM column. PrintRegisterDocs stops at 0, while
// the register's own forms are still run with it.
int currentId(TForm100 &form)
{
    mrl::data::DataSet &rows = form.listData();
    if (rows.rowCount() == 0 || !rows.findField(QStringLiteral("UNICUM_NUM")))
        return 0;
    return rows.fieldByName(QStringLiteral("UNICUM_NUM")).value().toInt();
}

// The register's rows from the first, each printed by Print; the question
// to go on comes once, after the first.
void printAll(TForm100 &form, const std::function<void(int unicum)> &print)
{
    mrl::data::DataSet &rows = form.listData();
    // The ids are gathered before the first print, so the printing depends neither on the current
    // row nor on the list staying as it was. Reading an id goes through the current row, which is
    // why the loop moves it.
    QList<int> ids;
    for (int r = 0; r < rows.rowCount(); ++r) {
        rows.setCurrentRow(r);
        ids << currentId(form);
    }
    PrintAllRows(int(ids.size()), [&](int r) { print(ids.at(r)); }, [] {
        return MessageDlg(QString::fromUtf8(kPrintFurtherText), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    });
}

// What the extended sequence reads of the current document.
struct SequenceDoc {
    // Filled from CHERZ_KOGO (through), L_CP2_PLAT (extra), NUMSCHETPL (taxNumber) and the
    // partner's VALUTA (currency). The two dates stay invalid when the document has none, and
    // printSequence tests for that.
    QString kind, extra, taxNumber, through, currency;
    bool accounted = false;
    QDate taxDate, shipDate;
};

bool readSequenceDoc(mrl::db::Database db, int unicum, SequenceDoc &d)
{
    // The left join keeps a document whose partner is not found; its currency is then empty and
    // the ordinary forms are used. Only SCL_NAKL is read, as archived documents are printed before
    // the sequence is considered.
    mrl::db::Query q(db, QStringLiteral("SELECT n.TYPE_DOC, n.STND_UCHET, n.L_CP2_PLAT, n.NUMSCHETPL, n.SCH_DATE, n.OTDELDATE,"
                                        " n.CHERZ_KOGO, p.VALUTA FROM SCL_NAKL n LEFT JOIN _PARTNER p ON p.N_USER = n.BRIEFORG"
                                        " WHERE n.UNICUM_NUM = :id"));
    q.bind(QStringLiteral("id"), unicum);
    q.exec();
    if (!q.next())
        return false;
    d.kind = q.value(0).toString().trimmed();
    d.accounted = q.value(1).toBool();
    d.extra = q.value(2).toString();
    d.taxNumber = q.value(3).toString().trimmed();
    d.taxDate = q.value(4).toDate();
    d.shipDate = q.value(5).toDate();
    d.through = q.value(6).toString();
    d.currency = q.value(7).toString().trimmed();
    return true;
}

// The smallest article of the document's lines whose stock is below 0.
QString negativeStockArticle(mrl::db::Database db, int unicum)
{
    // MIN over no rows gives NULL, which becomes an empty string; the caller takes that as no
    // negative stock and asks nothing.
    return db.scalar(QStringLiteral("SELECT MIN(m.NAME_PREDM) FROM SCL_MOVE m JOIN SCL_ARTC a ON a.ID_SCLAD = m.ID_SCLAD"
                                    " AND a.COD_ARTIC = m.NAME_PREDM WHERE m.UNICUM_NUM = :id AND a.REZ_KOLCH < 0"),
                     {{"id", unicum}})
        .toString();
}

// A site's procedure that gives the document an alternative number; not
// called where the site has none.
void altNumber(mrl::db::Database db, int stage, int unicum)
{
    // The sequence calls this with stage 0 before the main form and with stage 1 before the tax
    // invoice, each under its own condition on the document.
    if (SiteProcedureRegistered(QStringLiteral("IA_Get_ALTNUM")))
        mrl::db::callProcedure(db, QStringLiteral("IA_Get_ALTNUM"), {{"@stage", stage}, {"@unicum", unicum}});
}

// The document's main form, then its tax invoice (numbered first when it
// has none) or its specification papers, then the added letter.
void printSequence(TForm100 &form, int unicum, const QString &formText, bool preview)
{
    mrl::db::Database db = form.database();
    const bool personal = ProgramSettings().common.SLCTSPRKTK;
    SequenceDoc d;
    if (!readSequenceDoc(db, unicum, d))
        return;
    // Variants 1 and 2 exist only with SLCTSPRKTK on, for partners whose currency is "A1" or "A2".
    // The suffix then picks separate settings: for "A2" the key "PathSpecif" becomes
    // "PathSpecifA2", and for variant 0 it stays as it is.
    const int variant = !personal ? 0 : d.currency == QLatin1String("A1") ? 1 : d.currency == QLatin1String("A2") ? 2 : 0;
    const QString suffix = variant == 0 ? QString() : QStringLiteral("A%1").arg(variant);
    // Asked before anything is numbered or printed, so any answer but Yes leaves the document
    // untouched.
    if (const QString article = negativeStockArticle(db, unicum); !article.isEmpty()
        && MessageDlg(QStringLiteral("Отрицательный остаток артикула ") + article + QStringLiteral("! Печатать?"),
                      TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::Cancel)
               != QMessageBox::Yes)
        return;
    // The prints report their own errors and return, so one failed paper does not stop the next.
    // An mrl::Error from the numbering, the site's procedure or the letter ends the rest of the
    // sequence.
    try {
        const QString mainForm = variant == 1 ? inpDoc(QStringLiteral("A1Form1")) : variant == 2 ? inpDoc(QStringLiteral("A1Form2")) : formText;
        // Has to precede the main form, which loads the document afresh and can then show what the
        // procedure stored.
        if (variant == 0 && personal && d.through.trimmed().isEmpty())
            altNumber(db, 0, unicum);
        // An empty text means no main form here, unlike in printRegisterDoc, where it would select
        // the stored form number.
        if (!mainForm.isEmpty())
            printRegisterDoc(db, 0, unicum, mainForm, preview);
        QMessageBox::StandardButton answer;
        // With SLCTSPRKTK on the user is not asked: a tax number or a tax date on the document
        // means the invoice is printed, neither means the specification papers.
        if (personal)
            answer = !d.taxNumber.isEmpty() || d.taxDate.isValid() ? QMessageBox::Ok : QMessageBox::No;
        else
            answer = MessageDlg(QStringLiteral("Печатать счет-фактуру?"), TMsgKind::Confirmation,
                                QMessageBox::Ok | QMessageBox::No | QMessageBox::Cancel);
        // Cancel, or closing the question, ends the sequence; the main form has already been
        // printed by then.
        if (answer != QMessageBox::Ok && answer != QMessageBox::No)
            return;
        if (answer == QMessageBox::No) {
            // Either paper is optional: a key without a file name is skipped.
            for (const char *key : {"PathSpecif", "PathDoc3Nal"})
                if (const QString file = inpDoc(QLatin1String(key) + suffix); !file.isEmpty())
                    printRegisterDoc(db, 0, unicum, file, preview);
        } else {
            // A number already there is kept, so printing again does not give the invoice a new
            // one. A new number is dated by the shipping date, or by today when there is none;
            // with SLCTSPRKTK on a missing shipping date stops the sequence instead, and the added
            // letter with it.
            if (d.taxNumber.isEmpty()) {
                if (personal && !d.shipDate.isValid()) {
                    MessageDlg(QStringLiteral("Отсутствует контрольная дата отгрузки. Печать невозможна"), TMsgKind::Warning,
                               QMessageBox::Ok);
                    return;
                }
                AssignTaxInvoiceNumber(db, unicum, d.shipDate.isValid() ? d.shipDate : QDate::currentDate());
            }
            // A "#" in CHERZ_KOGO, as read at the start of the sequence, keeps the stage 1 call
            // from being made.
            if (variant == 0 && personal && !d.through.contains(u'#'))
                altNumber(db, 1, unicum);
            // "*" makes printRegisterDoc use the form number stored in "FormaPrintSF". An empty
            // AltSF or AltSF2 has the same effect there.
            const QString taxForm = variant == 1 ? inpDoc(QStringLiteral("AltSF")) : variant == 2 ? inpDoc(QStringLiteral("AltSF2")) : QStringLiteral("*");
            printRegisterDoc(db, 10, unicum, taxForm, preview);
            if (const QString file = inpDoc(QStringLiteral("PathDoc3BN") + suffix); !file.isEmpty())
                printRegisterDoc(db, 0, unicum, file, preview);
        }
        // Comes after both branches, so the letter follows the specification papers as well as the
        // tax invoice.
        if (personal)
            AppendAddLetReePrn(db, unicum, inpDoc(QStringLiteral("AddLetReePrn")));
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// The register's own forms run over what it lists now, on its current document.
void printRegisterForm(TForm100 &form, const QString &file, bool preview, int copies)
{
    mrl::db::Database db = form.database();
    // Takes the filter and archive flag the register's totals use, so the form covers the same
    // documents as those totals.
    const TRegisterCellQueries q = RegisterCellQueries(form.registerModel().totalsSource().filter,
                                                       form.registerModel().totalsSource().archive, db.dialect());
    TCellNaklSource source;
    source.connection = db.name();
    source.headerSql = q.headerSql;
    source.params = q.params;
    source.linesSql = q.linesSql;
    source.current = currentId(form);
    // PrintCellNaklForm has no parameter for the source, so it must be set before each run;
    // otherwise the form would work on whatever source was set last.
    SetCellNaklSource(source);
    try {
        PrintCellNaklForm(file, preview, copies);
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// The entries of the page's list as items (tag 12300 + number) and one
// item for all of them (12299), made again each time the menu opens.
void fillListedForms(TForm100 &form, QMenu *menu, QList<QAction *> &items, QAction *before)
{
    // Deleting an action also takes it out of the menu, so entries of the previous opening do not
    // pile up. The list must be cleared at once, as its pointers are dead.
    qDeleteAll(items);
    items.clear();
    const QString section = QStringLiteral("Reestr%1").arg(form.currentPage());
    const QList<TPrintFormEntry> list = ReadPrintFormList(section);
    const auto run = [&form](const QString &file, bool preview, int copies) { printRegisterForm(form, file, preview, copies); };
    // The number is the entry's place in the stored list, counting those skipped for having no
    // file. With the second of three entries empty, the items get kListedFormTag + 1 and + 3.
    for (int n = 1; n <= list.size(); ++n) {
        if (list.at(n - 1).fileName.isEmpty())
            continue;
        auto *a = new QAction(list.at(n - 1).description, menu);
        a->setData(kListedFormTag + n);
        a->setEnabled(list.at(n - 1).allowed);
        items << a;
    }
    // Tested on the items made, not on the stored entries: two entries of which one has no file
    // give a single item and no item for all.
    if (items.size() > 1) {
        auto *all = new QAction(QStringLiteral("Печать всех форм списка"), menu);
        all->setData(kListedFormTag - 1);
        items << all;
    }
    for (QAction *a : items) {
        menu->insertAction(before, a);
        // Section and run are copied into the handler, because it is called long after this
        // function has returned.
        QObject::connect(a, &QAction::triggered, menu, [menu, a, section, run] {
            PrintListedFormByMenu(PrintListSource::Register, section, menu, a, run);
        });
    }
}

} // namespace

// The commands are those of the menu: 0 the document, 1 its packet, 2 the register's documents
// with the current form, 3 the same by packets. The checks go from the cheapest case to the
// extended sequence, and the first that applies ends the call.
void PrintRegisterDocs(TForm100 &form, int command, bool preview)
{
    const int unicum = currentId(form);
    if (unicum <= 0)
        return;
    mrl::db::Database db = form.database();
    const QString formText = form.currentPage() == 2 ? ProgramSettings().common.Fileprintsch : ProgramSettings().common.Fileprintr_p;
    // Form text in square brackets, such as "[abc]", is handed to the packet printing to choose
    // the organisation instead of being used as a file path.
    const bool bracketed = formText.trimmed().startsWith(u'[') && formText.trimmed().endsWith(u']');
    // Commands 1 and 3 pass an empty text to the packet, so the configured form text does not
    // influence its choice. Packets take no preview flag.
    const auto one = [&](int id, const QString &text) {
        if (command == 1 || command == 3 || bracketed)
            printPacket(db, id, command == 1 || command == 3 ? QString() : text);
        else
            printRegisterDoc(db, 0, id, text, preview);
    };
    if (form.archiveMode()) {
        // An archived document prints by itself, from the archive.
        if (command == 1 || bracketed)
            printPacket(db, unicum, command == 1 ? QString() : formText, true);
        else
            printRegisterDoc(db, 0, unicum, formText, preview, true);
        return;
    }
    const bool personal = ProgramSettings().common.SLCTSPRKTK;
    const bool askAllKey = inpDoc(QStringLiteral("AskPrnAllRee")) == QLatin1String("1");
    const bool packKey = inpDoc(QStringLiteral("AskPrnPackRee")) == QLatin1String("1");
    // The plain case: without special settings, commands 0 and 1 print at once, with no question
    // and no further query.
    if (command <= 1 && !personal && !askAllKey && !packKey) {
        one(unicum, formText);
        return;
    }
    SequenceDoc d;
    if (!readSequenceDoc(db, unicum, d))
        return;
    // Commands 2 and 3 always ask. Declining does not cancel: the current document alone is then
    // considered below.
    if (command >= 2 || askAllKey || (personal && d.kind == QStringLiteral("Р"))) {
        const auto all = MessageDlg(QString::fromUtf8(kPrintAllChosenText), TMsgKind::Confirmation, QMessageBox::No | QMessageBox::Ok);
        if (all == QMessageBox::Ok) {
            // "*" replaces the configured text, so a document printed by form takes the number
            // stored for its own kind rather than one file for all kinds.
            printAll(form, [&](int id) { one(id, QStringLiteral("*")); });
            return;
        }
    }
    // The extended sequence is for accounted "С" documents with a non-blank L_CP2_PLAT when
    // SLCTSPRKTK is on, or for any document when AskPrnPackRee is "1".
    const bool personalBill = personal && d.kind == QStringLiteral("С") && d.accounted && !d.extra.trimmed().isEmpty();
    if (!personalBill && !packKey) {
        one(unicum, formText);
        return;
    }
    printSequence(form, unicum, formText, preview);
}

bool AutoPrintGoodsDocument(mrl::db::Database db, int unicum, const QString &printFile)
{
    return printPacket(db, unicum, printFile);
}

void RegisterRegisterPrintOperations()
{
    RegisterMenuOperation(QStringLiteral("AutoPrintDocument"), [](const TMenuCall &call) {
        // The first argument is the document id and the third the form text. The connection comes
        // from the pool, since this operation has no register window to borrow one from.
        return QVariant(AutoPrintGoodsDocument(GetFreeDatabase(), call.args.value(0).toInt(), call.args.value(2).toString()));
    });
}

void InstallRegisterPrintMenu(TForm100 &form, QMenu *registerMenu)
{
    QMenu *menu = new QMenu(QStringLiteral("Печать"), registerMenu);
    menu->setObjectName(QStringLiteral("PopupMenuPrint"));
    menu->menuAction()->setObjectName(QStringLiteral("N2"));
    // The object names matter beyond this menu: the mail command looks up "NPRIntDoc" by name to
    // print its PDF, so renaming that item changes what is mailed.
    const auto item = [&form, menu](const char *name, const char *caption, auto handler) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        QObject::connect(a, &QAction::triggered, &form, handler);
        return a;
    };
    AddRegisterListPrintItem(form, menu);
    QAction *printDoc = item("NPRIntDoc", "Печать документа без просмотра", [&form] { PrintRegisterDocs(form, 0, false); });
    QAction *viewDoc = item("Nviewprintdoc", "Печать документа с просмотром", [&form] { PrintRegisterDocs(form, 0, true); });
    // Without print-form files for invoices and bills there is no document to print.
    const TCommonSettings &common = ProgramSettings().common;
    // Decided once, when the menu is built. One of the two settings is enough to show both items,
    // whichever page is open.
    const bool noFiles = common.Fileprintr_p.trimmed().isEmpty() && common.Fileprintsch.trimmed().isEmpty();
    printDoc->setVisible(!noFiles);
    viewDoc->setVisible(!noFiles);
    AddRegisterMailItem(form, menu);
    QAction *packetsStart = menu->addSeparator();
    packetsStart->setObjectName(QStringLiteral("N61"));
    QAction *packet = item("NPrintPackDoc", "Печать пакета документов", [&form] { PrintRegisterDocs(form, 1, false); });
    QAction *allDocs = item("NPrintAllDoc", "Печать документов реестра (текущая форма)", [&form] { PrintRegisterDocs(form, 2, false); });
    QAction *allPackets = item("NPrintPackAll", "Печать документов реестра (пакетная печать)",
                               [&form] { PrintRegisterDocs(form, 3, false); });
    // Kept as the anchor: the listed forms are inserted in front of this separator at each
    // opening.
    QAction *listed = menu->addSeparator();
    item("pmSelectRpt", "  Настройка печати документов...", [&form] {
        EditPrintSetup(PrintListSource::Register, QStringLiteral("Reestr%1").arg(form.currentPage()), 0);
    });
    // The consignment notes come with the site's own procedures.
    const bool ttn = SiteProcedureRegistered(QStringLiteral("r_flush_marked_1stage"))
                     && SiteProcedureRegistered(QStringLiteral("r_flush_marked_2stage"));
    QAction *makeTtn = item("NTTN", "Создание ТТН", [&form] {
        QString prefix;
        // Declining code "1" goes on to the question for code "2".
        for (const char *code : {"1", "2"}) {
            if (MessageDlg(prefix + QStringLiteral(" Создать ТТН по отмеченным счетам?"), TMsgKind::Confirmation,
                           QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
                continue;
            const mrl::db::ProcResult r = mrl::db::callProcedure(form.database(), QStringLiteral("r_flush_marked_1stage"),
                                                                 {{"@code", QString::fromLatin1(code)}});
            // No result set or no row gives an empty text, which the length test below treats as a
            // note not created.
            const QString text = r.resultSets.empty() || r.resultSet().rowCount() == 0 ? QString()
                                                                                     : r.resultSet().rows.front().value(0).toString();
            if (text.size() < 4) {
                MessageDlg(QStringLiteral("ТТН не создана!"), TMsgKind::Warning, QMessageBox::Ok);
                return;
            }
            // The length tells the answers apart: 4 to 11 characters are the number of the new
            // note and finish the command, while a longer text is put in front of the question for
            // the next code.
            if (text.size() < 12) {
                ShowInfo(QStringLiteral("Создана ТТН номер ") + text);
                return;
            }
            prefix = text;
        }
    });
    makeTtn->setVisible(ttn);
    QAction *moveTtn = item("NTTNMove", "Списание по ТТН", [&form] {
        QString number;
        // Cancelling and entering only blanks both end the command before the database is called.
        if (!InputQuery(QStringLiteral("Списание по ТТН"), QStringLiteral("Номер ТТН"), number) || number.trimmed().isEmpty())
            return;
        QString prefix;
        for (const char *code : {"1", "2"}) {
            if (MessageDlg(prefix + QStringLiteral(" Переместить товар по ТТН N") + number.trimmed() + QStringLiteral("?"),
                           TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
                continue;
            const mrl::db::ProcResult r = mrl::db::callProcedure(form.database(), QStringLiteral("r_flush_marked_2stage"),
                                                                 {{"@ttn", number.trimmed()}, {"@code", QString::fromLatin1(code)}});
            const mrl::db::ResultTable none;
            const mrl::db::ResultTable &t = r.resultSets.empty() ? none : r.resultSet();
            const QString count = t.rowCount() > 0 ? t.rows.front().value(0).toString() : QString();
            const QString message = t.rowCount() > 0 ? t.rows.front().value(1).toString() : QString();
            // The first column is the count of bills moved, the second a message. An empty message
            // finishes the command; otherwise the message opens the question for the next code.
            if (message.isEmpty()) {
                ShowInfo(QStringLiteral("Перемещено счетов: ") + count);
                return;
            }
            prefix = message;
        }
    });
    moveTtn->setVisible(ttn);
    // Shared with the handler so that the list outlives this function and the next opening can
    // delete the items of the last one.
    auto listedItems = std::make_shared<QList<QAction *>>();
    QObject::connect(menu, &QMenu::aboutToShow, &form, [&form, menu, listed, listedItems] {
        fillListedForms(form, menu, *listedItems, listed);
    });
    // The last three items come with print-form lists (of the page's kind or by organisation).
    QObject::connect(menu, &QMenu::aboutToShow, &form, [&form, packetsStart, packet, allDocs, allPackets] {
        // Asked at each opening, because the answer depends on the page shown at that moment.
        const bool has = RegisterPacketMarkers().HasPackets(form.currentPage(), autoByOrg());
        for (QAction *a : {packetsStart, packet, allDocs, allPackets})
            a->setVisible(has);
    });
    // Stays null when the register menu has no "NFastRep" item, and insertMenu then appends the
    // submenu at the end.
    QAction *before = nullptr;
    for (QAction *a : registerMenu->actions())
        if (a->objectName() == QLatin1String("NFastRep"))
            before = a;
    registerMenu->insertMenu(before, menu);
    AddDocRegisterReportItems(form, menu);
}

} // namespace tvrx
