/*
 * Lets an administrator back up a database to a file on the server or restore one from it.
 * SetupBackupDialog or SetupRestoreDialog must first give a dialog its job and file system,
 * because the button handlers use the job without testing for null. The same job object then lists
 * the sets of a chosen file and, after OK, does the work. An OK handler checks the fields, asks
 * for consent, fills in the job and passes it through backupRunAndInform to RunInWaitWindow. There
 * TFrmWait executes it on the GUI thread and receives its progress calls.
 */
#include "admin/BackupDialogs.h"

#include "admin/ConsolDialogs.h"
#include "client/RunFormats.h"

#include "clientui/MarelApplication.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "clientui/HelpTopics.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace admin {

namespace {

// The kind of a node also says what its kNodeObject points to: a TFSODrive for a drive, a
// TFSOFolder for the other three. A file has no object of its own and carries the folder it lies
// in. kImageFolder and kImageOpenFolder differ in look alone, so code that tests for a folder must
// accept both.
enum BrowserImage { kImageDrive, kImageFolder, kImageOpenFolder, kImageFile };
constexpr int kNodeObject = Qt::UserRole;   // the TFileSystemObject shown
constexpr int kNodeKind = Qt::UserRole + 1; // BrowserImage
// True while the children of a drive or folder have not been read yet. Files do not get it, so
// expand leaves them alone.
constexpr int kNodeToExpand = Qt::UserRole + 2;

// Button ids are the positions in items, so checkedId() gives the index of the choice: with two
// options, 0 is the first and 1 the second. The OK handlers rely on this when they test for an id
// above 0. Items must not be empty, since button 0 is checked without a test. The group belongs to
// the box, and the box goes with its parent.
QButtonGroup *backupRadioGroup(QWidget *parent, QLayout *into, const QString &caption, const QStringList &items,
                               const char *name)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), box);
        b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        group->addButton(b, i);
        layout->addWidget(b);
    }
    group->button(0)->setChecked(true);
    into->addWidget(box);
    return group;
}

QTreeWidget *backupContentsList(QWidget *parent, const char *name)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

// Makes a node without reading anything below it. The object is kept as a plain pointer and stays
// owned by the file system, which therefore has to outlive the tree.
QTreeWidgetItem *browserNode(const QString &caption, schema::TFileSystemObject *object, BrowserImage kind)
{
    auto *node = new QTreeWidgetItem({caption});
    node->setData(0, kNodeObject, QVariant::fromValue(static_cast<void *>(object)));
    node->setData(0, kNodeKind, int(kind));
    if (kind != kImageFile) {
        node->setData(0, kNodeToExpand, true);
        // The node has no children yet, so Qt would draw no expand mark. Forcing the mark lets the
        // user open it, and that is what makes expand read the folder.
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    return node;
}

// Runs the job in the wait window; Done is told only when it succeeded. A
// failed run shows its message, and the dialog closes all the same.
void backupRunAndInform(schema::TBackupRestore &job, const QString &done)
{
    // Stays false when RunInWaitWindow raises, because the assignment is then not reached. The
    // success message therefore depends on this flag and not on the handler having returned.
    bool ok = false;
    tvrx::RunEventHandler([&] {
        ok = RunInWaitWindow(job);
        return true;
    });
    if (ok)
        ConsolInform(done);
}

// T is not checked at run time, so the caller must pick it by the node's kind: TFSODrive for
// kImageDrive, TFSOFolder otherwise.
template <class T>
T *browserObject(const QTreeWidgetItem *node)
{
    return static_cast<T *>(node->data(0, kNodeObject).value<void *>());
}

} // namespace

// --- the server file browser -------------------------------------------------------

QString FileSystemNodePath(const QTreeWidgetItem *node)
{
    switch (node->data(0, kNodeKind).toInt()) {
    case kImageDrive: {
        const QString p = browserObject<schema::TFSODrive>(node)->GetPath();
        return p.isEmpty() ? QStringLiteral("/") : p;
    }
    case kImageFile:
        return browserObject<schema::TFSOFolder>(node)->ChildPath(node->text(0));
    default:
        return browserObject<schema::TFSOFolder>(node)->GetPath();
    }
}

