#pragma once
// The print-form list of a section in a dialog ("Настройка параметров
// печати"), and printing with such lists: one entry, a menu's entries, or a
// whole document with every usable entry.
//
//   EditPrintSetup(PrintListSource::Register, "Reestr1", 0, [] { ... saved ... });
//   if (!PrintDocWithSettings(printable, "Расх", 0)) ... print the usual way ...

#include "tvrx_cs/printforms/model/PrintFormList.h"

#include <QDialog>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QTreeWidget;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

struct PrintableDocument;

enum class PrintListSource { Entry = 1, Register = 2 };

class TdlgPrnSetup : public QDialog {
public:
    TdlgPrnSetup(PrintListSource source, const QString &section, QWidget *parent = nullptr);
    // Selects entry Number (from 1) when there is one.
    void SelectEntry(int number);
    // Called after each "Сохранить".
    std::function<void()> onSaved;

    QTreeWidget *lvReports;
    QLineEdit *edRptFile;
    QRadioButton *rbNakl, *rbSchf; // RG_typeDoc
    QSpinBox *seNumber;
    QCheckBox *cbxPreview;
    QComboBox *cbPrinter;
    QStatusBar *StatusBar;
    QAction *pmAppend, *pmRemove;

    void pmAppendClick();
    void pmRemoveClick();
    void bnOkClick();
    // "Редактор форм": the designer on, the entry's file opened in it, the
    // dialog closed with OK (nothing without the right to design).
    void bnGeneratorClick();
    std::function<void()> prepareDesigner;
    QString designerFile; // what "Редактор форм" opens after the dialog

private:
    void addItem(const TPrintFormEntry &entry);
    void showSelected();
    void storeField();
    TRptData *selectedData();

    PrintListSource m_source;
    QString m_section;
    QList<TRptData> m_data; // by item
    bool m_showing = false;
};

// Opens the dialog for the section on entry Number (0: the first) and frees
// it; OnSaved follows each save. True only when left through "Редактор
// форм"; PrepareDesigner (when set) gives the designer its print document
// first (SetDesignerPrintContext).
bool EditPrintSetup(PrintListSource source, const QString &section, int number,
                    const std::function<void()> &onSaved = {}, const std::function<void()> &prepareDesigner = {});

// Prints entry Number of the section: the file a run of the form-file
// printer gets with its preview flag and copies. A missing file is said,
// the setup dialog opens on the entry, and the entry is read again; still
// missing, nothing prints. A saved printer gone asks for the default one.
using TListedFormRunner = std::function<void(const QString &file, bool preview, int copies)>;
bool PrintListedForm(PrintListSource source, const QString &section, int number, const TListedFormRunner &run);
// A menu item of tag 12300 + N prints entry N; tag 12299 prints every
// enabled item of the menu with tag 12300 and above.
inline constexpr int kListedFormTag = 12300;
bool PrintListedFormByMenu(PrintListSource source, const QString &section, QMenu *menu, QAction *sender,
                           const TListedFormRunner &run);

// The document with every usable entry of the section: invoice entries and
// tax-invoice entries on their printers (kind 1, a bill, prints the bill
// forms). False, with nothing printed, when the section has none. A
// section with NeedPrnSert then opens the certificates of the lines.
bool PrintDocWithSettings(PrintableDocument &printable, const QString &section, int kind);
// Who opens the quality certificates of a document's lines for printing
// (the goods catalogue's); none: the step is skipped.
void SetDocCertificatesOpener(std::function<void(mrl::data::DataSet &lines)> opener);

// The installed printers, the default one first; empty: the system's.
void SetInstalledPrinters(std::function<QStringList()> printers);
// The printers offered for choice and the one printed on by default.
QStringList InstalledPrinters();
QString DefaultPrinterName();

} // namespace tvrx
