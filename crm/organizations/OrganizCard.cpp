/*
 * Builds the organisation card from a table of field descriptions, fills it from defaults or a
 * stored record, and saves it as it closes. The controls are the working state: SetValue writes to
 * them, Values reads them back, and m_initial keeps the reading that counts as unchanged.
 * PrepareNew or PrepareEdit has to run before the card is shown, because they set m_initial and
 * m_oldCode, and an empty m_oldCode means a new organisation. Closing goes through done, which
 * calls TrySave unless the cancel button was pressed. TrySave compares, asks, checks the rights
 * and then saves, and its result decides whether the card may close.
 */
#include "crm/organizations/OrganizCard.h"

#include "crm/organizations/OrganizPages.h"
#include "crm/organizations/model/OrganizPageStorage.h"
#include "crm/organizations/model/OrganizPages.h"
#include "server/crm/CrmSecurity.h"
#include "crm/shell/model/CrmPickers.h"

#include "server/partners/PartnerProcedures.h"

#include "client/IniStorage.h"
#include "clientui/GridColumnsFile.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace crm {

namespace {

const QString kCredit = QStringLiteral("KREDIT");
const QString kCode = QStringLiteral("N_USER");
const QString kType = QStringLiteral("MY_ORGANIZ");
const QString kInform = QStringLiteral("INFORM_PAR");

} // namespace

// Fills the same picker slot that PickMachineryVin reads, so the two need no shared variable in
// this file.
void SetMachineryPicker(TMachineryPicker picker)
{
    SetCrmPicker(TCrmPick::MachineryByVin, std::move(picker));
}

bool PickMachineryVin(TCrmSession &session, QString &vin, QWidget *parent)
{
    return PickFromBook(TCrmPick::MachineryByVin, session, vin, parent);
}

TfOrganizEdit::TfOrganizEdit(TCrmSession &session, bool mini, QWidget *parent)
    : QDialog(parent), m_session(session), m_mini(mini)
{
    setObjectName(mini ? QStringLiteral("fOrganizEditMini") : QStringLiteral("fOrganizEdit"));
    buildWidgets();
}

TfOrganizEdit::~TfOrganizEdit() = default;

