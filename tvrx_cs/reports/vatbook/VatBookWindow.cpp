/*
 * Calculates the purchase and sales VAT books and shows them. A menu operation leads to
 * showVatBook(), which loads the settings, asking the user first if they say so, gathers filter,
 * firm and accounting data into one input structure, has the book built and opens it in the modal
 * TFNalBooks. That window copies the book's rows into an in-memory table under its grid. Printing,
 * export, print settings and numbering go through one process-wide set of hooks, which should be
 * in place before a window is constructed, because two controls are enabled from it there.
 * Settings are edited in TFUstBooks and stored by kind of book.
 */
#include "tvrx_cs/reports/vatbook/VatBookWindow.h"

#include "tvrx_cs/reports/vatbook/model/VatBookAccounting.h"
#include "tvrx_cs/reports/vatbook/model/VatBookFilter.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/GridLayout.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/documents/model/Rounding.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"
#include "clientui/HelpTopics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// The set is created at first use, so it can be filled at any moment of start-up. Hooks that were
// not given are empty, and callers test each one before the call.
TVatBookActions &vatBookActions()
{
    static TVatBookActions actions;
    return actions;
}

// Both kinds of sales book get the same title.
QString vatBookCaption(TVatBookKind kind)
{
    return kind == TVatBookKind::Purchase ? QStringLiteral("Книга покупок") : QStringLiteral("Книга продаж");
}

// Loading and saving both go through this section, so what the dialog stores is what the next
// opening reads.
TSaveConfig vatBookSection(TVatBookKind kind)
{
    return TSaveConfig::Create(DestWorkstation, VatBookSection(kind));
}

} // namespace

// Replaces the whole set: a hook missing from the new one is gone, even if it was there before.
void SetVatBookActions(const TVatBookActions &actions)
{
    vatBookActions() = actions;
}

// ---------------------------------------------------------------------------

