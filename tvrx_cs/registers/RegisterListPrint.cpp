/*
 * Prints the register's list as a grid under a header of its own, and turns the current document
 * into a PDF that xdg-email attaches to a new message. For the list, values are read from the
 * window's menu items, labels and combo box into a TRegisterListHeader, which is then formatted
 * into lines without touching the window. For the mail, the caller's print command runs while the
 * shared report printer is redirected to a file. That command returns nothing, so the file itself
 * tells whether printing worked.
 */
#include "tvrx_cs/registers/RegisterListPrint.h"

#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/model/PrintableDocument.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/net/Mail.h"
#include "platform/print/ReportPrinter.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tvrx {

// The date and the main caption always come first, the caption even when it is empty; the currency
// and salary lines depend on their conditions.
QStringList RegisterListHeaderLines(const TRegisterListHeader &header)
{
    QStringList lines{QStringLiteral("Дата печати ") + header.today.toString(QStringLiteral("dd.MM.yyyy")),
                      header.mainCaption};
    lines << header.totals;
    if (header.currencyShown)
        lines << QStringLiteral("Валюта ") + header.currencyBox + QStringLiteral(", ") + header.currencyText;
    // Compared in upper case, so a label "Зарплата" brings the salary line as well.
    if (header.goodsKindLabel.toUpper() == QStringLiteral("ЗАРПЛАТА"))
        lines << header.salaryText;
    return lines;
}

TRegisterListHeader RegisterListHeaderOf(TForm100 &form, const QDate &today)
{
    TRegisterListHeader h;
    h.today = today;
    if (const TForm512 *main = MainForm())
        h.mainCaption = main->windowTitle();
    // A menu item that is not found counts as unchecked, and a label that is not found gives an
    // empty text, so a window without some panel still gets its header.
    const auto shown = [&form](const char *item) {
        const QAction *a = form.menuItem(QLatin1String(item));
        return a && a->isChecked();
    };
    const auto label = [&form](const char *name) {
        const QLabel *l = form.findChild<QLabel *>(QLatin1String(name));
        return l ? l->text() : QString();
    };
    // The order of the printed lines, not the one of the panels.
    const struct {
        // Pairs the item that switches a total on with the label holding its text; the item's
        // check mark decides whether the line is printed, not the label's visibility.
        const char *item, *panel;
    } totals[] = {{"NITOG", "PanelStatus"},     {"NROZN", "PanelRozn"},        {"NUCHET", "PanelUCHET"},
                  {"NITOGNALPR", "Panelnalpr"}, {"NitogNalog", "Panelnalog"}, {"NITOGKOLFAS", "PanelNITOGKOLFAS"}};
    for (const auto &t : totals)
        if (shown(t.item))
            h.totals << label(t.panel);
    h.currencyShown = shown("NITOGVALUT");
    if (const QComboBox *box = form.findChild<QComboBox *>(QStringLiteral("ComboValut")))
        h.currencyBox = box->currentText();
    h.currencyText = label("Panelnumvalut");
    if (const mrl::data::Field *kind = form.listData().findField(QStringLiteral("NAME_TVR")))
        h.goodsKindLabel = kind->displayLabel();
    h.salaryText = label("PanelZarpl");
    return h;
}

void PrintRegisterList(TForm100 &form)
{
    RunReporting([&form] {
        PrintDBGrid(form.list(), QStringLiteral("Print:ReestrNakl"), form.windowTitle(),
                    RegisterListHeaderLines(RegisterListHeaderOf(form, QDate::currentDate())));
    });
}

QStringList RegisterMailArguments(const TRegisterMail &mail)
{
    mrl::net::MailMessage m;
    m.subject = mail.subject;
    m.attachments = {mail.pdf};
    // An address the mail client could take for something else is left
    // for the user to type.
    const QString address = mail.address.trimmed();
    if (mrl::net::IsPlainMailAddress(address))
        m.to = {address};
    return mrl::net::XdgEmailArguments(m);
}