// The order matters: the field loop creates the edits that the code and credit wiring looks up,
// and the register's labels are applied last because they overwrite captions made here.
void TfOrganizEdit::buildWidgets()
{
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    layout->addWidget(m_pages, 1);
    auto *main = new QWidget(m_pages);
    m_pages->addTab(main, QStringLiteral("Организация"));
    auto *mainLayout = new QVBoxLayout(main);

    auto *general = new QGridLayout;
    auto *paymentBox = new QGroupBox(QStringLiteral("Платежные реквизиты"), main);
    auto *payment = new QGridLayout(paymentBox);
    int generalRow = 0, paymentRow = 0;
    for (const TOrganizCardField &f : OrganizCardFields()) {
        const QString field = QLatin1String(f.field);
        // The simplified card takes only the fields marked for it. The memo is skipped on both
        // cards, as it gets its own group box below.
        if ((m_mini && !f.mini) || f.control == TCardControl::Memo)
            continue;
        QWidget *control = nullptr;
        if (f.control == TCardControl::Combo) {
            auto *combo = new QComboBox(main);
            combo->setEditable(true);
            combo->addItems(DistinctValues(m_session.Db(), QLatin1String(f.listTable), QLatin1String(f.listColumn)));
            // Filling a combo box selects its first item, so the index is reset; otherwise an
            // untouched field would read back as the first listed value.
            combo->setCurrentIndex(-1);
            m_controls.insert(field, combo);
            control = combo;
        } else {
            auto *edit = new QLineEdit(main);
            m_edits.insert(field, edit);
            control = edit;
        }
        control->setObjectName(field);
        QGridLayout *grid = f.payment ? payment : general;
        int &row = f.payment ? paymentRow : generalRow;
        // The two phones share a line; the simplified card's code has no label.
        const QString caption = QString::fromUtf8(f.caption);
        // The second phone goes back to the line the first one has just used and does not advance
        // the counter. If the first phone took row 4, row is now 5 and this control lands in row
        // 4, column 2. The field table must therefore list it right after the first phone, in the
        // same grid. It gets no label, so Caption returns an empty string for it.
        if (field == QLatin1String("TEL2_USER")) {
            grid->addWidget(control, row - 1, 2);
            continue;
        }
        if (!(m_mini && field == kCode)) {
            auto *label = new QLabel(caption, main);
            m_labels.insert(field, label);
            grid->addWidget(label, row, 0);
        }
        // Fields span columns 1 and 2, except the first phone, which leaves column 2 free for the
        // second.
        grid->addWidget(control, row, 1, 1, field == QLatin1String("TEL1_USER") ? 1 : 2);
        if (field == QLatin1String("EMAIL_USER")) {
            auto *mail = new QToolButton(main);
            mail->setObjectName(QStringLiteral("SpeedButton1"));
            mail->setText(QStringLiteral("Отправить письмо"));
            connect(mail, &QToolButton::clicked, this, [this] { SendMail(); });
            grid->addWidget(mail, row, 3);
        }
        if (field == kCredit) {
            m_credit = new QCheckBox(QStringLiteral("Проверять кредит при отпуске товара"), main);
            m_credit->setObjectName(QStringLiteral("CheckBoxKredit"));
            // The box is only "a limit is stored" (KREDIT not Null): unchecked
            // clears the limit, checked starts it at 0, and a limit typed or
            // erased ticks or unticks the box, so what is shown is what is kept.
            QLineEdit *edit = m_edits.value(kCredit);
            // The clicked signal comes from the user and not from setChecked, so the box being
            // ticked by the text handler below does not come back here and rewrite the limit.
            connect(m_credit, &QCheckBox::clicked, edit, [edit](bool on) {
                if (!on)
                    edit->clear();
                else if (edit->text().trimmed().isEmpty())
                    edit->setText(QStringLiteral("0"));
            });
            // This runs on programmatic changes too, so a limit loaded through SetValue sets the
            // box without further code. Text of spaces alone counts as no limit.
            connect(edit, &QLineEdit::textChanged, m_credit,
                    [box = m_credit](const QString &text) { box->setChecked(!text.trimmed().isEmpty()); });
            grid->addWidget(m_credit, row, 3);
        }
        ++row;
    }
    general->setColumnStretch(1, 1);
    general->setColumnStretch(2, 1);
    payment->setRowStretch(paymentRow, 1);
    // The edit is used without a null check: the field table has to supply the code as a plain
    // edit on both cards.
    m_edits.value(kCode)->setMaxLength(8);
    // textEdited reports typing only, so the setText inside does not call this handler again, and
    // a code set by SetValue is not put into capitals here. The cursor is restored because setText
    // moves it to the end, which would disturb typing in the middle of the code.
    connect(m_edits.value(kCode), &QLineEdit::textEdited, this, [this](const QString &text) {
        QLineEdit *e = m_edits.value(kCode);
        const int pos = e->cursorPosition();
        e->setText(text.toUpper());
        e->setCursorPosition(pos);
    });
    auto *columns = new QHBoxLayout;
    columns->addLayout(general, 3);
    columns->addWidget(paymentBox, 2);
    mainLayout->addLayout(columns);

    auto *informBox = new QGroupBox(QStringLiteral("Дополнительная информация"), main);
    auto *informLayout = new QVBoxLayout(informBox);
    m_inform = new QPlainTextEdit(informBox);
    m_inform->setObjectName(kInform);
    m_inform->setMaximumHeight(70);
    informLayout->addWidget(m_inform);
    m_controls.insert(kInform, m_inform);
    mainLayout->addWidget(informBox);

    // "Тип организации": six items a row.
    auto *typeBox = new QGroupBox(QStringLiteral("Тип организации"), main);
    typeBox->setObjectName(QStringLiteral("rgMyOrganiz"));
    auto *typeGrid = new QGridLayout(typeBox);
    m_types = new QButtonGroup(this);
    // The position in m_typeItems doubles as the button's id in m_types. SetValue, Values,
    // typeCaption and TrySave rely on this, so the list must not be reordered or changed once the
    // buttons exist.
    m_typeItems = OrganizCardTypes(
        m_session.Rights(),
        TOrganizPageStorage::Create(OrganizPagesKind(m_session.Store()), m_session.ClientDir(), m_session.Db()), m_mini);
    // The standard categories need item 18 to be saved on, as the server checks.
    const bool standard = m_session.Rights().HasRight(srv::crmitem::StandardTabSave);
    for (int i = 0; i < m_typeItems.size(); ++i) {
        auto *item = new QRadioButton(m_typeItems.at(i).caption, typeBox);
        // Disabling stops the user from choosing the item, but SetValue can still check it, so an
        // organisation that already has such a type is displayed correctly.
        item->setEnabled(standard || !srv::IsStandardPartnerType(m_typeItems.at(i).code));
        m_types->addButton(item, i);
        // Item 7, for example, goes to row 1, column 1.
        typeGrid->addWidget(item, i / 6, i % 6);
    }
    mainLayout->addWidget(typeBox);

    // The cancel handler sets its flag before reject, because reject calls done at once and done
    // reads the flag. Esc and the window's close button reach done without the flag and so go
    // through the save.
    AddSaveButtons(this, layout, "bOk", "bCancel", [this] { accept(); },
                   [this] {
                       m_cancelPressed = true;
                       reject();
                   });
    // The page is created without a tab; PrepareEdit adds the tab and loads the page. Elsewhere
    // m_machineryPage stays null, hence the checks before each use.
    if (!m_mini && m_session.Settings().GetTechnique())
        m_machineryPage = new TOrganizMachineryPage(m_session, m_pages);
    if (m_machineryPage)
        m_machineryPage->hide(); // a tab once the organisation has a code
    resize(m_mini ? 820 : 1060, sizeHint().height());
    if (tvrx::TIniStorage(m_session.Store(), QStringLiteral("TfOrganiz")).ReadBool(kAssignLabelOption, false))
        AssignEditLabels(OrganizFieldLabels(mrl::IniFile(tvrx::GridColumnsPath(m_session.Store()))));
}

