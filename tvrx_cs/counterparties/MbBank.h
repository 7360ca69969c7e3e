#pragma once
// The bank chooser TFrmBank "Выбор банка" over the banks gathered from the
// counterparties, their payer rows and the documents, and the window
// TFrmDoc "Документы " of the documents and payments that name a bank.

#include "tvrx_cs/counterparties/model/Banks.h"

#include "platform/data/SqlDataSet.h"

#include <QDialog>

class QAction;
class QPushButton;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TFrmBank : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBank(QWidget *parent = nullptr);
    ~TFrmBank() override;

    mrl::data::SqlDataSet &query() { return m_query; }
    mrl::ui::DataGrid *grid() const { return m_grid; }
    QPushButton *documentsButton() const { return m_documents; }
    QAction *sourceAction(TBankSource source) const;
    TBankSource source() const { return m_source; }

    // Switches the source and reopens the list.
    void setSource(TBankSource source);
    // "Упорядочить": by the selected column, the other way on a second time.
    void sortBySelectedColumn();
    // Stands on the row whose four texts equal Bank without regard to case.
    bool locateBank(const TBankValue &bank);
    TBankValue currentBank() const;

private:
    void reopen();

    mrl::data::SqlDataSet m_query;
    mrl::ui::DataGrid *m_grid;
    QPushButton *m_documents;
    QAction *m_sources[3] = {};
    TBankSource m_source = TBankSource::Partners;
    int m_sortColumn = 0;
    bool m_descending = false;
};

// Shows the chooser on Bank (when it holds four texts); on OK Bank becomes
// the chosen bank and the result is true.
bool ChooseBank(TBankValue &bank, QWidget *parent = nullptr);

// The documents window for one bank.
void ShowBankDocuments(const TBankValue &bank, QWidget *parent = nullptr);

class TFrmDoc : public QDialog {
    Q_OBJECT
public:
    TFrmDoc(const TBankValue &bank, QWidget *parent = nullptr);
    ~TFrmDoc() override;

    mrl::data::SqlDataSet &query() { return m_query; }
    mrl::ui::DataGrid *grid() const { return m_grid; }

private:
    mrl::data::SqlDataSet m_query;
    mrl::ui::DataGrid *m_grid;
};

} // namespace tvrx