TFileSystemBrowser::TFileSystemBrowser(schema::TFileSystem &fs, QWidget *parent) : QDialog(parent), m_fs(fs)
{
    setObjectName(QStringLiteral("FileSystemBrowser"));
    setWindowTitle(QStringLiteral("Обзор"));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Path = new QLineEdit(this);
    Path->setObjectName(QStringLiteral("Path"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TreeView1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Путь"), Path);
    layout->addLayout(form);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);

    // Top-level nodes are the drives. Their folders are read when a drive is first expanded, so
    // opening the window costs no walk through the disk.
    for (int i = 0; i < m_fs.DriveCount(); ++i) {
        schema::TFSODrive *drive = m_fs.Drives(i);
        TreeView1->addTopLevelItem(browserNode(drive->GetName(), drive, kImageDrive));
    }
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        tvrx::RunEventHandler([&] {
            expand(node);
            return true;
        });
    });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *node) {
        if (node->data(0, kNodeKind).toInt() == kImageOpenFolder)
            node->setData(0, kNodeKind, int(kImageFolder));
    });
    // The node is null when the tree is left with no current item, and the path field then keeps
    // its text.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        if (node)
            selected(node);
    });
    resize(420, 480);
}

// Fills a node on its first expansion and merely switches the folder's kind on later ones. The
// kind is read before that switch, and a drive keeps its own kind, since the choice between
// RootFolder and the folder itself below depends on it.
void TFileSystemBrowser::expand(QTreeWidgetItem *node)
{
    const int kind = node->data(0, kNodeKind).toInt();
    if (kind == kImageFolder)
        node->setData(0, kNodeKind, int(kImageOpenFolder));
    if (!node->data(0, kNodeToExpand).toBool())
        return;
    node->setData(0, kNodeToExpand, false);
    schema::TFSOFolder *folder =
        kind == kImageDrive ? browserObject<schema::TFSODrive>(node)->RootFolder() : browserObject<schema::TFSOFolder>(node);
    // Folders go in before files. Each file node is given the folder being read, not an object of
    // its own, which is what FileSystemNodePath expects.
    QList<QTreeWidgetItem *> children;
    for (int i = 0; i < folder->FolderCount(); ++i) {
        schema::TFSOFolder *sub = folder->Folders(i);
        children << browserNode(sub->GetName(), sub, kImageFolder);
    }
    for (int i = 0; i < folder->FileCount(); ++i)
        children << browserNode(folder->Files(i), folder, kImageFile);
    node->addChildren(children);
    // An empty folder loses its expand mark once it is known to have nothing inside.
    if (children.isEmpty())
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TFileSystemBrowser::selected(QTreeWidgetItem *node) { Path->setText(FileSystemNodePath(node)); }

// Walks down from the drives, expanding one level per turn. For "/var/backup/a.bak" it may pass
// "/", "/var" and "/var/backup" and end on the file. When a part is not there, the walk ends on
// the last node that matched. Choosing that node also rewrites the path field through selected, so
// a missing "new.bak" leaves the folder's path in the field.
void TFileSystemBrowser::OpenAt(const QString &path)
{
    const QString target = path.trimmed();
    if (target.isEmpty())
        return;
    // The node whose path is Target or a folder above it, the longest first.
    const auto leadsTo = [&target](const QTreeWidgetItem *node) {
        const QString p = FileSystemNodePath(node);
        // The slash is added so that a match ends at a whole name: "/var" leads to "/var/x" but
        // not to "/varlib/x". The root "/" already ends in one, and a second would match nothing.
        return target == p || target.startsWith(p.endsWith(QLatin1Char('/')) ? p : p + QLatin1Char('/'));
    };
    const auto best = [&](auto nodeAt, int count) {
        QTreeWidgetItem *found = nullptr;
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem *node = nodeAt(i);
            // Several nodes of a level can lead to the target. With drives "/" and "/data", the
            // target "/data/x" fits both, and the longer path "/data" wins.
            if (leadsTo(node) && (!found || FileSystemNodePath(node).size() > FileSystemNodePath(found).size()))
                found = node;
        }
        return found;
    };
    QTreeWidgetItem *node = best([this](int i) { return TreeView1->topLevelItem(i); }, TreeView1->topLevelItemCount());
    QTreeWidgetItem *deepest = node;
    while (node) {
        deepest = node;
        // A file has nothing below it, and an exact match need not be opened, so a folder given as
        // the target is chosen but left closed.
        if (FileSystemNodePath(node) == target || node->data(0, kNodeKind).toInt() == kImageFile)
            break;
        // Expanding emits itemExpanded at once, and expand adds the children before this call
        // returns. The next line counts on them being there.
        TreeView1->expandItem(node);
        node = best([node](int i) { return node->child(i); }, node->childCount());
    }
    if (deepest) {
        TreeView1->setCurrentItem(deepest);
        TreeView1->scrollToItem(deepest);
    }
}

