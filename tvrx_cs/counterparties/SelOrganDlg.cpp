/*
 * Lets the user filter by organisation: it collects a short code, a full name and the matching
 * options, then hands them to ApplySelOrgan. The first activation fills the controls from the
 * current filter values and takes a snapshot; later activations pick up a partner chosen in the
 * register. Typing in the entry looks the full name up, except while m_suspended is set, which
 * keeps code-driven changes from starting lookups of their own. Apply and ClearFilter both end by
 * updating the menu mark, refreshing the filtered windows and closing. The last name found lives
 * in a file static, so it outlasts a single dialog.
 */
#include "tvrx_cs/counterparties/SelOrganDlg.h"

#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "client/DBPool.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "clientui/HelpTopics.h"
#include "clientui/WindowFactory.h"
#include "tvrx_cs/shell/StartupSteps.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvrx {

static TSelOrganDlg *g_selOrganInstance = nullptr;
// Shared by all instances for the run.
static QString g_selOrganLatestName;
// Copy of the latest name as it stood before the first activation ran its own lookup; it goes into
// the snapshot.
static QString g_selOrganNameAtShowing;

// Button ids are the positions in items, so checkedId() gives 0 for the first caption, 1 for the
// second. The order of the captions is therefore part of the logic. checked must be a valid index,
// because the button found for it is dereferenced without a test.
static QButtonGroup *selOrganRadioGroup(QGroupBox *box, const QStringList &items, int checked)
{
    auto *layout = new QVBoxLayout(box);
    layout->setSpacing(0);
    layout->setContentsMargins(6, 2, 6, 2);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), box);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    group->button(checked)->setChecked(true);
    return group;
}

// The factory passes no database, so database() finds one at the first lookup.
void RegisterCounterpartyFilterDialog()
{
    RegisterChildClass(TSelOrganDlg::staticMetaObject, [] { return new TSelOrganDlg; });
}

