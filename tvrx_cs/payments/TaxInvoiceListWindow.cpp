/*
 * Shows the list of tax invoices and ties it to the number and date boxes of payment entry.
 * Rebuild turns the menu choices, the program's warehouse settings and the main window's date
 * range into a filter, loads the rows and passes them to fillGrid, which copies them into an
 * in-memory data set under the grid. The choices are shared between windows through one static
 * state, filled from the workstation settings on first use and updated when settings are saved.
 * InstallTaxInvoiceBox lets the user open the list from a link beside the number box and registers
 * the numbers that are taken or typed there.
 */
#include "tvrx_cs/payments/TaxInvoiceListWindow.h"

#include "tvrx_cs/dialogs/PaymentSideDialogs.h"

#include "tvrx_cs/documents/model/DocDates.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace tvrx {

namespace {

// The list's choices kept for the rest of the run once read or saved.
struct TSfListState {
    bool read = false;
    // 0 is the general list, 1 the year, 2 the month and 3 the day of the reference date.
    int dateMode = 0;
    bool byInvoiceDate = false;
    bool onlyPayments = false;
};
TSfListState &sfListState()
{
    static TSfListState state;
    return state;
}

// The list's columns: the field, its caption and kind.
struct TSfColumn {
    const char *name, *caption;
    mrl::data::FieldType type;
    int width; // characters
};
constexpr auto Text = mrl::data::FieldType::String;
// fillGrid writes its cells by position, so this order and the order of its cells array must
// change together.
const TSfColumn kSfColumns[] = {
    {"NUMSCHETPL", "N с-ф", Text, 10},      {"SCH_DATE", "Дата с-ф", Text, 10},
    {"OSNOVANIE", "По счету", Text, 20},    {"N_PLAT_POR", "N накл.", Text, 8},
    {"DOPN_SCHET", "допN", Text, 5},        {"SUM_POR", "Сумма", mrl::data::FieldType::Float, 12},
    {"N_PLAT", "N плат.", Text, 8},         {"DATE_PL", "Дата плат.", Text, 10},
    {"NOT_NAL", "Нал.", Text, 5},           {"ORGANIZNKL", "Организ.", Text, 25},
    {"NAME_SCLAD", "Склад", Text, 15},      {"BAD", "Дырка", Text, 5},
    {"K_DOC", "Документ-основание", Text, 12}, {"INN", "ИНН", Text, 12},
    {"KPP", "КПП", Text, 9}};
// Zero-based positions of NAME_SCLAD and BAD in the table above; inserting a column before them
// shifts both.
constexpr int kSfWarehouseColumn = 10, kSfGapColumn = 11;

// An invalid date becomes an empty cell instead of a placeholder.
QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The main window's document-date range while it is on ("Снять отбор по дате" enabled).
std::optional<std::pair<QDate, QDate>> mainDateRange()
{
    TForm512 *main = MainForm();
    if (!main || !TFormFilterMenu(*main).IsEnabled(QStringLiteral("N66")))
        return std::nullopt;
    return std::pair{OtborValues().DateFrom, OtborValues().DateTo};
}

TSaveConfig inpDoc()
{
    return TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc"));
}

} // namespace

