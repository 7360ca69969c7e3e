/*
 * Corrects the header of a saved document from the register and stores it through I_CORR_HEAD.
 * CorrectDocHeader() runs the whole sequence: it tests the rights, loads the header into
 * TFormCorrHead, shows the dialog, has CheckCorrHead() judge the typed values against the loaded
 * ones, saves them and updates the row of the list. The dialog itself makes no database calls:
 * Fill() puts a row into the controls and Values() reads them back. What the user may change is
 * decided in CorrectDocHeader(), which enables or locks the dialog's public controls after filling
 * them.
 */
#include "tvrx_cs/registers/CorrHeadDialog.h"

#include "tvrx_cs/registers/DocInfoCorrection.h"
#include "tvrx_cs/registers/DocNoteDialog.h"
#include "tvrx_cs/registers/RegisterRowUpdate.h"
#include "tvrx_cs/registers/model/HeaderCorrectionChecks.h"
#include "tvrx_cs/documents/model/DocDates.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/printforms/SaveMessages.h"

#include "client/ConfigType.h"

#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tvrx {

namespace {

// The limit also applies to text set by the program: a text of 60 characters put into a field of
// 50 keeps its first 50.
QLineEdit *corrHeadEdit(const char *name, int length)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(length);
    return e;
}

// The combo gets no items here; being editable, it can still show any stored text. setEditable()
// has to precede lineEdit(), which is null for a combo that is not editable.
QComboBox *corrHeadCombo(const char *name, int length)
{
    auto *c = new QComboBox;
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->lineEdit()->setMaxLength(length);
    return c;
}

// A radio group of two items; the first is returned.
QRadioButton *corrHeadChoice(QFormLayout *form, const char *name, const char *caption, const char *first,
                             const char *second)
{
    auto *box = new QGroupBox(QString::fromUtf8(caption));
    box->setObjectName(QLatin1String(name));
    auto *row = new QHBoxLayout(box);
    auto *a = new QRadioButton(QString::fromUtf8(first));
    auto *b = new QRadioButton(QString::fromUtf8(second));
    // The order of adding matters: Fill() and CorrectDocHeader() reach the second button as
    // buttons().at(1). The first button is enough for callers, since its group() leads to the
    // partner and its parentWidget() to the box.
    auto *group = new QButtonGroup(box);
    group->addButton(a);
    group->addButton(b);
    row->addWidget(a);
    row->addWidget(b);
    // One button is checked from the start, so the choice is never empty; an exclusive group keeps
    // it that way.
    b->setChecked(true);
    form->addRow(box);
    return a;
}

void corrHeadRefused(const QString &text)
{
    MessageDlg(text, TMsgKind::Warning, QMessageBox::Ok);
}

} // namespace