TFUstBooks::TFUstBooks(TVatBookKind kind, const TVatBookSettings &settings, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_settings(settings)
{
    InstallHelpKey(this, 2090);
    setObjectName(QStringLiteral("FUstBooks"));
    const bool purchase = kind == TVatBookKind::Purchase;
    // The common stem ends in "п", and each branch adds the rest of the word: "п" + "родаж по
    // оплате" gives "продаж по оплате".
    setWindowTitle(QStringLiteral("Установки книги п")
                   + (purchase                                  ? QStringLiteral("окупок")
                      : kind == TVatBookKind::SalesByPayment ? QStringLiteral("родаж по оплате")
                                                               : QStringLiteral("родаж по отгрузке")));
    auto *layout = new QVBoxLayout(this);
    m_naklBN = new QCheckBox(QStringLiteral("Включать тов. документы без номера счета-фактуры"), this);
    // The same box and the same setting mean different things by book: non-goods balances for
    // purchases, payments without an invoice number for sales. The next box changes its meaning in
    // the same way.
    m_platBN = new QCheckBox(purchase ? QStringLiteral("Включать нетоварные остатки")
                                      : QStringLiteral("Включать пл. документы без номера счета-фактуры"),
                             this);
    m_NfromNakl = new QCheckBox(purchase ? QStringLiteral("Только накладные")
                                         : QStringLiteral("Реквизиты счета-фактуры брать из тов. документа"),
                                this);
    m_stornoV = new QCheckBox(QStringLiteral("Сторнировать возвраты"), this);
    m_show = new QCheckBox(QStringLiteral("Показывать настройки перед расчетом"), this);
    for (QCheckBox *box : {m_naklBN, m_platBN, m_NfromNakl, m_stornoV, m_show})
        layout->addWidget(box);

    // Radio buttons exclude each other among the children of one parent, so each pair needs a
    // group box of its own.
    auto *names = new QGroupBox(QStringLiteral("Имя организации"), this);
    auto *namesLayout = new QHBoxLayout(names);
    m_fullName = new QRadioButton(QStringLiteral("полное"), names);
    m_shortName = new QRadioButton(QStringLiteral("краткое"), names);
    namesLayout->addWidget(m_fullName);
    namesLayout->addWidget(m_shortName);
    layout->addWidget(names);

    auto *method = new QGroupBox(QStringLiteral("Способ расчета"), this);
    auto *methodLayout = new QHBoxLayout(method);
    m_byShipment = new QRadioButton(QStringLiteral("по отгрузке"), method);
    m_byPayment = new QRadioButton(QStringLiteral("по оплате"), method);
    methodLayout->addWidget(m_byShipment);
    methodLayout->addWidget(m_byPayment);
    // For a sales book the method is fixed by its kind. The disabled group only shows it.
    method->setEnabled(purchase);
    layout->addWidget(method);

    layout->addWidget(new QLabel(QStringLiteral("Ставка налога с продаж"), this));
    layout->addWidget(new QLabel(QStringLiteral("для нетоварных остатков"), this));
    // The list only offers common values; any other number can be typed in.
    m_nalProd = new QComboBox(this);
    m_nalProd->setEditable(true);
    m_nalProd->addItems({QStringLiteral("-4.76"), QStringLiteral("-4.7619047619"), QStringLiteral("-3.8461538462"),
                         QStringLiteral("-2.91"), QStringLiteral("-2.9126213592"), QStringLiteral("-1.96"),
                         QStringLiteral("-1.9607843137")});
    layout->addWidget(m_nalProd);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        bool ok = false;
        m_nalProd->currentText().trimmed().toDouble(&ok);
        if (!ok) {
            ShowError(QStringLiteral("\"%1\" не является числом").arg(m_nalProd->currentText()));
            return;
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    m_naklBN->setChecked(settings.naklBN);
    m_platBN->setChecked(settings.platBN);
    m_NfromNakl->setChecked(settings.NfromNakl);
    m_stornoV->setChecked(settings.stornoV);
    m_show->setChecked(settings.show);
    (settings.name ? m_shortName : m_fullName)->setChecked(true);
    // For purchases the method comes from the stored setting, for sales from the kind of book,
    // whatever ByOpl holds.
    const bool byPayment = purchase ? settings.ByOpl : kind == TVatBookKind::SalesByPayment;
    (byPayment ? m_byPayment : m_byShipment)->setChecked(true);
    // Twelve significant digits keep a rate such as 4.7619047619 whole, and the text has a decimal
    // point, as the check on OK expects.
    m_nalProd->setEditText(QString::number(settings.nalProd, 'g', 12));
    // With only the documents asked for, the first two boxes have no effect and are greyed. Their
    // ticks stay and settings() still reads them, so the choice is back when the restriction is
    // lifted.
    if (purchase) {
        const auto onlyDocuments = [this] {
            m_naklBN->setEnabled(!m_NfromNakl->isChecked());
            m_platBN->setEnabled(!m_NfromNakl->isChecked());
        };
        connect(m_NfromNakl, &QCheckBox::toggled, this, onlyDocuments);
        // The box got its state before the connection was made, so the first update has to be
        // called by hand.
        onlyDocuments();
    }
}

TVatBookSettings TFUstBooks::settings() const
{
    // Starts from the settings passed in, so that fields the dialog has no control for come back
    // unchanged.
    TVatBookSettings s = m_settings;
    s.naklBN = m_naklBN->isChecked();
    s.platBN = m_platBN->isChecked();
    s.NfromNakl = m_NfromNakl->isChecked();
    s.stornoV = m_stornoV->isChecked();
    s.show = m_show->isChecked();
    s.name = m_shortName->isChecked();
    // The sign is dropped: choosing "-4.76" stores 4.76, and the dialog shows it without a minus
    // next time.
    s.nalProd = std::abs(m_nalProd->currentText().trimmed().toDouble());
    // In a sales book the buttons only mirror the kind, so the stored ByOpl is left as it was.
    if (m_kind == TVatBookKind::Purchase)
        s.ByOpl = m_byPayment->isChecked();
    return s;
}

// ---------------------------------------------------------------------------

TFNalBooks::TFNalBooks(TVatBook book, TVatBookSettings settings, QWidget *parent)
    : TMarelSaveDialog(parent), m_book(std::move(book)), m_settings(std::move(settings)),
      m_table(std::make_unique<mrl::data::DataSet>())
{
    setObjectName(QStringLiteral("FNalBooks"));
    setWindowTitle(vatBookCaption(m_book.kind));
    InstallHelpKey(this, m_book.kind == TVatBookKind::Purchase ? 10100 : 10101);
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);

    auto *panel = new QHBoxLayout;
    // Makes a button and puts it into the panel, so the order of the calls is the order on screen.
    // An empty hint means no tooltip.
    const auto button = [this, panel](const QString &caption, const char *name, const QString &hint) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty())
            b->setToolTip(hint);
        panel->addWidget(b);
        return b;
    };
    QPushButton *print = button(QStringLiteral("Печать"), "BitBtn1", {});
    QPushButton *excel = button(QStringLiteral("В Excel"), "BitBtn2", QStringLiteral("Экспорт в текстовый файл"));
    QPushButton *setup = button(QStringLiteral("Установ."), "BitBtn3", {});
    QPushButton *save = button(QStringLiteral("Сохранить"), "BitBtn4", QStringLiteral("Сохранение текущей формы таблицы"));
    QPushButton *numbering = button(QStringLiteral("Нумерац."), "BitBtn5", QStringLiteral("Нумерация записей книги"));
    QPushButton *exit = button(QStringLiteral("Выход"), "BitBtn6", {});
    panel->addStretch();
    numbering->setVisible(m_book.isPurchase());

    auto *setupMenu = new QMenu(this);
    QAction *printSettings = setupMenu->addAction(QStringLiteral("Установки печати"));
    QAction *calcSettings = setupMenu->addAction(QStringLiteral("Установки расчета"));
    connect(setup, &QPushButton::clicked, this, [setup, setupMenu] { setupMenu->popup(setup->mapToGlobal(QPoint(0, 0))); });

    // The print used when no print hook is set. Each book has its own key for the print settings.
    // The lambda is copied into the click handler below, because it must outlive the constructor.
    const auto grid = [this] {
        PrintDBGridByMenu(m_grid, m_book.isPurchase() ? QStringLiteral("Print:BuyBook") : QStringLiteral("Print:SaleBook"),
                          windowTitle(), {m_settings.orgName, m_settings.INN_KPP}, {});
    };
    connect(print, &QPushButton::clicked, this, [this, grid] {
        RunReporting([&] {
            // The hooks are looked up at each click, so one set after the window was opened is
            // used too.
            if (vatBookActions().print)
                vatBookActions().print(this, m_book, m_settings);
            else
                grid();
        });
    });
    connect(excel, &QPushButton::clicked, this, [this] {
        RunReporting([&] {
            if (vatBookActions().exportExcel)
                vatBookActions().exportExcel(this, m_book, m_settings);
            else
                ExportDataSetDialog(*m_table, windowTitle(), {m_settings.orgName, m_settings.INN_KPP});
        });
    });
    connect(printSettings, &QAction::triggered, this, [this] {
        RunReporting([&] {
            if (vatBookActions().printSettings)
                vatBookActions().printSettings(this, m_book, m_settings);
        });
    });
    // Enabled once, here: a hook given later does not wake the item in a window already open. The
    // numbering button below follows the same rule.
    printSettings->setEnabled(bool(vatBookActions().printSettings));
    connect(calcSettings, &QAction::triggered, this, [this] { RunReporting([this] { editSettings(); }); });
    connect(save, &QPushButton::clicked, this, [this] { RunReporting([this] { SaveGridLayout(m_table.get(), layoutKey()); }); });
    connect(numbering, &QPushButton::clicked, this, [this] {
        RunReporting([&] {
            if (vatBookActions().numbering)
                vatBookActions().numbering(this, m_book, m_settings);
        });
    });
    numbering->setEnabled(bool(vatBookActions().numbering));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(panel);
    resize(1200, 640);
    // Fills the table with the default columns only. The saved layout is not applied here; the
    // caller does that with RestoreLayout() before showing the window.
    fill();
    Loaded();
}