// Builds the window without loading rows, so the caller has to run Rebuild before showing it. The
// organisation name is trimmed here, so a name of blanks counts as none in Rebuild, and an invalid
// reference date becomes today.
TSchFAllFrm::TSchFAllFrm(mrl::db::Database db, const QString &ownOrgName, bool showAll, bool registerMode,
                         const QDate &referenceDate, QWidget *parent)
    : TMarelSaveDialog(parent), m_db(std::move(db)), m_ownOrgName(ownOrgName.trimmed()), m_showAll(showAll),
      m_registerMode(registerMode), m_referenceDate(referenceDate.isValid() ? referenceDate : QDate::currentDate())
{
    setObjectName(QStringLiteral("SchFAllFrm"));
    m_title = registerMode ? QStringLiteral("Счета-фактуры") : QStringLiteral("Все счета-фактуры");
    TSfListState &state = sfListState();
    // Only the first window of the run reads the settings; later ones start from the shared state.
    if (!state.read) {
        TSaveConfig cfg = inpDoc();
        // A stored value outside the known modes is pulled to the nearest one, so 7 becomes 3 and
        // -1 becomes 0.
        state.dateMode = std::clamp(cfg.ReadInteger(QStringLiteral("OtbScfAll"), 0), 0, 3);
        state.byInvoiceDate = cfg.ReadInteger(QStringLiteral("DateScfAll"), 0) == 1;
        state.onlyPayments = cfg.ReadBool(QStringLiteral("OnlyPlat"), false);
        state.read = true;
    }
    m_dateMode = state.dateMode;

    m_data = std::make_unique<mrl::data::DataSet>();
    for (const TSfColumn &c : kSfColumns) {
        mrl::data::Field &f = m_data->addField(QString::fromLatin1(c.name), c.type);
        f.setDisplayLabel(QString::fromUtf8(c.caption));
        f.setDisplayWidth(c.width);
        if (c.type == mrl::data::FieldType::Float)
            f.setDisplayFormat(QStringLiteral("0.00"));
    }
    // Hidden at first but not tagged as the gap column is below, so it is not barred from the
    // column chooser.
    m_data->fields().at(kSfWarehouseColumn)->setVisible(false);
    // In the register the gaps mean nothing: hidden, and not offered.
    if (registerMode) {
        m_data->fields().at(kSfGapColumn)->setVisible(false);
        m_data->fields().at(kSfGapColumn)->setTag(mrl::data::FieldTag::Hidden);
    }
    m_data->open();
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    m_grid->setDataSet(m_data.get());

    auto *dateMenu = new QMenu(this);
    // An action group is exclusive by default, so one mode is ticked at a time.
    auto *modes = new QActionGroup(this);
    for (const auto &[caption, tag] : {std::pair{"&Год", 1}, {"&Месяц", 2}, {"&День", 3}, {"&Общий", 0}}) {
        QAction *a = dateMenu->addAction(QString::fromUtf8(caption));
        a->setCheckable(true);
        a->setChecked(tag == m_dateMode);
        modes->addAction(a);
        // The init capture copies the tag, since the loop variable is gone by the time the action
        // is triggered.
        connect(a, &QAction::triggered, this, [this, tag = tag] { setDateMode(tag); });
    }
    dateMenu->addSeparator();
    auto *basis = new QActionGroup(this);
    m_byOperationDate = dateMenu->addAction(QStringLiteral("По дате операции"));
    m_byInvoiceDate = dateMenu->addAction(QStringLiteral("По дате счета-фактуры"));
    for (QAction *a : {m_byOperationDate, m_byInvoiceDate}) {
        a->setCheckable(true);
        basis->addAction(a);
        // triggered comes from the user's choice and not from setChecked, so setting the initial
        // ticks below does not start a load before the window is complete.
        connect(a, &QAction::triggered, this, &TSchFAllFrm::Rebuild);
    }
    (state.byInvoiceDate ? m_byInvoiceDate : m_byOperationDate)->setChecked(true);
    m_onlyPayments = dateMenu->addAction(QStringLiteral("Только оплаты"));
    m_onlyPayments->setCheckable(true);
    m_onlyPayments->setChecked(state.onlyPayments);
    connect(m_onlyPayments, &QAction::triggered, this, &TSchFAllFrm::Rebuild);

    // Makes a push button and an action with the same slot. The action is added to the window
    // itself, so its key works apart from the button.
    auto button = [this](const QString &text, const QKeySequence &key, auto slot) {
        auto *b = new QPushButton(text, this);
        auto *a = new QAction(text, this);
        a->setShortcut(key);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(button(QStringLiteral("Печать"), Qt::Key_F5, [this] { printList(); }));
    buttons->addWidget(button(QStringLiteral("Отбор"), Qt::Key_F6, [dateMenu] {
        // The right is checked at each press, before the menu opens.
        if (CheckFunctionAllowed(QStringLiteral("N36")))
            dateMenu->popup(QCursor::pos());
    }));
    buttons->addWidget(button(QStringLiteral("Поиск по № накладной"), Qt::Key_F7, [this] { findByDocNumber(); }));
    buttons->addWidget(button(QStringLiteral("Поиск"), QKeySequence(Qt::CTRL | Qt::Key_F7), [this] { findText(); }));
    auto *setMenu = new QMenu(this);
    setMenu->addAction(QStringLiteral("Настройка видимых колонок"), this, [this] { ChooseDataSetColumns(*m_data, this); });
    setMenu->addAction(QStringLiteral("Сохранение установок"), this, [this] { SaveSettings(); });
    buttons->addWidget(button(QStringLiteral("Устан."), Qt::Key_F9, [setMenu] { setMenu->popup(QCursor::pos()); }));
    buttons->addWidget(button(QStringLiteral("Обновить"), QKeySequence(Qt::ALT | Qt::Key_F10), [this] { Rebuild(); }));
    QPushButton *choose = button(QStringLiteral("Выбор номера (макс.+1)"), Qt::Key_F10, [this] { accept(); });
    // This hides the button alone; the F10 action stays on the window. In register mode
    // ShowTaxInvoiceList returns 0 however the window was closed.
    choose->setVisible(!registerMode);
    buttons->addWidget(choose);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { findByDocNumber(); });
    resize(1000, 500);
    Loaded();
}

