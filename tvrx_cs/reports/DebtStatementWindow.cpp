/*
 * Shows the debt statement by documents as a filtered report with its own options, row search and
 * print header. The constructor builds the controls and then restores their saved state; a build
 * copies that state into an options object, loads the rows, folds them into statement rows and
 * turns these into cells. Closing the window writes the state back under the same keys. The
 * position of an organisation type ties together its caption, its code and its button id, and the
 * currency flag taken at the start of a build sets the display of the money columns.
 */
#include "tvrx_cs/reports/DebtStatementWindow.h"

#include "tvrx_cs/reports/model/DebtStatement.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace tvrx {

namespace {

// Reading in the constructor and writing in closeEvent share this section; a setting survives
// between sessions as long as its key matches in both.
const QString kDebtSection = QStringLiteral("OtchDOOD");

// Total rows bold, their texts underlined too.
void styleDebtRow(const mrl::data::DataSet &t, QStyleOptionViewItem &opt, const QModelIndex &index, int row)
{
    // Total rows are recognised by their date text, which may be indented with spaces, so these
    // are stripped before the comparison.
    QString date = t.rowView(row).value(QStringLiteral("datedoc")).toString();
    while (date.startsWith(QLatin1Char(' ')))
        date.remove(0, 1);
    if (!date.startsWith(QStringLiteral("Итого")))
        return;
    opt.font.setBold(true);
    const auto *model = qobject_cast<const mrl::data::DataSetModel *>(index.model());
    const mrl::data::Field *f = model ? model->fieldAt(index.column()) : nullptr;
    // Figures are bold without underline. When the index belongs to another kind of model the
    // field is unknown, and the cell stays bold alone.
    if (f && f->type() != mrl::data::FieldType::Float)
        opt.font.setUnderline(true);
}

} // namespace