namespace {

// The report printer as it was, put back on every way out.
class PdfPrinterScope {
public:
    explicit PdfPrinterScope(const QString &file)
    {
        // The three values are read before the first setter runs, because the setters influence
        // one another: a file name ending in .pdf selects PDF output too.
        QPrinter &p = mrl::print::reportPrinter().printer();
        m_format = p.outputFormat();
        m_file = p.outputFileName();
        m_name = p.printerName();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(file);
    }
    ~PdfPrinterScope()
    {
        QPrinter &p = mrl::print::reportPrinter().printer();
        p.setOutputFileName(m_file);
        // Comes after the file name, since setOutputFileName can itself change the output format
        // and would override the one restored here.
        p.setOutputFormat(m_format);
        // setPrinterName chooses the format too: a valid name switches to native output, an empty
        // one to PDF. The name is therefore put back only where the format was native.
        if (m_format == QPrinter::NativeFormat)
            p.setPrinterName(m_name);
    }
    // A copy would restore the printer a second time from its own destructor.
    PdfPrinterScope(const PdfPrinterScope &) = delete;
    PdfPrinterScope &operator=(const PdfPrinterScope &) = delete;

private:
    QPrinter::OutputFormat m_format;
    QString m_file, m_name;
};

// The address of the document's counterparty.
QString partnerAddress(mrl::db::Database db, int docId, bool archive)
{
    // Without a partner whose N_USER matches the document's BRIEFORG no row comes back and the
    // address is empty, so the message opens without a recipient.
    mrl::db::Query q(db, QStringLiteral("SELECT p.EMAIL_USER FROM %1 n JOIN _PARTNER p ON p.N_USER = n.BRIEFORG"
                                        " WHERE n.UNICUM_NUM = :u")
                             .arg(archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL")));
    q.bind(QStringLiteral("u"), docId);
    q.exec();
    return q.next() ? q.value(0).toString() : QString();
}

// Kind "С", number 15, dop "а " and 5 March 2024 give "Счет № 15а от 05.03.2024". A kind outside
// the table keeps the general title "Документ".
QString mailSubject(const TRegisterListRow &row)
{
    static const struct {
        const char *kind, *title;
    } titles[] = {{"П", "Приходная накладная"}, {"Р", "Расходная накладная"}, {"Б", "Накладная сборки"}, {"С", "Счет"}};
    QString title = QStringLiteral("Документ");
    for (const auto &t : titles)
        if (row.kind == QString::fromUtf8(t.kind))
            title = QString::fromUtf8(t.title);
    return title + QStringLiteral(" № ") + QString::number(row.number) + row.dop.trimmed() + QStringLiteral(" от ")
           + row.date.date().toString(QStringLiteral("dd.MM.yyyy"));
}

// The built-in first form of the kind, when the register has no print
// command of its own.
void printFirstForm(TForm100 &form, const TRegisterListRow &row)
{
    std::unique_ptr<PrintableDocument> printable = LoadPrintableDocument(form.database(), row.id);
    // Declared after printable and so destroyed before it: the scope is given plain pointers into
    // the loaded document.
    CurrentPrintScope scope(&printable->document, printable->lines.get());
    PrintNacladnay(printable->document, row.kind == QStringLiteral("С") ? 2 : 0, 1, QString(), false);
}

} // namespace

void SendRegisterDocByMail(TForm100 &form, const std::function<void()> &print)
{
    const TRegisterListRow *row = form.currentRow();
    if (!row || row->id <= 0)
        return;
    const QString mailer = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (mailer.isEmpty()) {
        ShowInfo(QStringLiteral("Установите программу xdg-email"));
        return;
    }
    // Copied, because the pointer leads into the register's list and print() runs other register
    // code before the id and subject are used.
    const TRegisterListRow doc = *row;
    // The file stays for the mail client, which reads it after we return.
    const QString folder = QDir::temp().filePath(QStringLiteral("marel-mail"));
    QDir().mkpath(folder);
    const QString pdf = QDir(folder).filePath(QStringLiteral("doc%1.pdf").arg(doc.id));
    // A PDF left from an earlier mailing of the same document has the same name and would pass the
    // size test below even if this print failed.
    QFile::remove(pdf);
    {
        PdfPrinterScope scope(pdf);
        print();
    }
    // A print that failed has said so; nothing goes out.
    if (QFileInfo(pdf).size() <= 0)
        return;
    // The address lookup is inside the block too, so an mrl::Error from it is shown like a mail
    // client that would not start.
    try {
        const QStringList args =
            RegisterMailArguments({pdf, mailSubject(doc), partnerAddress(form.database(), doc.id, form.archiveMode())});
        if (!QProcess::startDetached(mailer, args))
            throw mrl::Error(QStringLiteral("Не удалось открыть почтовую программу (xdg-email)"));
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

QAction *AddRegisterListPrintItem(TForm100 &form, QMenu *menu)
{
    QAction *list = menu->addAction(QStringLiteral("Печать реестра"));
    list->setObjectName(QStringLiteral("NPrintReestr"));
    QObject::connect(list, &QAction::triggered, &form, [&form] { PrintRegisterList(form); });
    return list;
}

QAction *AddRegisterMailItem(TForm100 &form, QMenu *menu)
{
    QAction *mail = menu->addAction(QStringLiteral("Отправить по e-mail"));
    mail->setObjectName(QStringLiteral("NSendByMail"));
    QObject::connect(mail, &QAction::triggered, &form, [&form] {
        SendRegisterDocByMail(form, [&form] {
            if (QAction *printDoc = form.menuItem(QStringLiteral("NPRIntDoc"))) {
                // The handler runs inside trigger(), so the document is printed while
                // SendRegisterDocByMail still has the printer pointed at the PDF.
                printDoc->trigger();
                return;
            }
            RunReporting([&form] {
                if (const TRegisterListRow *row = form.currentRow())
                    printFirstForm(form, *row);
            });
        });
    });
    return mail;
}

} // namespace tvrx
