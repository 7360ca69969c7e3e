/*
 * Lists the SCL_CONFIG rows with CF_TYPE 0 in a modal dialog, where a name is edited in place and
 * a row is deleted after a question. Changes reach the database through the post hooks given to
 * the query, one UPDATE or DELETE for a changed row, while inserts are aborted. The save button
 * and the closing of the dialog both go through postEdit, which keeps the dialog open when a
 * pending name cannot be posted.
 */
#include "tvrx_cs/registers/MiniReportList.h"
#include "tvrx_cs/registers/model/SavedMiniReports.h"

#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/SqlError.h"
#include "platform/ui/DataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

TFrmMini::TFrmMini(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_db(std::move(db))
{
    setObjectName(QStringLiteral("FrmMini"));
    setWindowTitle(QStringLiteral("Список сохранёных мини-отчётов"));
    m_query = std::make_unique<mrl::data::SqlDataSet>(
        m_db, QStringLiteral("SELECT CF_DESCR, CF_ID FROM SCL_CONFIG WHERE CF_TYPE = 0 ORDER BY CF_DESCR"));
    auto hooks = std::make_shared<mrl::data::PostHooks>();
    // The hooks capture a copy of the database handle and not the dialog.
    mrl::db::Database conn = m_db;
    // Each change goes to the database at once, in a transaction of its own.
    hooks->onModify = [conn](mrl::data::RowUpdate &u) mutable {
        // A name is trimmed before it is stored, so one made of blanks counts as empty and is
        // refused before a statement is sent.
        const QString name = u.newValue(QStringLiteral("CF_DESCR")).toString().trimmed();
        if (name.isEmpty())
            throw mrl::Error(QStringLiteral("Поле название отчёта должно быть заполнено"));
        // The row is found by its old CF_ID, and the CF_TYPE condition keeps rows of other types
        // in the same table out of reach.
        conn.exec(QStringLiteral("UPDATE SCL_CONFIG SET CF_DESCR = :n WHERE CF_ID = :id AND CF_TYPE = 0"),
                  {{"n", name}, {"id", u.oldValue(QStringLiteral("CF_ID"))}});
    };
    hooks->onDelete = [conn](mrl::data::RowUpdate &u) mutable {
        conn.exec(QStringLiteral("DELETE FROM SCL_CONFIG WHERE CF_ID = :id AND CF_TYPE = 0"),
                  {{"id", u.oldValue(QStringLiteral("CF_ID"))}});
    };
    // Inserts are stopped at two points: beforeInsert refuses to begin a row, and this hook
    // refuses to post one.
    hooks->onInsert = [](mrl::data::RowUpdate &) { throw mrl::Abort(); };
    m_query->setPostStrategy(hooks);
    m_query->hooks.beforeInsert = [](mrl::data::DataSet &) { throw mrl::Abort(); }; // no new rows here

    auto *layout = new QVBoxLayout(this);
    m_grid = new mrl::ui::DataGrid;
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    layout->addWidget(m_grid, 1);
    auto *panel = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BtnEdit = new QPushButton(QStringLiteral("Правка"));
    BtnDel = new QPushButton(QStringLiteral("Удалить"));
    BtnSave = new QPushButton(QStringLiteral("Сохранить"));
    for (QPushButton *b : {BitBtn1, BtnEdit, BtnDel, BtnSave})
        panel->addWidget(b);
    layout->addLayout(panel);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnEdit, &QPushButton::clicked, this, [this] {
        // Editing needs a current row. The grid gets the focus in either case.
        if (m_query->isActive() && !m_query->isEmpty())
            m_query->edit();
        m_grid->setFocus();
    });
    connect(BtnDel, &QPushButton::clicked, this, [this] { deleteCurrent(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { postEdit(); });

    m_query->open();
    // CF_ID is hidden but stays fetched, because the update and delete hooks identify the row by
    // it.
    m_query->fieldByName(QStringLiteral("CF_ID")).setVisible(false);
    m_query->fieldByName(QStringLiteral("CF_DESCR")).setDisplayLabel(QStringLiteral("название отчёта"));
    m_grid->setDataSet(m_query.get());
    resize(420, 360);
}

TFrmMini::~TFrmMini() = default;

// True also when nothing is being edited, so callers need no check of their own. An Abort gives
// false without a message; a database error is worded by MiniReportErrorText first.
bool TFrmMini::postEdit()
{
    if (m_query->state() != mrl::data::DataSetState::Edit)
        return true;
    try {
        m_query->post();
        return true;
    } catch (const mrl::db::SqlError &e) {
        // The row keeps the edited name.
        ShowError(MiniReportErrorText(e));
    } catch (const mrl::Abort &) {
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    return false;
}

void TFrmMini::deleteCurrent()
{
    if (!m_query->isActive() || m_query->isEmpty())
        return;
    const QString name = m_query->fieldByName(QStringLiteral("CF_DESCR")).value().toString();
    if (MessageDlg(QStringLiteral("Удалить шаблон %1 мини-отчёта").arg(name), TMsgKind::Confirmation,
                   QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        m_query->deleteRecord();
    } catch (const mrl::db::SqlError &e) {
        ShowError(MiniReportErrorText(e));
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// QDialog sends accept, reject and the window's close button through here, so each of them posts a
// pending name first.
void TFrmMini::done(int result)
{
    if (!postEdit())
        return; // the refused name stays for correcting
    QDialog::done(result);
}

void ShowMiniReportList(mrl::db::Database db, QWidget *parent)
{
    // The constructor opens the query, so it stands inside the try as well: a failed open ends as
    // a message and no dialog appears.
    try {
        TFrmMini dialog(std::move(db), parent);
        dialog.exec();
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

} // namespace tvrx
