/*
 * Shows and edits the organisation, invoice number and dates of a document, working on a
 * TRequisitesEdit and handing it to ApplyRequisitesEdit on OK. storeFields moves the widgets into
 * m_edit and showFields moves them back, so an action on m_edit is framed by the two. Choosing an
 * organisation closes the window: showDialog keeps the edit in pending(), opens the register and
 * sets the way back. resumeRequisites then fills in the choice, if there is one, and shows the
 * window again. RegisterRequisitesDialog puts the dialog behind the entry's side dialog service.
 */
#include "tvrx_cs/documents/RequisitesDialog.h"

#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrintDoc.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/documents/OutsideFormDialog.h"
#include "tvrx_cs/documents/model/ValueFunctions.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/ScladDocument.h"
#include "tvrx_cs/printforms/designer/FormDesigner.h"
#include "tvrx_cs/printforms/designer/PrintFormEditor.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "platform/base/Errors.h"
#include "clientui/HelpTopics.h"

#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace tvrx {

namespace {

// The 9 stands for a required digit, and the part after the semicolon sets the underscore as the
// blank shown in unfilled places.
const QString kDateMask = QStringLiteral("99.99.9999;_");

// A date edit: the mask and today's date on a double click.
class DateEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // The base handler is not called, so a double click replaces the text instead of selecting a
    // word. The format gives two-digit days and months, as the mask needs: 05.03.2024.
    void mouseDoubleClickEvent(QMouseEvent *) override { setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))); }
};

// A line edit whose double click runs a callback in place of word selection. It serves the invoice
// number as well as the shipper and consignee fields; without a callback a double click does
// nothing.
class NumberEdit : public QLineEdit {
public:
    std::function<void()> doubleClicked;
    using QLineEdit::QLineEdit;

protected:
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        if (doubleClicked)
            doubleClicked();
    }
};

// The object name equals the member's name. Qt applies the maximum length to text set by code too,
// so a longer value is shown cut.
QLineEdit *textEdit(QWidget *parent, const char *name, int length)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(length);
    return e;
}

QLineEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *e = new DateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setInputMask(kDateMask);
    return e;
}

// A masked date left empty shows its mask only.
QString dateOf(const QLineEdit *e)
{
    // text() leaves out the blanks but keeps the dots, so an untouched mask reads "..". A partly
    // filled one, such as "05..", is returned as it is.
    const QString t = e->text();
    return t.trimmed() == QLatin1String("..") ? QString() : t;
}

// Gathers what the model functions need from the entry window and the configuration. Without an
// entry window the database is a default-constructed one.
TRequisitesContext entryContext(TDocEntryModel &entry, int page)
{
    TRequisitesContext c;
    TForm201 *form = DocEntryInstance();
    c.db = form ? form->database() : mrl::db::Database();
    c.denied = [](const QString &code) { return EntryFunctionDenied(code); };
    c.reportFolder = Config().reportFolder;
    // The document's warehouse, else the first chosen one.
    mrl::data::DataSet &lines = entry.doc.lines(page);
    // The data set is asked for a field only when it is open and has rows.
    if (lines.isActive() && !lines.isEmpty())
        c.warehouse = lines.fieldByName(QStringLiteral("ID_SCLAD")).asInteger();
    // A document warehouse of 0 or less falls back to the configuration: with the ids 5 and 7
    // chosen, 5 is used. With none chosen the value stays as it was.
    if (c.warehouse <= 0 && !Config().warehouseIds.isEmpty())
        c.warehouse = Config().warehouseIds.first().toInt();
    return c;
}

// The window between its showings while the register is open.
struct Pending {
    TRequisitesEdit edit;
    // True from the moment showDialog leaves for the register until the window is resumed or
    // EditDocRequisites opens a fresh one.
    bool waiting = false;
};
// One shared instance, so at most one window can be waiting; leaving for the register again
// overwrites the edit kept before.
Pending &pending()
{
    static Pending p;
    return p;
}

