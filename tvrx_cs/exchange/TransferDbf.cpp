/*
 * Builds and runs the dialog that exchanges reference books, invoice lines and payments with
 * folders of tables. The current page and its kind tab decide everything else: CurrentKind turns
 * them into an exchange kind or none, and from that showKind picks the folder, the field table,
 * the button text and the stored protocol. Run remembers the folder and branches to runCatalogues
 * or runDocuments, which ask for confirmation, call the import or export functions and write the
 * protocol into Memo and its file. The four folders live in m_folders and are saved with the tick
 * boxes for the workstation, at the latest when the window is destroyed.
 */
#include "tvrx_cs/exchange/TransferDbf.h"

#include "tvrx_cs/bank/model/ClientBankImport.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/exchange/model/CatalogueImport.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/HelpTopics.h"
#include "clientui/MessageDlg.h"
#include "clientui/StatusMessage.h"
#include "tvrx_cs/shell/RegisterFilterSession.h"
#include "platform/data/DataSet.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTabBar>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextStream>
#include <QVBoxLayout>

namespace tvrx {

namespace {

const QString kTransdbfSection = QStringLiteral("Transdbf");
// Starts with a line break, so it can be appended straight to a text and still stand on its own
// line in the protocol.
const QString kTransdbfSeparator = QStringLiteral("\r\n------------------------------------------------------");

// The columns of each exchange table as the page's grid describes them.
const struct {
    // Each row holds field, description and type. A row with an empty first cell continues or
    // annotates the one above it, and showKind puts it into the table like any other row.
    TDbfExchangeKind kind;
    QList<QStringList> rows;
} kTransdbfLayouts[] = {
    {TDbfExchangeKind::IncomingInvoices,
     {{"FLD1", "\"ПО\" - накладная, \"НАКЛ\" - возврат", "C(4)"}, {"FLD2", "номер документа", "C(10)"},
      {"FLD3", "дополнение к номеру", "C(10)"}, {"FLD4", "дата документа", "D"}, {"FLD5", "\"Приход\" или \"Возвращают нам\"", "C(15)"},
      {"FLD6", "код организации", "C(5)"}, {"FLD7", "склад", "C(60)"}, {"FLD8", "партия", "C(15)"},
      {"FLD9", "артикул", "C(10)"}, {"FLD10", "количество", "N(15,3)"}, {"FLD11", "налоговая группа", "C(10)"},
      {"FLD12", "цена без налогов", "N(15,2)"}, {"FLD13", "цена включает налог", "L"}, {"FLD14", "наименование товара", "C(200)"},
      {"FLD15", "полное имя организации", "C(110)"}}},
    {TDbfExchangeKind::OutgoingInvoices,
     {{"FLD1", "\"НАКЛ\"", "C(4)"}, {"FLD2", "номер документа", "C(10)"}, {"FLD3", "дополнение к номеру", "C(10)"},
      {"FLD4", "дата документа", "D"}, {"FLD5", "\"Расход\" или \"Возвращаем мы\"", "C(15)"}, {"FLD6", "код организации", "C(5)"},
      {"FLD7", "склад", "C(60)"}, {"FLD8", "тариф", "C(10)"}, {"FLD9", "партия", "C(15)"}, {"FLD10", "артикул", "C(10)"},
      {"FLD11", "количество", "N(15,3)"}, {"FLD12", "налоговая группа", "C(10)"}, {"FLD13", "цена без налогов", "N(15,2)"},
      {"FLD14", "наименование товара", "C(200)"}, {"FLD15", "полное имя организации", "C(110)"}}},
    {TDbfExchangeKind::Payments,
     {{"1", "-признак типа документа:", "N"}, {"", "  1 - банковский, 0 - кассовый", ""},
      {"2", "-краткое имя организации-плательщика", "любой"}, {"3", "-краткое имя организации-получателя", "любой"},
      {"4", "-тип документа:", "C(2+)"}, {"", "  \"ПКО\", \"РКО\", \"П/П\"", ""}, {"5", "-сумма по документу", "N"},
      {"6", "-назначение платежа", "любой"}, {"7", "-данные документа-основания", "любой"}, {"8", "-номер документа", "N"},
      {"9", "-дата документа", "D"}, {"10", "-сумма налога с продаж (для касс. документов)", "N"},
      {"", "Примечание:", ""}, {"", "Импортируются платежные документы только", ""}, {"", "\"моих организаций\"", ""}}},
    {TDbfExchangeKind::BankExport,
     {{"E_ndoc", "номер документа", "C(6)"}, {"E_datadoc", "дата документа", "D"}, {"E_sum", "сумма", "N(9,2)"},
      {"E_innpay", "ИНН плательщика", "C(20)"}, {"E_orgpay", "плательщик", "C(180)"}, {"E_acpay", "счет плательщика", "C(20)"},
      {"E_bnkpay", "банк плательщика", "C(180)"}, {"E_bikpay", "БИК банка плательщика", "C(25)"},
      {"E_korpay", "корр. счет банка плательщика", "C(20)"}, {"E_bnkrcv", "банк получателя", "C(180)"},
      {"E_bikrcv", "БИК банка получателя", "C(25)"}, {"E_korrcv", "корр. счет банка получателя", "C(20)"},
      {"E_innrcv", "ИНН получателя", "C(20)"}, {"E_orgrcv", "получатель", "C(180)"}, {"E_acrcv", "счет получателя", "C(20)"},
      {"E_osnv", "назначение платежа", "C(216)"}, {"E_tabl4", "очередность", "C(6)"}, {"E_tabl3", "срок платежа", "C(10)"},
      {"E_Kod", "-тип перевода:", "N(1)"}, {"", "  0 -электронно", ""}, {"", "  1 -почта", ""}, {"", "  2 -телеграф", ""},
      {"", "  3 -нет", ""}, {"", "Примечание:", ""}, {"", "Экспортируются платежные документы только", ""},
      {"", "с заполненными полями БИК и номеров счетов", ""}, {"", "плательщика и получателя", ""}}},
};

// Gives the rows for the field table of a kind. The table has no entry for BankImport, because
// both client-bank directions show the same layout; a kind without an entry gives an empty list
// and so an empty table.
QList<QStringList> transdbfLayoutOf(TDbfExchangeKind kind)
{
    if (kind == TDbfExchangeKind::BankImport)
        kind = TDbfExchangeKind::BankExport;
    for (const auto &l : kTransdbfLayouts)
        if (l.kind == kind)
            return l.rows;
    return {};
}

// Maps a kind to its index in m_folders and kTransdbfFolderKeys. Both invoice kinds share slot 1
// and both bank kinds share slot 3, so a folder entered for one is also offered for the other. No
// kind means the catalogue page, slot 0.
int transdbfFolderSlot(std::optional<TDbfExchangeKind> kind)
{
    if (!kind)
        return 0;
    switch (*kind) {
    case TDbfExchangeKind::IncomingInvoices:
    case TDbfExchangeKind::OutgoingInvoices:
        return 1;
    case TDbfExchangeKind::Payments:
        return 2;
    case TDbfExchangeKind::BankExport:
    case TDbfExchangeKind::BankImport:
        return 3;
    }
    return 0;
}

// The order must match the slots of transdbfFolderSlot, since loadSettings and SaveSettings walk
// both arrays by the same index. For example OutgoingInvoices gives slot 1, which is stored as
// "labeldirExp". Changing a key here loses the folder users have already stored under it.
const char *const kTransdbfFolderKeys[] = {"labeldirPriem", "labeldirExp", "labeldirImp", "labelDirNsb"};

// The journal's filter for the invoice lines, the payment register's for
// the payments (both with the chosen warehouses).
TDbfExportFilter transdbfFilter(const mrl::db::Database &db, TDbfExchangeKind kind)
{
    // Just one half of the filter is filled: payments for BankExport, journal for the other kinds.
    // runDocuments asks for a filter for the two invoice kinds and BankExport alone; the imports
    // work without one.
    TDbfExportFilter f;
    if (kind == TDbfExchangeKind::BankExport) {
        f.payments = PaymentFilterSession(db);
        return f;
    }
    TRegisterFilterSession session;
    FillRegisterFilterSession(session, db);
    // emplace creates the journal inputs inside f and returns a reference to them, so the
    // assignments below fill the returned filter directly.
    TJournalFilterInputs &j = f.journal.emplace();
    j.dialect = session.dialect;
    j.menu = session.menu;
    j.values = session.values;
    j.allWarehouses = session.allWarehouses;
    j.warehouseIds = session.warehouseIds;
    j.allowed = [](const QString &code) { return AskFunctionAllowed(code); };
    return f;
}

// A stored layout that cannot be read leaves every column chosen.
void transdbfRestoreLayout(mrl::data::DataSet &set, const QString &name)
{
    try {
        RestoreGridLayout(&set, name);
    } catch (const std::exception &) {
    }
}

// Lists the visible columns of a set, replacing what the list held. A column whose label differs
// from its name appears as "NAME (label)"; when both are equal the name stands alone.
void transdbfShowSet(const mrl::data::DataSet &set, QListWidget *list)
{
    list->clear();
    for (const mrl::data::Field *f : set.fields())
        if (f->isVisible())
            list->addItem(f->displayLabel() == f->name() ? f->name() : QStringLiteral("%1 (%2)").arg(f->name(), f->displayLabel()));
}

} // namespace

Ttransferdbf::Ttransferdbf(bool clientBank, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("transferdbf"));
    setWindowTitle(QStringLiteral("Прием справочников в различных форматах"));
    Pages = new QTabWidget;
    Pages->setObjectName(QStringLiteral("Pages"));