void TSchFAllFrm::setDateMode(int mode)
{
    m_dateMode = std::clamp(mode, 0, 3);
    Rebuild();
}

void TSchFAllFrm::setOnlyPayments(bool on)
{
    // setChecked does not emit triggered, so the list has to be rebuilt explicitly.
    m_onlyPayments->setChecked(on);
    Rebuild();
}

void TSchFAllFrm::setByInvoiceDate(bool on)
{
    (on ? m_byInvoiceDate : m_byOperationDate)->setChecked(true);
    Rebuild();
}

void TSchFAllFrm::Rebuild()
{
    // The filter is built afresh on each call, so nothing from an earlier choice can linger in it.
    TTaxInvoiceFilter f;
    f.paymentsShareNumbering = inpDoc().ReadBool(QStringLiteral("SFReeePlat"), false);
    f.onlyPayments = m_onlyPayments->isChecked();
    f.byInvoiceDate = m_byInvoiceDate->isChecked();
    QString caption = m_title;
    bool showAll = m_showAll;
    const int current = Config().warehouseIds.isEmpty() ? 0 : Config().GetWarehouseId(Config().currentWarehouseIndex);
    // The numbering method matters only when an organisation is given or all warehouses are
    // wanted, so it is not looked up otherwise. Bit 2 lets the organisation narrow the list, bit 1
    // lets showAll stand. With method 2 and both requested, the organisation filter applies but
    // showAll falls to false, so the list is also held to the configured warehouses.
    if (!m_ownOrgName.isEmpty() || showAll) {
        const int method = TaxInvoiceNumberingMethod(m_db, current);
        if (!m_ownOrgName.isEmpty() && (method & 2)) {
            f.ownOrgName = m_ownOrgName;
            f.ownOrgCode = OwnOrganisationCode(m_db, m_ownOrgName);
            caption += QStringLiteral(" (орг. ") + m_ownOrgName + QLatin1Char(')');
        }
        showAll = showAll && (method & 1);
    }
    // Without a chosen warehouse there is nothing to list.
    const bool noWarehouse = !Config().allWarehouses && !showAll && Config().warehouseIds.isEmpty();
    // noWarehouse above stops the loader from being called when this restriction applies but the
    // list of ids is empty.
    if (!Config().allWarehouses && !showAll)
        f.warehouseIds = Config().warehouseIds;
    const QDate d = m_referenceDate;
    // The period is a pair of first and last day. For a reference date of 10.02.2024 mode 1 gives
    // 01.01.2024 to 31.12.2024, mode 2 gives 01.02.2024 to 29.02.2024, and mode 3 gives 10.02.2024
    // twice.
    switch (m_dateMode) {
    case 1:
        f.period = std::pair{QDate(d.year(), 1, 1), QDate(d.year(), 12, 31)};
        caption += QStringLiteral(" за год");
        break;
    case 2:
        f.period = std::pair{QDate(d.year(), d.month(), 1), QDate(d.year(), d.month(), d.daysInMonth())};
        caption += QStringLiteral(" за месяц");
        break;
    case 3:
        f.period = std::pair{d, d};
        caption += QStringLiteral(" за день");
        break;
    default:
        // The general list keeps to the main window's date range while it is on.
        if (const auto range = mainDateRange())
            f.period = *range;
        break;
    }
    setWindowTitle(caption);
    setCursor(Qt::WaitCursor);
    // If loading throws, the assignment does not happen and fillGrid is not reached, so m_rows and
    // the grid still match each other with the previous list. The cursor is reset before the
    // exception goes on.
    try {
        m_rows = noWarehouse ? QList<TTaxInvoiceRow>() : LoadTaxInvoices(m_db, f);
    } catch (...) {
        unsetCursor();
        throw;
    }
    unsetCursor();
    fillGrid();
}