// Builds the organisation from the register's rows. Name, bank, tax codes and delivery address
// come from the payer row when a payer was chosen and its row is not empty, otherwise from the
// organisation row. The code, address and telephones come from the organisation row in both cases.
TChosenOrg chosenOrg(const TPartnerChooserContext &c)
{
    const QVariantMap &o = c.chosenRow;
    // A column missing from the row gives an empty string, not an error.
    const auto s = [](const QVariantMap &row, const char *column) { return row.value(QLatin1String(column)).toString().trimmed(); };
    TChosenOrg org;
    org.N_USER = s(o, "N_USER");
    const QVariantMap &from = c.payerChosen && !c.chosenPayerRow.isEmpty() ? c.chosenPayerRow : o;
    // The payer row carries its short name in another column, N_USERPLAT, so the name cannot be
    // read like the fields below.
    org.NAME_USER = c.payerChosen && !c.chosenPayerRow.isEmpty() ? s(from, "N_USERPLAT") : s(o, "NAME_USER");
    org.NAMEP_USER = s(from, "NAMEP_USER");
    org.BANK_USER = s(from, "BANK_USER");
    org.TOWNB_USER = s(from, "TOWNB_USER");
    org.COD_B_USER = s(from, "COD_B_USER");
    org.SCT_B_USER = s(from, "SCT_B_USER");
    org.SCT_2_USER = s(from, "SCT_2_USER");
    org.PST_B_USER = s(from, "PST_B_USER");
    org.OKONH_USER = s(from, "OKONH_USER");
    org.OKPO_USER = s(from, "OKPO_USER");
    org.KPP = s(from, "KPP");
    org.DOST_ADRESS = s(from, "DOST_ADRESS");
    org.ADRES_USER = s(o, "ADRES_USER");
    org.TEL1_USER = s(o, "TEL1_USER");
    org.TEL2_USER = s(o, "TEL2_USER");
    org.FAX_USER = s(o, "FAX_USER");
    org.PayerChosen = c.payerChosen && !c.chosenPayerRow.isEmpty();
    // 0 stands for no payer row.
    org.PayerRecNo = org.PayerChosen ? c.chosenPayerRow.value(QStringLiteral("RECNO_PARTPLAT")).toInt() : 0;
    return org;
}

// Declared ahead because showDialog and resumeRequisites lead to each other.
void showDialog(TDocEntryModel &entry, TRequisitesEdit edit);

// The kept window again, with the organisation chosen in the register when there is one.
void resumeRequisites(TDocEntryModel &entry, const std::optional<TChosenOrg> &org)
{
    // The register's handback and ResumeDocRequisites both end here. The first to arrive clears
    // the flag, so a later one for the same wait stops at this test and no second window opens.
    if (!pending().waiting)
        return;
    pending().waiting = false;
    entry.ReturnAction = 0;
    TPartnerChooserContext &chooser = PartnerChooserContext();
    chooser.handback = {};
    chooser.chosen = false;
    TRequisitesEdit edit = pending().edit;
    // The fill runs while chooseMode still tells which field asked for the organisation; it is
    // reset only afterwards. Without a choice the window returns with the fields as they were
    // typed.
    if (org)
        FillFromChosenOrganisation(edit, *org, entry.doc.values(edit.page));
    edit.chooseMode = 0;
    // Shown once the register's or the activation's event is over, not inside it.
    QTimer::singleShot(0, DocEntryInstance(), [&entry, edit] { showDialog(entry, edit); });
}

// Runs the window modally. OK and cancel end here, accept having applied the edit already; only
// the request for an organisation goes on to keep the edit and open the register.
void showDialog(TDocEntryModel &entry, TRequisitesEdit edit)
{
    const int page = edit.page;
    TRequisitesContext context = entryContext(entry, page);
    // The context is copied, not moved, because its database is used again below. The edit is
    // moved and must not be read after this line; later steps use pending().edit.
    TFormRekvizID dialog(entry, std::move(edit), context, DocEntryInstance());
    const int result = dialog.exec();
    if (result != TFormRekvizID::ResultOrganisation)
        return;
    // The dialog object still exists after exec, so its widgets can be read; the edit has to be
    // copied out before the function returns.
    dialog.storeFields();
    pending().edit = dialog.edit();
    pending().waiting = true;
    TPartnerChooserContext &chooser = PartnerChooserContext();
    chooser.callerCode = int(TPartnerCaller::DocumentEntry);
    chooser.callerWindow = DocEntryInstance();
    // Clears an earlier choice, so that ResumeDocRequisites does not take it for one made in this
    // visit to the register.
    chooser.chosen = false;
    // The choice comes back through the handback; an activation of the entry
    // before it means the user came back without one.
    chooser.handback = [&entry] {
        const TPartnerChooserContext &c = PartnerChooserContext();
        // A choice made for another caller leaves the window waiting.
        if (c.chosenFor == int(TPartnerCaller::DocumentEntry))
            resumeRequisites(entry, chosenOrg(c));
    };
    // Set, like the handback, before the register opens, so that the way back is in place whenever
    // the user returns.
    entry.ReturnAction = TDocEntryModel::kReturnToRequisites;
    if (TForm512 *main = MainForm())
        main->ShowChildForm(QStringLiteral("TOrganization"));
    // The register stands on the consignee's or consignor's organisation and payer row.
    try {
        const TRequisiteOrgPlace place = RequisiteOrganisationPlace(entry, pending().edit, context.db);
        // Positioning is optional: it is skipped when there is no organisation code or the
        // operation is not registered.
        if (!place.code.isEmpty() && IsMenuOperationRegistered(QStringLiteral("LocateCounterparty")))
            RunMenuOperation(QStringLiteral("LocateCounterparty"),
                             {nullptr, nullptr, {place.code, place.payerColumn, place.payerValue}});
    } catch (const mrl::Error &) {
        // the register simply stays where it opened
    }
}

} // namespace