    auto *catalogue = new QWidget;
    auto *cl = new QVBoxLayout(catalogue);
    TakeGoods = new QCheckBox(QStringLiteral("Принимать справочник товаров"));
    AllWarehouses = new QCheckBox(QStringLiteral("Принимать на все склады"));
    AddMissing = new QCheckBox(QStringLiteral("Принимать отсутствующие артикулы"));
    Compare = new QCheckBox(QStringLiteral("Сравнивать параметры"));
    Replace = new QCheckBox(QStringLiteral("Заменять параметры"));
    TakeBooks = new QCheckBox(QStringLiteral("Принимать общие справочники"));
    ReplaceExisting = new QCheckBox(QStringLiteral("С заменой существующих"));
    auto *goodsBox = new QGroupBox(QStringLiteral("Справочник товаров"));
    auto *gl = new QVBoxLayout(goodsBox);
    for (QCheckBox *b : {TakeGoods, AllWarehouses, AddMissing, Compare, Replace})
        gl->addWidget(b);
    CompareSetup = new QPushButton(QStringLiteral("Настройка сравнения и имен принимаемых полей"));
    ReplaceSetup = new QPushButton(QStringLiteral("Настройка заменяемых полей"));
    CompareList = new QListWidget;
    ReplaceList = new QListWidget;
    auto *sets = new QGridLayout;
    sets->addWidget(new QLabel(QStringLiteral("Поля для сравнения в справочнике товаров")), 0, 0);
    sets->addWidget(new QLabel(QStringLiteral("Заменяемые поля в справочнике товаров")), 0, 1);
    sets->addWidget(CompareList, 1, 0);
    sets->addWidget(ReplaceList, 1, 1);
    sets->addWidget(CompareSetup, 2, 0);
    sets->addWidget(ReplaceSetup, 2, 1);
    gl->addLayout(sets);
    // Both sets are children of the dialog, so Qt deletes them with it. They are created empty
    // here and filled by openColumnSets at the end of the constructor.
    CompareSet = new mrl::data::DataSet(this);
    ReplaceSet = new mrl::data::DataSet(this);
    auto *booksBox = new QGroupBox(QStringLiteral("Общие справочники"));
    auto *bl = new QVBoxLayout(booksBox);
    bl->addWidget(TakeBooks);
    bl->addWidget(ReplaceExisting);
    cl->addWidget(goodsBox);
    cl->addWidget(booksBox);
    cl->addStretch();
    Pages->addTab(catalogue, QStringLiteral("Прием справочников"));

