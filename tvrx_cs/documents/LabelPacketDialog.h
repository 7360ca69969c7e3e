#pragma once
// "Пакетная печать этикеток" of document entry: the forms of a shipment
// (invoice, invoice-factura, consignment note) in copies on chosen printers,
// the package labels and the goods labels, in one step. The choices are kept
// per document kind in MarReposit.ini.

#include "tvrx_cs/dialogs/model/LabelPackets.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tvrx {

class TDocEntryModel;
class TRadioGroup;

class TFrmPackTermo : public QDialog {
    Q_OBJECT

public:
    TFrmPackTermo(TDocEntryModel &entry, mrl::db::Database db, int docId, const TPacketLineFields &fields,
                  const TPacketTexts &texts, int kind, QWidget *parent = nullptr);

    std::array<QLineEdit *, 3> Edt_File{};
    std::array<QComboBox *, 3> CB_Printer{};
    std::array<QSpinBox *, 3> SpnEd_Kol{};
    std::array<QCheckBox *, 3> Chk_PrintOn{};
    QCheckBox *Chck_PreView = nullptr;
    QLineEdit *Edt_label_nakl = nullptr, *Edt_label_move = nullptr, *Edt_separ_move = nullptr;
    QComboBox *CB_Printer_nakl = nullptr, *CB_Printer_move = nullptr;
    QCheckBox *Chk_PrintOnNakl = nullptr, *Chk_PrintOnMove = nullptr;
    TRadioGroup *RG_All = nullptr, *RG_Kolc = nullptr;
    QPushButton *BtnPrint = nullptr, *BtnSave = nullptr;

    void UpdatePrintButton();
    void PrintClick();
    // The settings of the kind ("TFrmPackTermo\" + the kind's name).
    void LoadSettings(const QString &key);
    void SaveSettings(const QString &key);

private:
    void printForms();
    // Selects the row's printer for reports; false skips the row.
    bool selectPrinter(const QString &name);
    TDocEntryModel &m_entry;
    mrl::db::Database m_db;
    int m_docId;
    TPacketLineFields m_fields;
    TPacketTexts m_texts;
    int m_kind;
};

// The entry's command for the current page.
void ShowLabelPacketDialog(TDocEntryModel &entry, mrl::db::Database db, QWidget *parent);
// The line fields of document entry's pages and the page's document texts.
TPacketLineFields EntryPacketFields();
TPacketTexts EntryPacketTexts(TDocEntryModel &entry, mrl::db::Database db);
// The settings key of a page's kind: "TFrmPackTermo\" + "Расх", "Счет", "Прих", "Сборка".
QString PacketSettingsKey(int page);

} // namespace tvrx