// Builds one of two layouts: the supplier view gets PanelDop with shipper, consignee and payment
// document, the other view gets a memo. The pointers of the part left out must stay null, because
// showFields, storeFields and the enabling loop below test them.
TFormRekvizID::TFormRekvizID(TDocEntryModel &entry, TRequisitesEdit edit, TRequisitesContext context, QWidget *parent)
    : QDialog(parent), m_entry(entry), m_edit(std::move(edit)), m_context(std::move(context))
{
    setObjectName(QStringLiteral("FormRekvizID"));
    setWindowTitle(m_edit.caption);
    auto *layout = new QVBoxLayout(this);

    auto *panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto *top = new QHBoxLayout(panel2);
    top->setContentsMargins(0, 0, 0, 0);
    auto *number = new NumberEdit(panel2);
    number->setObjectName(QStringLiteral("EditNumSch"));
    number->setMaxLength(13);
    // Mode 0 is the same request as the first item of the number menu.
    number->doubleClicked = [this] { NumberClick(0); };
    EditNumSch = number;
    MaskEditDateSch = dateEdit(panel2, "MaskEditDateSch");
    MaskEditD_Poluc = dateEdit(panel2, "MaskEditD_Poluc");
    top->addWidget(new QLabel(QStringLiteral("Счет-фактура N"), panel2));
    top->addWidget(EditNumSch);
    top->addWidget(new QLabel(QStringLiteral("от"), panel2));
    top->addWidget(MaskEditDateSch);
    top->addWidget(new QLabel(QStringLiteral("Получен"), panel2));
    top->addWidget(MaskEditD_Poluc);
    layout->addWidget(panel2);

    auto *panel1 = new QGroupBox(m_edit.partyLabel, this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto *form = new QFormLayout(panel1);
    EditNAMEP_USER = textEdit(panel1, "EditNAMEP_USER", 110);
    EditNAME_USER = textEdit(panel1, "EditNAME_USER", 50);
    EditADRES_USER = textEdit(panel1, "EditADRES_USER", 100);
    EditBANK_USER = textEdit(panel1, "EditBANK_USER", 100);
    EditTOWNB_USER = textEdit(panel1, "EditTOWNB_USER", 28);
    EditCODB_USER = textEdit(panel1, "EditCODB_USER", 20);
    EditCRD1_USER = textEdit(panel1, "EditCRD1_USER", 40);
    EditCrd2_USER = textEdit(panel1, "EditCrd2_USER", 40);
    EditTEL1_USER = textEdit(panel1, "EditTEL1_USER", 20);
    EditTEL2_USER = textEdit(panel1, "EditTEL2_USER", 20);
    EditFAX_USER = textEdit(panel1, "EditFAX_USER", 20);
    EditINN = textEdit(panel1, "EditINN", 12);
    EditOKONH = textEdit(panel1, "EditOKONH", 10);
    EditOKPO = textEdit(panel1, "EditOKPO", 10);
    // Hidden, but still listed in fieldEdits, so its value passes through showFields and
    // storeFields with the others.
    EditOKPO->setVisible(false);
    EditKPP = textEdit(panel1, "EditKPP", 12);
    form->addRow(QStringLiteral("Имя"), EditNAMEP_USER);
    form->addRow(QString(), EditNAME_USER);
    form->addRow(QStringLiteral("Адрес"), EditADRES_USER);
    auto *bank = new QHBoxLayout;
    bank->addWidget(EditBANK_USER, 1);
    bank->addWidget(new QLabel(QStringLiteral("Город"), panel1));
    bank->addWidget(EditTOWNB_USER);
    form->addRow(QStringLiteral("Банк"), bank);
    form->addRow(QStringLiteral("Код"), EditCODB_USER);
    form->addRow(QStringLiteral("Расч.счет"), EditCRD1_USER);
    form->addRow(QStringLiteral("Корр.сч."), EditCrd2_USER);
    auto *phones = new QHBoxLayout;
    phones->addWidget(EditTEL1_USER);
    phones->addWidget(EditTEL2_USER);
    phones->addWidget(new QLabel(QStringLiteral("Факс"), panel1));
    phones->addWidget(EditFAX_USER);
    form->addRow(QStringLiteral("Телефоны"), phones);
    auto *codes = new QHBoxLayout;
    codes->addWidget(EditINN);
    codes->addWidget(new QLabel(QStringLiteral("Код по ОКВЭД"), panel1));
    codes->addWidget(EditOKONH);
    codes->addWidget(EditOKPO);
    codes->addWidget(new QLabel(QStringLiteral("КПП"), panel1));
    codes->addWidget(EditKPP);
    form->addRow(QStringLiteral("ИНН"), codes);
    layout->addWidget(panel1);

    if (m_edit.supplierView()) {
        PanelDop = new QWidget(this);
        PanelDop->setObjectName(QStringLiteral("PanelDop"));
        auto *dop = new QFormLayout(PanelDop);
        dop->setContentsMargins(0, 0, 0, 0);
        // A double click chooses the organisation in the register (Tag: the choice mode).
        const auto party = [this](const char *name, int mode) {
            auto *e = new NumberEdit(PanelDop);
            e->setObjectName(QString::fromLatin1(name));
            e->setMaxLength(150);
            e->doubleClicked = [this, mode] { chooseOrganisation(mode); };
            return e;
        };
        // The choice mode is 2 for the shipper and 1 for the consignee, while the organisation
        // button uses 0. It travels in m_edit.chooseMode to the fill after the register.
        QLineEdit *otpr = party("EditG_Otpr", 2);
        QLineEdit *pol = party("EditG_Pol", 1);
        EditG_Otpr = otpr;
        EditG_Pol = pol;
        EditNDoc = textEdit(PanelDop, "EditNDoc", 12);
        MaskEditDateDoc = dateEdit(PanelDop, "MaskEditDateDoc");
        dop->addRow(QStringLiteral("Грузоотправитель"), EditG_Otpr);
        dop->addRow(QStringLiteral("Грузополучатель"), EditG_Pol);
        auto *doc = new QHBoxLayout;
        doc->addWidget(EditNDoc);
        doc->addWidget(new QLabel(QStringLiteral("от"), PanelDop));
        doc->addWidget(MaskEditDateDoc);
        dop->addRow(QStringLiteral("Платежно-расчетный документ N"), doc);
        layout->addWidget(PanelDop);
        // Called in this branch only, as the menu is attached to MaskEditDateDoc, which the other
        // layout does not have.
        buildDateMenu();
    } else {
        GroupBox1 = new QGroupBox(QStringLiteral("Дополнение"), this);
        GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
        auto *memo = new QVBoxLayout(GroupBox1);
        MemoDop = new QPlainTextEdit(GroupBox1);
        MemoDop->setObjectName(QStringLiteral("MemoDop"));
        memo->addWidget(MemoDop);
        layout->addWidget(GroupBox1, 1);
    }

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    InstallHelp(this, buttons->addButton(QStringLiteral("Помощь"), QDialogButtonBox::HelpRole), 10050);
    BitBtn1 = buttons->addButton(QStringLiteral("Организац."), QDialogButtonBox::ActionRole);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtnPrn = buttons->addButton(QStringLiteral("Печать"), QDialogButtonBox::ActionRole);
    BitBtnPrn->setObjectName(QStringLiteral("BitBtnPrn"));
    BitBtnPrn->setToolTip(QStringLiteral("Печать счета-фактуры"));
    BitBtnSav = buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::ActionRole);
    BitBtnSav->setObjectName(QStringLiteral("BitBtnSav"));
    BitBtnSav->setToolTip(QStringLiteral("Записать введенные реквизиты в справочник организаций"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormRekvizID::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFormRekvizID::reject);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { chooseOrganisation(0); });
    connect(BitBtnSav, &QPushButton::clicked, this, &TFormRekvizID::SaveClick);
    connect(BitBtnPrn, &QPushButton::clicked, this, [this] {
        // For a document not yet saved PrnBefSaveDenied decides whether the print menu may open; a
        // saved one skips that test.
        if (!m_entry.doc.state(m_edit.page).Saved && PrnBefSaveDenied())
            return;
        checkPrintItems();
        // The menu opens slightly up and left of the pointer: a click at 300, 200 puts its corner
        // at 280, 190, so the pointer already lies on it.
        PopupMenuPrn->popup(QCursor::pos() - QPoint(20, 10));
    });
    layout->addWidget(buttons);

    // The menus come after the widgets, because buildNumberMenu attaches itself to EditNumSch.
    buildNumberMenu();
    buildPrintMenu();
    BitBtnSav->setVisible(m_edit.saveVisible);
    EditNAME_USER->setReadOnly(m_edit.nameReadOnly);
    // Just one of PanelDop and GroupBox1 exists, hence the null test. A disabled panel also blocks
    // the double clicks of the fields in it.
    for (QWidget *w : {static_cast<QWidget *>(panel1), panel2, PanelDop, GroupBox1})
        if (w)
            w->setEnabled(m_edit.panelsEnabled);
    // The organisation button has a flag of its own, so it can differ from the panels.
    BitBtn1->setEnabled(m_edit.organisationEnabled);
    BitBtnSav->setEnabled(m_edit.panelsEnabled);
    showFields();
    resize(640, sizeHint().height());
}

