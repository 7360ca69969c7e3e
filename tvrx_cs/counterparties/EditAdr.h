#pragma once
// The address editor TEditAddrForm "Адрес" and its locality and street
// chooser TSelAddrForm: the structured address of a counterparty ("PAR")
// or of a payer row ("PPL") after the classifiers, kept in _ADDRESS, and
// the address line composed from it.

#include "tvrx_cs/counterparties/model/Addresses.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Database.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace mrl::ui {
class DataGrid;
class TCheckGroup;
} // namespace mrl::ui

namespace tvrx {

class TSelAddrForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelAddrForm(QWidget *parent = nullptr);

    mrl::data::SqlDataSet &query() { return m_query; }
    mrl::ui::DataGrid *grid() const { return m_grid; }
    QPushButton *okButton() const { return m_ok; }
    QLabel *codeLabel() const { return m_code; }
    // Shows the current row's code and enables OK while it has one.
    void updateCurrent();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    mrl::data::SqlDataSet m_query;
    mrl::ui::DataGrid *m_grid;
    QLabel *m_code;
    QPushButton *m_ok;
    QString m_typed;
};

// A place of Level (1-4) under Parent (a code of ParentLevel; empty for
// none). Starts on Code, or on Name without a code. On OK Code, Name (NAME
// and SOCR) and Postcode are the chosen row's.
bool PickLocality(int level, const QString &parentCode, int parentLevel, QString &code, QString &name, QString &postcode,
                  QWidget *parent = nullptr);
bool PickStreet(const QString &parentCode, int parentLevel, QString &code, QString &name, QString &postcode,
                QWidget *parent = nullptr);

class TEditAddrForm : public QDialog {
    Q_OBJECT
public:
    TEditAddrForm(const TAddressRow &row, const TAddressOptions &options, QWidget *parent = nullptr);

    const TAddressRow &row() const { return m_row; }
    TAddressOptions options() const;
    QLineEdit *nameEdit(TAddressRow::Part part) const { return m_names[part]; }
    QToolButton *chooserButton(TAddressRow::Part part) const { return m_buttons[part]; }
    QLineEdit *postIndexEdit() const { return m_index; }
    mrl::ui::TCheckGroup *useFields() const { return m_use; }

    // The chooser of a name field, as its button runs it.
    void choose(TAddressRow::Part part);
    // "Очистить" of a name field.
    void clearPart(TAddressRow::Part part);

private:
    void showRow();
    void takeTyped();

    TAddressRow m_row;
    TAddressOptions m_options;
    QLineEdit *m_names[TAddressRow::PartCount] = {};
    QToolButton *m_buttons[TAddressRow::PartCount] = {};
    QLineEdit *m_index = nullptr;
    QLineEdit *m_house = nullptr;
    QLineEdit *m_building = nullptr;
    QLineEdit *m_flat = nullptr;
    mrl::ui::TCheckGroup *m_use = nullptr;
    bool m_showing = false;
};

// Opens the editor on the owner's row of _ADDRESS (a new one when it has
// none); on OK saves the row and gives the composed line. The settings of
// section KLADR.Options are read at opening and the checked parts written
// back at closing, confirmed or not.
// Db: the connection of the owner's window; null takes a free pooled one.
bool EditAddress(const QString &addrType, const QString &addrKey, QString &line, QWidget *parent = nullptr,
                 mrl::db::Database db = {});
// The payer list's "Адрес": the payer row's address; on OK its UR_ADRESS
// takes the line. True when saved.
bool EditPayerAddress(qint64 recno, QWidget *parent = nullptr, mrl::db::Database db = {});

} // namespace tvrx
