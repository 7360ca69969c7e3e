/*
 * Writes the current page's lines to DBF, bar-coded text or terminal files, and brings lines from
 * a file or a data set into the document. File questions go through the replaceable
 * EntryFileChooser, and an empty answer ends the command. The exports post the row being edited
 * before they read the lines, then report an mrl::Error to the user and return false; the import
 * lets errors through to its caller. AddLineExportItems ties the exports to the print menu, while
 * RegisterDocumentEntryExports makes the import callable by name on the open entry window.
 */
#include "tvrx_cs/documents/DocumentEntryExports.h"

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/DocExports.h"
#include "tvrx_cs/documents/model/HeaderTemplates.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LineExports.h"
#include "tvrx_cs/documents/model/LineImport.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "client/ProgramSettings.h"
#include "clientui/GridLayout.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>

#include <algorithm>

namespace tvrx {

namespace {

QString askFileByDialog(const TFileQuestion &q)
{
    QFileDialog dialog(QApplication::activeWindow(), q.title, QFileInfo(q.fileName).path(), q.filter);
    dialog.setAcceptMode(q.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(q.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Added when the typed name has no extension: "stock" with the suffix DBF comes back as
    // "stock.DBF".
    dialog.setDefaultSuffix(q.defaultSuffix);
    dialog.setOption(QFileDialog::ReadOnly, !q.save);
    if (!q.fileName.isEmpty())
        dialog.selectFile(q.fileName);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                     : QString();
}

// The busy cursor and the line table's controls off while a file is written.
class BusyLines {
public:
    explicit BusyLines(mrl::data::DataSet &lines) : m_lines(lines)
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_lines.disableControls();
    }
    // Runs on every way out of the scope, exceptions included, so a failed export leaves neither a
    // wait cursor nor a dead grid.
    ~BusyLines()
    {
        m_lines.enableControls();
        QGuiApplication::restoreOverrideCursor();
    }
    // A copy would enable the controls and restore the cursor a second time for one disable and
    // one override.
    BusyLines(const BusyLines &) = delete;
    BusyLines &operator=(const BusyLines &) = delete;

private:
    mrl::data::DataSet &m_lines;
};

} // namespace

// Returned by reference to one static object: assigning to the result changes the chooser for
// every later file question of the run.
std::function<QString(const TFileQuestion &)> &EntryFileChooser()
{
    static std::function<QString(const TFileQuestion &)> chooser = askFileByDialog;
    return chooser;
}

// Goes through the fields of the rows, not the entries of the layout, so a column stored in the
// layout but absent from the rows is left out. So is a field with no stored entry or a hidden one;
// with no matching layout the list is empty.
QList<TExportColumn> GridLayoutColumns(TRestoreTableEngine &store, const QString &layoutName,
                                       const mrl::data::DataSet &rows)
{
    struct Shown {
        int index;
        TExportColumn column;
    };
    QList<Shown> shown;
    for (const mrl::data::Field *f : rows.fields()) {
        QString label;
        bool visible = false;
        int index = 0, width = 0;
        if (store.ReadField(layoutName, f->name(), label, visible, index, width) && visible)
            shown << Shown{index, {f->name(), width, {}}};
    }
    // The stable sort keeps the data set's field order for equal indexes: A, B, C stored with 2,
    // 0, 2 come out as B, A, C.
    std::stable_sort(shown.begin(), shown.end(), [](const Shown &a, const Shown &b) { return a.index < b.index; });
    QList<TExportColumn> out;
    for (const Shown &s : shown)
        out << s.column;
    return out;
}

// False covers an empty document, a cancelled dialog and a failed write alike; only the last kind
// raised as an mrl::Error is shown to the user here.
bool TForm201::ExportLinesToDbf()
{
    mrl::data::DataSet &lines = m_entry.currentLines();
    if (lines.isEmpty())
        return false;
    const QString file = EntryFileChooser()(
        {QStringLiteral("Сохранение документа в файл DBF"), QStringLiteral("Файлы DBF (*.DBF *.dbf)"), QStringLiteral("DBF"),
         QString(), true});
    if (file.isEmpty())
        return false;
    try {
        BusyLines busy(lines);
        // A row still in edit is posted first, so the values just typed go into the file. It
        // stands inside the try because posting can fail.
        if (lines.isEditing())
            lines.post();
        // The tvrx:: prefix is needed: inside the class the plain name finds this method and hides
        // the free function.
        if (!tvrx::ExportLinesToDbf(file, lines))
            return false;
        // The header beside the table, for the import to read back.
        if (m_entry.settings.windowBool(QStringLiteral("SaveDBFwH"))) {
            // completeBaseName drops only the last extension, so "order.7.dbf" gets its header in
            // "order.7.txt" in the same folder.
            const QFileInfo info(file);
            SaveDocTemplate(info.dir().filePath(info.completeBaseName() + QStringLiteral(".txt")));
        }
        return true;
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
        return false;
    }
}

// The caller may lend a layout store; without one the run's own store is used. The file name is
// taken as given and no dialog is shown here.
bool TForm201::ExportLinesToText(const QString &fileName, TRestoreTableEngine *store)
{
    mrl::data::DataSet &lines = m_entry.currentLines();
    try {
        if (lines.isEditing())
            lines.post();
        // Made only when no store was passed, and kept in this variable so that it outlives the
        // reading of the columns below.
        std::unique_ptr<TRestoreTableEngine> own = store ? nullptr : NewLayoutStore();
        // The page number stands between the prefix and a closing 5: page 2 reads the layout
        // "InpDoc25".
        const QString layout = QStringLiteral("InpDoc") + QString::number(m_entry.currentPage()) + QLatin1Char('5');
        const QString separator = m_entry.settings.windowText(QStringLiteral("Delim5F"));
        TBarcodeExport how;
        how.columns = GridLayoutColumns(store ? *store : *own, layout, lines);
        // Only the first character of the setting counts: "; " separates by a semicolon, and an
        // empty setting by a tab.
        how.separator = separator.isEmpty() ? QLatin1Char('\t') : separator.at(0);
        how.barcodeOf = LineBarcodeLookup(database(), useArtBarCod());
        how.askMissing = AskMissingBarcode;
        bool withoutBarcode = true;
        return ExportLinesWithBarcodes(fileName, how, withoutBarcode, lines);
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
        return false;
    }
}

// Any content of the special switches this on; the value itself is not examined.
bool TForm201::useArtBarCod() const
{
    return !m_lineEngine->lines.hooks.specials(QStringLiteral("UseArtBarCod")).isEmpty();
}

// A tag of 1 selects mode 1 and every other tag mode 0. The name TerminalLayoutName gives for the
// mode also serves as the settings key of the last file used.
bool TForm201::NArtToCasio930Click(int tag)
{
    const int mode = tag == 1 ? 1 : 0;
    const QString key = TerminalLayoutName(mode);
    const QString remembered = m_entry.settings.windowText(key);
    const QString file = EntryFileChooser()(
        {QString(), QStringLiteral("Text files (*.txt *.TXT)"), QStringLiteral("txt"), remembered, true});
    // A cancelled dialog writes the remembered name back, so cancelling does not lose the last
    // path.
    m_entry.settings.setWindowValue(key, file.isEmpty() ? remembered : file);
    if (file.isEmpty())
        return false;
    mrl::data::DataSet &lines = m_entry.currentLines();
    try {
        if (lines.isEditing())
            lines.post();
        bool withoutBarcode = true;
        return ExportLinesToTerminal(file, lines, mode, withoutBarcode, database(), useArtBarCod());
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
        return false;
    }
}

// Brings lines in from a data set or a file, according to the mode. A data set import returns an
// empty string whether or not it added anything; a file import returns what ImportFile reports.
// Errors are not caught here, so callers need their own handler.
QString TForm201::ImportDocLinesFromText(int mode, const mrl::data::DataSet *source, const QString &path)
{
    TDocLineImport import(m_entry, *m_lineEngine, database());
    const TCommonSettings &common = ProgramSettings().common;
    import.settings.barDelim = common.BarDelim;
    import.settings.barIgnoreLast = common.BarIgnoreLast;
    import.settings.fixBarLen = m_entry.settings.windowInt(QStringLiteral("FixBarLen"));
    import.settings.askDbf = m_entry.settings.windowBool(QStringLiteral("AskDBF"));
    import.settings.wholePacks = m_entry.settings.windowBool(QStringLiteral("FR"));
    import.hooks.beep = [] { QApplication::beep(); };
    // Without the reference import window a goods missing from the
    // catalogue fails its row at once.
    if (IsMenuOperationRegistered(QStringLiteral("Ttransferdbf")))
        import.hooks.loadCatalogues = [] {
            // Each step is tested, so with no main window or no such menu item the hook simply
            // does nothing.
            if (TForm512 *main = MainForm())
                if (QAction *item = main->menuItem(QStringLiteral("N122")))
                    item->trigger();
        };
    import.hooks.chooseBadRowsFile = [](const QString &proposed) {
        return EntryFileChooser()({QStringLiteral("Сохранить непереданные товары"), QStringLiteral("Файлы DBF (*.DBF *.dbf)"),
                                   QStringLiteral("DBF"), proposed, true});
    };
    import.hooks.loadTemplate = [this](const QString &header) { tvrx::LoadDocTemplate(m_entry, header, database()); };
    if (mode == LineImportDataSet) {
        // A missing or closed source adds no lines and raises no error.
        if (source && source->isActive())
            import.ImportDataSet(*source);
        return QString();
    }
    const bool dbf = mode == LineImportDbf;
    const bool subtract = path == QLatin1String("-i");
    // "*": the text file is only chosen; the caller reads it itself.
    const bool chooseOnly = path == QLatin1String("*") && !dbf;
    // Both special paths become empty and so lead to the dialog: "-i" asks for a file and then
    // subtracts it, an empty path asks and adds, and "a.txt" is read without a question.
    QString file = subtract || chooseOnly ? QString() : path;
    if (file.isEmpty()) {
        file = EntryFileChooser()({QStringLiteral("Добавление товаров из файла"),
                                   dbf ? QStringLiteral("Файлы DBF (*.DBF *.dbf)")
                                       : QStringLiteral("Текстовые файлы (*.txt);;Все файлы (*)"),
                                   dbf ? QStringLiteral("DBF") : QStringLiteral("TXT"),
                                   m_entry.settings.windowText(dbf ? QStringLiteral("DefDBFName") : QStringLiteral("DefTxtName")),
                                   false});
        // Cancelling returns an empty string, choosing under "*" returns the name; in both cases
        // the document is untouched.
        if (file.isEmpty() || chooseOnly)
            return file;
    }
    const QString imported = import.ImportFile(mode, file, subtract);
    // The import can load a header through the loadTemplate hook, so the header controls are
    // filled again.
    showHeader(m_entry.currentPage());
    return imported;
}

void RegisterDocumentEntryExports()
{
    // Args: the file (empty: the dialog, "-i" to subtract, "*" only to
    // choose a text file), the mode (1 by default).
    RegisterMenuOperation(QStringLiteral("ImportDocLinesFromText"), [](const TMenuCall &call) {
        // Looked up at each call and not at registration, so the operation can be registered
        // before any entry window exists.
        TForm201 *window = DocEntryInstance();
        if (!window)
            throw mrl::Error(QStringLiteral("Окно ввода накладных не открыто"));
        const int mode = call.args.size() > 1 ? call.args.at(1).toInt() : LineImportBarcodes;
        // value(0) gives an empty path when no arguments were passed, which opens the dialog.
        return QVariant(window->ImportDocLinesFromText(mode, nullptr, call.args.value(0).toString()));
    });
}

void TForm201::AddLineExportItems(QMenu *printMenu)
{
    const auto item = [](QMenu *menu, const char *name, const char *caption) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        return a;
    };
    // Wraps a command so that an mrl::Error ends as a message and does not escape from a Qt slot.
    // The command is captured by copy because the wrapper outlives this call.
    const auto guarded = [](auto &&run) {
        return [run] {
            try {
                run();
            } catch (const mrl::Error &e) {
                ErrorEntry(e.message());
            }
        };
    };
    // This item is looked for and not created, so it must already be in the menu; otherwise the
    // text export stays unconnected.
    QAction *text = printMenu->findChild<QAction *>(QStringLiteral("NExp5F"));
    if (text)
        connect(text, &QAction::triggered, this, guarded([this] {
                    // The path is worked out when the item is chosen, for the page that is current
                    // then.
                    ExportLinesToText(TextExportPath(m_entry, m_entry.currentPage()));
                }));
    connect(item(printMenu, "N_DBF", "Экспорт в DBF"), &QAction::triggered, this, guarded([this] { ExportLinesToDbf(); }));
    QMenu *terminal = printMenu->addMenu(QStringLiteral("Выгрузка в Casio-930 (\"GOODS\")"));
    terminal->setObjectName(QStringLiteral("NArtToCasio930"));
    // The menu and its action carry the same name, so a search by name succeeds for either type.
    terminal->menuAction()->setObjectName(QStringLiteral("NArtToCasio930"));
    connect(item(terminal, "NCasio930asSpr", "как справочник"), &QAction::triggered, this,
            guarded([this] { NArtToCasio930Click(0); }));
    connect(item(terminal, "NCasio930asOrd", "как заказ"), &QAction::triggered, this,
            guarded([this] { NArtToCasio930Click(1); }));
    connect(item(printMenu, "NExpKM", "Экспорт в КМ"), &QAction::triggered, this, guarded([this] { ExportLinesToDbf(); }));
}

} // namespace tvrx