// Shows the browser over the file system given by SetFileSystem, or over a TSQLServerFileSystem
// made on first use when none was given. That object is kept for later calls. On Cancel the path
// chosen earlier stays as it was.
bool TFileSystemBrowseDlg::Execute(const QString &start)
{
    if (!m_fs)
        m_fs = std::make_unique<schema::TSQLServerFileSystem>();
    TFileSystemBrowser window(*m_fs);
    if (!m_title.isEmpty())
        window.setWindowTitle(m_title);
    // A path that cannot be opened is dealt with here, so the window still comes up and the user
    // can browse from the drives.
    tvrx::RunEventHandler([&] {
        window.OpenAt(start);
        return true;
    });
    if (tvrx::ExecModal(window) != QDialog::Accepted)
        return false;
    // Taken from the field and not from the tree, so the user can type the name of a file that
    // does not exist yet.
    m_path = window.Path->text();
    return true;
}

// --- the wait window -------------------------------------------------------------------

TFrmWait::TFrmWait(schema::TBackupRestore &job, QWidget *parent) : QDialog(parent), m_job(job)
{
    setObjectName(QStringLiteral("FrmWait"));
    setWindowTitle(QStringLiteral("Ждите !"));
    // Naming the title bar alone leaves out the close button. closeEvent and reject still guard
    // the other ways to close the window during a run.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar);
    resize(420, 90);
}