TSelOrganDlg::TSelOrganDlg(mrl::db::Database db, QWidget *parent) : TMarelChild(parent), m_db(std::move(db))
{
    setObjectName(QStringLiteral("SelOrganDlg"));
    setAttribute(Qt::WA_DeleteOnClose);
    g_selOrganInstance = this;
    setWindowTitle(QStringLiteral("Отбор по организации"));
    auto *body = new QWidget(this);
    auto *layout = new QHBoxLayout(body);
    auto *left = new QVBoxLayout;
    layout->addLayout(left, 1);

    m_entryGroup = new QGroupBox(QStringLiteral("Краткое имя для поиска"), body);
    auto *entryLayout = new QVBoxLayout(m_entryGroup);
    m_entry = new QLineEdit(m_entryGroup);
    m_entry->setObjectName(QStringLiteral("MaskEdit1"));
    m_entry->setMaxLength(SelOrganEntryWidth);
    entryLayout->addWidget(m_entry);
    left->addWidget(m_entryGroup);

    m_nameGroup = new QGroupBox(QStringLiteral("Полное имя"), body);
    auto *nameLayout = new QVBoxLayout(m_nameGroup);
    m_name = new QPlainTextEdit(m_nameGroup);
    m_name->setObjectName(QStringLiteral("Memo1"));
    m_name->setToolTip(QStringLiteral("Имя автоматически ищется  в справочнике организаций"));
    m_name->setMaximumHeight(m_name->fontMetrics().lineSpacing() * 4);
    nameLayout->addWidget(m_name);
    m_earlier = new QListWidget(m_nameGroup);
    m_earlier->setObjectName(QStringLiteral("ListBox1"));
    m_earlier->setToolTip(QStringLiteral("Выберите организацию из предыдущего отбора"));
    m_earlier->hide();
    // The filter sees Enter and the loss of focus, which is what ends the display of the list.
    m_earlier->installEventFilter(this);
    nameLayout->addWidget(m_earlier);
    left->addWidget(m_nameGroup);

    m_matchGroup = new QGroupBox(QStringLiteral("Совпадение значений"), body);
    m_match = selOrganRadioGroup(m_matchGroup, {QStringLiteral("полное "), QStringLiteral("частичное")}, 1);
    left->addWidget(m_matchGroup);
    m_partialGroup = new QGroupBox(QStringLiteral("Частичное совпадение"), body);
    m_partial = selOrganRadioGroup(m_partialGroup, {QStringLiteral("фрагмент"), QStringLiteral("начало")}, 0);
    left->addWidget(m_partialGroup);
    m_modeGroup = new QGroupBox(QStringLiteral("Отбор по имени организации"), body);
    // These ids become nameMode in form(), so reordering the captions changes what the filter
    // does.
    m_mode = selOrganRadioGroup(m_modeGroup,
                                {QStringLiteral("только по краткому"), QStringLiteral("краткому или полному"),
                                 QStringLiteral("краткому и полному"), QStringLiteral("только по полному")},
                                0);
    left->addWidget(m_modeGroup);

    auto *buttons = new QVBoxLayout;
    layout->addLayout(buttons);
    auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, body);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    m_apply = button("BitBtn1", QStringLiteral("Отобрать"));
    m_apply->installEventFilter(this); // Enter presses it, as the entry's Enter leads here
    QPushButton *keep = button("BitBtn2", QStringLiteral("Не изменять"));
    m_clear = button("BitBtn3", QStringLiteral("Снять отбор"));
    m_clear->setEnabled(false);
    m_previous = button("BitBtn4", QStringLiteral("Предыдущ.отбор"));
    QPushButton *partners = button("BitBtn5", QStringLiteral("Организации"));
    InstallHelp(this, button("BitBtn6", QStringLiteral("Помощь")), 3020);
    buttons->addStretch(1);
    setWidget(body);

    // textChanged also fires for setText(), not just for typing. Typing "ab" makes setText("AB")
    // re-enter this handler with text that is already upper case; that inner call does the lookup
    // and the outer one returns, so there is one lookup instead of two. setText() moves the cursor
    // to the end, hence the saved position.
    connect(m_entry, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = m_entry->cursorPosition();
            m_entry->setText(upper);
            m_entry->setCursorPosition(pos);
            return;
        }
        if (!m_suspended)
            lookUp();
    });
    connect(m_entry, &QLineEdit::returnPressed, m_apply, [this] { m_apply->setFocus(); });
    // idClicked comes from user clicks and not from setChecked(), so code that checks a button
    // must call updateGroups() itself.
    connect(m_match, &QButtonGroup::idClicked, this, [this] { updateGroups(); });
    connect(m_mode, &QButtonGroup::idClicked, this, [this] { updateGroups(); });
    connect(m_earlier, &QListWidget::itemDoubleClicked, this, [this] { takeEarlier(); });
    connect(m_apply, &QPushButton::clicked, this, &TSelOrganDlg::Apply);
    connect(keep, &QPushButton::clicked, this, &QWidget::close);
    connect(m_clear, &QPushButton::clicked, this, &TSelOrganDlg::ClearFilter);
    connect(m_previous, &QPushButton::clicked, this, &TSelOrganDlg::ShowEarlier);
    connect(partners, &QPushButton::clicked, this, &TSelOrganDlg::OpenRegister);
    connect(this, &QMdiSubWindow::aboutToActivate, this, &TSelOrganDlg::Activated);
    // Read once; every later state of the entry keeps it.
    m_mayType = StartupSteps().IsFunctionAllowed(QStringLiteral("VyborSprav"));
    updateGroups();
    resize(600, 490);
}

TSelOrganDlg::~TSelOrganDlg()
{
    // A newer dialog may have taken the pointer over; destroying the older one must not clear it.
    if (g_selOrganInstance == this)
        g_selOrganInstance = nullptr;
}

TSelOrganDlg *TSelOrganDlg::instance()
{
    return g_selOrganInstance;
}

// A handle passed to the constructor wins; otherwise the reserve database is looked up on demand
// and kept.
mrl::db::Database TSelOrganDlg::database()
{
    if (m_db.isNull())
        m_db = mrl::db::Database::find(ReserveDatabaseName());
    return m_db;
}

