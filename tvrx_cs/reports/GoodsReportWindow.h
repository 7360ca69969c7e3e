/*
 * Declares the two windows as subclasses of the common report window, which runs the build, the
 * grid and the buttons. They supply the columns, the rows, the caption and the keys under which
 * layout and print settings are kept, and those keys differ between the two so that neither
 * overwrites the other's.
 */
#pragma once
// "Товарный отчет" (model/GoodsReport.h) with its prints, the grid's and
// the unified form ТОРГ-29, and "Протокол товарных отчетов складов", the
// same report summed up per chosen warehouse.

#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/reports/model/GoodsReport.h"

class QLineEdit;
class QMenu;

namespace tvrx {

class TForm103 : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TForm103(QWidget *parent = nullptr);
    ~TForm103() override;

    QAction *actualSumItem() const { return m_actualSum; }
    QLineEdit *numberEdit() const { return m_number; }
    QMenu *printMenu() const { return m_printMenu; }
    // The rows of the last build; the reference stays valid with the window, but the next build
    // replaces the contents.
    const QList<TGoodsReportRow> &rows() const { return m_rows; }
    // "Печать стандартной формы товарного отчета".
    void PrintStandardForm();

protected:
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    void afterBuild() override;
    QString layoutKey() const override { return QStringLiteral("TovarOtchH"); }
    QString printKey() const override { return QStringLiteral("Print:TovarOtch"); }
    QStringList printHeader() const override;
    QStringList printFooter() const override;
    void closeEvent(QCloseEvent *event) override;

private:
    // This action, the field and the menu below are created in the constructor with the window as
    // parent, so Qt deletes them.
    QAction *m_actualSum = nullptr;
    QLineEdit *m_number = nullptr;
    QMenu *m_printMenu = nullptr;
    QList<TGoodsReportRow> m_rows;
    // Filled by buildRows() and shown by afterBuild().
    QString m_caption;
};

class TTvOtcItog : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TTvOtcItog(QWidget *parent = nullptr);
    ~TTvOtcItog() override;

protected:
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    void afterBuild() override;
    QString layoutKey() const override { return QStringLiteral("TovarOtchItog"); }
    QString printKey() const override { return QStringLiteral("Print:TovarOtchITOG"); }
    QStringList printHeader() const override;
    QStringList printFooter() const override;

private:
    QString m_caption;
};

} // namespace tvrx