void TSchFAllFrm::fillGrid()
{
    mrl::data::DataSet &ds = *m_data;
    // Keeps the grid from following each append while the set is refilled; enableControls below
    // must match it.
    ds.disableControls();
    ds.close(); // an in-memory set: closing drops the rows
    ds.open();
    // Rows go in one for one in the order of m_rows. findByDocNumber depends on this, because it
    // uses an index in m_rows as the row number of the data set.
    for (const TTaxInvoiceRow &r : m_rows) {
        const QVariant cells[] = {r.number,
                                  dateText(r.invoiceDate),
                                  r.basis,
                                  r.docNumber.isNull() ? QString() : r.docNumber.toString(),
                                  r.extraNumber,
                                  r.sum,
                                  r.payNumber,
                                  dateText(r.payDate),
                                  r.cash ? QStringLiteral("Нал") : QStringLiteral("Бнал"),
                                  r.organisation,
                                  r.warehouseName,
                                  r.gap ? QStringLiteral("!") : QStringLiteral(" "),
                                  TaxInvoiceKindText(r.kind),
                                  r.inn,
                                  r.kpp};
        ds.append();
        for (int c = 0; c < int(std::size(cells)); ++c)
            ds.fields().at(c)->setValue(cells[c]);
        ds.post();
    }
    ds.enableControls();
    // The saved layout is applied on the first fill only, so later rebuilds keep column changes
    // made in the open window. The flag is set before the attempt, so a failed read is not
    // repeated on each rebuild.
    if (!m_layoutRestored) {
        m_layoutRestored = true;
        try {
            RestoreGridLayout(&ds, layoutName());
        } catch (const std::exception &) {
            // A layout store that cannot be read: the columns as they come.
        }
    }
    // The list opens on its last row; an empty list has no row to go to.
    if (!m_rows.isEmpty())
        ds.setCurrentRow(int(m_rows.size()) - 1);
}

// The register and the full list keep separate layouts, as the gap column is hidden in one of
// them.
QString TSchFAllFrm::layoutName() const
{
    return m_registerMode ? QStringLiteral("AllSFR") : QStringLiteral("AllSF");
}

void TSchFAllFrm::findText()
{
    mrl::ui::SearchGridWithText(*m_grid, m_searchText);
}

void TSchFAllFrm::printList()
{
    QStringList header{windowTitle()};
    if (const auto range = mainDateRange())
        header << QStringLiteral("за период с ") + dateText(range->first) + QStringLiteral(" по ") + dateText(range->second);
    PrintDBGrid(m_grid, QStringLiteral("Print:AllSF"), windowTitle(), header);
}

// Looks for an exact match of the document number as text and stops at the first one: " 123 "
// finds 123 but not 1234. Only the first ten characters typed are compared, and rows without a
// number are skipped. When nothing matches, the position moves to the last row.
void TSchFAllFrm::findByDocNumber()
{
    QString typed;
    if (!AskInvoiceNumber(typed, this))
        return;
    const QString number = typed.trimmed().left(10);
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i].docNumber.isNull() && m_rows[i].docNumber.toString() == number) {
            m_data->setCurrentRow(i);
            return;
        }
    if (!m_rows.isEmpty())
        m_data->setCurrentRow(int(m_rows.size()) - 1);
}