// Builds the context menu of the number field. Its plain items go through NumberClick with modes
// 0, 1 and 3; the numbering methods call GetNewNsfNumber themselves with mode 4.
void TFormRekvizID::buildNumberMenu()
{
    PopupMenuNSF = new QMenu(this);
    PopupMenuNSF->setObjectName(QStringLiteral("PopupMenuNSF"));
    const auto item = [this](const char *caption, int mode) {
        QAction *a = PopupMenuNSF->addAction(QString::fromUtf8(caption));
        connect(a, &QAction::triggered, this, [this, mode] { NumberClick(mode); });
    };
    item("&Новый номер", 0);
    item("Начать нумерацию с &введенного номера", 1);
    QMenu *method = PopupMenuNSF->addMenu(QStringLiteral("&Способ нумерации"));
    const char *methods[] = {"По &складу", "Сквозная по всем складам", "По складу и по &организации", "Сквозная и по организации"};
    QList<QAction *> methodItems;
    for (int tag = 0; tag < 4; ++tag) {
        QAction *a = method->addAction(QString::fromUtf8(methods[tag]));
        a->setCheckable(true);
        methodItems << a;
        connect(a, &QAction::triggered, this, [this, tag] {
            storeFields();
            // Choosing a method must not change the number in the field, so the text is kept and
            // put back after the call, also when the call fails.
            const QString kept = m_edit.number.text;
            try {
                // The method travels as text: an empty string for the first item, "1" to "3" for
                // the others.
                GetNewNsfNumber(m_context.db, m_edit.number, 4, m_context.warehouse,
                                tag == 0 ? QString() : QString::number(tag), m_entry.env.ownFirmName);
            } catch (const mrl::Error &e) {
                ErrorEntry(e.message());
            }
            m_edit.number.text = kept;
            showFields();
        });
    }
    // Availability and check mark are worked out each time the sub-menu opens. This also corrects
    // the mark a checkable item gives itself when clicked.
    connect(method, &QMenu::aboutToShow, this, [this, methodItems] {
        // The method is the recalculating user's to change.
        const QAction *recalc = MainForm() ? MainForm()->menuItem(QStringLiteral("N117")) : nullptr;
        for (QAction *a : methodItems)
            a->setEnabled(recalc && recalc->isEnabled());
        int current = 0;
        try {
            current = CurrentNsfMethod(m_context.db, m_context.warehouse, m_entry.env.ownFirmName);
        } catch (const mrl::Error &e) {
            ErrorEntry(e.message());
        }
        // Values outside 1 to 3 mark the first item: 2 marks the third item, while 7, or the 0
        // left by an error, marks the first.
        for (int i = 0; i < methodItems.size(); ++i)
            methodItems[i]->setChecked(i == (current >= 1 && current <= 3 ? current : 0));
    });
    item("О&чистить", 3);
    // Has no handler; choosing it just closes the menu.
    PopupMenuNSF->addAction(QStringLiteral("&Отмена"));
    // The custom policy replaces the line edit's own cut and paste menu. With numberMenuAuto off,
    // a right click therefore shows no menu at all.
    EditNumSch->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(EditNumSch, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (m_edit.numberMenuAuto)
            PopupMenuNSF->popup(EditNumSch->mapToGlobal(at));
    });
}