// Missing or empty labels leave the present caption alone. The credit box wraps the label in its
// own phrase: "лимит" gives "Проверять лимит при отпуске товара".
void TfOrganizEdit::AssignEditLabels(const QHash<QString, QString> &labels)
{
    for (auto it = m_labels.begin(); it != m_labels.end(); ++it)
        if (const QString label = labels.value(it.key()); !label.isEmpty())
            it.value()->setText(label);
    if (const QString credit = labels.value(kCredit); m_credit && !credit.isEmpty())
        m_credit->setText(QStringLiteral("Проверять ") + credit + QStringLiteral(" при отпуске товара"));
}

QString TfOrganizEdit::Caption(const QString &field) const
{
    const QLabel *label = m_labels.value(field);
    return label ? label->text() : QString();
}

// Looks among the line edits first, then among the combo boxes and the memo. The result is null
// for a field this card does not have.
QWidget *TfOrganizEdit::Control(const QString &field) const
{
    if (QLineEdit *e = m_edits.value(field))
        return e;
    return m_controls.value(field);
}

// Puts a value into whichever control holds the field. A field without a control is ignored, so a
// full record can be loaded into the simplified card.
void TfOrganizEdit::SetValue(const QString &field, const QVariant &value)
{
    if (field == kType) {
        // An empty type is looked up as a single space, and only the first character of a longer
        // one is compared: "К1" selects the item with code "К". A code that matches no item leaves
        // the current choice as it is.
        const QString code = value.toString().isEmpty() ? QStringLiteral(" ") : value.toString();
        for (int i = 0; i < m_typeItems.size(); ++i)
            if (m_typeItems.at(i).code == code.left(1)) {
                m_types->button(i)->setChecked(true);
                return;
            }
        return;
    }
    const QString text = OrganizCardText(field, value);
    if (QLineEdit *e = m_edits.value(field)) {
        e->setText(text); // the credit's box follows its text
    } else if (auto *combo = qobject_cast<QComboBox *>(m_controls.value(field))) {
        combo->setCurrentText(text);
    } else if (field == kInform) {
        m_inform->setPlainText(text);
    }
}

