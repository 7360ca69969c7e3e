/*
 * Builds the dialog that edits a section's list of print forms, and prints from such lists. The
 * dialog keeps file names and check marks in the tree rows and the other settings in a parallel
 * list. Edits reach the stored section when the list is saved, while a confirmed removal clears
 * the entry's keys at once. The printing functions read the section again on every call, so they
 * see saved values and not a dialog's unsaved ones. They share one report printer, whose selected
 * name is put back on every way out.
 */
#include "tvrx_cs/printforms/PrnSetupDialog.h"

#include "tvrx_cs/printforms/CellNaklDocument.h"
#include "tvrx_cs/printforms/designer/FormDesigner.h"
#include "tvrx_cs/printforms/designer/PrintFormEditor.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/model/PrintableDocument.h"

#include "client/ProgramSettings.h"
#include "clientui/MessageDlg.h"
#include "platform/print/ReportPrinter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

QStringList InstalledPrinters()
{
    return mrl::print::installedPrinters();
}

QString DefaultPrinterName()
{
    return mrl::print::defaultPrinterName();
}

void SetInstalledPrinters(std::function<QStringList()> printers)
{
    mrl::print::setInstalledPrinters(std::move(printers));
}

// The controls are built first, then the signals are connected, and the stored entries come last.
// With a filled list nothing is selected here; EditPrintSetup does that through SelectEntry, which
// in turn fills the fields.
TdlgPrnSetup::TdlgPrnSetup(PrintListSource source, const QString &section, QWidget *parent)
    : QDialog(parent), m_source(source), m_section(section)
{
    setObjectName(QStringLiteral("dlgPrnSetup"));
    setWindowTitle(QStringLiteral("Настройка параметров печати"));
    auto *layout = new QVBoxLayout(this);

    lvReports = new QTreeWidget(this);
    lvReports->setObjectName(QStringLiteral("lvReports"));
    lvReports->setHeaderLabels({QStringLiteral("Наименование"), QStringLiteral("Имя файла")});
    lvReports->setRootIsDecorated(false);
    lvReports->header()->resizeSection(0, 220);
    // With this policy the tree shows its own actions as the context menu, so adding an action to
    // lvReports is enough to offer it there.
    lvReports->setContextMenuPolicy(Qt::ActionsContextMenu);
    pmAppend = new QAction(QStringLiteral("Добавить"), lvReports);
    pmAppend->setObjectName(QStringLiteral("pmAppend"));
    pmAppend->setShortcut(QKeySequence(Qt::Key_Insert));
    pmRemove = new QAction(QStringLiteral("Удалить"), lvReports);
    pmRemove->setObjectName(QStringLiteral("pmRemove"));
    pmRemove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    lvReports->addActions({pmAppend, pmRemove});
    connect(pmAppend, &QAction::triggered, this, &TdlgPrnSetup::pmAppendClick);
    connect(pmRemove, &QAction::triggered, this, &TdlgPrnSetup::pmRemoveClick);
    layout->addWidget(lvReports, 1);

    auto *group = new QGroupBox(QStringLiteral("Данные выбранного отчета"), this);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Имя файла отчета"), group), 0, 0);
    edRptFile = new QLineEdit(group);
    edRptFile->setObjectName(QStringLiteral("edRptFile"));
    grid->addWidget(edRptFile, 0, 1, 1, 2);
    auto *bnRptSelect = new QPushButton(QStringLiteral("..."), group);
    bnRptSelect->setObjectName(QStringLiteral("bnRptSelect"));
    bnRptSelect->setFixedWidth(32);
    grid->addWidget(bnRptSelect, 0, 3);
    auto *typeDoc = new QGroupBox(QStringLiteral("Тип документа"), group);
    typeDoc->setObjectName(QStringLiteral("RG_typeDoc"));
    auto *typeLayout = new QVBoxLayout(typeDoc);
    rbNakl = new QRadioButton(QStringLiteral("накладная"), typeDoc);
    rbSchf = new QRadioButton(QStringLiteral("Счёт-фактура"), typeDoc);
    typeLayout->addWidget(rbNakl);
    typeLayout->addWidget(rbSchf);
    grid->addWidget(typeDoc, 1, 0, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Число копий"), group), 1, 1);
    seNumber = new QSpinBox(group);
    seNumber->setObjectName(QStringLiteral("seNumber"));
    // The spin box clamps what it is given: a stored count of 1500 would be shown as 1000.
    seNumber->setRange(0, 1000);
    grid->addWidget(seNumber, 1, 2);
    cbxPreview = new QCheckBox(QStringLiteral("Предварительный просмотр"), group);
    cbxPreview->setObjectName(QStringLiteral("cbxPreview"));
    grid->addWidget(cbxPreview, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Принтер"), group), 3, 1);
    cbPrinter = new QComboBox(group);
    cbPrinter->setObjectName(QStringLiteral("cbPrinter"));
    // Filled before the signals are connected, so choosing the combo's first item here stores
    // nothing.
    cbPrinter->addItems(InstalledPrinters());
    grid->addWidget(cbPrinter, 3, 2, 1, 2);
    layout->addWidget(group);

    auto *buttons = new QHBoxLayout;
    auto *bnOk = new QPushButton(QStringLiteral("Сохранить"), this);
    bnOk->setObjectName(QStringLiteral("bnOk"));
    bnOk->setDefault(true);
    auto *bnCancel = new QPushButton(QStringLiteral("Выход"), this);
    bnCancel->setObjectName(QStringLiteral("bnCancel"));
    auto *bnHelp = new QPushButton(QStringLiteral("Помощь"), this);
    bnHelp->setObjectName(QStringLiteral("bnHelp"));
    auto *bnGenerator = new QPushButton(QStringLiteral("Редактор форм"), this);
    bnGenerator->setObjectName(QStringLiteral("bnGenerator"));
    buttons->addWidget(bnGenerator);
    buttons->addStretch();
    buttons->addWidget(bnOk);
    buttons->addWidget(bnCancel);
    buttons->addWidget(bnHelp);
    layout->addLayout(buttons);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    layout->addWidget(StatusBar);

    connect(bnOk, &QPushButton::clicked, this, &TdlgPrnSetup::bnOkClick);
    connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bnGenerator, &QPushButton::clicked, this, &TdlgPrnSetup::bnGeneratorClick);
    connect(bnHelp, &QPushButton::clicked, this, [] {
        ShowInfo(QStringLiteral("Список форм печати: каждая форма печатается на своем принтере в указанном числе "
                                "копий; отмеченные флажком формы печатаются вместе с документом."));
    });
    connect(bnRptSelect, &QPushButton::clicked, this, [this] {
        // The file dialog starts in the folder of the entry's present file, but only when that
        // file exists.
        const QFileInfo current(edRptFile->text());
        const QString file =
            QFileDialog::getOpenFileName(this, QStringLiteral("Выбрать шаблон отчета"), current.exists() ? current.absolutePath() : QString(),
                                         QStringLiteral("Файлы форм отчетов (*.rpt)"));
        // A cancelled choice gives an empty name and leaves the entry alone. Otherwise setText
        // fires textChanged, and storeField carries the name into the selected row.
        if (!file.isEmpty())
            edRptFile->setText(file);
    });
    connect(lvReports, &QTreeWidget::currentItemChanged, this, [this] { showSelected(); });
    connect(edRptFile, &QLineEdit::textChanged, this, [this] { storeField(); });
    connect(seNumber, &QSpinBox::valueChanged, this, [this] { storeField(); });
    connect(cbxPreview, &QCheckBox::toggled, this, [this] { storeField(); });
    // The two radio buttons share a parent and exclude each other, so a change of either one
    // toggles rbNakl and one connection covers both.
    connect(rbNakl, &QRadioButton::toggled, this, [this] { storeField(); });
    connect(cbPrinter, &QComboBox::currentTextChanged, this, [this] { storeField(); });

    // An empty section gets one default row through pmAppendClick, which also selects it. The list
    // read here stays empty, so the loop below adds nothing to that row.
    const QList<TPrintFormEntry> entries = ReadPrintFormList(section);
    if (entries.isEmpty())
        pmAppendClick();
    for (const TPrintFormEntry &e : entries)
        addItem(e);
    resize(560, 420);
}

// Row i of the tree and element i of m_data describe the same entry. Whatever adds, removes or
// reorders rows must do the same to m_data, since nothing but the position ties them together.
void TdlgPrnSetup::addItem(const TPrintFormEntry &entry)
{
    auto *item = new QTreeWidgetItem(lvReports, {entry.description, entry.fileName});
    // The check box in column 0 is the sole holder of the allowed flag while the dialog is open;
    // bnOkClick reads it back from the row.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, entry.allowed ? Qt::Checked : Qt::Unchecked);
    m_data << entry.data;
}

void TdlgPrnSetup::SelectEntry(int number)
{
    // Turns a number counted from 1 into a row: 3 gives row 2, and 0 or less gives row 0. A number
    // past the end finds no item, and the selection stays as it was.
    const int index = (number <= 0 ? 1 : number) - 1;
    if (QTreeWidgetItem *item = lvReports->topLevelItem(index))
        lvReports->setCurrentItem(item);
}

// Points into m_data, so the result must not be kept across an append or a removal. Null when no
// row is selected, because the index is then -1.
TRptData *TdlgPrnSetup::selectedData()
{
    const int row = lvReports->indexOfTopLevelItem(lvReports->currentItem());
    return row >= 0 && row < m_data.size() ? &m_data[row] : nullptr;
}

void TdlgPrnSetup::showSelected()
{
    QTreeWidgetItem *item = lvReports->currentItem();
    TRptData *data = selectedData();
    if (!item || !data)
        return;
    // Each setter below may fire a change signal that leads to storeField. Without the flag,
    // setting the file name would already write the previous entry's copies, preview and printer
    // into the newly selected one.
    m_showing = true;
    edRptFile->setText(item->text(1));
    seNumber->setValue(data->copies);
    cbxPreview->setChecked(data->preview);
    (data->isDocNakl ? rbNakl : rbSchf)->setChecked(true);
    // A printer that is not in the combo gives index -1, and the combo then shows no choice.
    cbPrinter->setCurrentIndex(cbPrinter->findText(data->printer));
    m_showing = false;
}

// Copies all the fields into the selected entry on any single change, so it must run only when the
// controls already show that entry. Without a selected row it does nothing.
void TdlgPrnSetup::storeField()
{
    QTreeWidgetItem *item = lvReports->currentItem();
    TRptData *data = selectedData();
    if (m_showing || !item || !data)
        return;
    item->setText(1, edRptFile->text());
    data->copies = seNumber->value();
    data->preview = cbxPreview->isChecked();
    data->isDocNakl = rbNakl->isChecked();
    data->printer = cbPrinter->currentText();
}

void TdlgPrnSetup::pmAppendClick()
{
    QTreeWidgetItem *previous = lvReports->currentItem();
    TPrintFormEntry e;
    // Numbered by position: with three rows present the new one gets the default description for
    // 4.
    e.description = DefaultPrintFormDescription(lvReports->topLevelItemCount() + 1);
    e.data.printer = cbPrinter->count() > 0 ? cbPrinter->itemText(0) : QString();
    addItem(e);
    // An existing selection is kept, so the new row is then merely added at the end. Only when
    // nothing was selected does the new row become current and open for editing.
    if (!previous)
        lvReports->setCurrentItem(lvReports->topLevelItem(lvReports->topLevelItemCount() - 1));
    showSelected();
}

void TdlgPrnSetup::pmRemoveClick()
{
    QTreeWidgetItem *item = lvReports->currentItem();
    if (!item)
        return;
    // Both names go in with one arg call, so a "%2" that happens to be in the description is not
    // replaced by the file name.
    const QString text = QStringLiteral("Удаление из списка \"%1\"!\n\nФайл \"%2\" с диска удален не будет.\n\nПродолжать?")
                             .arg(item->text(0), item->text(1));
    if (MessageDlg(text, TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const int row = lvReports->indexOfTopLevelItem(item);
    // Stored entries are numbered from 1, so row 0 is entry 1. The keys go now, without waiting
    // for a save; the later write covers just the rows that remain.
    RemovePrintFormEntryKeys(m_section, row + 1);
    m_data.removeAt(row);
    delete item;
    // Fills the fields again once the tree and m_data have the same length, so they show the row
    // that became current after the deletion.
    showSelected();
}

// Collects the rows in tree order, so a row's position becomes its entry number. The dialog stays
// open after saving.
void TdlgPrnSetup::bnOkClick()
{
    QList<TPrintFormEntry> entries;
    for (int i = 0; i < lvReports->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvReports->topLevelItem(i);
        TPrintFormEntry e;
        e.description = item->text(0);
        e.fileName = item->text(1);
        e.allowed = item->checkState(0) == Qt::Checked;
        e.data = m_data.at(i);
        entries << e;
    }
    WritePrintFormList(m_section, entries);
    // The status line is worked out from the section as loaded back after the write, not from the
    // controls.
    TSetRptFileData set;
    set.Load(m_section);
    StatusBar->showMessage(PrintFormListStatus(set));
    if (onSaved)
        onSaved();
}

void TdlgPrnSetup::bnGeneratorClick()
{
    // the register's forms are designed over its own header and lines
    if (prepareDesigner)
        prepareDesigner();
    else
        SetDesignerPrintContext(nullptr, nullptr,
                                m_source == PrintListSource::Register ? mrl::print::DocumentFactory(CreateCellNaklDocument)
                                                                      : mrl::print::DocumentFactory{});
    // A refusal leaves the dialog open with designerFile untouched. The print context is set
    // before this call, so it is already in place when the designer is switched on.
    if (!SetDesignerActive(true))
        return;
    // the design window opens once this modal dialog has gone
    designerFile = edRptFile->text();
    accept();
}

bool EditPrintSetup(PrintListSource source, const QString &section, int number, const std::function<void()> &onSaved,
                    const std::function<void()> &prepareDesigner)
{
    TdlgPrnSetup dialog(source, section);
    dialog.onSaved = onSaved;
    dialog.prepareDesigner = prepareDesigner;
    dialog.SelectEntry(number);
    // Only bnGeneratorClick accepts the dialog, so leaving by "Выход" gives false even after
    // several saves. With an empty file name nothing is opened, yet the result is still true.
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    if (!dialog.designerFile.isEmpty())
        OpenDesignDocumentFile(dialog.designerFile);
    return true;
}

// False means that nothing was handed to the runner: a bad number, a file still missing after the
// setup dialog, or a refused default printer.
bool PrintListedForm(PrintListSource source, const QString &section, int number, const TListedFormRunner &run)
{
    const QStringList printers = InstalledPrinters();
    mrl::print::ReportPrinter &rp = mrl::print::reportPrinter();
    const QString kept = rp.printerName();
    // Set up before the first return, so the earlier printer comes back on each of them and also
    // after the run.
    const auto restore = qScopeGuard([&rp, kept] { rp.selectPrinter(kept); });
    QList<TPrintFormEntry> list = ReadPrintFormList(section);
    if (number < 1 || number > list.size())
        return false;
    if (!QFileInfo::exists(list.at(number - 1).fileName)) {
        if (!list.at(number - 1).fileName.isEmpty())
            MessageDlg(QStringLiteral("Выбранная ранее форма отчета \"%1\" не найдена!").arg(list.at(number - 1).fileName),
                       TMsgKind::Warning, QMessageBox::Ok);
        // The dialog's result is not used; the list read again decides. The user may have removed
        // rows, so the number is checked against the new size. Its lower bound was checked above
        // and still holds.
        EditPrintSetup(source, section, number);
        // What the dialog saved; a file still missing is not opened.
        list = ReadPrintFormList(section);
        if (number > list.size() || !QFileInfo::exists(list.at(number - 1).fileName)) {
            if (number <= list.size() && !list.at(number - 1).fileName.isEmpty())
                MessageDlg(QStringLiteral("Выбранная ранее форма отчета \"%1\" не найдена!").arg(list.at(number - 1).fileName),
                           TMsgKind::Warning, QMessageBox::Ok);
            return false;
        }
    }
    const TPrintFormEntry &e = list.at(number - 1);
    if (printers.isEmpty()) {
        // Nothing to choose: the print itself offers a file.
        rp.selectPrinter(QString());
    } else if (printers.contains(e.data.printer)) {
        rp.selectPrinter(e.data.printer);
    } else {
        const QString fallback = DefaultPrinterName();
        // The selection is changed before the question, so after a Yes nothing more has to be
        // selected for this print. After a No the guard restores the earlier printer.
        rp.selectPrinter(QString());
        const QString ask = QStringLiteral("Выбранный ранее принтер \"%1\" не найден!\n\nОтпечатать на принтере по умолчанию \"%2\"?")
                                .arg(e.data.printer, fallback);
        if (MessageDlg(ask, TMsgKind::Warning, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return false;
        // The agreed default printer is written into the stored entry together with its unchanged
        // file, copies and preview, so the entry no longer names the missing printer.
        TRptFileData back;
        back.fileName = e.fileName;
        back.printer = fallback;
        back.copies = e.data.copies;
        back.preview = e.data.preview;
        WritePrintFormEntryPrinting(section, number, back);
    }
    // A preview is run once whatever the count: copies 3 with preview passes 1, and without
    // preview passes 3.
    run(e.fileName, e.data.preview, e.data.preview ? 1 : e.data.copies);
    return true;
}

bool PrintListedFormByMenu(PrintListSource source, const QString &section, QMenu *menu, QAction *sender,
                           const TListedFormRunner &run)
{
    if (!sender)
        return false;
    const int tag = sender->data().toInt();
    // Tag 12303 prints entry 3. Tag 12300 itself stands for no entry and falls through to false,
    // as does an action without a number, whose data reads as 0.
    if (tag > kListedFormTag)
        return PrintListedForm(source, section, tag - kListedFormTag, run);
    if (tag != kListedFormTag - 1 || !menu)
        return false;
    // The result of each entry is ignored, so one that fails or is refused does not stop those
    // after it. True therefore means that the menu was gone through, not that something was
    // printed.
    for (QAction *a : menu->actions())
        if (a->isEnabled() && a->data().toInt() > kListedFormTag)
            PrintListedForm(source, section, a->data().toInt() - kListedFormTag, run);
    return true;
}

namespace {
std::function<void(mrl::data::DataSet &)> &certificatesOpener()
{
    // Created on first use, so an opener may be installed at any point of the start. Until then it
    // is empty, and callers must test it before calling.
    static std::function<void(mrl::data::DataSet &)> opener;
    return opener;
}
} // namespace

bool PrintDocWithSettings(PrintableDocument &printable, const QString &section, int kind)
{
    TSetRptFileData set;
    set.Load(section);
    // Leaves before any setting is touched, so the caller can print the usual way with its own
    // copies and printer.
    if (set.Count() == 0)
        return false;
    TPrinterSettings &settings = ProgramSettings().printer;
    const int copier = settings.Copier;
    settings.Copier = 0; // the list gives the copies: no question
    mrl::print::ReportPrinter &rp = mrl::print::reportPrinter();
    const QString kept = rp.printerName();
    const int keptCopies = rp.copies();
    rp.setCopies(1); // each copy of an entry is a print of its own
    // The program's copy setting and the shared printer are changed only for this call. The guard
    // puts all three values back at the end, after the certificates step, so the opener still runs
    // with Copier at 0.
    const auto restore = qScopeGuard([&settings, copier, &rp, kept, keptCopies] {
        settings.Copier = copier;
        rp.setCopies(keptCopies);
        rp.selectPrinter(kept);
    });
    const QStringList printers = InstalledPrinters();
    TListPrintHooks hooks;
    // This and other hooks hold references to locals of this function, so the hooks must not be
    // kept beyond the call.
    hooks.installed = [&printers](const QString &p) { return printers.contains(p); };
    hooks.defaultPrinter = DefaultPrinterName();
    hooks.askDefaultPrinter = [](const QString &saved, const QString &fallback) {
        return MessageDlg(QStringLiteral("Выбранный ранее принтер \"%1\"не найден!\n\nОтпечатать на принтере по умолчанию \"%2\"?")
                              .arg(saved, fallback),
                          TMsgKind::Warning, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };
    hooks.selectPrinter = [&rp](const QString &p) { rp.selectPrinter(p); };
    // Invoice and tax-invoice forms read the same loaded document.
    hooks.print = [&printable, kind](bool, const QString &file, bool preview) {
        // Kind 1 is passed on as 2 and every other kind as 0. The entry's own document type, the
        // unnamed first argument, plays no part here.
        PrintNacladnay(printable.document, kind == 1 ? 2 : 0, -1, file, preview);
    };
    PrintListEntries(set, hooks);
    // Needs all three: the section's flag, a document with lines, and an installed opener. It
    // comes after the forms have been printed.
    if (set.NeedPrnSert() && printable.lines && certificatesOpener())
        certificatesOpener()(*printable.lines);
    return true;
}

void SetDocCertificatesOpener(std::function<void(mrl::data::DataSet &lines)> opener)
{
    certificatesOpener() = std::move(opener);
}

} // namespace tvrx
