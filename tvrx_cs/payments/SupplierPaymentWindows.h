#pragma once
// The windows of "Расчет с поставщиком ...": TFormAutoPostv asks which sale
// operation kinds count, TFrmOtchPost lists the open incoming lines that
// customers have taken more of than the supplier was paid for.
//
//   TFormAutoPostv window(db, fullName, code, kinds, date, parent);
//   if (window.exec() == QDialog::Accepted) kinds = window.kinds();

#include "platform/db/Database.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QStringList>

#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TFormAutoPostv : public QDialog {
    Q_OBJECT

public:
    TFormAutoPostv(mrl::db::Database db, const QString &fullName, const QString &shortName, const QStringList &kinds,
                   const QDate &date, const QList<int> &warehouses, QWidget *parent = nullptr);

    // The memo's lines that are not blank.
    QStringList kinds() const;

    QLabel *Cb_Post = nullptr, *Ln = nullptr;
    QPlainTextEdit *VidDoc = nullptr;
    QComboBox *Cb_VID_OPER = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *BtnCalc = nullptr, *BtnCheck = nullptr;

    void accept() override;

private:
    void showCheck();

    mrl::db::Database m_db;
    QString m_fullName, m_shortName;
    QDate m_date;
    QList<int> m_warehouses;
};

// The check list of a supplier, read-only.
class TFrmOtchPost : public QDialog {
    Q_OBJECT

public:
    TFrmOtchPost(mrl::db::Database db, const QString &fullName, const QString &shortName, const QStringList &kinds,
                 const QDate &date, const QList<int> &warehouses, QWidget *parent = nullptr);
    ~TFrmOtchPost() override;

    mrl::ui::DataGrid *DBGrid1 = nullptr;
    mrl::data::DataSet &q_otch() { return *m_rows; }

private:
    std::unique_ptr<mrl::data::DataSet> m_rows;
};

// EditSupplierSaleKinds: the window over Kinds; true on "Рассчитать".
bool EditSupplierSaleKinds(mrl::db::Database db, const QString &fullName, const QString &shortName, QStringList &kinds,
                           const QDate &date, const QList<int> &warehouses, QWidget *parent);

} // namespace tvrx
