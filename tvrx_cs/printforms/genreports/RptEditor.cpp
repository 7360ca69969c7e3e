/*
 * Builds a two-page OLAP report editor: SQL text and name on the first page, rows on the second,
 * both backed by m_report. A move to the second page goes through ChangePage, which copies the
 * memo into the command, runs it in openData and switches tabs only if that worked. The layout
 * travels the other way, from the page into m_report, when the second page is left or the report
 * is saved from it. Tab changes made under m_switching are ignored by the tab handler. The page
 * widget comes from a replaceable factory, with a plain grid as the fallback.
 */
#include "tvrx_cs/printforms/genreports/GeneratedReportWindows.h"

#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tvrx {

ICubeReportPage::~ICubeReportPage() = default;

namespace {

// The rows in a plain grid; the layout stays as the file had it.
class TPlainCubeReportPage final : public ICubeReportPage {
public:
    // The Qt parent owns the grid; the page object only points at it and does not delete it.
    explicit TPlainCubeReportPage(QWidget *parent) : m_grid(new QTableWidget(parent))
    {
        m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    QWidget *widget() override { return m_grid; }
    // The time of day is dropped and doubles get two decimals: 1234.5 shows as 1234.50.
    static QString cellText(const QVariant &v)
    {
        switch (v.typeId()) {
        case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
        case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        case QMetaType::Double: return QString::number(v.toDouble(), 'f', 2);
        default: return v.toString();
        }
    }
    void setData(const mrl::db::ResultTable &rows, const QByteArray &sliceData) override
    {
        m_slice = sliceData;
        m_grid->clear();
        // The column count comes before the labels, because labels are set only for columns that
        // exist.
        m_grid->setColumnCount(int(rows.fields.size()));
        m_grid->setHorizontalHeaderLabels(rows.fields);
        m_grid->setRowCount(rows.rowCount());
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int c = 0; c < rows.fields.size(); ++c)
                m_grid->setItem(r, c, new QTableWidgetItem(cellText(rows.rows[std::size_t(r)].value(c))));
    }
    QByteArray sliceData() const override { return m_slice; }

private:
    QTableWidget *m_grid;
    QByteArray m_slice;
};

// One factory slot for the whole program, created empty at first use.
TCubeReportPageFactory &rptEditorPageFactory()
{
    static TCubeReportPageFactory factory;
    return factory;
}

const QString &rptEditorCaption()
{
    static const QString caption = QStringLiteral("Создание OLAP отчета");
    return caption;
}

const QString &rptEditorFilter()
{
    static const QString filter = QStringLiteral("Файлы отчета (*.cbf)");
    return filter;
}

} // namespace

// Affects pages made from now on; an editor already built keeps its page.
void SetCubeReportPageFactory(TCubeReportPageFactory factory)
{
    rptEditorPageFactory() = std::move(factory);
}

std::unique_ptr<ICubeReportPage> CreateCubeReportPage(QWidget *parent)
{
    if (rptEditorPageFactory())
        return rptEditorPageFactory()(parent);
    return std::make_unique<TPlainCubeReportPage>(parent);
}

TvRptEditor::TvRptEditor(QWidget *parent) : TMarelChild(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    auto *toolbar = new QToolBar(body);
    QAction *load = toolbar->addAction(QStringLiteral("Открыть отчет"));
    QAction *save = toolbar->addAction(QStringLiteral("Сохранить отчет"));
    QAction *fresh = toolbar->addAction(QStringLiteral("Новый"));
    load->setObjectName(QStringLiteral("LoadRpt"));
    save->setObjectName(QStringLiteral("SaveRpt"));
    fresh->setObjectName(QStringLiteral("NewRpt"));
    layout->addWidget(toolbar);

    m_pages = new QTabWidget(body);
    auto *params = new QWidget(m_pages);
    auto *paramsLayout = new QVBoxLayout(params);
    auto *group = new QGroupBox(QStringLiteral("SQL запрос"), params);
    auto *groupLayout = new QVBoxLayout(group);
    m_sql = new QPlainTextEdit(group);
    m_sql->setObjectName(QStringLiteral("SqlCommand"));
    groupLayout->addWidget(m_sql);
    paramsLayout->addWidget(group, 1);
    paramsLayout->addWidget(new QLabel(QStringLiteral("Название отчета"), params));
    m_name = new QLineEdit(params);
    m_name->setObjectName(QStringLiteral("edReportName"));
    paramsLayout->addWidget(m_name);
    m_pages->addTab(params, QStringLiteral("Параметры отчета"));
    // The factory is asked once per editor, here, so it must be installed earlier. The page also
    // exists before the tab handler below is connected, which reads m_page.
    m_page = CreateCubeReportPage(m_pages);
    m_pages->addTab(m_page->widget(), QStringLiteral("Отчет"));
    layout->addWidget(m_pages);
    setWidget(body);

    // The page changes only when the report's rows could be read.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        // When this signal comes the tab has already changed. The handler goes back to page 0
        // first, since ChangePage answers true at once for the current page and would read no
        // rows.
        if (m_switching)
            return;
        if (index == 0) {
            m_report.SliceData = m_page->sliceData();
            return;
        }
        m_switching = true;
        m_pages->setCurrentIndex(0);
        m_switching = false;
        ChangePage(index);
    });
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_report.ReportName = text;
        updateCaption();
    });
    connect(load, &QAction::triggered, this, [this] { loadClicked(); });
    connect(save, &QAction::triggered, this, [this] { saveClicked(); });
    connect(fresh, &QAction::triggered, this, [this] { NewReport(); });
    resize(760, 520);
    updateCaption();
    m_loading = false;
}