TFormCorrHead::TFormCorrHead(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCorrHead"));
    setWindowTitle(QStringLiteral("Коррекция заголовка документа"));
    auto *form = new QFormLayout(this);
    myOrg = corrHeadEdit("EditOtkogo", 50);
    form->addRow(QStringLiteral("Моя орг-ция"), myOrg);
    invoiceNo = corrHeadEdit("EditSch", 13);
    form->addRow(QStringLiteral("По счету"), invoiceNo);
    throughWhom = corrHeadEdit("EditCherezKogo", 50);
    form->addRow(QStringLiteral("Через кого"), throughWhom);
    ground = corrHeadEdit("EditOsnov", 100);
    form->addRow(QStringLiteral("Основание"), ground);
    operation = corrHeadCombo("DBLookupComboVidOper", 20);
    form->addRow(QStringLiteral("Тип опер."), operation);
    info = corrHeadEdit("EditInf", 30);
    form->addRow(QStringLiteral("Инф"), info);
    account = corrHeadEdit("MaskEditBuhSch", 6);
    form->addRow(QStringLiteral("БухСчет"), account);
    source = corrHeadCombo("DBLookupComboRecl", 30);
    form->addRow(QStringLiteral("Откуда узнал"), source);
    controlDate = corrHeadEdit("MaskEditSrok", 10);
    form->addRow(QStringLiteral("КонтрСрок"), controlDate);
    contract = corrHeadCombo("DBLookupComboKontr", 10);
    form->addRow(QStringLiteral("Контракт"), contract);
    cash = corrHeadChoice(form, "RadioGroupOplat", "Форма оплаты", "наличная ", "безналичная");
    roubles = corrHeadChoice(form, "RadioGroupRub", " Расчет в ", "рублях ", "валюте");
    accounted = corrHeadChoice(form, "RadioGroupUch", "Документ", "учитыв", "неучитыв");
    // The additional information and the note are corrected on their own.
    auto *side = new QWidget;
    // Both buttons sit in one panel that is a direct child of the dialog, so Restrict() switches
    // them off together.
    side->setObjectName(QStringLiteral("PanelSide"));
    auto *sideRow = new QHBoxLayout(side);
    sideRow->setContentsMargins(0, 0, 0, 0);
    more = new QPushButton(QStringLiteral("Дополнительно"));
    more->setObjectName(QStringLiteral("BitBtn3"));
    note = new QPushButton(QStringLiteral("Примечание"));
    note->setObjectName(QStringLiteral("BitBtnPrim"));
    sideRow->addWidget(more);
    sideRow->addWidget(note);
    sideRow->addStretch(1);
    form->addRow(side);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// Can be called again to put the stored values back over what was typed. For a flag it checks
// either the first button or its partner, because unchecking the checked button of an exclusive
// group has no effect.
void TFormCorrHead::Fill(const std::function<QVariant(const char *)> &column)
{
    const auto text = [&](const char *c) { return column(c).toString().trimmed(); };
    myOrg->setText(text("MY_ORGANIZ"));
    invoiceNo->setText(text("NUMSCHETPL"));
    throughWhom->setText(text("CHERZ_KOGO"));
    ground->setText(text("OSNOVANIE"));
    operation->setEditText(text("VID_DOC"));
    info->setText(text("L_CP2_PLAT"));
    account->setText(text("BUHSCHETPL"));
    source->setEditText(text("L_CP1_PLAT"));
    // The first ten characters are the date without any time: "05.03.2008 14:30" would leave
    // "05.03.2008".
    controlDate->setText(StoredDateText(column("CONTRLDATE")).left(10));
    contract->setEditText(text("CONTR_POR"));
    (column("NOT_NAL").toBool() ? cash : static_cast<QRadioButton *>(cash->group()->buttons().at(1)))->setChecked(true);
    (column("VALUTROUBL").toBool() ? roubles : static_cast<QRadioButton *>(roubles->group()->buttons().at(1)))->setChecked(true);
    (column("STND_UCHET").toBool() ? accounted : static_cast<QRadioButton *>(accounted->group()->buttons().at(1)))
        ->setChecked(true);
    // The snapshot is read back from the controls, not from the row. The bill flag follows as a
    // separate step because no control holds it, and Values() would otherwise carry over the one
    // from before.
    m_loaded = Values();
    m_loaded.bill = text("TYPE_DOC") == QStringLiteral("С");
    // "Документ" is a bill's choice only.
    accounted->parentWidget()->setEnabled(m_loaded.bill);
}

TCorrHeadValues TFormCorrHead::Values() const
{
    // Starts from the snapshot so that members without a control, such as bill, keep their values.
    // Fill() does not set docId and archive; CorrectDocHeader() does so before saving.
    TCorrHeadValues v = m_loaded;
    v.myOrg = myOrg->text();
    v.invoiceNo = invoiceNo->text();
    v.throughWhom = throughWhom->text();
    v.ground = ground->text();
    v.operation = operation->currentText();
    v.info = info->text();
    v.account = account->text();
    v.source = source->currentText();
    v.controlDate = controlDate->text();
    v.contract = contract->currentText();
    v.cash = cash->isChecked();
    v.roubles = roubles->isChecked();
    v.accounted = accounted->isChecked();
    return v;
}

void TFormCorrHead::Restrict()
{
    // Direct children alone are disabled, since a disabled parent disables what it contains. For
    // the same reason the whole button box, the parent of ok, is enabled again below: enabling ok
    // by itself inside a disabled box would do nothing.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->setEnabled(false);
    ground->setEnabled(true);
    ok->parentWidget()->setEnabled(true);
}

TCorrHeadOutcome CorrectDocHeader(const TDocHeaderCorrectionCall &call)
{
    bool restricted = false;
    // Without this right the login may still open the dialog if groundOnlyAllowed is set, but
    // restricted; otherwise it is refused before the database is touched.
    if (!call.allowed(QStringLiteral("CorrReestr"))) {
        if (!call.groundOnlyAllowed) {
            corrHeadRefused(QStringLiteral("Коррекция запрещена!"));
            return TCorrHeadOutcome::NotSaved;
        }
        restricted = true;
    }
    TFormCorrHead dialog(call.parent);
    if (call.specialMode) {
        static_cast<QAbstractButton *>(dialog.accounted)->setText(QStringLiteral("бронир"));
        dialog.accounted->group()->buttons().at(1)->setText(QStringLiteral("небронир"));
    }
    // These three are filled by load() through its reference captures and used later by the
    // checks, so they are declared outside it.
    TCorrHeadCheck check;
    TCorrHeadStored stored;
    QDate date;
    // The stored header into the dialog; false (told) when it is not there.
    const auto load = [&] {
        try {
            const mrl::db::ProcResult r = mrl::db::callProcedure(
                call.db, call.archive ? QStringLiteral("I_ZAGRUZ_ARCN") : QStringLiteral("I_ZAGRUZ_NAKL"),
                {{"unicum_num", call.docId}, {"credit", QVariant()}});
            // The number of result sets is tested before resultSet() is used; an error code, no
            // result set and an empty one all count as "not found".
            if (r.returnValue != 0 || r.resultSets.empty() || r.resultSet().rowCount() == 0) {
                ShowError(QStringLiteral("Документ не найден"));
                return false;
            }
            const mrl::db::ResultTable &t = r.resultSet();
            const auto column = [&](const char *c) { return t.value(0, QLatin1String(c)); };
            dialog.Fill(column);
            check.kind = column("TYPE_DOC").toString().trimmed();
            // Either of the two flags is enough for the document to count as paid.
            check.paid = column("OPLATA_SCH").toBool() || column("CHAST_OPLT").toBool();
            check.accounted = column("STND_UCHET").toBool();
            stored = {check.kind, check.accounted, column("OSNOVANIE").toString(), column("N_ZD_NAKL").toString()};
            check.shipmentDate = !StoredDateText(column("OTDELDATE")).isEmpty();
            // A missing or unreadable date leaves an invalid QDate, which is passed on as it is to
            // the closed period test.
            date = QDate::fromString(StoredDateText(column("DATE_P_POR")).left(10), QStringLiteral("dd.MM.yyyy"));
            return true;
        } catch (const mrl::Error &e) {
            ShowError(e.message());
            return false;
        }
    };
    if (!load())
        return TCorrHeadOutcome::NotSaved;
    // Loaded and typed values both pass through the same controls, so trimming and length limits
    // affect them alike: a stored "ABC " is "ABC" in both if the user leaves it alone.
    check.loaded = dialog.Values();
    const TCorrHeadOffer offer = CorrHeadOffer(stored, call.specialMode, call.allowed);
    // Has to follow load(), because Fill() sets the state of this box from the document type
    // alone, and the offer also takes the special mode and the rights into account.
    dialog.accounted->parentWidget()->setEnabled(offer.accountedChoice);
    dialog.ground->setReadOnly(!offer.groundEditable);
    dialog.contract->setEnabled(offer.contractEditable);
    // The lambda keeps references to call and dialog; both live until this function returns, and
    // the connection ends with the dialog.
    QObject::connect(dialog.more, &QPushButton::clicked, &dialog, [&call, &dialog] {
        TDocInfoCorrectionCall info;
        info.db = call.db;
        info.list = call.list;
        info.docId = call.docId;
        info.archive = call.archive;
        info.allowed = call.allowed;
        info.parent = &dialog;
        CorrectDocAdditionalInfo(info);
    });
    QObject::connect(dialog.note, &QPushButton::clicked, &dialog,
                     [&call, &dialog] { EditDocNote(call.db, call.docId, call.archive, &dialog); });
    dialog.controlDate->setEnabled(call.allowed(QStringLiteral("Corr_CntrlSrok")));
    dialog.roubles->parentWidget()->setEnabled(call.allowed(QStringLiteral("InpRubVal")));
    // Comes after the other enabling steps, which would otherwise reopen fields that the
    // restricted mode closes. A ground made read-only by the offer stays read-only, because
    // Restrict() changes just its enabled state.
    if (restricted)
        dialog.Restrict();
    // A caller's exec replaces the modal loop but gets the dialog fully prepared, with the same
    // locks a user would meet.
    const bool accepted = call.exec ? call.exec(dialog) : ExecModal(dialog) == QDialog::Accepted;
    if (!accepted)
        return TCorrHeadOutcome::NotSaved;

    const bool bill = check.kind == QStringLiteral("С");
    check.typed = dialog.Values();
    check.specialMode = call.specialMode;
    check.restricted = restricted;
    check.allowed = call.allowed;
    check.confirmOperKind = call.confirmOperKind;
    // The test uses the flag as stored, not the choice just typed, so switching "Документ" in the
    // dialog does not change the answer. The second argument is true for an unpaid bill: type "С"
    // with paid false.
    check.periodClosed = call.closedPeriod ? call.closedPeriod(date, bill && !check.paid, check.accounted)
                                           : GetClosedPeriodDate(call.db, {call.allowed, Config().warehouseIds})
                                                 .refuses(date, bill && !check.paid, check.accounted);
    const TCorrHeadVerdict verdict = CheckCorrHead(check);
    // Each stop ends without saving. The first two tell the user why; Declined returns silently.
    switch (verdict.stop) {
    case TCorrHeadStop::PeriodClosed:
        WarnPeriodClosed();
        return TCorrHeadOutcome::NotSaved;
    case TCorrHeadStop::Refused:
        corrHeadRefused(verdict.message);
        return TCorrHeadOutcome::NotSaved;
    case TCorrHeadStop::Declined:
        return TCorrHeadOutcome::NotSaved;
    case TCorrHeadStop::None:
        break;
    }
    // A partial correction on request. If the user changed both "Через кого" and the contract and
    // answers Yes, the header is loaded again, which drops the new contract, and the typed "Через
    // кого" is put back on top. If loading fails now, nothing is saved.
    if (verdict.throughWhomOnly) {
        if (MessageDlg(QStringLiteral("Коррекция запрещена. Изменить только \"Через кого\"?"), TMsgKind::Warning,
                       QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return TCorrHeadOutcome::NotSaved;
        // Only "Через кого" goes: everything else as it is stored now.
        const QString throughWhom = check.typed.throughWhom;
        if (!load())
            return TCorrHeadOutcome::NotSaved;
        dialog.throughWhom->setText(throughWhom);
    }
    // Read again rather than taken from check.typed, because the partial correction may have
    // refilled the controls.
    TCorrHeadValues v = dialog.Values();
    v.docId = call.docId;
    v.archive = call.archive;
    const auto denied = [&](const char *right) { return !call.allowed(QLatin1String(right)); };

    TCorrHeadPrompts prompts;
    // When the excess is not allowed the message has a Cancel button alone, so the answer can't be
    // Ok and the prompt returns false.
    prompts.credit = [](const QString &message, bool allowed) {
        return MessageDlg(message, TMsgKind::Warning, allowed ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Cancel)
            == QMessageBox::Ok;
    };
    prompts.loadForCorrection = [](const QString &message) {
        return MessageDlg(message, TMsgKind::Confirmation, QMessageBox::No | QMessageBox::Ok) == QMessageBox::Ok;
    };
    // Bills and other documents have separate rights here; the value is true when the login lacks
    // the one that applies.
    const bool overCreditDenied = denied(bill ? "RshOverCredSch" : "RshOverCred");
    TCorrHeadOutcome outcome = TCorrHeadOutcome::NotSaved;
    try {
        // SaveDocHeader() gets the procedure as a callable, so the database and the procedure name
        // stay here. An mrl::Error thrown on the way is shown and reported as not saved, and the
        // list is left as it was.
        outcome = SaveDocHeader([&](const mrl::db::Params &p) { return mrl::db::callProcedure(call.db, QStringLiteral("I_CORR_HEAD"), p); },
                                v, call.specialMode, overCreditDenied, prompts);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return TCorrHeadOutcome::NotSaved;
    }
    // The row is changed after a successful save only, so the register never shows values the
    // database did not take. Callers without a list pass null.
    if (outcome == TCorrHeadOutcome::Saved && call.list)
        SetRegisterFieldValues(*call.list, CorrHeadRowValues(v));
    return outcome;
}

} // namespace tvrx
