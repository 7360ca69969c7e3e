#pragma once
// The editors of one contract stage and of its payments and events:
// "Редактирование этапа договора" (TfStageEdit, with the stage's
// attachments), "Редактирование оплаты" (TfOplataEdit, tied to one of the
// stage's events through "Выберите событие для оплаты") and
// "Редактирование события" (TfEventEdit), and of a stage's goods row,
// "Редактирование товара" (TfTovarEdit). Each edits the current row of
// its caller's data set, which the caller left inserted or browsing, and
// leaves it posted or cancelled; the post goes through the procedures,
// so a refusal keeps the dialog open with everything typed.
//
//   stages.append();
//   EditStage(session, stages, true, this);
//   payments.append();
//   EditPayment(session, payments, this);

#include "crm/records/AttachListEdit.h"
#include "crm/records/model/StageDetails.h"
#include "crm/records/model/StageRecords.h"
#include "crm/shell/model/CrmSession.h"

#include <QDialog>
#include <QMessageBox>

#include <functional>
#include <memory>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTreeWidget;

namespace mrl::ui {
class DataGrid;
class TXDBEdit;
}

namespace crm {

// The questions asked about the organisation of a saved stage (the shell
// installs them; none: nothing is asked).
using TStageQuestions = std::function<void(TCrmSession &, int contractId, const QDateTime &end, QWidget *parent)>;
void SetStageSaveQuestions(TStageQuestions questions);

// What the row editors (a stage's and its details', a contract's) share:
// controls bound to columns of the row, "Сохранить" posting a changed row,
// "Не сохранять" cancelling, and "Сохранить изменения?" when the window is
// closed with changes.
class TRowEditDialog : public QDialog {
    Q_OBJECT

public:
    // "Сохранить": true when the row was posted or had nothing to post.
    bool Save();
    // "Не сохранять".
    void DontSave();
    // The control of Column.
    QWidget *Control(const QString &column) const;

protected:
    TRowEditDialog(TCrmSession &session, mrl::data::DataSet &rows, const QString &name, const QString &title, QWidget *parent);
    mrl::ui::TXDBEdit *addText(QFormLayout *form, const QString &caption, const QString &column);
    QComboBox *addList(QFormLayout *form, const QString &caption, const QString &column, const QStringList &items, bool editable);
    QDateEdit *addDate(QFormLayout *form, const QString &caption, const QString &column);
    QCheckBox *addCheck(QFormLayout *form, const QString &caption, const QString &column);
    void addInfo(QFormLayout *form, const QString &caption, const QString &column);
    // The four read-only creation and correction fields of Prefix ("OP_").
    void addStamps(QFormLayout *form, const QString &prefix);
    // Two choices standing for the field's two words.
    void addChoice(QFormLayout *form, const QString &caption, const QString &column, const QStringList &words);
    // The buttons under Body; the controls take the row.
    void finish(QWidget *body);
    // "Сохранить" and "Не сохранять" at the foot of Layout.
    void addSaveButtons(QBoxLayout *layout);
    virtual void LoadRecord();
    // The controls into the row; true when something changed.
    virtual bool UpdateRecord();
    void setField(const QString &column, const QVariant &value);
    // The text control of Column takes a value chosen from book Which (a TCrmPick).
    void pick(int which, const QString &column);
    // Changes kept beside the row (a stage's attachments).
    virtual bool extraChanged() const { return false; }
    virtual void handOverExtra() {}
    virtual void dropExtra() {}
    virtual void post();
    // An open row is posted even when nothing in it changed.
    virtual bool postsUnchanged() const { return false; }
    // A save refused (the dialog stays open).
    virtual void saveRefused() {}
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