// Reads the menu mark that Apply and ClearFilter write for the same mode. Without a main window
// the filter counts as not set.
bool TSelOrganDlg::filterChecked(bool myOrg) const
{
    TForm512 *main = MainForm();
    if (!main)
        return false;
    return TFormFilterMenu(*main).IsChecked(myOrg ? QStringLiteral("nmyorg") : QStringLiteral("N38"));
}

TSelOrganForm TSelOrganDlg::form() const
{
    TSelOrganForm f;
    // Pads with blanks to the full width: "AB" becomes "AB" plus SelOrganEntryWidth - 2 blanks.
    f.entry = m_entry->text().leftJustified(SelOrganEntryWidth, QLatin1Char(' '));
    f.name = m_name->toPlainText();
    f.exact = m_match->checkedId() == 0;
    f.prefix = m_partial->checkedId() == 1;
    f.nameMode = m_mode->checkedId();
    return f;
}

// Changing the text this way triggers lookUp() through textChanged unless m_suspended is set.
// Setting the same text again emits nothing, so callers that need a fresh name call lookUp()
// themselves.
void TSelOrganDlg::setEntry(const QString &code)
{
    // Shown without the padding, which would fill the entry and refuse typing;
    // form() pads it again.
    QString text = SelOrganEntryText(code);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    m_entry->setText(text);
}

// Overwrites whatever stands in the name box, including text typed there by hand.
void TSelOrganDlg::lookUp()
{
    g_selOrganLatestName = LookupPartnerName(database(), m_entry->text());
    m_name->setPlainText(g_selOrganLatestName);
}

void TSelOrganDlg::updateGroups()
{
    // Fragment or beginning matters only for a partial match, id 1.
    m_partialGroup->setVisible(m_match->checkedId() == 1);
    const bool byShort = m_mode->checkedId() != SelOrgFullOnly;
    m_entryGroup->setVisible(byShort);
    // Both conditions are needed: a mode that uses the short name and the right to type, read in
    // the constructor.
    m_entry->setEnabled(byShort && m_mayType);
    m_previous->setEnabled(byShort);
}

void TSelOrganDlg::Activated()
{
    if (m_firstPending) {
        firstActivation();
        return;
    }
    TPartnerChooserContext &context = PartnerChooserContext();
    // The register closed without a choice: typing looks names up again.
    if (!context.currentRegister)
        m_suspended = false;
    // A choice counts only while the register is still open and if it was made for this dialog;
    // the chooser context is shared with other callers.
    if (!context.chosen || !context.currentRegister || context.chosenFor != int(TPartnerCaller::FilterDialog))
        return;
    // Keeps setEntry() from looking up a name that the payer's name would replace at once.
    m_suspended = true;
    setEntry(context.chosenRow.value(QStringLiteral("N_USER")).toString());
    // With a payer chosen, the entry holds the partner's code while the name box shows the payer's
    // name.
    if (context.payerChosen) {
        g_selOrganLatestName = context.chosenPayerRow.value(QStringLiteral("N_USERPLAT")).toString();
        m_name->setPlainText(g_selOrganLatestName);
    } else {
        lookUp();
    }
    m_suspended = false;
}

// Runs once, with lookups suspended until the controls and the snapshot are complete.
void TSelOrganDlg::firstActivation()
{
    m_suspended = true;
    const bool myOrg = OtborSelectors().MyOrgMode;
    const TOtborValues &values = OtborValues();
    const QString preset = SelOrganPresetCode(values, myOrg);
    if (!preset.isEmpty()) {
        setEntry(preset);
        m_name->setPlainText(g_selOrganLatestName);
        // Must come before lookUp(), which overwrites g_selOrganLatestName.
        g_selOrganNameAtShowing = g_selOrganLatestName;
        lookUp();
    }
    m_entry->setFocus();
    // In this mode the option groups are hidden and keep their constructor settings: partial
    // match, fragment, mode 0.
    if (myOrg) {
        setWindowTitle(QStringLiteral("Отбор по моей организации"));
        m_matchGroup->hide();
        m_partialGroup->hide();
        m_modeGroup->hide();
    } else {
        // Starts from the current controls, so that fields the preset leaves alone keep their
        // values.
        TSelOrganForm f = form();
        SelOrganPresetOptions(values, false, f);
        m_match->button(f.exact ? 0 : 1)->setChecked(true);
        m_partial->button(f.prefix ? 1 : 0)->setChecked(true);
        m_mode->button(f.nameMode)->setChecked(true);
        m_name->setPlainText(f.name);
        updateGroups();
    }
    m_clear->setEnabled(filterChecked(myOrg));
    // Taken after all presets are in place, so it describes the dialog as the user first sees it.
    // Apply passes it on together with the form of that moment.
    m_snapshot.form = form();
    m_snapshot.nameAtShowing = g_selOrganNameAtShowing;
    m_suspended = false;
    m_firstPending = false;
}

