/*
 * Shows the certificates of goods in a modal list, edits them, and prints or opens the files
 * attached to them. An entry point checks the viewing right, builds a module on the stack and runs
 * it; the module owns the query, the menus and the list window. The mode decides which rows are
 * read: changing it closes the query, and the next open builds the SQL again from the mode, the
 * article list and the window's filter scheme. Unsaved edits are settled before the window closes,
 * and a failure there keeps it open. File actions resolve the stored name against the settings
 * folder and check the kind before printing or opening.
 */
#include "tvrx_cs/catalogue/CertificatesForm.h"

#include "tvrx_cs/catalogue/ExpiryRowDelegate.h"
#include "tvrx_cs/catalogue/GetPost.h"
#include "tvrx_cs/catalogue/model/ProductMarks.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "client/DBPool.h"
#include "client/TextRoutines.h"
#include "clientui/CustomPreviewForm.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/base/InputText.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlCondition.h"
#include "platform/print/ReportPrinter.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFileDialog>
#include <QGroupBox>
#include <QImageReader>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>

#include <utility>

namespace tvrx {

namespace {

// Replacements for the built-in printing and opening. While one is empty, the code below does the
// work itself; once set, it applies to every window, because these are globals of the file.
CertFileAction g_certPrinter;
CertFileAction g_certOpener;

// Expects a path that has already been resolved and a kind other than Other. There are three ways
// out: an installed replacement, a PDF handed over whole, or an image drawn through QPrinter.
void printChecked(const QString &path, CertFileKind kind)
{
    if (g_certPrinter) {
        g_certPrinter(path, kind);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // A workstation without printers prints to a PDF file.
    if (mrl::print::installedPrinters().isEmpty()) {
        const QString pdf = AskPdfFileWithoutPrinter();
        if (pdf.isEmpty())
            throw mrl::Abort();
        if (kind == CertFileKind::Pdf) {
            // The user may pick the certificate itself as the target. The remove below would then
            // delete the source before it is copied, so the job counts as done.
            if (QFileInfo(pdf) == QFileInfo(path))
                return;
            // QFile::copy refuses to overwrite, so an existing target has to go first.
            QFile::remove(pdf);
            if (!QFile::copy(path, pdf))
                throw mrl::Error(QStringLiteral("Не удалось создать файл %1").arg(mrl::quoteInput(pdf)));
            return;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    } else if (kind == CertFileKind::Pdf) {
        PrintPdfWithLp(path, mrl::print::defaultPrinterName());
        return;
    }
    // Images arrive here in both cases: with the printer redirected to the chosen PDF file, or
    // with the default-constructed printer left as it is.
    PrintImageFile(path, printer);
}

// The checked file and its kind; a file of another kind is refused.
QString checkedFile(const QString &folder, const QString &stored, CertFileKind &kind)
{
    const QString path = ResolveCertFile(folder, stored);
    // An empty path means there is nothing to act on. It is passed on without an error, both
    // callers then do nothing, and kind keeps the value it came in with.
    if (path.isEmpty())
        return {};
    kind = CertFileKindOf(path);
    if (kind == CertFileKind::Other)
        throw mrl::Error(UnsupportedCertFileText(stored.trimmed()));
    return path;
}

// One access object for each right, kept for the life of the process and handed to
// IsFunctionDenied together with the name of the right.
TCanAccess g_viewSert, g_corrSert, g_delSert;

} // namespace

// Returns the previous action so that a caller can put it back afterwards. Passing an empty one
// brings back the built-in printing.
CertFileAction SetCertFilePrinter(CertFileAction printer)
{
    return std::exchange(g_certPrinter, std::move(printer));
}

CertFileAction SetCertFileOpener(CertFileAction opener)
{
    return std::exchange(g_certOpener, std::move(opener));
}

// Prints one image on one page of a printer that the caller has already set up. Both an unreadable
// image and a printer that will not start are reported as errors, and the image is read first, so
// a bad file starts no print job.
void PrintImageFile(const QString &path, QPrinter &printer)
{
    QImageReader reader(path);
    // Photos and scans may carry their rotation as metadata; without this they would be drawn as
    // stored, possibly sideways.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw mrl::Error(QStringLiteral("Не удалось прочитать изображение %1: %2")
                             .arg(mrl::quoteInput(path), reader.errorString()));
    printer.setDocName(QFileInfo(path).fileName());
    QPainter painter;
    if (!painter.begin(&printer))
        throw mrl::Error(QStringLiteral("Принтер не принял файл %1").arg(mrl::quoteInput(path)));
    const QRect page = painter.viewport();
    // The image is fitted to the page and small ones are enlarged too. For example, 1000x500 on a
    // 2000x3000 viewport becomes 2000x1000, placed in the top left corner with the rest left
    // blank.
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), size), image);
    painter.end();
}