TFNalBooks::~TFNalBooks()
{
    // The table is a member and is destroyed before the child widgets, which the base class
    // deletes. The grid must let go of it first, or it would be left pointing at a destroyed
    // table.
    m_grid->setDataSet(nullptr);
}

// Both kinds of sales book share one saved layout.
QString TFNalBooks::layoutKey() const
{
    return m_book.isPurchase() ? QStringLiteral("BuyBook") : QStringLiteral("SaleBook");
}

// fill() creates the fields anew and so loses their order, widths and visibility. The saved layout
// has to be applied again after it.
void TFNalBooks::refreshRows()
{
    fill();
    RestoreLayout();
}

// Rebuilds the in-memory table from m_book. Values go into a row by position, so the order in
// which they are appended must match VatBookFieldNames() for the same book; a new column needs a
// change in both places.
void TFNalBooks::fill()
{
    using mrl::data::FieldType;
    const bool purchase = m_book.isPurchase();
    const QStringList names = VatBookFieldNames(purchase);
    const QStringList labels = VatBookFieldLabels(purchase);
    // The type follows from the column's name, and a name in none of the lists becomes a number. A
    // new text or date column must therefore be listed here, and a text column also needs a size
    // below.
    const auto typeOf = [](const QString &name) {
        static const QStringList dates{QStringLiteral("DATE_P_POR"), QStringLiteral("OPLDATE"),
                                       QStringLiteral("POLSC_DATE"), QStringLiteral("OPLTDATE"),
                                       QStringLiteral("OPRIHDATE"),  QStringLiteral("SORTDATE"),
                                       QStringLiteral("MAXDATE")};
        static const QStringList ints{QStringLiteral("NNPP"), QStringLiteral("UNICUM_NUM")};
        static const QStringList texts{QStringLiteral("N_SF_POR"), QStringLiteral("ORGANIZNKL"),
                                       QStringLiteral("L_INN_POR"), QStringLiteral("L_KPP"), QStringLiteral("N_GTD"),
                                       QStringLiteral("N_KP"), QStringLiteral("SYS1")};
        return dates.contains(name) ? FieldType::Date
               : ints.contains(name) ? FieldType::Integer
               : texts.contains(name) ? FieldType::String
                                      : FieldType::Float;
    };
    QList<mrl::data::ColumnInfo> infos;
    for (const QString &n : names) {
        mrl::data::ColumnInfo c;
        c.name = n;
        c.type = typeOf(n);
        static const QHash<QString, int> sizes{{QStringLiteral("N_SF_POR"), 13},  {QStringLiteral("ORGANIZNKL"), 70},
                                               {QStringLiteral("L_INN_POR"), 12}, {QStringLiteral("L_KPP"), 20},
                                               {QStringLiteral("N_GTD"), 255},    {QStringLiteral("N_KP"), 50},
                                               {QStringLiteral("SYS1"), 5}};
        // A name without an entry gives size 0, which is what the date and number columns get.
        c.size = sizes.value(n);
        infos.append(c);
    }
    auto provider = std::make_shared<mrl::data::MemoryProvider>(infos);
    // An invalid date becomes a null value, so no date is stored for the cell.
    const auto date = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
    for (const TVatBookRow &r : m_book.rows) {
        QVariantList v;
        // These ten values stand in the same order in both books. Appending the list to a row adds
        // its items one by one, not as a single nested value.
        const QVariantList amounts{r.sum,
                                   r.amounts[VbBez20], r.amounts[VbNds20], r.amounts[VbBez10], r.amounts[VbNds10],
                                   r.amounts[VbNds0],  r.amounts[VbNoNds], r.amounts[VbNalPr], r.amounts[VbBez18],
                                   r.amounts[VbNds18]};
        const QString advance = r.isAdvance() ? QStringLiteral("Аванс") : QString();
        // A purchase row has 10 + 10 + 3 = 23 values, a sales row 6 + 10 + 5 = 21. Mind the tails:
        // purchases put nn before the sort date, sales put it after. A record number of 0 is
        // stored as null.
        if (purchase)
            v << (r.nnpp ? QVariant(r.nnpp) : QVariant()) << date(r.invoiceDate) << r.invoiceNumber
              << date(r.receivedDate) << date(r.paymentDate) << date(r.postedDate) << r.organisation << r.inn
              << r.customs << r.kpp << amounts << r.nn << date(r.sortDate) << advance;
        else
            v << date(r.invoiceDate) << r.invoiceNumber << r.organisation << r.inn << r.kpp << date(r.paymentDate)
              << amounts << date(r.sortDate) << r.nn << r.serial << QString() << advance;
        provider->addRow(v);
    }
    // The grid is detached before the fields are cleared, so that it does not work with fields
    // that no longer exist. It is attached again once the table is open.
    m_grid->setDataSet(nullptr);
    m_table->close();
    m_table->clearFields();
    m_table->setObjectName(windowTitle());
    const QStringList hidden{QStringLiteral("SORTDATE"), QStringLiteral("NN"), QStringLiteral("UNICUM_NUM"),
                             QStringLiteral("N_KP"), QStringLiteral("MAXDATE")};
    // Zero shows blank.
    const QString money = MakeFloatFormat(ProgramSettings().common.Znak_drb) + QStringLiteral(";;#");
    // Fields are added in the same order as the provider's columns.
    for (int i = 0; i < infos.size(); ++i) {
        mrl::data::Field &f = m_table->addField(infos[i].name, infos[i].type, infos[i].size);
        f.setDisplayLabel(labels.value(i));
        // The column that marks advances is shown only when the settings ask for advance totals.
        f.setVisible(!hidden.contains(infos[i].name) && (infos[i].name != QStringLiteral("SYS1") || m_settings.AvansTotal));
        // Long texts are capped on screen only: a column of size 255 is shown 40 wide, one of size
        // 12 keeps 12, and the values are not cut.
        if (infos[i].type == FieldType::String)
            f.setDisplayWidth(std::min(infos[i].size, 40));
        // The check for hidden columns matters for NN: it is in none of the type lists, so it
        // counts as a number and would otherwise get the money format.
        if (infos[i].type == FieldType::Float && !hidden.contains(infos[i].name)) {
            f.setDisplayFormat(money);
            f.setDisplayWidth(12);
        }
    }
    m_table->setProvider(provider);
    m_table->setReadOnly(true);
    m_table->open();
    m_grid->setDataSet(m_table.get());
    m_table->first();
}

