#pragma once
// The two small dialogs of one filter condition: TFrmSpr asks for a value
// with its two switches (whole value or fragment, equal or excluding) and
// can take it from a reference list; TFrm_spr shows the rows of a query
// and hands back the first column of the chosen row.

#include <QDialog>
#include <QString>
#include <QVariant>

#include <memory>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mrl::data {
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

// One condition: the value, whole-value match, excluding.
struct TValueCondition {
    QString Value;
    bool FullMatch = true;
    bool Exclude = false;
};

class TFrmSpr : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSpr(QWidget *parent = nullptr);
    void Prepare(const QString &referenceSql, const TValueCondition &condition);
    int ResultCode() const { return m_code; }
    TValueCondition Condition() const;

    QLineEdit *Ed_value = nullptr;
    QRadioButton *FullButton = nullptr, *PartButton = nullptr;     // RG_accurance
    QRadioButton *EqualButton = nullptr, *ExceptButton = nullptr;  // Rg_beside
    QPushButton *BitBtn1 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr;

private:
    int m_code = 0;
    QString m_sql;
};

class TFrm_spr : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_spr(const QString &sql, QWidget *parent = nullptr);
    ~TFrm_spr() override;
    QVariant CurrentValue() const;
    mrl::ui::DataGrid *DBGrid = nullptr;

private:
    std::unique_ptr<mrl::data::SqlDataSet> m_query;
};

// 0 cancelled; 1 OK; -1 "Снять отбор". After 1 and -1 Condition holds the
// dialog's value and switches.
int EnterValueCondition(const QString &referenceSql, TValueCondition &condition);
// The first column of the chosen row as text; a null QString when cancelled.
QString PickValueFromQuery(const QString &sql);

} // namespace tvrx