void PrintCertFile(const QString &folder, const QString &stored)
{
    CertFileKind kind = CertFileKind::Other;
    const QString path = checkedFile(folder, stored, kind);
    if (!path.isEmpty())
        printChecked(path, kind);
}

void OpenCertFile(const QString &folder, const QString &stored)
{
    CertFileKind kind = CertFileKind::Other;
    const QString path = checkedFile(folder, stored, kind);
    if (path.isEmpty())
        return;
    if (g_certOpener) {
        g_certOpener(path, kind);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        throw mrl::Error(QStringLiteral("Не удалось открыть файл %1").arg(mrl::quoteInput(stored.trimmed())));
}

// ---- the list window --------------------------------------------------------------------

TSertListFrm::TSertListFrm(TDataModuleSert *module, QWidget *parent) : TAnySprFrm(parent), m_module(module)
{
    setObjectName(QStringLiteral("SertListFrm"));
}

// Each way of closing that goes through done() first settles the record being edited. If saving is
// aborted or fails, the base done() is not called, so the window stays open with the user's input
// still in it.
void TSertListFrm::done(int result)
{
    try {
        m_module->ApplyPending();
    } catch (const mrl::Abort &) {
        return;
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return;
    }
    TAnySprFrm::done(result);
}

// ---- the module -------------------------------------------------------------------------

TDataModuleSert::TDataModuleSert(const QString &article, const QString &lot, const QString &expiryText,
                                 const QString &articleList, QWidget *parent)
    : m_parent(parent), m_query(std::make_unique<mrl::data::SqlDataSet>())
{
    setObjectName(QStringLiteral("DataModuleSert"));
    Article = article.trimmed();
    Lot = lot.trimmed();
    ArticleList = articleList;
    Settings = ReadCertSettings();
    CritDay = Settings.critDay;
    OrgLetter = Settings.orgLetter;
    QDateTime expiry;
    // The text is kept only if it parses as a date. Unreadable input therefore behaves like a
    // missing expiry: new rows get a null SROK and the search after opening looks for rows without
    // one.
    ExpiryText = !expiryText.trimmed().isEmpty() && TryParseDate(expiryText.trimmed(), expiry) ? expiryText.trimmed() : QString();

    mrl::data::SqlDataSet &q = *m_query;
    q.setObjectName(QStringLiteral("QuerySert"));
    q.setDatabase(mrl::db::Database::find(GetFreeDatabaseName()));
    using T = mrl::data::FieldType;
    // Columns of the list in display order. readOnly concerns the grid alone and is applied later
    // in configureForm; the fields themselves stay writable for the code.
    const struct {
        const char *name;
        T type;
        int size;
        const char *label;
        int width;
        bool readOnly, visible;
    } fields[] = {
        {"COD_ARTIC", T::String, 20, "Артикул", 10, true, true},
        {"PARTIA", T::String, 20, "Партия", 10, true, true},
        {"SROK", T::Date, 0, "Срок", 10, true, true},
        {"N_SERT", T::String, 50, "Номер", 10, false, true},
        {"N_BLANK", T::Integer, 0, "Бланк", 5, false, true},
        {"ORGAN", T::String, 255, "Кто выдал", 15, false, true},
        {"DATE1", T::Date, 0, "Начало", 10, false, true},
        {"DATE2", T::Date, 0, "Конец", 10, false, true},
        {"PROIZVOD", T::String, 255, "Производитель", 12, false, false},
        {"REZERV", T::String, 255, "Файл", 10, true, false}, // chosen through "Заменить"
        {"ID", T::Integer, 0, "ID", 5, true, false},
    };
    for (const auto &f : fields) {
        mrl::data::Field &field = q.addField(QString::fromLatin1(f.name), f.type, f.size);
        field.setDisplayLabel(QString::fromUtf8(f.label));
        field.setDisplayWidth(f.width);
        field.setVisible(f.visible);
        // The grid keeps them from the user; new rows and copies still fill them.
        if (f.readOnly)
            m_gridReadOnly << field.name();
    }
    // ApplyPending relies on the same rule: a record with a blank number is cancelled there
    // instead of being posted.
    q.fieldByName(QStringLiteral("N_SERT")).setRequired(true);
    q.fieldByName(QStringLiteral("ID")).setTag(-1);
    q.setKeyFields({QStringLiteral("ID")});
    q.setPostStrategy(std::make_shared<CertPostStrategy>(q.database()));
    // The SQL is built at each opening, so code that changes the mode has only to close the query.
    // The hook reads the window's scheme, which means the window must exist before the first open.
    q.hooks.beforeOpen = [this](mrl::data::DataSet &) { beforeOpen(); };
    q.hooks.afterOpen = [this](mrl::data::DataSet &) { afterOpen(); };
    q.hooks.onNewRecord = [this](mrl::data::DataSet &ds) { newRecord(ds); };
    // The menus come first because configureForm looks up their items and menus by name and uses
    // the results without a null check.
    buildMenus();
    configureForm();
}

TDataModuleSert::~TDataModuleSert()
{
    // The window is detached and deleted while the query still exists; members are destroyed only
    // after this body has run.
    if (m_form) {
        m_form->SetMasterDataSet(nullptr);
        delete m_form;
    }
    // The menus live for the call, not for the window they were shown over.
    qDeleteAll(m_menus);
}

// Finds an action by its exact object name, or returns null. Most callers use the result directly,
// so renaming an item in buildMenus means changing the lookups as well.
QAction *TDataModuleSert::Item(const QString &name) const
{
    for (QAction *a : m_items)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QMenu *TDataModuleSert::Menu(const QString &name) const
{
    for (QMenu *m : m_menus)
        if (m->objectName() == name)
            return m;
    return nullptr;
}

// Creates the menus and their actions under fixed object names. The window does not exist yet at
// this point, so the handlers reach it through m_form at the time of the click.
void TDataModuleSert::buildMenus()
{
    auto menu = [this](const char *name) {
        auto *m = new QMenu(m_parent);
        m->setObjectName(QString::fromLatin1(name));
        m_menus << m;
        return m;
    };
    auto item = [this](QMenu *m, const char *name, const char *caption, int tag, std::function<void()> run) {
        QAction *a = m->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setData(tag);
        // Menu commands end in this handler because an exception must not travel through Qt's
        // event loop. Abort is a silent stop; an Error is shown to the user.
        connect(a, &QAction::triggered, this, [run] {
            try {
                run();
            } catch (const mrl::Abort &) {
            } catch (const mrl::Error &e) {
                ShowError(e.message());
            }
        });
        m_items << a;
        return a;
    };
    QMenu *file = menu("PopupMenuFile");
    item(file, "NOpen", "Открать файл", 0, [this] { OpenCurrent(); });
    item(file, "N1", "Печатать сертификат", 0, [this] { PrintCurrent(); });
    item(file, "NAllTvr", "Печатать для всех товаров", 1, [this] { PrintForAllArticles(); });
    item(file, "NPrnAll", "Печатать все", 0, [this] { PrintAllListed(); });
    item(file, "NZam", "Заменить", 0, [this] { ReplaceFile(); });
    item(file, "NPrnRee", "Печатать реестр", 2, [this] { PrintRegister(); })->setVisible(false);
    // The command itself is empty: the item's effect is in the toggled handler further down. It is
    // connected after the initial setChecked, so loading the setting does not trigger it.
    QAction *blanks = item(file, "NUchBlank", "Различать бланки", 0, [] {});
    blanks->setToolTip(QStringLiteral("Печатать сертификаты с разнами номерами бланков"));
    blanks->setCheckable(true);
    blanks->setChecked(Settings.distinguishBlanks);
    connect(blanks, &QAction::toggled, this, [this](bool on) { Settings.distinguishBlanks = on; });

    QMenu *del = menu("PopupMenuDel");
    item(del, "NDelT", "Удалить товар", 0, [this] { DeleteRow(); });
    item(del, "NDelSert", "Удалить сертификат", 1, [this] { DeleteCertificateRows(); });

    QMenu *art = menu("PopupMenuArt");
    // The argument is the mode: 0 for the current article, 2 for the marked articles, 1 for all.
    for (QAction *a : {item(art, "NArt", "Артикул", 0, [this] { requestMode(0); }),
                       item(art, "NChoosed", "Выбранные", 2, [this] { requestMode(2); }),
                       item(art, "NAll", "Все", 1, [this] { requestMode(1); })})
        a->setCheckable(true);
    art->addSeparator();
    item(art, "NOtb", "Другие отборы", 0, [this] {
        if (m_form)
            m_form->ButtonSet()->click();
    });
    item(art, "NCritDay", "Срок подсветки", 0, [this] { AskCritDay(); });
    // Clicking a checkable action flips its own mark, whatever the mode turns out to be. The marks
    // are therefore set again from Mode each time the menu is about to show, along with the
    // article caption and the availability of the marked list.
    connect(art, &QMenu::aboutToShow, this, [this] {
        Item(QStringLiteral("NArt"))->setChecked(Mode == 0);
        Item(QStringLiteral("NChoosed"))->setChecked(Mode == 2);
        Item(QStringLiteral("NAll"))->setChecked(Mode == 1);
        Item(QStringLiteral("NArt"))->setText(Article);
        Item(QStringLiteral("NChoosed"))->setEnabled(!ArticleList.isEmpty());
    });

    QMenu *add = menu("PopupMenuAdd");
    item(add, "NAdd", "Добавить текущий товар к сертификату", 0, [this] { CopyCertToArticle(); });
    item(add, "NOtherAdd", "Добавить другой товар к сертификату", 1, [this] { AddToArticles(false); });
    item(add, "NAddAll", "Добавить все выбранные товары к сертификату", 0, [this] { AddToArticles(true); });
}

void TDataModuleSert::configureForm()
{
    m_form = new TSertListFrm(this, m_parent);
    TSertListFrm &w = *m_form;
    w.ModalMode = true;
    w.HelpContext = 5082;
    w.SetMasterDataSet(m_query.get());
    w.GroupBox1()->hide();
    w.PanelButEdit()->show();
    auto popup = [](QMenu *m) { m->popup(QCursor::pos()); };
    m_canCorrect = !IsFunctionDenied(g_corrSert, QStringLiteral("CorrSert"));
    // The right to delete counts only together with the right to correct, so a user without the
    // latter sees neither button.
    m_canDelete = m_canCorrect && !IsFunctionDenied(g_delSert, QStringLiteral("DelSert"));
    QPushButton *s1 = w.ButtonS(1);
    s1->setText(QStringLiteral("Добав"));
    s1->setToolTip(QStringLiteral("Добавить товар к сертификату"));
    w.ReplaceClick(s1, [this, popup] { popup(Menu(QStringLiteral("PopupMenuAdd"))); });
    s1->setVisible(m_canCorrect);
    w.ButtonAdd()->setVisible(m_canCorrect);
    w.ButtonDel()->setVisible(m_canDelete);
    w.ReplaceClick(w.ButtonDel(), [this, popup] { popup(Menu(QStringLiteral("PopupMenuDel"))); });
    Item(QStringLiteral("NZam"))->setVisible(m_canCorrect);
    w.DBGrid1()->setReadOnly(!m_canCorrect);
    // The options are read, changed and written back, so the column's other settings survive.
    for (const QString &name : m_gridReadOnly) {
        mrl::ui::TXColumn column = w.DBGrid1()->columnOptions(name);
        column.ReadOnly = true;
        w.DBGrid1()->setColumnOptions(name, column);
    }
    QPushButton *s2 = w.ButtonS(2);
    s2->show();
    s2->setText(QStringLiteral("Файл"));
    s2->setToolTip(QStringLiteral("Файл сертификата"));
    // The tag tells FileButtonClick who is asking: 4 for this button, 0 for printing.
    w.ReplaceClick(s2, [this] { FileButtonClick(4); });
    QPushButton *s3 = w.ButtonS(3);
    s3->show();
    // Accepted does not end the work here. Run takes it as a request to switch the mode and shows
    // the window again.
    w.ReplaceClick(s3, [this] { m_form->done(QDialog::Accepted); });
    s3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(s3, &QWidget::customContextMenuRequested, this, [this, popup] { popup(Menu(QStringLiteral("PopupMenuArt"))); });
    QPushButton *s4 = w.ButtonS(4);
    s4->setVisible(!OrgLetter.isEmpty());
    s4->setText(QStringLiteral("Организ"));
    // Button handlers do not pass through the wrapper used for menu items, so this one catches for
    // itself.
    w.ReplaceClick(s4, [this] {
        try {
            ChooseIssuer();
        } catch (const mrl::Abort &) {
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    });
    w.ReplaceClick(w.ButtonRefr(), [this] { RefreshKeepPosition(); });
    w.ReplaceClick(w.ButtonPrn(), [this] { FileButtonClick(0); });
    if (QAction *n2 = w.Item(QStringLiteral("N2"))) {
        // Drops the connections the action already has; otherwise its former command would run in
        // addition to the file menu.
        disconnect(n2, &QAction::triggered, nullptr, nullptr);
        connect(n2, &QAction::triggered, this, [this] { FileButtonClick(0); });
    }
    // "Срок подсветки" moves from the mode menu to the list's own menu.
    Menu(QStringLiteral("PopupMenuArt"))->removeAction(Item(QStringLiteral("NCritDay")));
    w.DBGrid1()->addAction(Item(QStringLiteral("NCritDay")));
    // The date is taken once, when the window is built, while CritDay is read at each call. A
    // changed day count therefore needs no more than a repaint.
    const QDate today = QDate::currentDate();
    TExpiryRowDelegate::Install(w.DBGrid1(), [this, today](int row) {
        const mrl::data::Field *f = m_query->findField(QStringLiteral("DATE2"));
        // The grid may ask about a row the query no longer has, for instance around a refresh;
        // such a row gets no highlight.
        if (!f || row < 0 || row >= m_query->rowCount())
            return ExpiryState::None;
        return CertExpiryOf(m_query->rowView(row).value(*f), today, CritDay);
    });
    connect(w.DBGrid1(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const mrl::data::Field *f = m_form->DBGrid1()->fieldAt(index.column());
        try {
            GridDblClick(f ? f->name() : QString());
        } catch (const mrl::Abort &) {
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    });
    ShowModeCaption();
}

// Leaves the wanted mode for Run and closes the window as accepted. The switch itself happens in
// SetMode, after the modal loop has ended.
void TDataModuleSert::requestMode(int mode)
{
    RequestedMode = mode;
    if (m_form)
        m_form->done(QDialog::Accepted);
}

// Sets the window for the current mode. The button names the mode it leads to, not the current
// one, and the section name differs, so the single-article list and the wider lists are kept under
// separate sections.
void TDataModuleSert::ShowModeCaption()
{
    QPushButton *s3 = m_form->ButtonS(3);
    if (Mode == 0) {
        m_form->SectionName = CertSettingsSection;
        m_form->setWindowTitle(QStringLiteral("Сертификаты (арт.") + Article + u')');
        s3->setText(QStringLiteral("Все"));
        s3->setToolTip(QStringLiteral("Отобрать все выбранные товары"));
    } else {
        m_form->SectionName = QStringLiteral("SertAll");
        m_form->setWindowTitle(QStringLiteral("Сертификаты"));
        s3->setText(QStringLiteral("Артикул"));
        s3->setToolTip(QStringLiteral("Установить отбор по текущему артикулу"));
    }
}

// Takes 0 to 2 as an explicit mode; another value, such as the -1 left when the plain button was
// pressed, toggles. From 0 it goes to 2, and from 1 or 2 back to 0. With no marked articles the
// toggle from 0 only warns, and both the mode and the open query stay as they were.
void TDataModuleSert::SetMode(int requested)
{
    // The request is used up here, so the next plain press of the button toggles instead of
    // repeating an old choice from the menu. The caller has passed the value by copy.
    RequestedMode = -1;
    if (m_query->isEditing())
        m_query->post();
    if (requested >= 0 && requested <= 2)
        Mode = requested;
    else if (Mode == 0) {
        if (ParseMarkedArticles(ArticleList).isEmpty()) {
            MessageDlg(QStringLiteral("Нет выбранных товаров"), TMsgKind::Warning, QMessageBox::Ok);
            return;
        }
        Mode = 2;
    } else {
        Mode = 0;
    }
    // Closing makes the next open go through beforeOpen, which builds the SQL for the new mode.
    m_query->close();
    ShowModeCaption();
}

// With printAll the window is not shown: the marked articles are opened and printed after a
// confirmation. Otherwise the window is shown in a loop in which Accepted means "switch the mode
// and show again" and any other result ends it.
void TDataModuleSert::Run(bool printAll)
{
    if (printAll) {
        Mode = 2;
        m_query->open();
        PrintForAllArticles();
    } else {
        if (!ArticleList.isEmpty())
            SetMode(2);
        for (;;) {
            ShowModeCaption();
            m_form->Setup();
            if (ExecModal(*m_form) != QDialog::Accepted)
                break;
            SetMode(RequestedMode);
        }
    }
    // Settles an edit still open at this point, since closing the query comes next.
    ApplyPending();
    m_query->close();
    WriteCertBlankSetting(Settings.distinguishBlanks);
}

// Turns the mode, the marked articles and the window's sort and filter into the SQL and its
// parameters. The result stays in m_listQuery so that printing everything listed works from the
// same selection.
void TDataModuleSert::beforeOpen()
{
    const TAnySprScheme &scheme = m_form->Scheme();
    const QString sort = CheckedSortText(scheme.SortText, *m_query);
    m_listQuery = BuildCertListQuery(m_query->database().dialect(), CertMode(Mode), Article,
                                     ParseMarkedArticles(ArticleList), scheme.WhereText, scheme.WhereParams, sort,
                                     scheme.ExtraFilterOn && !scheme.ExtraFilter.trimmed().isEmpty());
    m_query->setSql(m_listQuery.selectSql());
    // The set of parameters changes with the mode and the filter, so those of the previous opening
    // are dropped first.
    m_query->clearParams();
    for (auto it = m_listQuery.params.cbegin(); it != m_listQuery.params.cend(); ++it)
        m_query->setParam(it.key(), it.value());
}

// In single-article mode, moves to the row of the lot and expiry the window was called for. When
// no row matches, the current row is left alone.
void TDataModuleSert::afterOpen()
{
    if (Mode != 0)
        return;
    const mrl::data::Field &lot = m_query->fieldByName(QStringLiteral("PARTIA"));
    const mrl::data::Field &expiry = m_query->fieldByName(QStringLiteral("SROK"));
    QDateTime wanted;
    const bool hasExpiry = !ExpiryText.isEmpty() && TryParseDate(ExpiryText, wanted);
    for (int row = 0; row < m_query->rowCount(); ++row) {
        const mrl::data::RowView v = m_query->rowView(row);
        const QVariant srok = v.value(expiry);
        // Without a wanted expiry only rows with a null SROK match. For example, lot "A1" with no
        // date skips an "A1" row dated 31.12.2025 and stops at the one without a date. With a
        // date, only the day is compared and the time is ignored.
        const bool sameExpiry = hasExpiry ? (!srok.isNull() && srok.toDate() == wanted.date()) : srok.isNull();
        if (v.value(lot).toString().trimmed() == Lot && sameExpiry) {
            m_query->setCurrentRow(row);
            return;
        }
    }
}

// Fills the article, lot and expiry, which the user cannot type because their grid columns are
// read-only. A missing lot or expiry is stored as null, not as empty text.
void TDataModuleSert::newRecord(mrl::data::DataSet &ds)
{
    ds.fieldByName(QStringLiteral("COD_ARTIC")).setValue(Article);
    ds.fieldByName(QStringLiteral("PARTIA")).setValue(Lot.isEmpty() ? QVariant() : QVariant(Lot));
    QDateTime expiry;
    ds.fieldByName(QStringLiteral("SROK"))
        .setValue(!ExpiryText.isEmpty() && TryParseDate(ExpiryText, expiry) ? QVariant(expiry.date()) : QVariant());
}

bool TDataModuleSert::confirm(const QString &text) const
{
    return MessageDlg(text, TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) == QMessageBox::Ok;
}

// Settles an open edit. A blank certificate number cancels the whole record, including changes in
// its other fields; anything else is posted and may throw. When nothing is being edited it does
// nothing, so it can be called freely.
void TDataModuleSert::ApplyPending()
{
    if (!m_query->isActive() || !m_query->isEditing())
        return;
    if (m_query->fieldByName(QStringLiteral("N_SERT")).asString().trimmed().isEmpty())
        m_query->cancel();
    else
        m_query->post();
}

void TDataModuleSert::RefreshKeepPosition()
{
    const bool any = m_query->isActive() && !m_query->isEmpty();
    // The position is remembered before ApplyPending, because settling the edit and refreshing may
    // both change the current row.
    const int id = any ? m_query->fieldByName(QStringLiteral("ID")).asInteger() : 0;
    const QString code = any ? m_query->fieldByName(QStringLiteral("COD_ARTIC")).asString() : QString();
    const QString number = any ? m_query->fieldByName(QStringLiteral("N_SERT")).asString() : QString();
    ApplyPending();
    m_form->Refresh();
    if (!any)
        return;
    // A row not yet read back from the database has no ID of its own, so it is found again by
    // article and number.
    if (id >= 1)
        m_query->locate(QStringLiteral("ID"), id);
    else
        m_query->locate(QStringLiteral("COD_ARTIC;N_SERT"), QVariantList{code, number});
}

// Adds the current article, lot and expiry to the certificate under the cursor. Those three come
// from newRecord; the certificate's own data is copied from the current row.
void TDataModuleSert::CopyCertToArticle()
{
    if (m_query->isEmpty())
        return;
    QVariantMap values;
    // The values must be taken before append, which makes the new, empty row the current one.
    for (const char *c : {"N_SERT", "ORGAN", "PROIZVOD", "REZERV", "N_BLANK", "DATE1", "DATE2"})
        values.insert(QString::fromLatin1(c), m_query->fieldByName(QString::fromLatin1(c)).value());
    m_query->append();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_query->fieldByName(it.key()).setValue(it.value());
    m_query->post();
}

// Copies the certificate under the cursor to all marked articles, or to one that the user picks
// from among them.
void TDataModuleSert::AddToArticles(bool all)
{
    if (m_query->isEmpty())
        return;
    // The copy is made by ID in the database, so the row must be saved and read back with its ID
    // first.
    if (m_query->isEditing() || m_query->fieldByName(QStringLiteral("ID")).isNull())
        RefreshKeepPosition();
    // Settling may have cancelled the only row, so emptiness is tested again.
    if (m_query->isEmpty())
        return;
    const int id = m_query->fieldByName(QStringLiteral("ID")).asInteger();
    const QString number = m_query->fieldByName(QStringLiteral("N_SERT")).asString();
    const QStringList listed = ParseMarkedArticles(ArticleList);
    QStringList codes;
    if (all) {
        codes = listed;
    } else {
        QVariantList values;
        for (const QString &c : listed)
            values << c;
        mrl::db::Params p;
        // Only marked articles are offered. Their codes are bound as parameters collected in p,
        // which must then be passed on to the choice query. The grouping gives one line per code
        // even if the table holds several names for it.
        const QString in = mrl::db::SqlCondition::in(QStringLiteral("COD_ARTIC"), values, QStringLiteral("sert_art"))
                               .render(m_query->database().dialect(), p);
        mrl::data::SqlDataSet choice(m_query->database(),
                                     QStringLiteral("SELECT COD_ARTIC, MAX(NAME_ARTIC) AS NAME_ARTIC FROM SCL_ARTC WHERE ") +
                                         in + QStringLiteral(" GROUP BY COD_ARTIC ORDER BY COD_ARTIC"));
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            choice.setParam(it.key(), it.value());
        QString name, code;
        if (!ChooseFromQuery(QStringLiteral("Выберите товар"), 0, choice, name, code, m_form) || code.isEmpty())
            return;
        codes << code;
    }
    // The list is read again only when at least one copy was made.
    if (CopyCertificate(m_query->database(), id, number, codes) > 0)
        RefreshKeepPosition();
}

void TDataModuleSert::DeleteRow()
{
    if (m_query->isActive() && !m_query->isEmpty())
        m_query->deleteRecord();
}

// Removes a certificate by its number from all goods, including those outside the current
// selection. A row with a blank number is left alone.
void TDataModuleSert::DeleteCertificateRows()
{
    if (!m_query->isActive() || m_query->isEmpty())
        return;
    const QString number = m_query->fieldByName(QStringLiteral("N_SERT")).asString();
    if (number.trimmed().isEmpty())
        return;
    // A pending edit is settled before counting, so that the number of goods in the question
    // reflects what is in the database.
    ApplyPending();
    const int articles = CertArticleCount(m_query->database(), number);
    if (!confirm(QStringLiteral("Удалить сертификат № %1 у всех товаров (товаров: %2)?").arg(number).arg(articles)))
        return;
    DeleteCertificate(m_query->database(), number);
    m_form->Refresh();
}

QString TDataModuleSert::currentFile() const
{
    return m_query->isActive() && !m_query->isEmpty() ? m_query->fieldByName(QStringLiteral("REZERV")).asString().trimmed()
                                                      : QString();
}

// One menu serves two buttons. The file button (4) offers replacing the file if the user may
// correct; printing offers the register instead. With no file attached, the file button goes
// straight to choosing one.
void TDataModuleSert::FileButtonClick(int senderTag)
{
    if (senderTag == 4 && currentFile().isEmpty()) {
        ReplaceFile();
        return;
    }
    Item(QStringLiteral("NZam"))->setVisible(senderTag == 4 && m_canCorrect);
    Item(QStringLiteral("NPrnRee"))->setVisible(senderTag != 4);
    Menu(QStringLiteral("PopupMenuFile"))->popup(QCursor::pos());
}

void TDataModuleSert::ReplaceFile()
{
    if (!m_canCorrect || !m_query->isActive() || m_query->isEmpty())
        return;
    QString start = Settings.folder;
    // The present file only serves as the starting point of the dialog. If it cannot be resolved,
    // the dialog starts in the settings folder and the user can still choose.
    try {
        if (const QString now = ResolveCertFile(Settings.folder, currentFile()); !now.isEmpty())
            start = now;
    } catch (const mrl::Error &) {
    }
    const QString chosen = QFileDialog::getOpenFileName(m_form, QStringLiteral("Укажите файл сертификата"), start);
    if (!chosen.isEmpty())
        ReplaceFileWith(chosen);
}

void TDataModuleSert::ReplaceFileWith(const QString &chosen)
{
    // The file is taken into the folder before the edit starts, so a failure here leaves the
    // record untouched. The field receives the returned name, not the path chosen by the user.
    const QString stored = TakeCertFileIntoFolder(Settings.folder, chosen);
    m_query->edit();
    m_query->fieldByName(QStringLiteral("REZERV")).setValue(stored);
    m_query->post();
}

// Only the file column reacts. An empty cell leads to choosing a file, a filled one to printing
// after a question.
void TDataModuleSert::GridDblClick(const QString &fieldName)
{
    if (fieldName.compare(QLatin1String("REZERV"), Qt::CaseInsensitive) != 0)
        return;
    if (currentFile().isEmpty()) {
        ReplaceFile();
        return;
    }
    if (MessageDlg(QStringLiteral("Печатать сертификат?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) ==
        QMessageBox::Yes)
        PrintCurrent();
}

void TDataModuleSert::PrintCurrent()
{
    PrintCertFile(Settings.folder, currentFile());
}

void TDataModuleSert::OpenCurrent()
{
    OpenCertFile(Settings.folder, currentFile());
}

void TDataModuleSert::printFiles(const QStringList &files)
{
    // One bad file does not stop the others; the refusals are told together.
    QStringList refused;
    for (const QString &f : files) {
        try {
            PrintCertFile(Settings.folder, f);
        } catch (const mrl::Error &e) {
            refused << e.message();
        }
    }
    if (!refused.isEmpty())
        throw mrl::Error(refused.join(u'\n'));
}

void TDataModuleSert::PrintAllListed()
{
    if (!confirm(QStringLiteral("Печатать все отобранные сертификаты?")))
        return;
    // The files are read from the database by the stored query, so the edited row has to be saved
    // first to be included.
    ApplyPending();
    printFiles(CertListFiles(m_query->database(), m_listQuery));
}

void TDataModuleSert::PrintForAllArticles()
{
    if (!confirm(QStringLiteral("Печатать сертификаты для всех товаров?")))
        return;
    // Works from the marked articles alone; the window's mode and filter do not matter here.
    printFiles(NewestCertFiles(m_query->database(), ParseMarkedArticles(ArticleList), Settings.distinguishBlanks));
}

void TDataModuleSert::PrintRegister()
{
    m_form->PrintActive();
}

// Offers the partners whose MY_ORGANIZ equals the letter from the settings and writes the chosen
// one into the issuer field.
void TDataModuleSert::ChooseIssuer()
{
    if (!m_query->isActive() || m_query->isEmpty())
        return;
    mrl::data::SqlDataSet list(m_query->database(),
                               QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE MY_ORGANIZ = :kind ORDER BY NAME_USER"));
    list.setParam(QStringLiteral("kind"), OrgLetter);
    list.open();
    list.fieldByName(QStringLiteral("NAME_USER")).setDisplayLabel(QStringLiteral("Наименование"));
    QString name = m_query->fieldByName(QStringLiteral("ORGAN")).asString();
    QString code;
    if (!ChooseFromQuery(QStringLiteral("Выберите организацию"), 0, list, name, code, m_form) || code.trimmed().isEmpty())
        return;
    // The record stays in editing, so the user can go on with other fields; it is saved later by
    // whatever settles the edit, such as closing the window.
    m_query->edit();
    m_query->fieldByName(QStringLiteral("ORGAN")).setValue(code.trimmed());
}

void TDataModuleSert::AskCritDay()
{
    QString value = QString::number(CritDay);
    if (!InputQuery(QStringLiteral("Контрольный срок"), QStringLiteral("Укажите число дней до окончания срока действия для подсветки"),
                    value))
        return;
    bool ok = false;
    const int days = value.trimmed().toInt(&ok);
    if (!ok)
        throw mrl::Error(QStringLiteral("%1 не является целым числом").arg(mrl::quoteInput(value)));
    // The new count holds for this module object: the settings are not written here, and Run saves
    // only the blank option. Repainting the viewport is enough, as the row delegate reads CritDay
    // anew.
    CritDay = days;
    m_form->DBGrid1()->viewport()->update();
}

// ---- entry points -----------------------------------------------------------------------

void ShowCertificates(const QString &article, const QString &lot, const QString &expiryText,
                      const QString &articleList, bool printAll, QWidget *parent)
{
    // The right is checked before the module exists, so a refused user causes no query and no
    // window.
    if (IsFunctionDenied(g_viewSert, QStringLiteral("ViewSert"))) {
        MessageDlg(QStringLiteral("Функция недоступна"), TMsgKind::Warning, QMessageBox::Ok);
        return;
    }
    TDataModuleSert module(article, lot, expiryText, articleList, parent);
    module.Run(printAll);
}

// Opens the certificates for the lines of a document: the current line gives the article, lot and
// expiry to stand on, and all lines together give the marked articles.
void CollectCertLines(mrl::data::DataSet &lines, bool printAll, QWidget *parent)
{
    if (!lines.isActive() || lines.isEmpty())
        return;
    QStringList codes;
    QString article, lot, expiry;
    {
        // The rows are read where they stand: the current line does not move.
        article = lines.fieldByName(QStringLiteral("NAME_PREDM")).asString().trimmed();
        lot = lines.fieldByName(QStringLiteral("PARTIA")).asString().trimmed();
        const mrl::data::Field &srok = lines.fieldByName(QStringLiteral("SROK_GODN"));
        // The date travels as text because the module takes text and parses it. A null expiry
        // becomes an empty string, which later matches certificates without one.
        expiry = srok.isNull() ? QString() : srok.asDate().toString(QStringLiteral("dd.MM.yyyy"));
        for (int row = 0; row < lines.rowCount(); ++row)
            codes << lines.rowView(row).value(QStringLiteral("NAME_PREDM")).toString().trimmed();
    }
    ShowCertificates(article, lot, expiry, JoinMarkedArticles(codes), printAll, parent);
}

} // namespace tvrx