    Layout = new QTableWidget(0, 3);
    Layout->setHorizontalHeaderLabels({QStringLiteral("Поле"), QStringLiteral("Описание"), QStringLiteral("Тип данных")});
    Layout->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Layout->verticalHeader()->hide();
    Layout->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DocumentKinds = new QTabWidget;
    BankKinds = new QTabWidget;
    // Each kind becomes an empty tab page that carries its enum value in the "kind" property.
    // CurrentKind reads it back from there, so the order of the tabs may change without touching
    // any other code. The two bank kinds go to the client-bank page and the rest to the documents
    // page.
    for (const TDbfExchangeKindInfo &k : DbfExchangeKinds()) {
        QTabWidget *tabs = k.kind == TDbfExchangeKind::BankExport || k.kind == TDbfExchangeKind::BankImport ? BankKinds : DocumentKinds;
        auto *w = new QWidget;
        w->setProperty("kind", int(k.kind));
        tabs->addTab(w, QString::fromUtf8(k.tab));
    }
    const auto kindPage = [this](QTabWidget *tabs) {
        auto *page = new QWidget;
        auto *l = new QVBoxLayout(page);
        l->addWidget(tabs);
        l->addStretch();
        return page;
    };
    for (QTabWidget *tabs : {DocumentKinds, BankKinds})
        tabs->setMaximumHeight(tabs->tabBar()->sizeHint().height() + 6); // the pages hold no more than their tabs
    Pages->addTab(kindPage(DocumentKinds), QStringLiteral("Прием/передача документов"));
    Pages->addTab(kindPage(BankKinds), QStringLiteral("Прием/передача в \"Клиент-Банк\""));

