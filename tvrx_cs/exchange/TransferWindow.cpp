/*
 * Builds the window that exports documents and reference books to a folder, and can also pack and
 * mail the result. The constructor makes the controls and files the check boxes by name in
 * m_checks; those names also serve as settings keys. PrepareTransfer then creates the TDM, loads
 * the settings and shows the optional boxes that this database and program folder support.
 * Transfer takes a snapshot of the controls through Request, has the TDM write the packet, runs
 * scripts, packs and mails, and lets the TDM finish the sent documents last. Messages from these
 * steps go through logLine.
 */
#include "tvrx_cs/exchange/TransferWindow.h"
#include "tvrx_cs/exchange/model/WsfScript.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/shell/RegisterFilterSession.h"

#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "client/ConfigType.h"
#include "client/MarelIni.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"
#include "platform/net/Mail.h"
#include "clientui/HelpTopics.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Asks for the pages' whole height, so that only a low workspace scrolls them.
class TransferPagesArea : public QScrollArea {
public:
    QSize sizeHint() const override
    {
        // QScrollArea's own hint is capped at a size derived from the font, so the pages' hint is
        // returned instead. The scroll bar's width is added so that the bar, when it appears, does
        // not take width from the pages.
        return widget() ? widget()->sizeHint() + QSize(verticalScrollBar()->sizeHint().width(), 0) : QScrollArea::sizeHint();
    }
};

const QString kTransferSection = QStringLiteral("Transfer");

// The first string is the object name, the key in m_checks and the settings key at once, so
// changing it loses the stored tick and breaks the lookups in Request. The second is the UTF-8
// caption.
const std::pair<const char *, const char *> kDocumentKinds[] = {
    {"SCL_NAKL_P", "Приходные накладные"}, {"SCL_NAKL_R", "Расходные накладные"}, {"SCL_NAKL_S", "Счета"},
    {"SCL_NAKL_B", "Накладные сборки"},    {"SCL_PLAT_K", "Кассовые ордера"},    {"SCL_PLAT_B", "Банковские документы"},
};

// The organisations' mail addresses ("Адреса").
bool transferPickAddress(QWidget *parent, QString &address)
{
    // The address goes in and out: on entry it selects the matching row, and it is changed only
    // when the function returns true. Cancelling leaves the caller's text as it was.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Адреса"));
    auto *list = new QListWidget;
    mrl::db::Query q(GetFreeDatabase(), QStringLiteral("SELECT NAME_USER, EMAIL_USER FROM _PARTNER WHERE EMAIL_USER IS NOT NULL"
                                                       " AND EMAIL_USER <> '' ORDER BY NAME_USER"));
    q.exec();
    while (q.next()) {
        // Both values are given to one arg call, which replaces the places in a single pass, so a
        // partner name that itself contains %2 is not filled in again.
        auto *item = new QListWidgetItem(QStringLiteral("%1 <%2>").arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed()));
        // The bare address is kept beside the visible text, so the result need not be cut out of
        // "name <address>".
        item->setData(Qt::UserRole, q.value(1).toString().trimmed());
        list->addItem(item);
        if (item->data(Qt::UserRole).toString() == address)
            list->setCurrentItem(item);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    // OK without a selected row, for instance when no partner has an address, counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return false;
    address = list->currentItem()->data(Qt::UserRole).toString();
    return true;
}

// A group of two choices, the first one on.
QGroupBox *transferChoice(const QString &caption, const QString &first, const QString &second, QRadioButton *&a, QRadioButton *&b)
{
    // Radio buttons exclude each other within one parent. The group box becomes the parent of this
    // pair, so the several choices on a page do not switch each other off. The buttons are handed
    // back through a and b.
    auto *group = new QGroupBox(caption);
    auto *layout = new QHBoxLayout(group);
    a = new QRadioButton(first);
    b = new QRadioButton(second);
    a->setChecked(true);
    layout->addWidget(a);
    layout->addWidget(b);
    return group;
}

} // namespace