// Needs the fields that fill() has made. The grid is detached while they are rearranged and then
// takes them over in their new state.
void TFNalBooks::RestoreLayout()
{
    m_grid->setDataSet(nullptr);
    RunReporting([this] { RestoreGridLayout(m_table.get(), layoutKey()); });
    m_grid->setDataSet(m_table.get());
    m_table->first();
}

void TFNalBooks::editSettings()
{
    // Works on a copy: the open book was calculated with m_settings, which stays as it is until
    // the window closes. The new values reach the next book through the stored section.
    TVatBookSettings s = m_settings;
    if (EditBookSettings(m_book.kind, s, this))
        reject(); // a changed calculation counts when the book is opened again
}

// QDialog passes accept, reject and closing by the title bar through done(), so saving the layout
// here covers every way of closing the window. It is saved before the base class ends the dialog.
void TFNalBooks::done(int result)
{
    if (IsAutoSaveOn())
        RunReporting([this] { SaveGridLayout(m_table.get(), layoutKey()); });
    TMarelSaveDialog::done(result);
}

// ---------------------------------------------------------------------------

bool EditBookSettings(TVatBookKind kind, TVatBookSettings &settings, QWidget *parent)
{
    // On Cancel neither the caller's settings nor the stored ones change, and the false result
    // tells the caller to stop.
    TFUstBooks dialog(kind, settings, parent);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    settings = dialog.settings();
    TSaveConfig section = vatBookSection(kind);
    SaveVatBookSettings(section, settings, kind == TVatBookKind::Purchase);
    return true;
}