// Reads every field back in one fixed form, so that two readings can be compared to detect a
// change. The code is taken as raw text; the other line edits go through OrganizCardValue, which
// may raise on bad input.
QVariantMap TfOrganizEdit::Values() const
{
    QVariantMap values;
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        values.insert(it.key(), it.key() == kCode ? QVariant(it.value()->text())
                                                  : OrganizCardValue(it.key(), it.value()->text()));
    // The map also holds the memo, which fails the cast and is added separately below.
    for (auto it = m_controls.begin(); it != m_controls.end(); ++it)
        if (auto *combo = qobject_cast<QComboBox *>(it.value()))
            values.insert(it.key(), combo->currentText());
    values.insert(kInform, m_inform->toPlainText());
    const int type = m_types->checkedId();
    // With no button checked the type is a Null string, which keeps the key in the map and differs
    // from the item whose code is a space.
    if (type >= 0)
        values.insert(kType, m_typeItems.at(type).code);
    else
        values.insert(kType, QVariant(QMetaType(QMetaType::QString)));
    return values;
}

// Clearing m_oldCode makes the save an insert.
void TfOrganizEdit::PrepareNew(const QVariantMap &defaults, const QVariantMap &values)
{
    m_oldCode.clear();
    m_edits.value(kCode)->setReadOnly(false);
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        SetValue(it.key(), it.value());
    // The snapshot is taken between the two loops on purpose. Defaults belong to the unchanged
    // state, so closing at once saves nothing, while the values applied afterwards count as edits
    // and lead to the save questions.
    m_initial = Values();
    for (auto it = values.begin(); it != values.end(); ++it)
        SetValue(it.key(), it.value());
    // The machinery needs the organisation's code: a new one has none yet.
    if (m_machineryPage)
        m_pages->removeTab(m_pages->indexOf(m_machineryPage));
}

// Reads the record afresh from the database. When it is gone, the function returns before touching
// the card's state or controls.
bool TfOrganizEdit::PrepareEdit(const QString &code, bool codeReadOnly)
{
    const QVariantMap values = ReadOrganizCard(m_session.Db(), code);
    if (values.isEmpty()) {
        tvrx::ShowInfo(QStringLiteral("Организации \"%1\" уже нет в справочнике: её удалили с другого рабочего места").arg(code));
        return false;
    }
    m_oldCode = code;
    QLineEdit *codeEdit = m_edits.value(kCode);
    codeEdit->setReadOnly(codeReadOnly);
    if (codeReadOnly && !m_mini) {
        codeEdit->setBackgroundRole(QPalette::Window);
        codeEdit->setToolTip(QStringLiteral("Для коррекции краткого имени организазии выберете\r\n Правка --> Изменить краткое имя "
                                            "организации..."));
    }
    for (auto it = values.begin(); it != values.end(); ++it)
        SetValue(it.key(), it.value());
    // The snapshot is read back from the controls, not copied from the record: the record may have
    // fields this card lacks or values in another form, and either would look like a change.
    m_initial = Values();
    // The tab is added only if absent, so preparing the same card again does not duplicate it.
    if (m_machineryPage && m_pages->indexOf(m_machineryPage) < 0)
        m_pages->addTab(m_machineryPage, QStringLiteral("Техника"));
    if (m_machineryPage)
        m_machineryPage->LoadFor(code);
    return true;
}

QString TfOrganizEdit::typeCaption() const
{
    const int type = m_types->checkedId();
    return type >= 0 ? m_typeItems.at(type).caption : QString();
}