// The menu mark and the windows change only if ApplySelOrgan returns true; the dialog closes in
// either case, and closing deletes it.
void TSelOrganDlg::Apply()
{
    const bool myOrg = OtborSelectors().MyOrgMode;
    if (ApplySelOrgan(form(), m_snapshot, myOrg, filterChecked(myOrg), OtborValues(), SelOrganEarlierChoices())) {
        if (TForm512 *main = MainForm()) {
            TFormFilterMenu(*main).SetChecked(myOrg ? QStringLiteral("nmyorg") : QStringLiteral("N38"), true);
            RefreshFilteredWindows(*main);
        }
    }
    close();
}

// Removes the menu mark and refreshes; the stored filter values are not touched here.
void TSelOrganDlg::ClearFilter()
{
    if (TForm512 *main = MainForm()) {
        TFormFilterMenu(*main).SetChecked(OtborSelectors().MyOrgMode ? QStringLiteral("nmyorg") : QStringLiteral("N38"),
                                          false);
        RefreshFilteredWindows(*main);
    }
    close();
}

// Swaps the name box for the list of earlier choices; with no choices nothing happens. Apply stays
// disabled until hideEarlier() restores the normal view.
void TSelOrganDlg::ShowEarlier()
{
    const QStringList &earlier = SelOrganEarlierChoices();
    if (earlier.isEmpty())
        return;
    m_earlier->clear();
    m_earlier->addItems(earlier);
    m_name->hide();
    m_earlier->show();
    m_nameGroup->setTitle(QStringLiteral("Предыдущие отборы"));
    // Preselects the last item, for example row 2 of three, so Enter works at once.
    m_earlier->setCurrentRow(int(earlier.size()) - 1);
    m_apply->setEnabled(false);
    // The list needs the focus, since losing it is what triggers hideEarlier().
    m_earlier->setFocus();
}

// Does not hide the list itself: moving the focus to the entry sends FocusOut to the list, and
// eventFilter() then calls hideEarlier(). The entry is set first because hideEarlier() looks the
// name up from it.
void TSelOrganDlg::takeEarlier()
{
    if (QListWidgetItem *item = m_earlier->currentItem()) {
        setEntry(item->text());
        m_entry->setFocus();
    }
}

// Also runs when the user leaves the list without choosing; the name is then looked up again for
// the unchanged entry.
void TSelOrganDlg::hideEarlier()
{
    m_earlier->hide();
    m_name->show();
    m_nameGroup->setTitle(QStringLiteral("Полное имя"));
    lookUp();
    m_apply->setEnabled(true);
}

bool TSelOrganDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_apply && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad. Returning true stops the
        // event from going further.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_apply->click();
            return true;
        }
    }
    if (watched == m_earlier) {
        // The visibility test ignores a FocusOut that arrives when the list is already hidden.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                takeEarlier();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && m_earlier->isVisible()) {
            hideEarlier();
        }
    }
    return TMarelChild::eventFilter(watched, event);
}

// Lookups stay suspended until Activated() takes the choice or finds the register closed.
void TSelOrganDlg::OpenRegister()
{
    m_suspended = true;
    TPartnerChooserContext &context = PartnerChooserContext();
    context.callerCode = int(TPartnerCaller::FilterDialog);
    // Cleared before the register opens, so that an earlier choice is not taken for a new one.
    context.chosen = false;
    if (TForm512 *main = MainForm())
        main->ShowChildForm(QStringLiteral("TOrganization"));
}

} // namespace tvrx
