/*
 * Edits the stage names in a grid that writes straight to scm_phrases. The constructor puts the
 * rules into hooks on the list: new rows get the catalogue, unnamed ones are refused, and only the
 * name is shown. Add starts a row, Save posts it and shows a refusal, and Delete removes the
 * current row.
 */
#include "orders/directories/PhrasesWindow.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <QToolBar>
#include <QVBoxLayout>

namespace orders {

TedPhrases::TedPhrases(mrl::db::Database db, QWidget *parent)
    : QDialog(parent),
      m_list(db, QStringLiteral("select * from scm_phrases where sph_catalog_id=%1 order by sph_id").arg(kStagesCatalog))
{
    setObjectName(QStringLiteral("edPhrases"));
    setWindowTitle(QStringLiteral("Справочник этапов"));
    m_list.setUpdateTable(QStringLiteral("scm_phrases"), {QStringLiteral("sph_id")});
    // Without the catalogue number a new row would fall outside the query's condition and be
    // missing at the next opening.
    m_list.hooks.onNewRecord = [](mrl::data::DataSet &ds) { ds.fieldByName("sph_catalog_id").setValue(kStagesCatalog); };
    // An unnamed stage is not kept; the row stays for the user to name it.
    m_list.hooks.beforePost = [](mrl::data::DataSet &ds) {
        // A name made only of spaces counts as empty. The throw stops the post, and Save shows the
        // message.
        if (ds.fieldByName("sph_phrase").asString().trimmed().isEmpty())
            throw mrl::Error(QStringLiteral("Не задано название этапа"));
    };
    m_list.hooks.afterOpen = [](mrl::data::DataSet &ds) {
        // The query selects every column, but the user needs only the name; the ids stay in the
        // list for writing.
        for (mrl::data::Field *f : ds.fields())
            f->setVisible(f->name().compare(QLatin1String("sph_phrase"), Qt::CaseInsensitive) == 0);
        ds.fieldByName("sph_phrase").setDisplayLabel(QStringLiteral("Название"));
    };
    auto *tools = new QToolBar(this);
    tools->addAction(QStringLiteral("Добавить"), this, &TedPhrases::Add);
    tools->addAction(QStringLiteral("Сохранить"), this, &TedPhrases::Save);
    tools->addAction(QStringLiteral("Удалить"), this, &TedPhrases::Delete);
    tools->addAction(QStringLiteral("Выход"), this, &QDialog::accept);
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setDataSet(&m_list);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(m_grid);
    resize(360, 320);
    // Opened last, because afterOpen has to be in place for the first opening.
    m_list.open();
}

void TedPhrases::Add()
{
    m_list.append();
    m_grid->setFocus();
}

void TedPhrases::Save()
{
    // With no row being edited there is nothing to post.
    if (!m_list.isEditing())
        return;
    try {
        m_list.post();
    } catch (const mrl::Error &e) {
        tvrx::ShowError(QString::fromUtf8(e.what()));
    }
}

void TedPhrases::Delete()
{
    if (!m_list.isEmpty())
        m_list.deleteRecord();
}

void ShowPhrases(mrl::db::Database db, QWidget *parent)
{
    TedPhrases window(std::move(db), parent);
    tvrx::ExecModal(window);
}

} // namespace orders