void TFormRekvizID::buildDateMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *fill = PopupMenu1->addAction(QStringLiteral("Подставить реквизиты"));
    fill->setObjectName(QStringLiteral("NFillRequisites"));
    // The organisation last chosen in the register; nothing when none was.
    connect(fill, &QAction::triggered, this, [this] {
        // resumeRequisites resets the chosen flag but not the chosen row, so the last choice can
        // still be read here. An empty N_USER is the sign that there is none.
        const TChosenOrg org = chosenOrg(PartnerChooserContext());
        if (org.N_USER.isEmpty())
            return;
        // The typed values are stored first; otherwise showFields would put back older ones in the
        // fields the fill leaves alone.
        storeFields();
        FillFromChosenOrganisation(m_edit, org, m_entry.doc.values(m_edit.page));
        showFields();
    });
    PopupMenu1->addAction(QStringLiteral("Не подставлять"))->setObjectName(QStringLiteral("NNoFill"));
    MaskEditDateDoc->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MaskEditDateDoc, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(MaskEditDateDoc->mapToGlobal(at)); });
}

// Builds the print menu: print now, choose a built-in form, or choose a form file. The form chosen
// is kept in m_edit.formaPrintSF, and checkPrintItems draws the marks from it.
void TFormRekvizID::buildPrintMenu()
{
    PopupMenuPrn = new QMenu(this);
    PopupMenuPrn->setObjectName(QStringLiteral("PopupMenuPrn"));
    QAction *print = PopupMenuPrn->addAction(QStringLiteral("Печать"));
    print->setObjectName(QStringLiteral("NPrint"));
    connect(print, &QAction::triggered, this, [this] { PrintClick(); });
    QMenu *builtIn = PopupMenuPrn->addMenu(QStringLiteral("Встроенная форма"));
    builtIn->menuAction()->setObjectName(QStringLiteral("NBuiltIn"));
    builtIn->menuAction()->setCheckable(true);
    const auto form = [this, builtIn](const char *name, const char *caption, int number) {
        QAction *a = builtIn->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        // A click toggles the item's own mark, so clicking the form already in use would clear it;
        // checkPrintItems sets the marks from the number again.
        connect(a, &QAction::triggered, this, [this, number] {
            m_edit.formaPrintSF = number;
            checkPrintItems();
        });
    };
    form("N2006", "с июня 2006г.", kTaxInvoice2006);
    form("N2004", "с декабря 2004г.", kTaxInvoice2004);
    QAction *outside = PopupMenuPrn->addAction(QStringLiteral("Внешняя форма ..."));
    outside->setObjectName(QStringLiteral("NOutside"));
    outside->setCheckable(true);
    connect(outside, &QAction::triggered, this, [this] {
        // "Редактор": the designer previews with the tax invoice as its print
        // fills it from what the dialog holds
        bool designing = false;
        // Passed to SelectPrintFormFile for its designer button. It builds the printable document
        // from the fields as they stand; on an error it reports it and returns false, leaving
        // designing false.
        const auto designer = [this, &designing] {
            storeFields();
            std::shared_ptr<PrintableDocument> printable;
            try {
                printable = FillPrintDocFromForm(m_entry, m_edit.page, m_context.db);
                FillTaxInvoicePrintObject(m_entry, m_edit, *printable, m_context.db);
            } catch (const mrl::Error &e) {
                ErrorEntry(e.message());
                return false;
            }
            // The context takes plain pointers into the printable, so the shared pointer goes
            // along as their owner; the local one ends with this function.
            SetDesignerPrintContext(&printable->document, printable->lines.get(), CreateScladDocument, printable);
            return designing = SetDesignerActive(true);
        };
        if (SelectPrintFormFile(QStringLiteral("счета-фактуры"), QStringLiteral("SF"), 2, this, designer))
            m_edit.formaPrintSF = kTaxInvoiceFile;
        // Needed after a cancelled choice too, as the click has already toggled the item's mark.
        checkPrintItems();
        // the requisites typed are taken over as by OK
        if (designing)
            accept();
    });
    PopupMenuPrn->addAction(QStringLiteral("Отмена"));
    checkPrintItems();
}