    Folder = new QLineEdit;
    Folder->setObjectName(QStringLiteral("Folder"));
    auto *folderButton = new QPushButton(QStringLiteral("Каталог"));
    Memo = new QPlainTextEdit;
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)); // the protocol's counts line up
    Format = new QComboBox;
    Format->addItems({QStringLiteral("Dbase"), QStringLiteral("Paradox")});
    RunButton = new QPushButton(QStringLiteral("Принять"));
    SaveButton = new QPushButton(QStringLiteral("Сохранить"));
    auto *exitButton = new QPushButton(QStringLiteral("Выход"));
    auto *helpButton = new QPushButton(QStringLiteral("Помощь"));
    helpButton->setObjectName(QStringLiteral("HelpBtn"));

    auto *side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Каталог принимаемых данных")));
    auto *fr = new QHBoxLayout;
    fr->addWidget(Folder, 1);
    fr->addWidget(folderButton);
    side->addLayout(fr);
    side->addWidget(new QLabel(QStringLiteral("Формат файлов")));
    side->addWidget(Format);
    side->addWidget(new QLabel(QStringLiteral("Информация о принимаемых данных")));
    side->addWidget(Memo, 1);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(Pages, 0);
    left->addWidget(Layout, 1);
    top->addLayout(left, 3);
    top->addLayout(side, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {RunButton, SaveButton, exitButton, helpButton})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // Wraps a member function for a button click. mrl::Abort ends the action silently and
    // mrl::Error is shown as a message, so the methods may simply throw. runDocuments relies on
    // this: it records its error in the protocol and then throws it on to be shown here.
    const auto guarded = [this](void (Ttransferdbf::*fn)()) {
        return [this, fn] {
            try {
                (this->*fn)();
            } catch (const mrl::Abort &) {
            } catch (const mrl::Error &e) {
                ShowError(e.message());
            }
        };
    };
    connect(RunButton, &QPushButton::clicked, this, guarded(&Ttransferdbf::Run));
    connect(SaveButton, &QPushButton::clicked, this, guarded(&Ttransferdbf::SaveSettings));
    connect(CompareSetup, &QPushButton::clicked, this, guarded(&Ttransferdbf::ChooseCompareColumns));
    connect(ReplaceSetup, &QPushButton::clicked, this, guarded(&Ttransferdbf::ChooseReplaceColumns));
    connect(folderButton, &QPushButton::clicked, this, guarded(&Ttransferdbf::ChooseFolder));
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    InstallHelp(this, helpButton, [this] { return Pages->currentIndex() == 1 ? 5139 : 10136; });
    // Connected only now, after the tabs were added and the widgets created: adding the first tab
    // to a QTabWidget already emits currentChanged, and showKind uses Folder, Layout, Memo and the
    // buttons.
    connect(Pages, &QTabWidget::currentChanged, this, &Ttransferdbf::showKind);
    connect(DocumentKinds, &QTabWidget::currentChanged, this, &Ttransferdbf::showKind);
    connect(BankKinds, &QTabWidget::currentChanged, this, &Ttransferdbf::showKind);
    // Stores a typed folder in the slot of the current kind. editingFinished is not emitted by
    // setText, so showKind can fill the line without writing back here.
    connect(Folder, &QLineEdit::editingFinished, this, [this] { m_folders[transdbfFolderSlot(CurrentKind())] = Folder->text().trimmed(); });
    // Choosing the second entry shows the notice and returns to index 0. That emits the signal
    // again, this time with index 0, which does nothing, so the handler ends after one repeat.
    connect(Format, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == 1) {
            ShowInfo(QStringLiteral("Таблицы Paradox программа не читает: выбран формат Dbase"));
            Format->setCurrentIndex(0);
        }
    });
    // Ticking is refused unless exactly one warehouse is chosen in the settings. Unticking from
    // inside the handler calls it again with on == false, which falls through the test.
    connect(TakeGoods, &QCheckBox::toggled, this, [this](bool on) {
        if (on && (Config().allWarehouses || Config().WarehouseCount() != 1)) {
            ShowInfo(QStringLiteral("Перед приемом справочника товаров необходимо выбрать только один склад для которого "
                                    "будет дополнен справочник.\r\nСм. меню Установки.Склады"));
            TakeGoods->setChecked(false);
        }
    });

    // The order of these steps matters. The settings fill m_folders before showKind displays a
    // folder, and the rights check disables SaveButton before showKind and SaveSettings use its
    // state.
    loadSettings();
    openColumnSets();
    // Without this right the listed controls are disabled, though they keep the loaded values. The
    // disabled SaveButton also acts as a flag: SaveSettings then writes nothing and showKind
    // leaves Format disabled.
    if (!AskFunctionAllowed(QStringLiteral("CorrTransSpr")))
        for (QWidget *w : std::initializer_list<QWidget *>{Compare, Replace, CompareSetup, ReplaceSetup, TakeGoods, TakeBooks,
                                                           Format, SaveButton, folderButton})
            w->setEnabled(false);
    Pages->setCurrentIndex(clientBank ? 2 : 0);
    // Needed even after setCurrentIndex: with page 0 the index does not change, no signal comes,
    // and the folder and protocol would stay blank.
    showKind();
    resize(1120, 620);
}