TDood2::TDood2(QWidget *parent) : TFilteredReportWindow(QStringLiteral("NDOOD2"), parent)
{
    setWindowTitle(QStringLiteral("Ведомость задолженности по документам с долгами и переплатами"));
    // Organisation types: the five standard ones named by the settings, all,
    // then the installation's own types.
    const TOrgTypes &types = ProgramSettings().orgTypes;
    QStringList captions;
    // Captions and codes grow in step, because the button id is later used as an index into
    // m_typeCodes. Ids 0 to 4 are the standard types, 5 is "Все" with an empty code, and the
    // installation's types start at 6.
    for (int i = 1; i <= 5; ++i) {
        captions << types.names[i];
        // Names are taken from index 1 but the codes are characters counted from 0: for i = 3,
        // mid(2, 1) gives the third character.
        m_typeCodes << TOrgTypes::StandardCodes.mid(i - 1, 1);
    }
    captions << QStringLiteral("Все");
    m_typeCodes << QString();
    // The two lists may differ in length; the shorter one ends the loop, so every button has both
    // a caption and a code.
    for (qsizetype i = 0; i < types.userCaptions.size() && i < types.userCodes.size(); ++i) {
        captions << types.userCaptions[i];
        m_typeCodes << types.userCodes[i];
    }
    auto *typeBox = new QGroupBox(QStringLiteral("Тип организации"), this);
    typeBox->setObjectName(QStringLiteral("RadioGroup1"));
    auto *typeGrid = new QGridLayout(typeBox);
    m_types = new QButtonGroup(this);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], typeBox);
        m_types->addButton(b, i);
        // Six buttons to a row: button 7 goes to row 1, column 1.
        typeGrid->addWidget(b, i / 6, i % 6);
    }

    auto *moneyBox = new QGroupBox(this);
    moneyBox->setObjectName(QStringLiteral("RadioGroupRoubl"));
    auto *moneyLayout = new QHBoxLayout(moneyBox);
    m_roubles = new QRadioButton(QStringLiteral("Рубли"), moneyBox);
    m_currency = new QRadioButton(QStringLiteral("Валюта"), moneyBox);
    auto *money = new QButtonGroup(this);
    money->addButton(m_roubles, 0);
    money->addButton(m_currency, 1);
    moneyLayout->addWidget(m_roubles);
    moneyLayout->addWidget(m_currency);
    // The currency lookup stays hidden, as on the form: it only keeps its code.
    m_valut = new QComboBox(this);
    m_valut->setObjectName(QStringLiteral("DBLookupComboValut"));
    m_valut->setEditable(true);
    m_valut->hide();

    m_allWarehouses = new QCheckBox(QStringLiteral("По всем складам"), this);
    m_allWarehouses->setObjectName(QStringLiteral("CheckBoxVse"));
    m_fullName = new QCheckBox(QStringLiteral("Сортировка по полному и краткому имени организации"), this);
    m_fullName->setObjectName(QStringLiteral("CB_FullNameOrd"));
    auto *build = new QPushButton(QStringLiteral("Отчет"), this);
    build->setObjectName(QStringLiteral("BitBtn4"));
    connect(build, &QPushButton::clicked, this, [this] { BuildReport(); });
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Edit1"));
    auto *next = new QPushButton(QStringLiteral("Следующий"), this);
    next->setObjectName(QStringLiteral("Button1"));
    connect(m_search, &QLineEdit::textChanged, this, [this] { SearchFrom(0); });
    connect(next, &QPushButton::clicked, this, [this] { SearchFrom(table().recNo()); });

    m_onlyTotals = settingsMenu()->addAction(QStringLiteral("Показывать только итоги"));
    m_onlyTotals->setObjectName(QStringLiteral("NITOG"));
    m_onlyTotals->setCheckable(true);

    auto *options = new QWidget(this);
    auto *optionsLayout = new QGridLayout(options);
    optionsLayout->setContentsMargins(4, 4, 4, 0);
    optionsLayout->addWidget(typeBox, 0, 0, 2, 1);
    optionsLayout->addWidget(moneyBox, 0, 1);
    optionsLayout->addWidget(m_allWarehouses, 0, 2);
    optionsLayout->addWidget(m_fullName, 1, 1, 1, 2);
    optionsLayout->setColumnStretch(0, 1);
    // The options are put above the report only if the body has a box layout, since other layouts
    // have no insertWidget by position.
    if (auto *body = qobject_cast<QBoxLayout *>(widget()->layout()))
        body->insertWidget(0, options);
    // The three positions follow one another, so inserting in this order keeps the button, the
    // search box and "Следующий" side by side.
    panel()->insertWidget(2, build);
    panel()->insertWidget(3, m_search);
    panel()->insertWidget(4, next);

    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kDebtSection);
    m_onlyTotals->setChecked(cfg.ReadBool(QStringLiteral("nitog"), false));
    const int moneyMode = cfg.ReadInteger(QStringLiteral("RadioGroupRoubl"), 0);
    (moneyMode == 1 ? m_currency : m_roubles)->setChecked(true);
    m_allWarehouses->setChecked(cfg.ReadBool(QStringLiteral("CheckBoxVse"), false));
    m_valut->setEditText(cfg.ReadString(QStringLiteral("Valut_OrgOtchet"), QStringLiteral("USD")));
    // The saved id may no longer exist if the installation now has fewer types. With 7 buttons the
    // valid ids are 0 to 6, so a saved 8 falls back to 3, as does a negative value.
    const int type = cfg.ReadInteger(QStringLiteral("RadioGroup1"), 3);
    if (QAbstractButton *b = m_types->button(type >= 0 && type < captions.size() ? type : 3))
        b->setChecked(true);
    m_fullName->setChecked(cfg.ReadBool(QStringLiteral("CB_FullNameOrd"), false));
    grid()->setItemDelegate(new TReportRowDelegate(
        table(), [this](QStyleOptionViewItem &opt, const QModelIndex &index, int row) { styleDebtRow(table(), opt, index, row); },
        grid()));
}

TDood2::~TDood2() = default;

QList<TFilteredReportWindow::Column> TDood2::columns() const
{
    using mrl::data::FieldType;
    const QStringList names = DebtStatementFieldNames(), labels = DebtStatementFieldLabels();
    // Follows the currency flag of the last build, not the radio button, so the format keeps
    // matching the figures in the table after the user switches the button without rebuilding.
    const int moneyTag = m_builtCurrency ? 12 : 11;
    QList<Column> out;
    out.append({{names[0], FieldType::String, 10}, labels[0], 0, true});
    out.append({{names[1], FieldType::String, 50}, labels[1], 0, true, 20});
    // The figures begin at index 2, after the date and document. The fixed indexes 10 and 11 below
    // follow on directly when there are eight of them; a change in DebtValueCount means changing
    // those indexes too.
    for (int v = 0; v < DebtValueCount; ++v)
        out.append({{names[v + 2], FieldType::Float}, labels[v + 2], moneyTag, true});
    out.append({{names[10], FieldType::String, 20}, labels[10], 0, false});
    out.append({{names[11], FieldType::String, 30}, labels[11], 0, true});
    return out;
}