// Sets the marks from m_edit.formaPrintSF: below 1 means a form file, anything else a built-in
// form. setChecked does not raise triggered, so the handlers of the items are not run by it.
void TFormRekvizID::checkPrintItems()
{
    const bool file = m_edit.formaPrintSF < 1;
    // Used without a null test, so buildPrintMenu must create this item before the first call.
    PopupMenuPrn->findChild<QAction *>(QStringLiteral("NOutside"))->setChecked(file);
    for (QAction *a : PopupMenuPrn->actions())
        if (a->objectName() == QLatin1String("NBuiltIn"))
            a->setChecked(!file);
    for (QMenu *m : PopupMenuPrn->findChildren<QMenu *>()) {
        if (QAction *a = m->findChild<QAction *>(QStringLiteral("N2006")))
            a->setChecked(!file && m_edit.formaPrintSF == kTaxInvoice2006);
        if (QAction *a = m->findChild<QAction *>(QStringLiteral("N2004")))
            a->setChecked(!file && m_edit.formaPrintSF != kTaxInvoice2006);
    }
}

// Pairs each edit with its string in m_edit.fields. showFields and storeFields both walk this
// list, so a field added here is handled in both directions. The pointers lead into m_edit and are
// meant for use at once.
QList<std::pair<QLineEdit *, QString *>> TFormRekvizID::fieldEdits()
{
    TRequisiteFields &f = m_edit.fields;
    return {{EditNAMEP_USER, &f.NAMEP_USER}, {EditNAME_USER, &f.NAME_USER}, {EditADRES_USER, &f.ADRES_USER},
            {EditBANK_USER, &f.BANK_USER},   {EditTOWNB_USER, &f.TOWNB_USER}, {EditCODB_USER, &f.CODB_USER},
            {EditCRD1_USER, &f.CRD1_USER},   {EditCrd2_USER, &f.Crd2_USER},   {EditTEL1_USER, &f.TEL1_USER},
            {EditTEL2_USER, &f.TEL2_USER},   {EditFAX_USER, &f.FAX_USER},     {EditINN, &f.INN},
            {EditOKONH, &f.OKONH},           {EditOKPO, &f.OKPO},             {EditKPP, &f.KPP}};
}