// Edits a bit mask of reference books, one check box for each entry of TransferRefBooks. The mask
// passed in is kept in m_options, and the caller reads the edited one from Options after the
// dialog was accepted.
TFrm_OPtList::TFrm_OPtList(quint8 refOptions, QWidget *parent) : QDialog(parent), m_options(refOptions)
{
    setObjectName(QStringLiteral("Frm_OPtList"));
    setWindowTitle(QStringLiteral("Справочники для передачи документов"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Отметьте, информацию из каких справочников  нужно передать вместе с передаваемыми документами"));
    label->setWordWrap(true);
    layout->addWidget(label);
    for (const TTransferRefBook &b : TransferRefBooks()) {
        auto *box = new QCheckBox(QString::fromUtf8(b.caption));
        box->setObjectName(QString::fromLatin1(b.name));
        box->setChecked(refOptions & b.bit);
        // Keyed by the book's name, which is how Options finds the box again; the two loops
        // therefore rely on the same TransferRefBooks list.
        m_checks.insert(box->objectName(), box);
        layout->addWidget(box);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

quint8 TFrm_OPtList::Options() const
{
    // Starts from the mask the dialog was opened with, so bits that have no check box here pass
    // through unchanged.
    quint8 options = m_options;
    for (const TTransferRefBook &b : TransferRefBooks()) {
        // The bit is cleared first and set again only for a ticked box. With a mask of 5 and an
        // unticked book of bit 4 the result is 1; ticked, it is 5 again. The cast is needed
        // because ~ widens the operand to int.
        options &= quint8(~b.bit);
        if (m_checks.value(QString::fromLatin1(b.name))->isChecked())
            options |= b.bit;
    }
    return options;
}

// Only builds and connects the controls; stored settings and the checks against the database come
// in PrepareTransfer. The order matters where a lambda or lookup uses a box by name, as that box
// must already be in m_checks.
TFrmDTS::TFrmDTS(QWidget *parent) : TMarelSave(parent)
{
    setObjectName(QStringLiteral("FrmDTS"));
    setWindowTitle(QStringLiteral("Передача данных для удаленного склада (Клиент-Сервер)"));
    // The window frees itself once a close is accepted, so whoever opened it must not delete it or
    // keep using the pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *body = new QWidget;
    m_pages = new QTabWidget;

    // Page "Документы".
    auto *docs = new QWidget;
    auto *docsLayout = new QVBoxLayout(docs);
    auto *kinds = new QGroupBox(QStringLiteral("Передаваемые документы "));
    auto *kindsLayout = new QGridLayout(kinds);
    int n = 0;
    for (const auto &[name, caption] : kDocumentKinds) {
        auto *box = new QCheckBox(QString::fromUtf8(caption));
        box->setObjectName(QString::fromLatin1(name));
        m_checks.insert(box->objectName(), box);
        // Fills columns of four from top to bottom: the fifth kind has n = 4 and goes to row 0,
        // column 1.
        kindsLayout->addWidget(box, n % 4, n / 4);
        ++n;
    }
    docsLayout->addWidget(kinds);
    docsLayout->addWidget(transferChoice(QStringLiteral("Передавать в формате для Марел Tavrix"), QStringLiteral("Клиент-Сервера"),
                                         QStringLiteral("Версия 4"), m_clientServer, m_version4));
    m_version4->setObjectName(QStringLiteral("Version4"));
    docsLayout->addWidget(transferChoice(QStringLiteral("Удалять переданные документы из текущего склада"), QStringLiteral("Не удалять"),
                                         QStringLiteral("Удалять"), m_keep, m_delete));
    auto *other = new QGroupBox(QStringLiteral("Накладные из других периодов"));
    addCheck(new QVBoxLayout(other), QStringLiteral("NaklFromPlat"), QStringLiteral("добавить накладные, связанные с выбранными ПЛАТЕЖАМИ"), false);
    docsLayout->addWidget(other);
    auto *refBooks = new QPushButton(QStringLiteral("Доп. справочники"));
    refBooks->setObjectName(QStringLiteral("BtnDopSpr"));
    connect(refBooks, &QPushButton::clicked, this, [this] { EditRefOptions(); });
    docsLayout->addWidget(refBooks, 0, Qt::AlignLeft);
    docsLayout->addWidget(transferChoice(QStringLiteral("Отметить переданные документы"), QStringLiteral("Не отмечать"),
                                         QStringLiteral("Отмечать"), m_noMark, m_mark));
    // Item 1 of the groups Rdg_delete and RG_OTMETKA.
    m_delete->setObjectName(QStringLiteral("Rdg_delete"));
    m_mark->setObjectName(QStringLiteral("RG_OTMETKA"));
    // Created hidden; loadSettings shows it, ticked and locked, when the ini file says that the
    // period is closed.
    addCheck(docsLayout, QStringLiteral("MAX_DATE"), QStringLiteral("Отметка последней даты переданных  документов"), false)
        ->setVisible(false);
    addCheck(docsLayout, QStringLiteral("CB_NUMSCHETPL"), QStringLiteral("Только профактурированные накладные"), false);
    // Hidden until PrepareTransfer has found the table and the scripts this choice needs.
    addCheck(docsLayout, QStringLiteral("VRD_DOC"), QStringLiteral("Документы - услуги"), false)->setVisible(false);
    docsLayout->addStretch();
    m_pages->addTab(docs, QStringLiteral("Документы"));

    // Page "Справочники".
    auto *books = new QWidget;
    auto *booksLayout = new QVBoxLayout(books);
    auto *group = new QGroupBox(QStringLiteral("Целиком передаваемые  справочники"));
    group->setObjectName(QStringLiteral("Grp_SPR"));
    auto *groupLayout = new QGridLayout(group);
    n = 0;
    for (const TTransferBook &b : TransferBooks()) {
        // A book without a caption is not offered to the user, so it gets no box and never reaches
        // m_bookNames.
        if (b.caption.isEmpty())
            continue;
        auto *box = new QCheckBox(b.caption);
        box->setObjectName(b.table);
        box->setChecked(false);
        m_checks.insert(b.table, box);
        // Keeps the order of the books for the two buttons that tick or clear them all and for
        // Request, which reads the whole books from this list. Boxes added through addCheck are
        // not in it, so those buttons leave them alone.
        m_bookNames << b.table;
        // Columns of eleven: the twelfth book has n = 11 and goes to row 0, column 1.
        groupLayout->addWidget(box, n % 11, n / 11);
        ++n;
    }
    booksLayout->addWidget(group);
    addCheck(booksLayout, QStringLiteral("VRD_SPRAV"), QStringLiteral("Справочники МарелУслуг"), false)->setVisible(false);
    addCheck(booksLayout, QStringLiteral("kv_GroupOtsr"), QStringLiteral("Отсрочки"), false)->setVisible(false);
    auto *conditions = new QGroupBox(QStringLiteral("Дополнительные условия"));
    conditions->setObjectName(QStringLiteral("GrpBox_DopUst"));
    QCheckBox *newGoods = addCheck(new QVBoxLayout(conditions), QStringLiteral("CB_ARTC_NEW"),
                                   QStringLiteral("Товары - только новые или изменённые"), false);
    // Shown by PrepareTransfer only when the table ds_artc exists.
    conditions->setVisible(false);
    booksLayout->addWidget(conditions);
    // Only the goods book can be cut to its new or changed goods.
    connect(m_checks.value(QStringLiteral("SCL_ARTC")), &QCheckBox::toggled, this, [newGoods](bool goods) {
        // Runs only when the box SCL_ARTC changes state. That box must have been made by the loop
        // above, so TransferBooks has to list SCL_ARTC with a caption. Clearing the dependent box
        // keeps a disabled one from staying ticked.
        newGoods->setEnabled(goods);
        if (!goods)
            newGoods->setChecked(false);
    });
    // The goods box starts unticked and no toggle has happened yet, so the matching state is set
    // by hand.
    newGoods->setEnabled(false);
    auto *allRow = new QHBoxLayout;
    auto *all = new QPushButton(QStringLiteral("Отметить всех"));
    auto *none = new QPushButton(QStringLiteral("Снять отметку со всех"));
    allRow->addWidget(all);
    allRow->addWidget(none);
    allRow->addStretch();
    booksLayout->addLayout(allRow);
    booksLayout->addStretch();
    connect(all, &QPushButton::clicked, this, [this] {
        for (const QString &b : m_bookNames)
            m_checks[b]->setChecked(true);
    });
    connect(none, &QPushButton::clicked, this, [this] {
        for (const QString &b : m_bookNames)
            m_checks[b]->setChecked(false);
    });
    m_pages->addTab(books, QStringLiteral("Справочники"));

    // Page "Дополнительно".
    auto *more = new QWidget;
    auto *moreLayout = new QVBoxLayout(more);
    addCheck(moreLayout, QStringLiteral("CB_AddOptions"), QStringLiteral("Включить следующие действия в процесс \"Передачи\""), false);
    auto *pack = new QGroupBox(QStringLiteral("Упаковка (Архивация)"));
    auto *packLayout = new QHBoxLayout(pack);
    addCheck(packLayout, QStringLiteral("CB_pack"), QStringLiteral("Паковать (Архивировать) файлы"), false);
    packLayout->addWidget(new QLabel(QStringLiteral("Код")));
    m_code = new QLineEdit;
    m_code->setObjectName(QStringLiteral("ArcCod"));
    packLayout->addWidget(m_code);
    auto *packNow = new QPushButton(QStringLiteral("ПаковатьСейчас"));
    packLayout->addWidget(packNow);
    moreLayout->addWidget(pack);
    auto *mail = new QGroupBox(QStringLiteral("Почта"));
    auto *mailLayout = new QHBoxLayout(mail);
    addCheck(mailLayout, QStringLiteral("CB_Mail"), QStringLiteral("Отсылать архивы адресату"), false);
    mailLayout->addWidget(new QLabel(QStringLiteral("Адрес")));
    m_email = new QLineEdit;
    m_email->setObjectName(QStringLiteral("EMail"));
    mailLayout->addWidget(m_email, 1);
    auto *addresses = new QPushButton(QStringLiteral("Адреса"));
    auto *mailNow = new QPushButton(QStringLiteral("ОтослатьСейчас"));
    mailLayout->addWidget(addresses);
    mailLayout->addWidget(mailNow);
    moreLayout->addWidget(mail);
    auto *connection = new QHBoxLayout;
    addCheck(connection, QStringLiteral("CB_LogOn"), QStringLiteral("Использовать новое присоединение"), false);
    connection->addWidget(new QLabel(QStringLiteral("Папка Арх.")));
    m_archive = new QLineEdit;
    m_archive->setObjectName(QStringLiteral("ArcDir"));
    // Display only: SetExportFolder fills it, while packing and mailing work the archive folder
    // out again from the export folder.
    m_archive->setReadOnly(true);
    connection->addWidget(m_archive, 1);
    moreLayout->addLayout(connection);
    // The packing and mailing controls take part only with the actions on.
    const auto addOptions = [this, packNow, mailNow, addresses](bool on) {
        // The controls are disabled, not cleared, so their ticks and texts are still saved and
        // come back when the actions are turned on again.
        for (const char *name : {"CB_pack", "CB_Mail", "CB_Ask"})
            m_checks.value(QString::fromLatin1(name))->setEnabled(on);
        for (QWidget *w : std::initializer_list<QWidget *>{m_code, m_email, packNow, mailNow, addresses})
            w->setEnabled(on);
        // This box follows the switch in both directions but stays enabled, so the user can still
        // change it afterwards.
        m_checks.value(QStringLiteral("CB_LogOn"))->setChecked(on);
    };
    auto *extra = new QGroupBox(QStringLiteral("Дополнительно"));
    auto *extraLayout = new QVBoxLayout(extra);
    addCheck(extraLayout, QStringLiteral("Cb_log"), QStringLiteral("Показывать  Журнал передачи"), true);
    addCheck(extraLayout, QStringLiteral("CB_Ask"), QStringLiteral("Спрашивать перед выполнением"), false);
    moreLayout->addWidget(extra);
    connect(m_checks.value(QStringLiteral("CB_AddOptions")), &QCheckBox::toggled, this, addOptions);
    // Called once by hand because the box starts off and toggled fires only on a change. It must
    // come after CB_Ask has been added, since the lambda looks that box up by name and uses it
    // unchecked.
    addOptions(false);
    moreLayout->addStretch();
    m_pages->addTab(more, QStringLiteral("Дополнительно"));

    // Folder, log and buttons.
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("Каталог экспорта")));
    m_folder = new QLineEdit;
    m_folder->setObjectName(QStringLiteral("labeldir"));
    folderRow->addWidget(m_folder, 1);
    m_logView = new QPlainTextEdit;
    m_logView->setReadOnly(true);
    // The view drops its oldest lines beyond this number, so a long transfer does not make it grow
    // without end.
    m_logView->setMaximumBlockCount(2000);
    auto *buttons = new QHBoxLayout;
    // Caption and action of each button, in the order shown. connect copies the function, so the
    // array may go out of scope with the constructor.
    const std::pair<const char *, std::function<void()>> actions[] = {
        {"Передать", [this] { Transfer(); }},
        {"Каталог",
         [this] {
             // A save dialog serves as a folder chooser: the suggested file need not exist, and
             // only the folder of the chosen name is used. An empty result means the user
             // cancelled.
             const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Каталог"), QDir(ExportFolder()).filePath(QStringLiteral("MarelTvc.exp")));
             if (!f.isEmpty())
                 SetExportFolder(QFileInfo(f).absolutePath());
         }},
        {"Сохранить", [this] { saveSettings(); }},
        {"Просмотр",
         [this] {
             // The error is shown here because an exception must not escape from a slot into Qt's
             // event loop.
             try {
                 RunMenuOperation(QStringLiteral("ShowFileViewer"), {MainForm(), nullptr, {ExportFolder()}});
             } catch (const mrl::Error &e) {
                 ShowError(e.message());
             }
         }},
        {"Выход", [this] { close(); }},
        {"Помощь", [] { ShowHelpContext(0); }}, // no topic of its own: the contents
    };
    buttons->addStretch();
    for (const auto &[caption, run] : actions) {
        auto *b = new QPushButton(QString::fromUtf8(caption));
        connect(b, &QPushButton::clicked, this, run);
        buttons->addWidget(b);
    }
    m_status = new QStatusBar;
    m_progress = new QProgressBar;
    m_progress->setVisible(false);
    m_status->addWidget(m_progress);

    // A workspace lower than the pages scrolls them rather than squeezing them.
    auto *pages = new TransferPagesArea;
    pages->setWidgetResizable(true);
    pages->setFrameShape(QFrame::NoFrame);
    // The tabs scroll on their own, so the folder row, the log and the buttons below stay visible
    // in a low window.
    pages->setWidget(m_pages);
    auto *layout = new QVBoxLayout(body);
    layout->addWidget(pages);
    layout->addLayout(folderRow);
    layout->addWidget(m_logView, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_status);
    setWidget(body);

    connect(packNow, &QPushButton::clicked, this, [this] { PackNow(); });
    connect(mailNow, &QPushButton::clicked, this, [this] { MailNow(); });
    connect(addresses, &QPushButton::clicked, this, [this] {
        // Starts from the typed address so that the list can select it; the field is overwritten
        // only after a choice was made.
        QString address = m_email->text().trimmed();
        if (transferPickAddress(this, address))
            m_email->setText(address.trimmed());
    });
    // A user without MAR_DTS_DEL never deletes what was sent.
    m_deleteAllowed = IsFunctionAllowed(QStringLiteral("MAR_DTS_DEL"));
    if (!m_deleteAllowed) {
        m_keep->setChecked(true);
        m_delete->setEnabled(false);
    }
    m_pages->setCurrentIndex(0);
    resize(820, 640);
}

// Defined here, where the full type of the TDM held by m_dm is known.
TFrmDTS::~TFrmDTS() = default;

// Names must be unique in the window, since a second insert under the same name would replace the
// first box in m_checks. The initial state also serves as the default when loadSettings finds
// nothing stored.
QCheckBox *TFrmDTS::addCheck(QLayout *layout, const QString &name, const QString &caption, bool checked)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(name);
    box->setChecked(checked);
    layout->addWidget(box);
    m_checks.insert(name, box);
    return box;
}

// Second stage of construction. The window factory calls it for a new window, and Transfer calls
// it again in case the window was made another way.
void TFrmDTS::PrepareTransfer()
{
    // m_dm doubles as the mark that this has been done; a second run would overwrite the user's
    // current choices with the stored ones.
    if (m_dm)
        return;
    m_dm = std::make_unique<TDM>(GetFreeDatabase());
    m_dm->SetLog([this](const QString &line) { logLine(line); });
    loadSettings();
    // With no stored code the database name is proposed, so the field starts filled for packing.
    if (m_code->text().trimmed().isEmpty())
        m_code->setText(Config().databaseName);
    // The format is not among the stored settings, so a new window always starts with this choice.
    m_clientServer->setChecked(true);
    // The scripted variants only with their tables and scripts.
    const QDir scripts(mrl::folders::withSlash(mrl::folders::programFolder()) + QStringLiteral("scripts"));
    mrl::db::Database db = GetFreeDatabase();
    auto available = [&](const char *table, const char *script) {
        // All three must be there: the table in the database, the script itself and utl.vbs beside
        // it in the scripts folder.
        return db.catalogue().tableExists(QString::fromLatin1(table)) && scripts.exists(QString::fromLatin1(script))
            && scripts.exists(QStringLiteral("utl.vbs"));
    };
    m_krevista = available("kv_GroupOtsr", "kv_trans.wsf");
    m_services = available("vrd_nakl", "vrd_trans.wsf");
    check(QStringLiteral("kv_GroupOtsr"))->setVisible(m_krevista);
    for (const char *name : {"VRD_SPRAV", "VRD_DOC"})
        check(QString::fromLatin1(name))->setVisible(m_services);
    for (const char *name : {"kv_GroupOtsr", "VRD_SPRAV", "VRD_DOC"})
        if (!check(QString::fromLatin1(name))->isVisible())
            check(QString::fromLatin1(name))->setChecked(false);
    m_goodsChanges = db.catalogue().tableExists(QStringLiteral("ds_artc"));
    // Found by the object name given in the constructor; the result is used without a test, so the
    // two names must stay the same.
    findChild<QGroupBox *>(QStringLiteral("GrpBox_DopUst"))->setVisible(m_goodsChanges);
    QCheckBox *newGoods = check(QStringLiteral("CB_ARTC_NEW"));
    // loadSettings may have ticked CB_ARTC_NEW while SCL_ARTC stayed off. SCL_ARTC then sent no
    // toggle, so the dependence between the two is applied again here.
    newGoods->setEnabled(check(QStringLiteral("SCL_ARTC"))->isChecked());
    if (!m_goodsChanges || !newGoods->isEnabled())
        newGoods->setChecked(false);
}

// Called by Transfer after the packet is written and before packing. It runs inside Transfer's try
// block, so an mrl::Error raised here ends the transfer before FinishSent.
void TFrmDTS::runScriptedVariants(const TTransferRequest &r)
{
    const bool kv = m_krevista && check(QStringLiteral("kv_GroupOtsr"))->isChecked();
    const bool vrd = m_services && (check(QStringLiteral("VRD_SPRAV"))->isChecked() || check(QStringLiteral("VRD_DOC"))->isChecked());
    if (!kv && !vrd)
        return;
    try {
        TMarelIni ini;
        // Dates are written as day numbers counted from 30.12.1899, the zero day of OLE dates.
        const QDate base(1899, 12, 30);
        QStringList ids;
        // The warehouse numbers become one comma-separated text: 3 and 7 give "3,7".
        for (int w : r.warehouses)
            ids << QString::number(w);
        // The parameters are in the ini file before a script starts. Without a date filter r.from
        // and r.to are invalid, and wide limits take their place: 1.1.1951 is written as 18629 and
        // 1.1.2051 as 55154.
        const std::pair<const char *, QString> keys[] = {
            {"VrdPath", ExportFolder()}, {"specPath", ExportFolder()}, {"id_sclads", ids.join(u',')},
            {"date_str", QString::number(base.daysTo(r.from.isValid() ? r.from : QDate(1951, 1, 1)))},
            {"date_end", QString::number(base.daysTo(r.to.isValid() ? r.to : QDate(2051, 1, 1)))},
            {"VRD_SPRAV", check(QStringLiteral("VRD_SPRAV"))->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
            {"VRD_DOC", check(QStringLiteral("VRD_DOC"))->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
        };
        for (const auto &[key, value] : keys)
            ini.writeString(QStringLiteral("export"), QString::fromLatin1(key), value);
    } catch (const mrl::Error &) {
        // The Part ignores errors while writing the section.
    }
    const QString scripts = mrl::folders::withSlash(mrl::folders::programFolder()) + QStringLiteral("scripts");
    // One row for each variant: whether it runs, its caption in the log, the script, the script's
    // parameter and the text file read afterwards from the export folder.
    const std::tuple<bool, const char *, const char *, const char *, const char *> variants[] = {
        {kv, "Кревиста", "kv_trans.wsf", "100", "kv_import.txt"},
        {vrd, "МарелУслуги", "vrd_trans.wsf", "1", "vrd_import.txt"},
    };
    for (const auto &[on, caption, script, parameter, imported] : variants) {
        if (!on)
            continue;
        logLine(QString::fromUtf8(caption));
        RunWsfScript(GetFreeDatabase(), scripts, QString::fromLatin1(script), QString::fromLatin1(parameter));
        // Read only after the script has run. A file that cannot be opened is passed over
        // silently, and its lines go to the recorder alone, not to the view on the window.
        QFile lines(QDir(ExportFolder()).filePath(QString::fromLatin1(imported)));
        if (lines.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QByteArray &line : lines.readAll().split('\n'))
                m_log.AddLine(QString::fromLocal8Bit(line).trimmed());
    }
}

QString TFrmDTS::ExportFolder() const
{
    // Taken from the field each time, so a folder typed by hand counts at once. PackNow and
    // MailNow test the field itself for emptiness before they rely on this value.
    return mrl::folders::withSlash(m_folder->text().trimmed());
}

// Changes the folder field, the status line and the archive field together; setting only m_folder
// would leave the other two showing the old folder.
void TFrmDTS::SetExportFolder(const QString &folder)
{
    m_folder->setText(mrl::folders::withSlash(folder));
    m_status->showMessage(QStringLiteral("Каталог экспорта %1").arg(ExportFolder()));
    try {
        m_archive->setText(ArchiveFolder(ExportFolder()));
    } catch (const mrl::Error &) {
        m_archive->clear(); // a folder that cannot be made is said when packing
    }
}

// Reads the keys that saveSettings writes. Runs once, from PrepareTransfer, when all boxes already
// exist.
void TFrmDTS::loadSettings()
{
    const TSaveConfig s = TSaveConfig::Create(DestWorkstation, kTransferSection);
    // The present state of each box is its default, so on a first start the constructor's choices
    // remain, such as the ticked Cb_log. Setting a box also fires its toggled handler, which
    // enables the packing controls when CB_AddOptions was stored as on.
    for (auto it = m_checks.begin(); it != m_checks.end(); ++it)
        it.value()->setChecked(s.ReadBool(it.key(), it.value()->isChecked()));
    const QString folder = s.ReadString(QStringLiteral("labeldir"), QString());
    // Goes through SetExportFolder and not straight to the field, so that the archive folder is
    // filled too. Nothing stored means the program folder.
    SetExportFolder(folder.isEmpty() ? mrl::folders::programFolder() : folder);
    m_code->setText(s.ReadString(QStringLiteral("ArcCod"), QString()));
    m_email->setText(s.ReadString(QStringLiteral("EMail"), QString()));
    (s.ReadBool(QStringLiteral("OTMETKA"), false) ? m_mark : m_noMark)->setChecked(true);
    // Deleting is not stored: each window starts with keeping the documents, and deletion has to
    // be chosen anew.
    m_keep->setChecked(true);
    // A reference book with no stored value counts as wanted.
    m_refOptions = TransferRefOptions([&s](const QString &key) { return s.ReadBool(key, true); });
    // The last transfer date is the closed period's: always stored then.
    QCheckBox *lastDate = check(QStringLiteral("MAX_DATE"));
    // Must stay below the loop over the boxes, because the closed period overrules whatever was
    // stored for MAX_DATE.
    const bool closedPeriod = TMarelIni().readBool(QStringLiteral("TRANS"), QStringLiteral("ZAKR_PERIOD"), false);
    lastDate->setVisible(closedPeriod);
    lastDate->setChecked(closedPeriod);
    lastDate->setEnabled(!closedPeriod);
}

// Runs from the save button and on a confirmed close. The format and the delete choice are left
// out, and the reference book mask is stored as one flag for each key.
void TFrmDTS::saveSettings()
{
    TSaveConfig s = TSaveConfig::Create(DestWorkstation, kTransferSection);
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
        s.WriteBool(it.key(), it.value()->isChecked());
    s.WriteString(QStringLiteral("labeldir"), ExportFolder());
    s.WriteString(QStringLiteral("ArcCod"), m_code->text().trimmed());
    s.WriteString(QStringLiteral("EMail"), m_email->text().trimmed());
    s.WriteBool(QStringLiteral("OTMETKA"), m_mark->isChecked());
    for (const auto &[key, on] : TransferRefSettings(m_refOptions))
        s.WriteBool(key, on);
}

void TFrmDTS::EditRefOptions()
{
    // The mask changes only on OK and only in memory; it reaches the settings with the next
    // saveSettings.
    TFrm_OPtList dialog(m_refOptions, this);
    if (ExecModal(dialog) == QDialog::Accepted)
        m_refOptions = dialog.Options();
}

// Copies the state of the controls into a plain request without changing the window. Later changes
// to a control do not reach the request, which is why Transfer also corrects its own copy when the
// user declines deletion.
TTransferRequest TFrmDTS::Request() const
{
    TTransferRequest r;
    r.refOptions = m_refOptions;
    const std::pair<const char *, quint16> docs[] = {
        {"SCL_NAKL_P", DocIncoming}, {"SCL_NAKL_R", DocOutgoing}, {"SCL_NAKL_S", DocBill}, {"SCL_NAKL_B", DocAssembly}};
    // Each ticked kind adds its bit, so incoming documents and bills together give DocIncoming |
    // DocBill. Payments are collected apart, in payOptions.
    for (const auto &[name, bit] : docs)
        if (m_checks.value(QString::fromLatin1(name))->isChecked())
            r.docOptions |= bit;
    if (m_checks.value(QStringLiteral("SCL_PLAT_B"))->isChecked())
        r.payOptions |= PayBank;
    if (m_checks.value(QStringLiteral("SCL_PLAT_K"))->isChecked())
        r.payOptions |= PayCash;
    // Both conditions are needed, so without the right no delete bit is set whatever the button
    // shows. Deleting, like marking and the last date below, applies to documents and payments
    // alike.
    if (m_delete->isChecked() && m_deleteAllowed) {
        r.docOptions |= DocDelete;
        r.payOptions |= PayDelete;
    }
    if (m_mark->isChecked()) {
        r.docOptions |= DocMark;
        r.payOptions |= PayMark;
    }
    if (m_checks.value(QStringLiteral("MAX_DATE"))->isChecked()) {
        r.docOptions |= DocLastDate;
        r.payOptions |= PayLastDate;
    }
    if (m_checks.value(QStringLiteral("NaklFromPlat"))->isChecked())
        r.docOptions |= DocLinked;
    if (m_checks.value(QStringLiteral("CB_NUMSCHETPL"))->isChecked())
        r.docOptions |= DocProForma;
    for (const QString &b : m_bookNames)
        if (m_checks.value(b)->isChecked())
            r.wholeBooks << b;
    // Sets the bit in the request only; m_refOptions, and so the stored settings, stay as they
    // were.
    if (r.wholeBooks.contains(QStringLiteral("SCL_ARTC")))
        r.refOptions |= RefWholeGoods;
    r.version4 = m_version4->isChecked();
    // Must follow the lines above, since it tests the RefWholeGoods bit they may set.
    r.newOrChangedGoods = m_goodsChanges && (r.refOptions & RefWholeGoods) && check(QStringLiteral("CB_ARTC_NEW"))->isChecked();
    // Every warehouse of the current configuration goes in; Transfer rejects version 4 when there
    // is more than one.
    for (int i = 0; i < Config().WarehouseCount(); ++i)
        r.warehouses << Config().GetWarehouseId(i);
    // What goes is what the registers show under the main window's filter.
    const mrl::db::Database db = GetFreeDatabase();
    r.documentFilter = SessionDocFilterInputs(db);
    r.paymentFilter = PaymentFilterSession(db);
    // The dates are copied only while the filter item N66 is enabled. Otherwise both stay invalid,
    // which runScriptedVariants takes as a period without limits.
    if (r.documentFilter->menu->IsEnabled(QStringLiteral("N66"))) {
        r.from = r.documentFilter->values->DateFrom;
        r.to = r.documentFilter->values->DateTo;
    }
    return r;
}

// Also the log callback for the TDM, packing and mailing. Each line is recorded; Cb_log decides
// only whether it appears on the window.
void TFrmDTS::logLine(const QString &line)
{
    m_log.AddTimed(line);
    // Shows the recorder's last line, so the view has the same text as the record, with the plain
    // line as a fallback when the recorder holds none.
    if (m_checks.value(QStringLiteral("Cb_log"))->isChecked())
        m_logView->appendPlainText(m_log.Lines().isEmpty() ? line : m_log.Lines().back());
}

// Returns true only when the whole run went through. A refused request, a declined question and an
// mrl::Error all give false; the error is written to the log.
bool TFrmDTS::Transfer()
{
    PrepareTransfer();
    // The whole organisation book replaces the documents' organisations, and
    // is remembered so.
    if (check(QStringLiteral("_PARTNER"))->isChecked())
        m_refOptions &= quint8(~RefPartners);
    // Taken after the change to m_refOptions above, because Request copies that mask.
    TTransferRequest r = Request();
    // The format choice is also set back, so the next attempt does not stop at the same point.
    if (r.version4 && r.warehouses.size() > 1) {
        ShowError(QStringLiteral("Формат для удаленных складов версии 4 не поддерживает передачу из несколькиз складов !"));
        m_clientServer->setChecked(true);
        return false;
    }
    if (!r.docOptions && !r.payOptions && r.wholeBooks.isEmpty()) {
        ShowError(QStringLiteral("Нет данных для передачи"));
        return false;
    }
    const QString folder = ExportFolder();
    if (MessageDlg(QStringLiteral("Вы хотите передать данные для удаленого склада в папку %1 ?").arg(folder), TMsgKind::Confirmation,
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    QDir dir(folder);
    // Only files matching EXP*.* raise the question. After a yes the *.exp files are removed as
    // well, so nothing of an earlier packet mixes with the new one.
    if (!dir.entryList({QStringLiteral("EXP*.*")}, QDir::Files).isEmpty()) {
        if (MessageDlg(QStringLiteral("В каталоге в который передаются данные уже существуют ранее переданные данные!В процессе "
                                      "передачи они будут потеряны !!!. Продолжить процесс передачи ?"),
                       TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return false;
        for (const QString &f : dir.entryList({QStringLiteral("EXP*.*"), QStringLiteral("*.exp")}, QDir::Files))
            dir.remove(f);
    }
    // Tests the bits of the document kinds and not the whole masks, which also carry the delete,
    // mark and last date flags. The question below is pointless when no documents go.
    const bool sendsDocuments = (r.docOptions & (DocIncoming | DocOutgoing | DocBill | DocAssembly)) || (r.payOptions & (PayBank | PayCash));
    if (sendsDocuments && (r.docOptions & DocDelete)) {
        switch (MessageDlg(QStringLiteral("Должны ли удаляться из Вашего склада передаваемые документы?"), TMsgKind::Confirmation,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes:
            break;
        case QMessageBox::No:
            // No means send but keep: the window's choice is reset, and the delete bits are taken
            // out of the request that was already built.
            m_keep->setChecked(true);
            r.docOptions &= quint16(~DocDelete);
            r.payOptions &= quint8(~PayDelete);
            break;
        default:
            return false;
        }
    }
    m_log.SetLogFile(dir.filePath(QStringLiteral("logDts.txt")));
    QFile::remove(m_log.LogFile());
    // A fresh recorder drops the lines of the previous transfer and the file name with them, so
    // the name has to be set again before Start.
    m_log = TLogRecorder();
    m_log.SetLogFile(dir.filePath(QStringLiteral("logDts.txt")));
    m_logView->clear();
    m_log.Start();
    // What was sent, from where, by whom, and which boxes were ticked.
    QStringList ticked;
    // Disabled boxes are left out because their ticks have no effect, for instance CB_pack while
    // the additional actions are off.
    for (const QCheckBox *box : findChildren<QCheckBox *>())
        if (box->isEnabled() && box->isChecked())
            ticked << box->text();
    // All seven texts are filled in by one call, so a percent sign in a folder or window title is
    // not taken for another place.
    logLine(QStringLiteral("Экспорт данных в папку %1 \r\n\tСервер %2 , База %3 , Склад %4\r\n\tпользователь  - %5\r\n"
                           "\tОтборы - %6\r\n\tОтмечены документы и справочники\r\n\t%7")
                .arg(folder, Config().serverName, Config().databaseName, Config().GetWarehouseNames(),
                     Config().userName.isEmpty() ? Config().loginName : Config().userName,
                     MainForm() ? MainForm()->windowTitle() : QString(), ticked.join(QStringLiteral("\r\n\t"))));
    bool ok = true;
    try {
        m_status->showMessage(QStringLiteral("Передача документов %1").arg(QStringLiteral("накладные")));
        // The sent ones are marked, dated or deleted only once packing and
        // mailing have gone through.
        TTransferResult done = m_dm->WritePacket(folder, r);
        logLine(QStringLiteral("Документы накладныt/счета\tзаписей\t%1 ").arg(done.documents));
        logLine(QStringLiteral("Докум платежные\tзаписей\t%1 ").arg(done.payments));
        // Comes before packing because the scripts are given the same export folder that is packed
        // next.
        runScriptedVariants(r);
        if (m_checks.value(QStringLiteral("CB_AddOptions"))->isChecked()) {
            // Declining to pack also skips mailing, but it is no error: FinishSent still runs.
            // With CB_pack off it stays true, and mailing works on what the archive folder holds.
            bool go = true;
            if (m_checks.value(QStringLiteral("CB_pack"))->isChecked()) {
                if (m_checks.value(QStringLiteral("CB_Ask"))->isChecked()
                    && MessageDlg(QStringLiteral("выполнить паковку данных?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
                           != QMessageBox::Yes)
                    go = false;
                if (go) {
                    logLine(QStringLiteral("Начало\tПаковка данных"));
                    // Saved now because the log file lies in the folder that is about to be
                    // packed.
                    m_log.Save();
                    PackFolder(m_code->text(), folder, ArchiveFolder(folder), QDateTime::currentDateTime(),
                               [this](const QString &l) { logLine(l); });
                    logLine(QStringLiteral("Конец\tПаковка данных"));
                }
            }
            const QString address = m_email->text().trimmed();
            if (go && m_checks.value(QStringLiteral("CB_Mail"))->isChecked() && !address.isEmpty()
                && (!m_checks.value(QStringLiteral("CB_Ask"))->isChecked()
                    || MessageDlg(QStringLiteral("выполнить передачу данных?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
                           == QMessageBox::Yes)) {
                logLine(QStringLiteral("начало посылка по почте адресату\t%1").arg(address));
                // MailArchives looks for the files and calls sendMail to send them. A negative
                // result means that no file was found, which is logged but does not fail the
                // transfer.
                const int sent = MailArchives(address, ArchiveFolder(folder),
                                              [this](const QString &a, const QString &s, const QString &f) { sendMail(a, s, f); },
                                              [this](const QString &l) { logLine(l); });
                if (sent < 0)
                    logLine(QStringLiteral("В папке %1 файл для посылки не найден").arg(ArchiveFolder(folder)));
                else
                    logLine(QStringLiteral("конец посылка по почте адресату\t%1").arg(address));
            }
        }
        // An mrl::Error in any step above jumps past this call, so the documents stay unmarked and
        // undeleted and can be sent again.
        m_dm->FinishSent(r, done);
        // Offered only when documents were really deleted. An error in the recalculation still
        // makes Transfer return false, although the sent documents have been finished by then.
        if (done.documentsDeleted > 0
            && MessageDlg(QStringLiteral("В процессе передачи были удалены документы.Сделать пересчёт остатков в справочниках? "),
                          TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            m_dm->RecalcRemainders(r.warehouses);
    } catch (const mrl::Error &e) {
        ok = false;
        logLine(QStringLiteral("ошибка при передачи %1 ").arg(e.message()));
    }
    // From here on the steps run after success and failure alike, so a failed transfer leaves its
    // log too.
    logLine(QStringLiteral("конец "));
    m_log.Save();
    // QFile::copy does not overwrite an existing file, so the old copy has to go first.
    QFile::remove(dir.filePath(QStringLiteral("MarelTvc.exp")));
    QFile::copy(m_log.LogFile(), dir.filePath(QStringLiteral("MarelTvc.exp")));
    if (ok)
        ShowInfo(QStringLiteral("Передача данных закончилась успешно "));
    m_status->showMessage(QStringLiteral("Каталог экспорта %1").arg(folder));
    return ok;
}

// Packs what already lies in the export folder, without writing a new packet and without finishing
// any documents. It needs a code and a folder, and errors are shown in a dialog, as there is no
// transfer to record them for.
void TFrmDTS::PackNow()
{
    m_code->setText(m_code->text().trimmed());
    if (m_code->text().isEmpty()) {
        ShowError(QStringLiteral("Отсутствует код посылки!"));
        return;
    }
    if (m_folder->text().trimmed().isEmpty()) {
        ShowError(QStringLiteral("Отсутствует путь к папке данных!"));
        return;
    }
    try {
        PackFolder(m_code->text(), ExportFolder(), ArchiveFolder(ExportFolder()), QDateTime::currentDateTime(),
                   [this](const QString &l) { logLine(l); });
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// Sends one file, as the callback of MailArchives. With an SMTP host in the "Mail" settings the
// message goes out directly; otherwise it is handed to the desktop's mail program. Failures are
// left to the caller as mrl::Error.
void TFrmDTS::sendMail(const QString &address, const QString &subject, const QString &file)
{
    mrl::net::MailMessage m;
    m.to = {address};
    m.subject = subject;
    m.body = QFileInfo(file).fileName() + QStringLiteral("\r\n");
    m.attachments = {file};
    const TSaveConfig settings = TSaveConfig::Create(DestWorkstation, QStringLiteral("Mail"));
    const QString host = settings.ReadString(QStringLiteral("SmtpHost"), QString()).trimmed();
    m.from = settings.ReadString(QStringLiteral("SmtpFrom"), QString()).trimmed();
    if (!host.isEmpty()) {
        // Port 25 is used when none is stored. The return keeps the message from being opened in
        // the mail program as well.
        mrl::net::SendSmtp({host, quint16(settings.ReadInteger(QStringLiteral("SmtpPort"), 25))}, m);
        return;
    }
    // The program runs detached, so success here means only that it was started, not that the user
    // has sent the message.
    if (!QProcess::startDetached(QStringLiteral("xdg-email"), mrl::net::XdgEmailArguments(m)))
        throw mrl::Error(QStringLiteral("Не удалось открыть почтовую программу (xdg-email)"));
}

// Mails from the archive folder on request, independent of CB_AddOptions' part in Transfer, and
// asks before anything is sent.
void TFrmDTS::MailNow()
{
    m_email->setText(m_email->text().trimmed());
    if (m_email->text().isEmpty()) {
        ShowError(QStringLiteral("Отсутствует адрес посылки!"));
        m_email->setFocus();
        return;
    }
    if (m_folder->text().trimmed().isEmpty())
        return;
    if (MessageDlg(QStringLiteral("Послать данные по почте?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    try {
        const int sent = MailArchives(m_email->text(), ArchiveFolder(ExportFolder()),
                                      [this](const QString &a, const QString &s, const QString &f) { sendMail(a, s, f); },
                                      [this](const QString &l) { logLine(l); });
        // The same negative result as in Transfer, but here the user is told at once, since
        // mailing is all that was asked for.
        if (sent < 0)
            ShowError(QStringLiteral("В папке %1 архив для посылки не найден!").arg(ArchiveFolder(ExportFolder())));
        else
            ShowInfo(QStringLiteral("Посылка данных закончена!"));
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// An ignored event keeps the window open with nothing stored. After a yes the settings are saved
// first, while the controls they are read from still exist; the accepted close then deletes the
// window.
void TFrmDTS::closeEvent(QCloseEvent *event)
{
    if (MessageDlg(QStringLiteral("Завершить работу с передачей данных ?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    saveSettings();
    TMarelSave::closeEvent(event);
}

void RegisterTransferWindow()
{
    // The factory makes the window without a parent and prepares it before handing it over, so it
    // is never shown without its settings. Ownership rests with the close, through
    // WA_DeleteOnClose.
    RegisterChildClass(TFrmDTS::staticMetaObject, [] {
        auto *w = new TFrmDTS;
        w->PrepareTransfer();
        return w;
    });
}

} // namespace tvrx