// Takes the options from the controls, then loads, folds and flattens. Each row must supply its
// cells in the order of columns(): date, document, figures, name, source.
QList<QVariantList> TDood2::buildRows()
{
    m_builtCurrency = m_currency->isChecked();
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    TDebtStatementOptions o;
    // checkedId() is -1 when no button is checked; that becomes the first type.
    const int type = std::max(0, m_types->checkedId());
    o.orgType = m_typeCodes.value(type);
    if (QAbstractButton *b = m_types->button(type))
        o.orgTypeCaption = b->text();
    o.currency = m_builtCurrency;
    o.currencyCode = m_valut->currentText();
    // The constructor hides the lookup and nothing in this class shows it, so false goes in here,
    // although the code it holds is still passed on.
    o.currencyLookupVisible = m_valut->isVisible();
    o.allWarehouses = m_allWarehouses->isChecked();
    o.fullNameOrder = m_fullName->isChecked();
    o.onlyTotals = m_onlyTotals->isChecked();
    const TDecimalsSettings digits = DecimalsSettings();
    o.rubDigits = digits.Znak_drb;
    o.valDigits = digits.Valt_drb;
    QString dateText;
    // Without a main window the date text stays empty and the caption is made without it.
    if (TForm512 *main = MainForm()) {
        TFormFilterMenu menu(*main);
        dateText = MainDateFilter(*main, menu).DateFilterText();
    }
    // The caption depends on the filters and options, so it is renewed with each build.
    setWindowTitle(DebtStatementCaption(session.inputs, o, dateText));
    const QList<TDebtQueryRow> read = LoadDebtStatement(db, session.inputs, o);
    // The contact types are looked up for the rows just read, so the query has to come before the
    // fold.
    const QList<TDebtStatementRow> rows =
        FoldDebtStatement(read, o, DebtStatementPeriod(session.inputs), LoadDebtContactTypes(db, read));
    QList<QVariantList> out;
    for (const TDebtStatementRow &r : rows) {
        QVariantList row{r.datedoc, r.ndoc};
        // A row without figures gets null cells, which keeps it apart from a row whose debts are
        // really zero. The cells are still added, so the columns after them don't shift.
        for (double v : r.values)
            row.append(r.hasValues ? QVariant(v) : QVariant());
        row << r.nameTvr << r.source;
        out.append(row);
    }
    return out;
}

QStringList TDood2::printHeader() const
{
    return {OwnFirm().Name_User + QLatin1Char(' ') + Config().GetWarehouseNames()};
}

// Compares in upper case on both sides, so case doesn't matter. Empty search text is a prefix of
// any string and stops at the starting row, so clearing the box returns to the first row.
void TDood2::SearchFrom(int start)
{
    mrl::data::DataSet &t = table();
    const QString text = m_search->text().trimmed().toUpper();
    // With no rows the clamp at the end would give row -1, so an empty table leaves early.
    if (t.rowCount() == 0)
        return;
    grid()->setEnabled(false);
    int row = std::max(0, start);
    for (; row < t.rowCount(); ++row) {
        const mrl::data::RowView r = t.rowView(row);
        if (r.value(QStringLiteral("datedoc")).toString().toUpper().startsWith(text)
            || r.value(QStringLiteral("NDOC")).toString().toUpper().startsWith(text))
            break;
    }
    // When nothing matches, row equals the row count: with 10 rows it is 10 and is clamped to 9. A
    // start past the end gives the same result.
    t.setCurrentRow(std::min(row, t.rowCount() - 1));
    grid()->setEnabled(true);
}

// Saves the options before the base class handles the close. The keys and values mirror those read
// in the constructor.
void TDood2::closeEvent(QCloseEvent *event)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kDebtSection);
    cfg.WriteBool(QStringLiteral("nitog"), m_onlyTotals->isChecked());
    cfg.WriteInteger(QStringLiteral("RadioGroupRoubl"), m_currency->isChecked() ? 1 : 0);
    cfg.WriteBool(QStringLiteral("CheckBoxVse"), m_allWarehouses->isChecked());
    // A blank currency isn't written, so the code stored earlier, or the "USD" default, is used
    // next time.
    if (!m_valut->currentText().trimmed().isEmpty())
        cfg.WriteString(QStringLiteral("Valut_OrgOtchet"), m_valut->currentText());
    cfg.WriteInteger(QStringLiteral("RadioGroup1"), std::max(0, m_types->checkedId()));
    cfg.WriteBool(QStringLiteral("CB_FullNameOrd"), m_fullName->isChecked());
    TFilteredReportWindow::closeEvent(event);
}

} // namespace tvrx