// Ends exec with its own result, so showDialog goes on to the register. Nothing is applied to the
// document here; the fields are stored because the window is destroyed before the choice comes
// back.
void TFormRekvizID::chooseOrganisation(int mode)
{
    m_edit.chooseMode = mode;
    storeFields();
    done(ResultOrganisation);
}

void TFormRekvizID::showFields()
{
    EditNumSch->setText(m_edit.number.text);
    MaskEditDateSch->setText(m_edit.date);
    MaskEditD_Poluc->setText(m_edit.receivedDate);
    for (const auto &[edit, value] : fieldEdits())
        edit->setText(*value);
    // Clears the mark of user typing, so that storeFields later sees only what was typed after
    // this display.
    EditNAMEP_USER->setModified(false);
    if (PanelDop) {
        EditG_Otpr->setText(m_edit.shipper);
        EditG_Pol->setText(m_edit.consignee);
        EditNDoc->setText(m_edit.payDocNo);
        MaskEditDateDoc->setText(m_edit.payDocDate);
    }
    if (MemoDop)
        MemoDop->setPlainText(m_edit.memo);
}

// Copies the widgets into m_edit. It has to run before anything that reads m_edit or ends in
// showFields, or text typed since the last display is lost.
void TFormRekvizID::storeFields()
{
    // The number is marked as modified only when its text differs from the stored one. The mark is
    // not taken back here, even if the old text is typed again later.
    if (EditNumSch->text() != m_edit.number.text) {
        m_edit.number.text = EditNumSch->text();
        m_edit.number.modified = true;
    }
    m_edit.date = dateOf(MaskEditDateSch);
    m_edit.receivedDate = dateOf(MaskEditD_Poluc);
    for (const auto &[edit, value] : fieldEdits())
        *value = edit->text();
    // Once set the flag stays set: showFields clears the widget's own mark, but an earlier change
    // of the full name must still count.
    m_edit.fullNameModified = m_edit.fullNameModified || EditNAMEP_USER->isModified();
    if (PanelDop) {
        m_edit.shipper = EditG_Otpr->text();
        m_edit.consignee = EditG_Pol->text();
        m_edit.payDocNo = EditNDoc->text();
        m_edit.payDocDate = dateOf(MaskEditDateDoc);
    }
    if (MemoDop)
        m_edit.memo = MemoDop->toPlainText();
}

// Closes the window only when ApplyRequisitesEdit succeeds. If it returns false the focus goes to
// the invoice number, and after an error the message is shown; in both cases the window stays open
// with the typed values.
void TFormRekvizID::accept()
{
    storeFields();
    try {
        if (!ApplyRequisitesEdit(m_entry, m_edit, m_context)) {
            EditNumSch->setFocus();
            return;
        }
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
        return;
    }
    QDialog::accept();
}

bool TFormRekvizID::PrintClick()
{
    storeFields();
    // The tax invoice's totals as the document's own print gives them.
    TPrintPageScope job(EntryValuePage(m_entry, m_edit.page), EntryPageSums(m_entry, m_edit.page));
    const bool printed = PrintTaxInvoice(m_entry, m_edit, m_context, [](PrintableDocument &p, const TPrintRequest &r) {
        // Makes this document and its lines the current print for the length of the one
        // PrintNacladnay call.
        CurrentPrintScope scope(&p.document, p.lines.get());
        PrintNacladnay(p.document, r.kind, r.index, r.path, r.preview);
    });
    // The fields are redrawn from m_edit whether or not anything was printed.
    showFields();
    return printed;
}