// Saves the settings however the window was closed. The child widgets still exist at this point,
// because QObject deletes them only in the base destructor. Everything thrown is caught, since an
// exception leaving a destructor would end the program.
Ttransferdbf::~Ttransferdbf()
{
    try {
        SaveSettings();
    } catch (...) {
    }
}

void Ttransferdbf::loadSettings()
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kTransdbfSection);
    // Blocks the toggled handler of TakeGoods while the stored tick is restored; otherwise opening
    // the window could show the warehouse notice and drop the tick. The folder line is not touched
    // here, as showKind fills it from m_folders later.
    const QSignalBlocker block(TakeGoods);
    Replace->setChecked(cfg.ReadBool(QStringLiteral("CheckBoxZamen"), false));
    Compare->setChecked(cfg.ReadBool(QStringLiteral("CheckBoxSravn"), false));
    TakeGoods->setChecked(cfg.ReadBool(QStringLiteral("CheckBoxSPrTovarInDbf"), false));
    TakeBooks->setChecked(cfg.ReadBool(QStringLiteral("CheckBoxSprORGInDBF"), false));
    ReplaceExisting->setChecked(cfg.ReadBool(QStringLiteral("CheckBoxReplace"), false));
    for (int i = 0; i < 4; ++i)
        m_folders[i] = cfg.ReadString(QString::fromLatin1(kTransdbfFolderKeys[i]), {});
}

void Ttransferdbf::SaveSettings()
{
    // The button is disabled without the right to change these settings and also while
    // runCatalogues is working; in both cases the stored values stay as they are.
    if (!SaveButton->isEnabled())
        return;
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kTransdbfSection);
    cfg.WriteBool(QStringLiteral("CheckBoxZamen"), Replace->isChecked());
    cfg.WriteBool(QStringLiteral("CheckBoxSravn"), Compare->isChecked());
    cfg.WriteBool(QStringLiteral("CheckBoxSPrTovarInDbf"), TakeGoods->isChecked());
    cfg.WriteBool(QStringLiteral("CheckBoxSprORGInDBF"), TakeBooks->isChecked());
    cfg.WriteBool(QStringLiteral("CheckBoxReplace"), ReplaceExisting->isChecked());
    for (int i = 0; i < 4; ++i)
        cfg.WriteString(QString::fromLatin1(kTransdbfFolderKeys[i]), m_folders[i]);
    // Always 0, the index of the Dbase entry, which is the one choice that the Format handler lets
    // stand.
    cfg.WriteInteger(QStringLiteral("ComboBox1"), 0);
}

// Fills both sets with the goods columns, then applies the stored layouts to them. If the columns
// cannot be read, the error is shown and the method returns, so the window still opens, with both
// lists empty.
void Ttransferdbf::openColumnSets()
{
    try {
        const mrl::db::Database db = GetFreeDatabase();
        OpenGoodsColumnSet(*CompareSet, GoodsCompareColumns(db));
        OpenGoodsColumnSet(*ReplaceSet, GoodsReplaceColumns(db));
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return;
    }
    transdbfRestoreLayout(*CompareSet, kGoodsCompareLayout);
    transdbfRestoreLayout(*ReplaceSet, kGoodsReplaceLayout);
    showColumnSets();
}

void Ttransferdbf::showColumnSets()
{
    transdbfShowSet(*CompareSet, CompareList);
    transdbfShowSet(*ReplaceSet, ReplaceList);
}

void Ttransferdbf::ChooseCompareColumns()
{
    // The layout is stored only when the choice returns 1. The lists are redrawn in either case,
    // so they show what the sets hold now.
    if (ChooseDataSetColumns(*CompareSet, this) == 1)
        SaveGridLayout(CompareSet, kGoodsCompareLayout);
    showColumnSets();
}

void Ttransferdbf::ChooseReplaceColumns()
{
    if (ChooseDataSetColumns(*ReplaceSet, this) == 1)
        SaveGridLayout(ReplaceSet, kGoodsReplaceLayout);
    showColumnSets();
}

// Page 1 is documents, page 2 the client bank, and any other index gives no kind. The indexes
// follow the order of the addTab calls on Pages in the constructor, so a new page must be added
// after them or the numbers changed here and in runDocuments.
std::optional<TDbfExchangeKind> Ttransferdbf::CurrentKind() const
{
    const QTabWidget *tabs = Pages->currentIndex() == 1 ? DocumentKinds : Pages->currentIndex() == 2 ? BankKinds : nullptr;
    if (!tabs || !tabs->currentWidget())
        return std::nullopt;
    return TDbfExchangeKind(tabs->currentWidget()->property("kind").toInt());
}