    TCrmSession &m_session;
    mrl::data::DataSet &m_rows;
    // The button of "Сохранить изменения?" that saves (the other is No).
    QMessageBox::StandardButton m_saveAnswer = QMessageBox::Ok;

private:
    enum class Kind { Text, List, Date, Check, Info, Choice };
    struct Bound {
        QString column;
        Kind kind;
        QWidget *widget;
    };
    QList<Bound> m_bound;
    bool m_done = false;
};

class TfStageEdit : public TRowEditDialog {
    Q_OBJECT

public:
    TfStageEdit(TCrmSession &session, TQueryStage &stage, bool mayCorrect, QWidget *parent = nullptr);
    // "Прикреплённые файлы": a new file (saved with the stage), the selected
    // entry removed; refused for a stage the user may not correct.
    void AddAttachment(const QString &path, const QString &descr);
    void RemoveAttachment();
    QTreeWidget *lvFiles = nullptr;
    QTabWidget *Pages = nullptr;
    TAttachListEdit *Files = nullptr;

protected:
    bool extraChanged() const override;
    void handOverExtra() override;
    void dropExtra() override;
    void post() override;

private:
    TQueryStage &m_stage;
    bool m_mayCorrect;
};

class TfOplataEdit : public TRowEditDialog {
    Q_OBJECT

public:
    TfOplataEdit(TCrmSession &session, TQueryStageDetail &payments, QWidget *parent = nullptr);
    // "Ссылка на событие": "Добавить" picks one of the stage's events,
    // "Удалить" unties the payment.
    void LinkEvent();
    void UnlinkEvent();
    QLineEdit *EventText = nullptr;
};

class TfEventEdit : public TRowEditDialog {
    Q_OBJECT

public:
    TfEventEdit(TCrmSession &session, TQueryStageDetail &events, QWidget *parent = nullptr);
};

// "Редактирование товара": the prices, quantity, sums, currency and
// description of one goods row; the product and the arrival flag shown
// only.
class TfTovarEdit : public TRowEditDialog {
    Q_OBJECT

public:
    TfTovarEdit(TCrmSession &session, TQueryStageGoods &goods, QWidget *parent = nullptr);
    // "Выбор валюты  из справочника".
    void PickCurrency();
};

// Shows the editors modally on the current row; the row is not left open
// however the dialog closes.
void EditStage(TCrmSession &session, TQueryStage &stage, bool mayCorrect, QWidget *parent = nullptr);
void EditPayment(TCrmSession &session, TQueryStageDetail &payments, QWidget *parent = nullptr);
void EditEvent(TCrmSession &session, TQueryStageDetail &events, QWidget *parent = nullptr);
void EditStageGoods(TCrmSession &session, TQueryStageGoods &goods, QWidget *parent = nullptr);

// "Выбор этапа договора" (TfmStageUtil): the contracts of an organisation
// and the stages of the one chosen; "Выбрать" (or a double click on a
// stage) hands the stage to the contact editor open now when it edits a
// contact of that organisation, and closes. At most one exists.
class TfmStageUtil : public QWidget {
    Q_OBJECT

public:
    TfmStageUtil(TCrmSession &session, QWidget *parent = nullptr);
    ~TfmStageUtil() override;
    static TfmStageUtil *Instance();
    void SetOrganization(const QString &code);
    mrl::data::SqlDataSet &Contracts() { return *m_contracts; }
    mrl::data::SqlDataSet &Stages() { return *m_stages; }
    // "Выбрать": true when a contact editor took the stage.
    bool Choose();
    // The line the contact editor shows for the current stage.
    QString StageLine() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void reloadStages();
    QString m_code;
    std::unique_ptr<mrl::data::SqlDataSet> m_contracts, m_stages;
    mrl::ui::DataGrid *m_contractGrid = nullptr;
    mrl::ui::DataGrid *m_stageGrid = nullptr;
};
// Shows the picker for organisation Code (made when there is none).
TfmStageUtil *ShowStagePicker(TCrmSession &session, const QString &code, QWidget *parent = nullptr);

// "Выберите событие для оплаты": true with the chosen event of stage
// StageId; "У текущего этапа нет событий" when it has none.
bool SelectStageEvent(mrl::db::Database db, int stageId, QString &descr, int &eventId, QWidget *parent = nullptr);

} // namespace crm