bool LoadBookSettings(TVatBookKind kind, TVatBookSettings &settings, QWidget *parent)
{
    // The book's own section is passed first and the common "NalBooks" section second, with a
    // program-wide setting as the last argument.
    settings = LoadVatBookSettings(vatBookSection(kind), TSaveConfig::Create(DestWorkstation, QStringLiteral("NalBooks")),
                                   ProgramSettings().common.SLCTSPRKTK);
    // With this setting on, the user confirms the values before each calculation. A false result
    // means that the dialog was cancelled and no book should be built.
    if (settings.show)
        return EditBookSettings(kind, settings, parent);
    return true;
}

namespace {

// Takes one book from settings to closed window: load, collect inputs, calculate, show. It returns
// early if the settings dialog is cancelled or if TVatBookError is thrown, and in the latter case
// shows the error's text.
void showVatBook(TVatBookKind kind)
{
    TForm512 *main = MainForm();
    TVatBookSettings settings;
    try {
        if (!LoadBookSettings(kind, settings, main))
            return;
    } catch (const TVatBookError &e) {
        ShowError(e.text());
        return;
    }
    // Without a main window the session's filter is used instead. The adapter is held here because
    // menu refers to it until the end of the function.
    std::unique_ptr<TFormFilterMenu> formMenu;
    if (main)
        formMenu = std::make_unique<TFormFilterMenu>(*main);
    const IFilterMenu &menu = formMenu ? static_cast<const IFilterMenu &>(*formMenu) : SessionFilterMenu();
    const TOtborValues &values = OtborValues();

    TVatBookInputs in;
    // The dates are passed whether the period filter is on or not; this flag tells the calculation
    // whether it is.
    in.dateFilter = menu.IsEnabled(QStringLiteral("N66"));
    in.from = values.DateFrom;
    in.to = values.DateTo;
    // The list is filled only for a user limited to certain warehouses; with all of them allowed
    // it stays empty.
    if (!Config().allWarehouses)
        for (const QString &id : Config().warehouseIds)
            in.warehouses << id.toInt();
    in.ownInn = OwnFirm().PST_B_USER.trimmed();
    in.ownKpp = OwnFirm().KPP.trimmed();
    // The organisation code may be left over from an earlier filter, so it counts only while its
    // menu item is checked.
    if (menu.IsChecked(QStringLiteral("N38")))
        in.filterOrgCode = values.OrgCode;
    in.moneyDigits = ProgramSettings().common.Znak_drb;
    in.documentFilter = VatBookDocumentFilter(menu, values);

    // The purchase book's progress window: shown at its first step, freed
    // with the calculation; its Cancel button does nothing.
    std::unique_ptr<QDialog> progressWindow;
    QLabel *stepLine = nullptr, *detailLine = nullptr;
    // The callback captures local variables by reference, so it may be called only while this
    // function runs. Sales books get no callback and show no progress.
    if (kind == TVatBookKind::Purchase)
        in.progress = [&](const QString &step, const QString &detail) {
            // Created at the first call, so a calculation that fails before its first step never
            // shows this window.
            if (!progressWindow) {
                progressWindow = std::make_unique<QDialog>(main);
                progressWindow->setObjectName(QStringLiteral("FormProgressBook"));
                progressWindow->setWindowTitle(QStringLiteral("Идет расчет..."));
                auto *layout = new QVBoxLayout(progressWindow.get());
                stepLine = new QLabel(progressWindow.get());
                detailLine = new QLabel(progressWindow.get());
                for (QLabel *line : {stepLine, detailLine}) {
                    line->setAlignment(Qt::AlignCenter);
                    layout->addWidget(line);
                }
                layout->addWidget(new QPushButton(QStringLiteral("Cancel"), progressWindow.get()), 0, Qt::AlignCenter);
                progressWindow->resize(320, 120);
                progressWindow->show();
            }
            // An empty step keeps the previous step's text, while the detail line is replaced at
            // each call.
            if (!step.isEmpty())
                stepLine->setText(step);
            detailLine->setText(detail);
            // The calculation runs in this same thread and holds up the event loop; without this
            // call the window would not be repainted until the end.
            QCoreApplication::processEvents();
        };

    TVatBook book;
    {
        // The wait cursor lasts for this block only and is gone before the book's window opens.
        mrl::ui::WaitCursor wait;
        try {
            const mrl::db::Database db = GetFreeDatabase();
            in.accounting = VatBookAccountingSource(db);
            book = kind == TVatBookKind::Purchase
                       ? BuildPurchaseBook(db, in, settings)
                       : BuildSalesBook(db, in, settings, kind == TVatBookKind::SalesByPayment);
        } catch (const TVatBookError &e) {
            // The progress window is removed first, so that it does not stay on screen beside the
            // error box.
            progressWindow.reset();
            ShowError(e.text());
            return;
        }
    }
    // Progress must be off the screen before the modal book window appears.
    progressWindow.reset();
    // The window lives on the stack: ExecModal() returns when it is closed, and the book is freed
    // with it.
    TFNalBooks window(std::move(book), settings, main);
    window.RestoreLayout();
    ExecModal(window);
}

} // namespace

// Any value other than 0 means the book by payment; 0 means by shipment.
void ShowSalesBook(int byPayment)
{
    showVatBook(byPayment ? TVatBookKind::SalesByPayment : TVatBookKind::SalesByShipment);
}

void ShowPurchaseBook()
{
    showVatBook(TVatBookKind::Purchase);
}

// Makes both books available to the menu by name. Until this has run, the menu has no such
// operations from here, and the names must be the ones the menu calls.
void RegisterVatBookOperations()
{
    RegisterMenuOperation(QStringLiteral("ShowSalesBook"), [](const TMenuCall &c) {
        // A call without arguments gives 0 here, and so opens the sales book by shipment.
        ShowSalesBook(c.args.value(0).toInt());
        return QVariant();
    });
    RegisterMenuOperation(QStringLiteral("ShowPurchaseBook"), [](const TMenuCall &) {
        ShowPurchaseBook();
        return QVariant();
    });
}

} // namespace tvrx