// Choices not saved here last only as long as the window, because the next one starts from the
// shared state. The state is updated along with the stored settings, since it is not read from
// them again in this run.
void TSchFAllFrm::SaveSettings()
{
    TSfListState &state = sfListState();
    state.dateMode = m_dateMode;
    // The two date actions form an exclusive group, so one being off means the other is on.
    state.byInvoiceDate = !m_byOperationDate->isChecked();
    state.onlyPayments = m_onlyPayments->isChecked();
    TSaveConfig cfg = inpDoc();
    cfg.WriteInteger(QStringLiteral("OtbScfAll"), state.dateMode);
    cfg.WriteInteger(QStringLiteral("DateScfAll"), state.byInvoiceDate ? 1 : 0);
    cfg.WriteBool(QStringLiteral("OnlyPlat"), state.onlyPayments);
    cfg.Flush();
    SaveGridLayout(m_data.get(), layoutName());
    TMarelSaveDialog::SaveSettings();
}

// Returns the number to use, or 0 when the window was cancelled or shown as a register; callers
// treat 0 as nothing chosen. A null database is replaced by a free one from the pool. A failure in
// the first Rebuild leaves before the window appears.
int ShowTaxInvoiceList(mrl::db::Database db, const QString &ownOrgName, bool showAll, bool registerMode,
                       const QDate &referenceDate, QWidget *parent)
{
    TSchFAllFrm form(db.isNull() ? GetFreeDatabase() : db, ownOrgName, showAll, registerMode, referenceDate, parent);
    form.Rebuild();
    const bool chosen = form.exec() == QDialog::Accepted;
    return chosen && !registerMode ? form.ChosenNumber() : 0;
}

// Wires an existing box and label. The connections outlive this call, so the lambdas hold the two
// functions and the box pointer by value, and the box is the context object, which ends the
// connections when it is destroyed. The context function is called anew at each event, so
// warehouse, organisation and payment date are those of that moment.
void InstallTaxInvoiceBox(std::function<mrl::db::Database()> database, QLineEdit *box, QLabel *label,
                          std::function<TTaxInvoiceBoxContext()> context)
{
    // A number that is kept is registered first, so that the next new one
    // lies above it.
    auto keep = [database, box](const TTaxInvoiceBoxContext &c, const QString &number) {
        // The check works on a copy of the text, and the box then takes what the copy holds
        // afterwards, not the number passed in.
        TNsfEdit edit{number, true};
        CheckNsfNumber(database(), edit, c.warehouse, c.ownOrg, c.ownOrg);
        box->setText(edit.text);
    };
    // Binds a numbering mode to a handler for the menu below. Mode 3 clears, so it skips both the
    // check and the suffix.
    auto numberBy = [database, box](int mode) {
        return [database, box, mode](const TTaxInvoiceBoxContext &c) {
            TNsfEdit edit{box->text(), true};
            GetNewNsfNumber(database(), edit, mode, c.warehouse, c.ownOrg, c.ownOrg);
            if (mode != 3)
                CheckNsfNumber(database(), edit, c.warehouse, c.ownOrg, c.ownOrg);
            // The number is checked before the suffix is added: with 15 and the suffix "/A" the
            // check gets 15 and the box shows 15/A. The suffix is read on each run, so a change
            // made in the menu applies from the next number.
            QString text = edit.text;
            const QString suffix =
                TSaveConfig::Create(DestWorkstation, QStringLiteral("InpPlat")).ReadString(QStringLiteral("SFPlatSuff"), {});
            if (mode != 3 && !text.isEmpty())
                text += suffix;
            // setText resets the box's modified flag, so the editingFinished handler below does
            // not pass the suffixed text through keep.
            box->setText(text);
        };
    };
    box->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const auto &[caption, mode] : {std::pair{"&Новый номер", 0}, {"Начать нумерацию с &введенного номера", 1},
                                        {"О&чистить", 3}}) {
        auto *a = new QAction(QString::fromUtf8(caption), box);
        box->addAction(a);
        QObject::connect(a, &QAction::triggered, box, [context, run = numberBy(mode)] {
            const TTaxInvoiceBoxContext c = context();
            // The numbering items do nothing unless the context is a receipt.
            if (c.receipt)
                run(c);
        });
    }
    auto *suffix = new QAction(QStringLiteral("Добавлять суффикс к номеру счета-фактуры..."), box);
    box->addAction(suffix);
    QObject::connect(suffix, &QAction::triggered, box, [box] {
        TSaveConfig plat = TSaveConfig::Create(DestWorkstation, QStringLiteral("InpPlat"));
        bool ok = false;
        const QString text = QInputDialog::getText(box->window(), QStringLiteral("Нумерация счетов-фактур"),
                                                   QStringLiteral("Добавляемый к номеру текст"), QLineEdit::Normal,
                                                   plat.ReadString(QStringLiteral("SFPlatSuff"), {}), &ok);
        // ok tells a cancelled dialog from an empty answer: cancelling keeps the stored suffix,
        // while confirming an empty text removes it.
        if (!ok)
            return;
        plat.WriteString(QStringLiteral("SFPlatSuff"), text);
        plat.Flush();
    });
    label->setText(QStringLiteral("<a href=\"list\">Счет-фактура N</a>"));
    QObject::connect(label, &QLabel::linkActivated, box, [context, keep, box] {
        const TTaxInvoiceBoxContext c = context();
        const int number = ShowTaxInvoiceList({}, c.ownOrg,
                                              TSaveConfig::Create(DestWorkstation, QStringLiteral("InpPlat"))
                                                  .ReadBool(QStringLiteral("SFShowAll"), false),
                                              false, c.paymentDate, box->window());
        if (number == 0)
            return;
        // An empty box is filled without a question. Otherwise an answer other than Yes leaves the
        // old number, and the chosen one is not registered.
        if (!box->text().trimmed().isEmpty() &&
            AskEntry({QStringLiteral("Заменить номер счета-фактуры?"), TPromptKind::Confirmation,
                      {AnswerYes, AnswerNo}}) != AnswerYes)
            return;
        keep(c, QString::number(number));
    });
    // editingFinished also comes when the box merely loses focus, so only text the user changed is
    // registered. Clearing the flag afterwards keeps a second signal, such as Enter followed by
    // leaving the box, from registering it again.
    QObject::connect(box, &QLineEdit::editingFinished, box, [context, keep, box] {
        if (box->isModified() && !box->text().trimmed().isEmpty())
            keep(context(), box->text());
        box->setModified(false);
    });
}