// Path of the file that keeps the last protocol of the current page, inside the data folder
// itself. Each kind has its own file, while the catalogue page uses one fixed name. An empty
// folder gives an empty path, which QFile cannot open: showKind then shows a blank memo and
// saveMemo writes nothing.
QString Ttransferdbf::infoFile() const
{
    const std::optional<TDbfExchangeKind> kind = CurrentKind();
    const QString folder = Folder->text().trimmed();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(kind ? QString::fromLatin1(DbfExchangeKindInfo(*kind).file) + QStringLiteral(".exp")
                                      : QStringLiteral("MarelTvc.exp"));
}

// Brings the whole window in line with the current page and kind. It runs at the end of
// construction, on every change of tab and after ChooseFolder, and it replaces the folder text and
// the memo with the stored ones.
void Ttransferdbf::showKind()
{
    const std::optional<TDbfExchangeKind> kind = CurrentKind();
    // The pages are as high as the highest one; a page of kinds leaves that room to their field layout.
    Pages->setMaximumHeight(kind && Pages->currentWidget()
                                ? Pages->tabBar()->sizeHint().height() + Pages->currentWidget()->sizeHint().height() + 8
                                : QWIDGETSIZE_MAX);
    // The format can be chosen on the catalogue page only, and there only with the right to change
    // settings; kinds of document go back to Dbase.
    Format->setEnabled(!kind && SaveButton->isEnabled());
    if (kind)
        Format->setCurrentIndex(0);
    RunButton->setText(kind && DbfExchangeKindInfo(*kind).exports ? QStringLiteral("Передать") : QStringLiteral("Принять"));
    Folder->setText(m_folders[transdbfFolderSlot(kind)]);
    const QList<QStringList> rows = kind ? transdbfLayoutOf(*kind) : QList<QStringList>{};
    Layout->setVisible(kind.has_value());
    Layout->setRowCount(int(rows.size()));
    // value(c) gives an empty string when a row has fewer than three cells, so a short row is
    // harmless. The table takes ownership of each item and deletes the one it replaces.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 3; ++c)
            Layout->setItem(r, c, new QTableWidgetItem(rows[r].value(c)));
    Layout->resizeColumnToContents(0);
    Layout->resizeColumnToContents(2);
    // Must come after Folder is set, because infoFile reads the folder from that line. A missing
    // or unreadable file leaves the memo blank instead of showing the protocol of the previous
    // tab.
    QFile info(infoFile());
    Memo->setPlainText(info.open(QIODevice::ReadOnly) ? QString::fromUtf8(info.readAll()) : QString());
}

// Replaces the stored protocol with the text of the memo, so the file holds the last run only. A
// file that cannot be opened is passed over without a message.
void Ttransferdbf::saveMemo()
{
    QFile info(infoFile());
    if (info.open(QIODevice::WriteOnly | QIODevice::Truncate))
        info.write(Memo->toPlainText().toUtf8());
}