// Writes the typed requisites to the organisations register without applying them to the document
// or closing the window. The questions on the way are supplied as hooks.
void TFormRekvizID::SaveClick()
{
    storeFields();
    TRegisterSaveHooks hooks;
    hooks.askCode = [this] {
        bool ok = false;
        const QString code = QInputDialog::getText(this, QStringLiteral("Сохранить"), QString::fromUtf8(kAskCodeText),
                                                   QLineEdit::Normal, QString(), &ok);
        // Cancelling gives an empty code, the same as confirming an empty field.
        return ok ? code : QString();
    };
    hooks.confirmEdit = [](const QString &q) {
        // Only an explicit OK confirms; closing the question in another way counts as no.
        return AskEntry({q, TPromptKind::Confirmation, {AnswerNo, AnswerOk}}) == AnswerOk;
    };
    hooks.askAdd = [](const QString &q) {
        const int a = AskEntry({q, TPromptKind::Confirmation, {AnswerYes, AnswerNo, AnswerCancel}});
        // Three outcomes: yes gives 1, no gives 0, and cancel or anything else gives -1.
        return a == AnswerYes ? 1 : a == AnswerNo ? 0 : -1;
    };
    SaveRequisitesToRegister(m_entry, m_edit, m_context.db, hooks);
}

void TFormRekvizID::NumberClick(int mode)
{
    // Only outgoing invoices and bills are numbered here: the number of a
    // receipt or an assembly is the supplier's.
    if (m_edit.page != PageOutgoing && m_edit.page != PageBill)
        return;
    // The typed number must be in m_edit before the call, since mode 1 starts the numbering from
    // it.
    storeFields();
    try {
        GetNewNsfNumber(m_context.db, m_edit.number, mode, m_context.warehouse, m_entry.header(m_edit.page).sender,
                        m_entry.env.ownFirmName);
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
    // Runs after an error too, so the field shows what m_edit.number holds in either case.
    showFields();
}

// A page without a recipient field counts as editable. The page must be an existing one, as it is
// used directly as an index.
bool TForm201::RecipientReadOnly(int page) const
{
    const QLineEdit *recipient = m_pages.at(std::size_t(page)).recipient;
    return recipient && recipient->isReadOnly();
}

// Opens the window afresh for a document page; a negative page does nothing. The name field
// becomes read-only when the recipient on the entry's page is.
void EditDocRequisites(TDocEntryModel &entry, int page, int tag)
{
    if (page < 0)
        return;
    // A window still waiting for the register is given up, so a late return cannot bring it up
    // again beside this one.
    pending().waiting = false;
    TRequisitesContext context = entryContext(entry, page);
    TRequisitesEdit edit = OpenRequisitesEdit(entry, page, tag, context);
    edit.nameReadOnly = DocEntryInstance() && DocEntryInstance()->RecipientReadOnly(page);
    showDialog(entry, std::move(edit));
}

// The way back when the entry is reached without the handback. A choice counts only if it is
// marked as made and was made for the document entry; otherwise the window returns unchanged. It
// does nothing when no window is waiting.
void ResumeDocRequisites(TDocEntryModel &entry)
{
    const TPartnerChooserContext &chooser = PartnerChooserContext();
    const bool chosen = chooser.chosen && chooser.chosenFor == int(TPartnerCaller::DocumentEntry);
    resumeRequisites(entry, chosen ? std::optional<TChosenOrg>(chosenOrg(chooser)) : std::nullopt);
}

namespace {

// Takes over the requisites call and passes the template call on to the object registered before.
// previous must therefore be set by the time ApplyDocumentTemplate is called.
struct RequisitesSideDialogs final : IDocSideDialogs {
    std::shared_ptr<IDocSideDialogs> previous;
    void EditRequisites(TDocEntryModel &entry, int page, int mode) override { EditDocRequisites(entry, page, mode); }
    void ApplyDocumentTemplate(TDocEntryModel &entry, int page) override { previous->ApplyDocumentTemplate(entry, page); }
};

} // namespace

void RegisterRequisitesDialog()
{
    auto dialogs = std::make_shared<RequisitesSideDialogs>();
    // The current object is kept before it is replaced, otherwise the template call would have
    // nowhere to go. A second registration would wrap the first, and template calls would pass
    // through both.
    dialogs->previous = EntryServices().sideDialogs;
    EntryServices().sideDialogs = dialogs;
}

} // namespace tvrx