// Offers the payment date and the four days after it: 30.12.2024 gives 30.12, 31.12, 01.01.2025,
// 02.01 and 03.01. Text that is not a full dd.MM.yyyy date gives an empty list.
QStringList TaxInvoiceDateChoices(const QString &paymentDate)
{
    const QDate date = QDate::fromString(paymentDate.trimmed(), QStringLiteral("dd.MM.yyyy"));
    QStringList days;
    for (int i = 0; date.isValid() && i < 5; ++i)
        days << dateText(date.addDays(i));
    return days;
}

namespace {

// An editable date box that builds its list each time it drops down, so the days follow the
// payment date as it stands then.
class TSfDateBox : public QComboBox {
public:
    TSfDateBox(QWidget *parent, std::function<QString()> paymentDate)
        : QComboBox(parent), m_paymentDate(std::move(paymentDate))
    {
        setEditable(true);
        setObjectName(QStringLiteral("ComboBoxDateSF"));
    }
    void showPopup() override
    {
        const QStringList days = TaxInvoiceDateChoices(m_paymentDate());
        // With an unreadable payment date the items from the previous opening stay.
        if (!days.isEmpty()) {
            // clear and addItems change the edit text too, so what the user typed is saved first
            // and put back.
            const QString text = currentText();
            clear();
            addItems(days);
            setEditText(text);
        }
        QComboBox::showPopup();
    }

private:
    std::function<QString()> m_paymentDate;
};

} // namespace

// The box belongs to the parent, which deletes it.
QComboBox *MakeTaxInvoiceDateBox(QWidget *parent, std::function<QString()> paymentDate)
{
    return new TSfDateBox(parent, std::move(paymentDate));
}

void RegisterTaxInvoiceList()
{
    RegisterMenuOperation(QStringLiteral("ShowTaxInvoiceList"), [](const TMenuCall &call) {
        // The arguments are the organisation name, the show-all flag and the register flag, in
        // that order. The empty date makes the window use today, and the operation's result is the
        // chosen number or 0.
        return QVariant(ShowTaxInvoiceList({}, call.args.value(0).toString(), call.args.value(1).toBool(),
                                           call.args.value(2).toBool(), {}, call.form));
    });
}

} // namespace tvrx