TvRptEditor::~TvRptEditor() = default;

void TvRptEditor::updateCaption()
{
    // Both texts go into one arg() call, so a "%1" inside a report name is not replaced again.
    setWindowTitle(QStringLiteral("%1 (%2)").arg(rptEditorCaption(), m_report.ReportName.isEmpty()
                                                                           ? QStringLiteral("Новый")
                                                                           : m_report.ReportName));
}

bool TvRptEditor::openData()
{
    try {
        // The query runs before setData is called, so when it fails the page keeps its former rows
        // and layout.
        m_page->setData(OpenCubeReportData(m_report), m_report.SliceData);
        return true;
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    return false;
}

bool TvRptEditor::ChangePage(int index)
{
    if (index == m_pages->currentIndex())
        return true;
    if (index != 0) {
        // Blank text is refused before the stored command is touched.
        if (m_sql->toPlainText().trimmed().isEmpty()) {
            ShowError(QStringLiteral("Необходимо написать SQL выражение"));
            return false;
        }
        // The memo's text is the command from now on (a program's
        // setPlainText() leaves no modified mark, so none is asked for).
        m_report.CommandText = m_sql->toPlainText().split(QLatin1Char('\n'));
        m_sql->document()->setModified(false);
        if (!openData())
            return false;
    } else {
        m_report.SliceData = m_page->sliceData();
    }
    m_switching = true;
    m_pages->setCurrentIndex(index);
    m_switching = false;
    return true;
}

void TvRptEditor::OpenReport(const QString &file)
{
    try {
        m_report = TCubeReportInit::LoadFromFile(file);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        // Not marked as switching: m_report still holds the previous report, and the handler saves
        // the page's layout into it.
        m_pages->setCurrentIndex(0);
        return;
    }
    m_sql->setPlainText(m_report.CommandSql());
    m_sql->document()->setModified(false);
    {
        // The name comes from m_report, so the handler need not write it back; the caption is
        // updated below instead.
        const QSignalBlocker block(m_name);
        m_name->setText(m_report.ReportName);
    }
    updateCaption();
    if (m_pages->currentIndex() != 0 && !openData()) {
        // The page still has the previous report's layout. Without the flag the handler would copy
        // it over the SliceData just loaded.
        m_switching = true;
        m_pages->setCurrentIndex(0);
        m_switching = false;
    }
}

void TvRptEditor::SaveReport(const QString &file)
{
    m_report.CommandText = m_sql->toPlainText().split(QLatin1Char('\n'));
    // On the first page m_report already has the right layout: the one taken when the report page
    // was left, or the file's own.
    if (m_pages->currentIndex() != 0)
        m_report.SliceData = m_page->sliceData();
    m_report.SaveToFile(file);
    m_sql->document()->setModified(false);
}

void TvRptEditor::NewReport()
{
    m_report = TCubeReportInit();
    m_sql->clear();
    m_sql->document()->setModified(false);
    {
        const QSignalBlocker block(m_name);
        m_name->clear();
    }
    // The flag keeps the old page's layout out of the fresh report.
    m_switching = true;
    m_pages->setCurrentIndex(0);
    m_switching = false;
    updateCaption();
}

void TvRptEditor::loadClicked()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), rptEditorFilter());
    if (!file.isEmpty())
        OpenReport(file);
}

void TvRptEditor::saveClicked()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(rptEditorFilter());
    // A name typed without an extension gets one: "again" is saved as "again.cbf".
    dialog.setDefaultSuffix(QStringLiteral("cbf"));
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // SaveReport lets errors through, unlike OpenReport, which shows its own.
    try {
        SaveReport(dialog.selectedFiles().constFirst());
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

} // namespace tvrx