void Ttransferdbf::ChooseFolder()
{
    QFileDialog d(this, QStringLiteral("Выберите каталог "), Folder->text());
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly);
    if (ExecModal(d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return;
    const QString folder = d.selectedFiles().first();
    // The chosen folder goes into all four slots, not just the current one; separate folders are
    // set by typing into the line on each page. Cancelling the choice leaves every slot unchanged.
    for (QString &f : m_folders)
        f = folder;
    Folder->setText(folder);
    showKind();
}

void Ttransferdbf::Run()
{
    Folder->setText(Folder->text().trimmed());
    const std::optional<TDbfExchangeKind> kind = CurrentKind();
    if (Folder->text().isEmpty()) {
        const bool exports = kind && DbfExchangeKindInfo(*kind).exports && *kind != TDbfExchangeKind::BankExport;
        // %1 is the beginning of a word: "экс" makes "экспортируемых" and "им" makes
        // "импортируемых".
        ShowError(QStringLiteral("Отсутствует имя каталога %1портируемых данных!\r\nНажмите клавишу КАТАЛОГ и введите имя")
                      .arg(exports ? QStringLiteral("экс") : QStringLiteral("им")));
        return;
    }
    // Stored again here, since the click may come without editingFinished having been emitted;
    // infoFile and SaveSettings then agree with the folder actually used.
    m_folders[transdbfFolderSlot(kind)] = Folder->text();
    if (kind)
        runDocuments(*kind);
    else
        runCatalogues();
}

void Ttransferdbf::runDocuments(TDbfExchangeKind kind)
{
    const TDbfExchangeKindInfo &info = DbfExchangeKindInfo(kind);
    const QTabWidget *tabs = Pages->currentIndex() == 1 ? DocumentKinds : BankKinds;
    const QString caption = tabs->tabText(tabs->currentIndex());
    const TForm512 *main = MainForm();
    // For the question and the protocol heading. An export names its selection by the main
    // window's title, or by the warehouse names when there is no main window. An import names the
    // single chosen warehouse, and says "Все склады" when all, several or none are chosen.
    const QString target = info.exports ? QStringLiteral("Отбор: ") + (main ? main->windowTitle() : Config().GetWarehouseNames().trimmed())
                           : Config().allWarehouses || Config().WarehouseCount() != 1
                               ? QStringLiteral("Все склады")
                               : QStringLiteral("Целевой склад: ") + Config().GetWarehouseNames().trimmed();
    if (MessageDlg(QStringLiteral("Выполняем %1?\r\n%2").arg(caption, target), TMsgKind::Confirmation,
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // All five values go into one arg call, which replaces them in a single pass. With chained
    // calls a "%1" inside a window title or warehouse name would itself be replaced.
    QStringList memo{QStringLiteral("%1: %2%3\r\n\r\n%4%5")
                         .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")), caption,
                              kTransdbfSeparator, target, kTransdbfSeparator)};
    const QVariant warehouse = ImportWarehouse();
    try {
        TDbfRunResult r;
        const mrl::db::Database db = GetFreeDatabase();
        switch (kind) {
        case TDbfExchangeKind::IncomingInvoices:
        case TDbfExchangeKind::OutgoingInvoices:
            r = ExportInvoiceLines(db, kind, Folder->text(), transdbfFilter(db, kind));
            break;
        case TDbfExchangeKind::BankExport:
            r = ExportBankPayments(db, Folder->text(), transdbfFilter(db, kind));
            break;
        case TDbfExchangeKind::Payments:
            r = ImportPaymentDocs(GetFreeDatabase(), Folder->text(), warehouse);
            break;
        case TDbfExchangeKind::BankImport:
            r = ImportBankOrders(GetFreeDatabase(), Folder->text(), warehouse, ImportLogPath());
            break;
        }
        memo << r.protocol;
        // Joins with "\r\n" and then turns every pair into "\n", which also covers pairs inside
        // the separator and inside single protocol lines.
        Memo->setPlainText(memo.join(QStringLiteral("\r\n")).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        saveMemo();
        // Only a payment import that was not done and has more than one protocol line brings up a
        // warning, and it shows the last line. For other results the memo is the only report.
        if (!r.done && kind == TDbfExchangeKind::Payments && r.protocol.size() > 1)
            MessageDlg(r.protocol.last(), TMsgKind::Warning, QMessageBox::Ok);
    } catch (const mrl::Error &e) {
        // The failure is kept under the heading in the memo and its file, then thrown on so that
        // the button's wrapper shows it.
        memo << e.message();
        Memo->setPlainText(memo.join(QStringLiteral("\r\n")).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        saveMemo();
        throw;
    }
}

void Ttransferdbf::runCatalogues()
{
    if (!TakeGoods->isChecked() && !TakeBooks->isChecked()) {
        ShowInfo(QStringLiteral("Отсутствуют отмеченные для приема справочники!"));
        return;
    }
    if (MessageDlg(QStringLiteral("Вы действительно хотите принять справочники?"), TMsgKind::Confirmation,
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (!QFileInfo(Folder->text()).isDir()) {
        ShowError(QStringLiteral("Неверное имя каталога импортируемых данных!"));
        return;
    }
    TStatusMessage status(this);
    status.SetCaption(QStringLiteral("Приём данных"));
    status.SetStatus(QStringLiteral("Подготовка ..."));
    status.Show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The previous states are recorded rather than assumed, because SaveButton may already be
    // disabled for lack of rights and must stay so afterwards. With Pages disabled the user cannot
    // change the tab, so saveMemo still writes to the catalogue's file.
    const QList<QWidget *> controls{Pages, RunButton, SaveButton, Folder};
    QList<bool> enabled;
    for (QWidget *w : controls) {
        enabled << w->isEnabled();
        w->setEnabled(false);
    }
    // Runs on every way out, including the early return after a goods error and an exception from
    // the books import. It is declared after status, so it is destroyed first and the status
    // window still exists when it is hidden.
    const auto restore = qScopeGuard([&] {
        QApplication::restoreOverrideCursor();
        for (int i = 0; i < controls.size(); ++i)
            controls[i]->setEnabled(enabled[i]);
        status.window()->hide();
    });
    // The goods catalogue's part of the bar: all of it, or half when the
    // reference books follow.
    const int goodsShare = TakeBooks->isChecked() ? 50 : 100;
    QStringList memo;
    bool cancelled = false;
    if (TakeGoods->isChecked()) {
        status.SetStatus(QStringLiteral("Идет прием всего справочника товаров"));
        TGoodsImportOptions o;
        // Either every id in sclad_r or just the first chosen warehouse receives the goods.
        if (AllWarehouses->isChecked()) {
            mrl::db::Query q(GetFreeDatabase(), QStringLiteral("select id_sclad from sclad_r"));
            q.exec();
            while (q.next())
                o.warehouses << q.value(0).toInt();
        } else {
            o.warehouses << Config().GetWarehouseId(0);
        }
        o.addMissing = AddMissing->isChecked();
        o.compare = Compare->isChecked();
        o.replace = Replace->isChecked();
        TakeGoodsColumnSets(*CompareSet, *ReplaceSet, o);
        o.progress = [&](double share) { status.SetPosition(int(share * goodsShare)); };
        // Asked about a difference between a stored and an incoming value. Ok and Cancel map to
        // their own answers, and whatever else the box returns counts as No.
        o.mismatch = [](const QString &code, const QString &field, const QString &stored, const QString &incoming) {
            const int answer = MessageDlg(QStringLiteral("Обнаружено несоответствие в товаре с артикулом:%1 по параметру:%2.\r\n"
                                             "На складе:%3\r\nПри приеме:%4\r\nНужно ли вводить товар?")
                                  .arg(code, field, stored, incoming),
                              TMsgKind::Confirmation, QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
            return answer == QMessageBox::Ok       ? TGoodsAnswer::Ok
                   : answer == QMessageBox::Cancel ? TGoodsAnswer::Cancel
                                                   : TGoodsAnswer::No;
        };
        try {
            const TGoodsImportResult r = ImportGoodsCatalogue(GetFreeDatabase(), Folder->text(), o);
            memo << r.protocol;
            // A cancelled goods import does not end the run: the books still follow if ticked, and
            // the flag adds a protocol line and selects the closing message.
            cancelled = r.cancelled;
            if (cancelled)
                memo << QStringLiteral("Прием справочника товаров прерван пользователем");
        } catch (const mrl::Error &e) {
            // Leaves without writing the memo, so the protocol of the previous run stays on screen
            // and in its file. The books import is skipped too.
            ShowError(QStringLiteral("Во время приема справочника товаров произошла ошибка!\n") + e.message());
            return;
        }
    }
    if (TakeBooks->isChecked()) {
        // Read from the settings on each run; the window has no control for it, and SaveSettings
        // does not write it.
        const bool shortNames = TSaveConfig::Create(DestWorkstation, kTransdbfSection).ReadBool(QStringLiteral("Short"), false);
        if (shortNames)
            memo << QStringLiteral("Метод приёма - \"укороченный\" ");
        status.SetStatus(QStringLiteral("Идет прием общих справочников программы"));
        const int base = TakeGoods->isChecked() ? goodsShare : 0;
        const TCatalogueResult r = ImportGeneralCatalogues(
            GetFreeDatabase(), Folder->text(), {ReplaceExisting->isChecked(), shortNames, Config().GetWarehouseId(0)},
            [&](double done) { status.SetPosition(std::min(100, base + int(done * (100 - base)))); });
        if (r.posted > 0)
            memo << QStringLiteral("Приняты общие справочники из формата Dbase4");
        // Rewritten on every books import, even with an empty log, so old entries never pass for
        // results of this run.
        QFile log(Config().clientFolder + QStringLiteral("/ErrDbfToSql.txt"));
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            log.write(r.log.join(QStringLiteral("\r\n")).toUtf8());
    }
    Memo->setPlainText(memo.join(QStringLiteral("\n")));
    saveMemo();
    const QString outcome = cancelled ? QStringLiteral("Операция приема справочников прервана пользователем!")
                                      : QStringLiteral("Операция приема справочников закончилась успешно!");
    // Yes closes the window, and its destructor then saves the settings; No leaves it open for
    // another run.
    if (MessageDlg(outcome + QStringLiteral("\r\nЗавершить работу с приемом данных?"),
                   TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        accept();
}

void RegisterTransferDbf()
{
    // A call without an argument gives 0 and opens the catalogue page. The window lives on the
    // stack, so it is destroyed, and its settings saved, as soon as the modal run ends and before
    // the operation returns.
    RegisterMenuOperation(QStringLiteral("Ttransferdbf"), [](const TMenuCall &call) {
        Ttransferdbf window(call.args.value(0).toInt() == 1, call.form);
        ExecModal(window);
        return QVariant();
    });
}

} // namespace tvrx