// True means the card may close, not that something was saved: an unchanged card and the answer
// "No" also return true. Callers tell a save by SavedCode.
bool TfOrganizEdit::TrySave()
{
    QVariantMap values;
    try {
        // Conversion errors are shown and keep the card open, so the mistyped text can be
        // corrected.
        values = Values();
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
        return false;
    }
    if (values == m_initial)
        return true;
    using B = QMessageBox;
    // Declining the page question returns to the card, unlike "No" in the next question, which
    // closes it without saving.
    if (AskPage) {
        const QString question = m_types->checkedId() < 0 || m_typeItems.at(m_types->checkedId()).code == QLatin1String(" ")
                                     ? QStringLiteral("Организация будет сохранена без указания закладки")
                                     : QStringLiteral("Организация будет сохранена на закладку <") + typeCaption() + QStringLiteral("> ?");
        if (tvrx::MessageDlg(question, tvrx::TMsgKind::Confirmation, B::Ok | B::No) != B::Ok)
            return false;
    }
    const QString question = QStringLiteral("Сохранить изменения в организации <") + m_edits.value(kCode)->text() + QStringLiteral("> ?");
    // The simplified card offers Ok where the full one offers Yes. Both are accepted below, and
    // any answer other than these or "No" keeps the card open.
    const B::StandardButton answer = tvrx::MessageDlg(question, tvrx::TMsgKind::Confirmation,
                                                      m_mini ? B::No | B::Ok | B::Cancel : B::Yes | B::No | B::Cancel);
    if (answer == B::No)
        return true;
    if (answer != B::Yes && answer != B::Ok)
        return false;
    TOrganizCardSave how;
    how.oldCode = m_oldCode;
    how.innUnique = m_session.Settings().GetInnUnic();
    // The target group, the curator and the generated code apply to a new organisation only; for
    // an existing one these settings keep their initial values.
    if (m_oldCode.isEmpty()) {
        how.targetGroup = TargetGroup;
        how.addCurator = AddCurator;
        // A blank code is replaced in one of two ways: by the next number when NumericCode is set,
        // otherwise from the name. Only the full card asks before using the name.
        if (values.value(kCode).toString().trimmed().isEmpty()) {
            how.numericCode = NumericCode;
            if (!NumericCode && !m_mini
                && tvrx::MessageDlg(QStringLiteral("Не введено краткое имя организации, ввести значение по умолчанию?"),
                                    tvrx::TMsgKind::Confirmation, B::Ok | B::No) != B::Ok)
                return false;
            how.codeFromName = !NumericCode;
        }
    }
    // The server's rule on the login's rights, asked before the server is.
    srv::TCrmPartnerSave rule;
    rule.inserting = m_oldCode.isEmpty();
    rule.oldCode = m_oldCode;
    rule.myOrganiz = values.value(kType).toString();
    rule.contactType = values.value(QStringLiteral("CP_2")).toString();
    // The checks are passed as functions, so the curator lookup in the database runs only if the
    // rule calls for it. It uses the code the card was opened with, not the text now in the edit.
    const QString refusal = srv::CrmPartnerSaveRefusal(
        rule, [this](int item) { return m_session.Rights().HasRight(item); },
        [this] { return IsOrganizCurator(m_session.Db(), m_session.UserId(), m_oldCode); });
    if (!refusal.isEmpty()) {
        tvrx::ShowInfo(refusal);
        return false;
    }
    try {
        // m_savedCode changes only when the call returns; after an exception it keeps its earlier
        // value.
        m_savedCode = SaveOrganizCard(m_session.Db(), values, how);
    } catch (const mrl::Error &e) {
        QApplication::beep();
        tvrx::ShowInfo(e.message());
        // The cause is recognised by its text: the expected message is rebuilt from the normalised
        // code and compared. A difference in wording or normalisation would only lose the jump to
        // the code field.
        if (e.message() == OrganizCodeTakenMessage(srv::NormalizePartnerCode(values.value(kCode).toString())))
            m_edits.value(kCode)->setFocus();
        return false;
    }
    return true;
}

// Returning without calling QDialog::done leaves the dialog open with its contents intact, which
// is how a refused save or a cancelled question keeps the card.
void TfOrganizEdit::done(int result)
{
    // Every way of closing but "Не сохранять" saves first.
    if (!m_cancelPressed && !TrySave())
        return;
    QDialog::done(result);
}

// Uses the address now in the edit, whether saved or not.
void TfOrganizEdit::SendMail()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + m_edits.value(QStringLiteral("EMAIL_USER"))->text()));
}

} // namespace crm