// Called by the job from inside Execute. Percentages outside the bar's range are clamped: -5 shows
// as 0 and 130 as 100. User input is held back while events are processed, so a click cannot start
// something else in the middle of the job.
void TFrmWait::Progress(const QString &message, int percent)
{
    Label1->setText(message);
    ProgressBar->setValue(qBound(0, percent, 100));
    // Repaint now: the job runs on this thread.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmWait::closeEvent(QCloseEvent *event)
{
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TFrmWait::reject()
{
    // Escape too would leave the job without its receiver.
    if (!m_running)
        QDialog::reject();
}

// Executes the job at most once per window, as m_started is not reset. One of m_done and m_failure
// is set when it ends. The error is stored because an exception must not pass through Qt's event
// loop, from which this is called.
void TFrmWait::run()
{
    if (m_started)
        return;
    m_started = true;
    m_running = true;
    try {
        m_job.Execute(this);
        m_done = true;
    } catch (...) {
        m_failure = std::current_exception();
    }
    // Cleared before accept, so that the guards against closing no longer hold when the window is
    // meant to go.
    m_running = false;
    accept();
}

bool RunInWaitWindow(schema::TBackupRestore &job)
{
    TFrmWait window(job);
    // The zero timer fires once the modal loop is turning, so the window can be up when the job
    // starts. The window is also the timer's context, which drops the call if the window is gone
    // by then.
    QTimer::singleShot(0, &window, [&window] { window.run(); });
    tvrx::ExecModal(window);
    window.run(); // nothing when the window's loop ran it
    if (window.m_failure)
        std::rethrow_exception(window.m_failure);
    return window.m_done;
}

// --- the sets of a file ------------------------------------------------------------------

void FillBackupContents(QTreeWidget *list, schema::TBackupRestore &job)
{
    list->clear();
    list->setColumnCount(6);
    list->setHeaderLabels({QStringLiteral("Дата "), QStringLiteral("Размер"), QStringLiteral("Имя базы"),
                           QStringLiteral("Имя архива"), QStringLiteral("Описание"), QStringLiteral("Сервер")});
    const int widths[] = {100, 80, 100, 100, 100, 80};
    for (int c = 0; c < 6; ++c)
        list->setColumnWidth(c, widths[c]);
    const int count = job.Count();
    for (int i = 0; i < count; ++i) {
        const schema::TBackupSetInfo s = job.GetItem(i);
        // The strings must follow the order of the header labels. Just the date of FinishDate is
        // shown, so two sets of the same day look alike in this column. The list takes ownership
        // of the item.
        new QTreeWidgetItem(list, {tvrx::ProgramLanguage().toString(s.FinishDate.date(), QLocale::ShortFormat), QString::number(s.Size),
                                   s.DatabaseName, s.BackupName, s.Description, s.ServerName});
    }
}

Tfrmbk::Tfrmbk(QWidget *parent) : QDialog(parent)
{
    tvrx::InstallHelpKey(this, 44);
    setObjectName(QStringLiteral("frmbk"));
    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    dbname = new QLabel(page);
    dbname->setObjectName(QStringLiteral("dbname"));
    namebk = new QLineEdit(page);
    namebk->setObjectName(QStringLiteral("namebk"));
    descr = new QLineEdit(page);
    descr->setObjectName(QStringLiteral("descr"));
    FileBk = new QLineEdit(page);
    FileBk->setObjectName(QStringLiteral("FileBk"));
    form->addRow(QStringLiteral("Имя базы"), dbname);
    form->addRow(QStringLiteral("Имя архива"), namebk);
    form->addRow(QStringLiteral("Описание"), descr);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(FileBk);
    auto *add = new QPushButton(QStringLiteral("Выбор архива"), page);
    add->setObjectName(QStringLiteral("BtnAdd"));
    auto *cont = new QPushButton(QStringLiteral("Содержание..."), page);
    cont->setObjectName(QStringLiteral("BtnCont"));
    fileRow->addWidget(add);
    fileRow->addWidget(cont);
    form->addRow(QStringLiteral("Файл архива"), fileRow);
    pageLayout->addLayout(form);
    rgoptions = backupRadioGroup(page, pageLayout, QStringLiteral("Опции архивации"),
                                 {QStringLiteral("Добавить архив к имеющимся"), QStringLiteral("Записать поверх имеющегося архива")},
                                 "rgoptions");
    tabs->addTab(page, QStringLiteral("Общие сведения"));
    connect(add, &QPushButton::clicked, this, [this] { BtnAddClick(); });
    connect(cont, &QPushButton::clicked, this, [this] { tvrx::RunEventHandler([this] { BtnContClick(); return true; }); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    // OK goes to the checks and not straight to accept, so the dialog stays open when a field is
    // missing or the first question is refused.
    connect(box, &QDialogButtonBox::accepted, this, [this] { tvrx::RunEventHandler([this] { OKBtnClick(); return true; }); });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

// The browser opens at the path now in the field, and Cancel leaves that path alone.
void Tfrmbk::BtnAddClick()
{
    if (m_browser.Execute(FileBk->text()))
        FileBk->setText(m_browser.ChosenPath());
}

// Lists the sets in a window that lives for this call alone; its widgets are freed with it, also
// when reading the file raises. SetFiles changes the job that OKBtnClick runs later, which does no
// harm as that method sets the file again.
void Tfrmbk::BtnContClick()
{
    if (FileBk->text().isEmpty())
        return;
    m_job->SetFiles(FileBk->text());
    QDialog window(this);
    window.setObjectName(QStringLiteral("FrmCnt"));
    window.setWindowTitle(QStringLiteral("Информация"));
    auto *group = new QGroupBox(QStringLiteral("Содержимое файла -%1").arg(m_job->GetFiles()), &window);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *groupLayout = new QVBoxLayout(group);
    QTreeWidget *list = backupContentsList(group, "ListViewCnt");
    FillBackupContents(list, *m_job); // a file that is not ours stops here, with its message
    groupLayout->addWidget(list);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(group);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok, &window);
    connect(box, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    layout->addWidget(box);
    window.resize(640, 300);
    tvrx::ExecModal(window);
}

void Tfrmbk::OKBtnClick()
{
    const QString description = descr->text();
    const QString setName = namebk->text();
    // checkedId() is 0 for appending and 1 for overwriting, so Initialize is set for the second
    // option.
    const bool initialize = rgoptions->checkedId() > 0;
    const QString file = FileBk->text().trimmed();
    if (file.isEmpty()) {
        ConsolError(QStringLiteral("Задайте файл архива !"));
        return;
    }
    // Both values go in with one arg call. With two chained calls, a database name containing "%2"
    // would be filled with the file name.
    if (!ConsolConfirm(QStringLiteral("Создать архив базы %1 в фаил %2").arg(m_database, file)))
        return;
    // Set before the job runs and kept if it fails, so a caller cannot read from it that an
    // archive was written.
    backupFile = file;
    if (QFileInfo::exists(file)
        && !ConsolConfirm(QStringLiteral("Файл %1 существует. Записать в этот файл ?").arg(file))) {
        accept();
        return;
    }
    m_job->SetFiles(file);
    m_job->SetBackupSetName(setName);
    m_job->SetDescription(description);
    m_job->SetInitialize(initialize);
    backupRunAndInform(*m_job, QStringLiteral("Архив %1 успешно создан !").arg(file));
    accept();
}

// Call it before the dialog is shown. An empty lastFile leaves the file field as it is, and a null
// fs makes the browser create its own on first use.
void SetupBackupDialog(Tfrmbk &dialog, const QString &database, const QString &setName,
                       std::unique_ptr<schema::TFileSystem> fs, std::shared_ptr<schema::TBackup> job,
                       const QString &lastFile)
{
    dialog.setWindowTitle(QStringLiteral("Архивация базы -%1").arg(database));
    dialog.m_database = database;
    dialog.dbname->setText(database);
    dialog.namebk->setText(setName);
    if (!lastFile.isEmpty())
        dialog.FileBk->setText(lastFile);
    dialog.m_job = std::move(job);
    dialog.m_browser.SetFileSystem(std::move(fs));
}

Tfrmrst::Tfrmrst(QWidget *parent) : QDialog(parent)
{
    tvrx::InstallHelpKey(this, 44);
    setObjectName(QStringLiteral("frmrst"));
    setWindowTitle(QStringLiteral("Восстановление базы"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    CBdbname = new QComboBox(this);
    CBdbname->setObjectName(QStringLiteral("CBdbname"));
    // Editable, so a database can be restored under a name that is not in the list.
    CBdbname->setEditable(true);
    form->addRow(QStringLiteral("Имя базы"), CBdbname);
    auto *archiveRow = new QHBoxLayout;
    Archive = new QLineEdit(this);
    Archive->setObjectName(QStringLiteral("Archive"));
    // Read-only, because the rows below belong to this file. A typed path would change the file
    // without reading its sets again.
    Archive->setReadOnly(true);
    auto *choose = new QPushButton(QStringLiteral("Выбрать архив"), this);
    choose->setObjectName(QStringLiteral("BitBtn3"));
    archiveRow->addWidget(Archive);
    archiveRow->addWidget(choose);
    form->addRow(QStringLiteral("Архив"), archiveRow);
    layout->addLayout(form);
    auto *group = new QGroupBox(QStringLiteral("Содержимое архива"), this);
    auto *groupLayout = new QVBoxLayout(group);
    lbRestoreView = backupContentsList(group, "lbRestoreView");
    groupLayout->addWidget(lbRestoreView);
    layout->addWidget(group);
    RGOpt = backupRadioGroup(this, layout, QStringLiteral("Опции восстановления"),
                             {QStringLiteral("Восстанавливать только в ту же структуру"),
                              QStringLiteral("Восстанавливать с изменением структуры")},
                             "RGOpt");
    connect(choose, &QPushButton::clicked, this, [this] { tvrx::RunEventHandler([this] { BitBtn3Click(); return true; }); });
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    connect(box, &QDialogButtonBox::accepted, this, [this] { tvrx::RunEventHandler([this] { OKBtnClick(); return true; }); });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    resize(680, 420);
}

// Reads the sets as soon as a file is picked. If they cannot be counted, the list has already been
// cleared, and OKBtnClick then finds no row to restore.
void Tfrmrst::BitBtn3Click()
{
    if (!m_browser.Execute(Archive->text()))
        return;
    Archive->setText(m_browser.ChosenPath());
    m_job->SetFiles(Archive->text());
    FillBackupContents(lbRestoreView, *m_job);
}

void Tfrmrst::OKBtnClick()
{
    const QString name = CBdbname->currentText().trimmed();
    if (name.isEmpty()) {
        ConsolError(QStringLiteral("Введите название восстанавливаемой базы !"));
        CBdbname->setFocus();
        return;
    }
    QTreeWidgetItem *row = lbRestoreView->currentItem();
    // A row can be current without being selected, so both are tested. Otherwise a set that is not
    // highlighted could be restored.
    if (!row || !row->isSelected()) {
        ConsolError(QStringLiteral("Выберите базу из архива для восстановления !"));
        lbRestoreView->setFocus();
        return;
    }
    const QString file = Archive->text();
    // Counted from zero: the third row gives 2, the same index FillBackupContents passed to
    // GetItem.
    const int number = lbRestoreView->indexOfTopLevelItem(row);
    const bool replace = RGOpt->checkedId() > 0;
    if (!ConsolConfirm(QStringLiteral("Восстановить базу %1 из файла %2").arg(name, file)))
        return;
    database = name;
    m_job->SetDatabase(name);
    m_job->SetFileNumber(number);
    m_job->SetReplace(replace);
    m_job->SetFiles(file);
    backupRunAndInform(*m_job, QStringLiteral("База %1 успешно восстановлена из файла %2").arg(name, file));
    accept();
}

// Call it before the dialog is shown. Unlike the backup dialog, this one reads the sets of the
// given file right away.
void SetupRestoreDialog(Tfrmrst &dialog, const QString &database, const QString &file,
                        std::unique_ptr<schema::TFileSystem> fs, std::shared_ptr<schema::TRestore> job,
                        const QStringList &databases)
{
    dialog.CBdbname->addItems(databases);
    // Set after addItems, since filling an empty combo box makes its first entry current. The name
    // is shown even when it is not in the list.
    dialog.CBdbname->setCurrentText(database);
    dialog.Archive->setText(file);
    dialog.m_job = std::move(job);
    try {
        dialog.m_job->SetFiles(file);
        // Reading can fail part of the way, with some rows already added. The handler clears them,
        // so a partial list is not offered for restoring.
        FillBackupContents(dialog.lbRestoreView, *dialog.m_job);
    } catch (const mrl::Error &) {
        // No file yet, or one that cannot be read: the list stays empty.
        dialog.lbRestoreView->clear();
    }
    dialog.m_browser.SetFileSystem(std::move(fs));
}

} // namespace admin
