// Renders a print-form template with rows from a small text fixture, to
// PDF or to PNG pages, without a database:
//
//   marel_render_form demo/reports/GOODS_BY_GROUP.txt --data goods.txt --pdf out.pdf
//   marel_render_form form.rpt --data rows.txt --png page.png --page 1 --dpi 100
//
// --now "dd.MM.yyyy hh:mm" fixes the date the form prints (golden files);
// --save OUT.rpt (or .txt) writes the template back in that form;
// --plugin-library FILE loads a plug-in library first (libbarplug.so for bar codes);
// --preview shows the program's report preview instead; only there do
// messages come as boxes: otherwise a marker's error (and any message) is
// written to standard error and a failed print ends with exit code 1 and
// no file. A scripted form runs its JavaScript as the program does (its
// images from the template's folder); a VBScript one is refused.
//
// A built-in form prints a document as the program does:
//
//   marel_render_form --form NAKL6 --company demo.sqlite --document 15 --kind Р --pdf torg12.pdf
//
// --company opens an SQLite company database (marel_demo_company makes
// one) for the document and the form's own queries, as --user (default
// "admin") with the password read from the first line of standard input
// (as typed, blanks included, but for its line end);
// --document is the document's number as the register shows it ("15",
// "15а") and --kind its kind (Р, С, П, Б or the register's tab, "Расх.Накл.";
// not needed when only one kind has the number); --id names it by its id
// (SCL_NAKL.UNICUM_NUM) instead. --document "cash" / "payment" prints the
// fixed cash and payment orders. Price lists and price tags take the goods of the
// first warehouse marked for the price list, of the group path --groups
// ("Напитки//Чай"; all groups when not given).
// The fixture format is FormFixture's (platform/print/FormFixture.h).

#include "platform/base/Errors.h"
#include "platform/base/PasswordLine.h"
#include "platform/print/BandReport.h"
#include "tvrx_cs/printforms/PrintScripter.h"
#include "tvrx_cs/printforms/ScriptObjects.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormFixture.h"
#include "platform/print/ReportPrinter.h"
#include "clientui/CustomPreviewForm.h"
#include "clientui/MessageDlg.h"
#include "client/Evaluator.h"
#include "client/Plugins.h"
#include "platform/db/ConnectionParams.h"
#include "platform/db/Database.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/PrintTexts.h"
#include "tvrx_cs/printforms/model/PrintableDocument.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <optional>
#include <string>

namespace {

QByteArray renderReadFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(path, f.errorString()));
    return f.readAll();
}

void renderPng(mrl::print::BandReport &report, const QString &path, int page, int dpi)
{
    const QSizeF units = report.pageSetup().printableSize();
    report.layout(units);
    if (page < 1 || page > report.pageCount())
        throw mrl::Error(QStringLiteral("В отчете %1 страниц, страницы %2 нет").arg(report.pageCount()).arg(page));
    const double scale = dpi / mrl::print::UnitsPerInch;
    QImage image(QSize(int(units.width() * scale + 0.5), int(units.height() * scale + 0.5)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    report.paintPage(painter, page - 1);
    painter.end();
    if (!image.save(path, "PNG"))
        throw mrl::Error(QStringLiteral("Не удалось записать файл \"%1\"").arg(path));
}

// The document of --document (number and kind) or --id, or a fixed order.
std::unique_ptr<tvrx::PrintableDocument> renderPrintable(const QString &company, const QString &document,
                                                         const QString &kind, const QString &id)
{
    if (document == QLatin1String("cash"))
        return tvrx::CashOrderFixture();
    if (document == QLatin1String("payment"))
        return tvrx::PaymentOrderFixture();
    if (company.isEmpty())
        throw mrl::Error(QStringLiteral("Документ %1: не указана база данных (--company)").arg(id.isEmpty() ? document : id));
    const mrl::db::Database db = mrl::db::Database::find(QStringLiteral("MARELMAIN"));
    if (!id.isEmpty()) {
        bool ok = false;
        const int unicum = id.toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("--id \"%1\": нужен код документа (SCL_NAKL.UNICUM_NUM)").arg(id));
        return tvrx::LoadDocForPrint(db, unicum);
    }
    return tvrx::LoadDocForPrint(db, tvrx::FindDocumentByNumber(db, document, kind));
}

// Whether a run without --preview answered an error or a warning.
bool &renderFailed()
{
    static bool failed = false;
    return failed;
}

// A run without --preview has nobody to answer a box: its text goes to
// standard error, a question takes its most careful answer, and a dialog is
// cancelled.
void renderAnswerBoxesOnStandardError()
{
    tvrx::SetMessageResponder([](const tvrx::TMessageRequest &r) {
        std::fprintf(stderr, "%s\n", QString(r.text).replace(QLatin1String("\r\n"), QLatin1String("\n")).toLocal8Bit().constData());
        if (r.kind == tvrx::TMsgKind::Error || r.kind == tvrx::TMsgKind::Warning)
            renderFailed() = true;
        for (const QMessageBox::StandardButton b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort, QMessageBox::Ok})
            if (r.buttons.testFlag(b))
                return b;
        return QMessageBox::NoButton;
    });
    tvrx::SetInputResponder([](const QString &caption, const QString &prompt, QString &) {
        std::fprintf(stderr, "%s: %s - нет ответа в командной строке\n", caption.toLocal8Bit().constData(),
                     prompt.toLocal8Bit().constData());
        return false;
    });
    tvrx::SetModalRunner([](QDialog &dialog) {
        std::fprintf(stderr, "%s - нет ответа в командной строке\n", dialog.windowTitle().toLocal8Bit().constData());
        return int(QDialog::Rejected);
    });
}

} // namespace

int main(int argc, char **argv)
{
    bool previewing = false;
    for (int i = 1; i < argc; ++i)
        previewing = previewing || qstrcmp(argv[i], "--preview") == 0;
    if (!previewing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a print-form template to PDF or PNG."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("template"), QStringLiteral(".rpt or .txt template (or --form)"));
    const QCommandLineOption form(QStringLiteral("form"), QStringLiteral("built-in form"), QStringLiteral("name"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("SQLite company database"),
                                     QStringLiteral("file"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("login of the company database"),
                                  QStringLiteral("name"), QStringLiteral("admin"));
    const QCommandLineOption groups(QStringLiteral("groups"), QStringLiteral("goods group path of a price list"),
                                    QStringLiteral("path"));
    const QCommandLineOption document(QStringLiteral("document"), QStringLiteral("document number, cash or payment"),
                                      QStringLiteral("number"));
    const QCommandLineOption kind(QStringLiteral("kind"), QStringLiteral("kind of the document (Р, С, П, Б)"),
                                  QStringLiteral("kind"));
    const QCommandLineOption id(QStringLiteral("id"), QStringLiteral("document id (SCL_NAKL.UNICUM_NUM)"),
                                QStringLiteral("id"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("rows fixture"), QStringLiteral("file"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("PDF to write"), QStringLiteral("file"));
    const QCommandLineOption png(QStringLiteral("png"), QStringLiteral("PNG of one page"), QStringLiteral("file"));
    const QCommandLineOption page(QStringLiteral("page"), QStringLiteral("page of the PNG"), QStringLiteral("n"),
                                  QStringLiteral("1"));
    const QCommandLineOption dpi(QStringLiteral("dpi"), QStringLiteral("PNG resolution"), QStringLiteral("dpi"),
                                 QStringLiteral("100"));
    const QCommandLineOption now(QStringLiteral("now"), QStringLiteral("date and time printed"),
                                 QStringLiteral("dd.MM.yyyy hh:mm"));
    const QCommandLineOption save(QStringLiteral("save"), QStringLiteral("template to write (.rpt binary, .txt text)"),
                                  QStringLiteral("file"));
    const QCommandLineOption preview(QStringLiteral("preview"), QStringLiteral("show the report preview"));
    const QCommandLineOption plugin(QStringLiteral("plugin-library"), QStringLiteral("plug-in library to load first (libbarplug.so)"),
                                    QStringLiteral("file"));
    parser.addOptions({data, pdf, png, page, dpi, now, save, preview, form, company, user, document, kind, id, groups, plugin});
    parser.process(app);
    if (parser.positionalArguments().size() != (parser.isSet(form) ? 0 : 1) || (!parser.isSet(pdf) && !parser.isSet(png) && !parser.isSet(save) && !parser.isSet(preview))) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    if (!parser.isSet(preview))
        renderAnswerBoxesOnStandardError();
    // what a failed run wrote is no report
    const auto removeOutput = [&] {
        for (const QCommandLineOption *o : {&pdf, &png})
            if (parser.isSet(*o))
                QFile::remove(parser.value(*o));
    };
    try {
        mrl::print::RegisterElementClasses();
        tvrx::InstallPrintTextHooks(); // markers are worked out as in the program
        // plug-ins register their element classes before the template is read
        std::vector<std::unique_ptr<tvrx::TAPluginEntry>> plugins;
        for (const QString &path : parser.values(plugin))
            plugins.push_back(std::make_unique<tvrx::TAPluginEntry>(QFileInfo(path).absoluteFilePath()));
        if (parser.isSet(company)) {
            mrl::db::ConnectionParams params;
            params.path = parser.value(company);
            params.requiredTable = QStringLiteral("SCL_NAKL");
            params.user = parser.value(user);
            // not on the command line, where other users of the machine would see it
            params.password = mrl::ReadPasswordLine(stdin).value_or(QString());
            mrl::db::Database::open(params, QStringLiteral("MARELMAIN"));
            tvrx::InstallPrintFormDatabases();
            srv::installProcedures();
            // what the price-list window would give its forms
            const QString filter = tvrx::DemoPriceListFilter(mrl::db::Database::find(QStringLiteral("MARELMAIN")));
            const QString path = parser.value(groups);
            mrl::eval::RegisterEvalFunction(mrl::eval::place::PParam, [filter](mrl::eval::TEvalArgs &a) {
                mrl::eval::SetEvalString(a.result, filter);
            });
            mrl::eval::RegisterEvalFunction(mrl::eval::place::PGos, [path](mrl::eval::TEvalArgs &a) {
                mrl::eval::SetEvalString(a.result, path);
            });
        }
        std::unique_ptr<tvrx::PrintableDocument> printable;
        std::optional<tvrx::CurrentPrintScope> current;
        if (parser.isSet(document) || parser.isSet(id)) {
            printable = renderPrintable(parser.value(company), parser.value(document), parser.value(kind), parser.value(id));
            current.emplace(&printable->document, printable->lines.get());
        }
        const std::unique_ptr<mrl::print::TIDesignForm> doc =
            parser.isSet(form) ? tvrx::LoadPrintForm(tvrx::PrintSource::Resource, parser.value(form), printable != nullptr)
                               : mrl::print::OpenRunDocumentFile(parser.positionalArguments().first());
        if (parser.isSet(save))
            doc->SaveToFile(parser.value(save));
        std::unique_ptr<mrl::print::FormFixture> rows;
        if (parser.isSet(data)) {
            rows = std::make_unique<mrl::print::FormFixture>(renderReadFile(parser.value(data)));
            rows->bind(*doc);
        }
        if (!parser.isSet(pdf) && !parser.isSet(png) && !parser.isSet(preview))
            return 0;
        mrl::print::BandReport report(*doc);
        // a scripted form runs its script as in the program; the form's own
        // folder is the report folder its images come from
        std::optional<tvrx::TQRScripterRun> script;
        if (qobject_cast<mrl::print::TQRScripter *>(doc->FindReport())) {
            tvrx::InstallScriptObjects();
            const QString source = parser.isSet(form) ? parser.value(form) : parser.positionalArguments().first();
            script.emplace(*doc, source, parser.isSet(form) ? QString() : QFileInfo(source).absolutePath());
            report.setEvents(&*script);
        }
        if (parser.isSet(now))
            report.setNow(QDateTime::fromString(parser.value(now), QStringLiteral("dd.MM.yyyy hh:mm")));
        if (parser.isSet(pdf))
            mrl::print::exportPdf(report, parser.value(pdf));
        if (parser.isSet(png))
            renderPng(report, parser.value(png), parser.value(page).toInt(), parser.value(dpi).toInt());
        if (parser.isSet(preview)) {
            tvrx::InstallCustomPreview();
            mrl::print::reportPrinter().preview(report);
        }
    } catch (const mrl::Error &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        removeOutput();
        return 1;
    } catch (const mrl::Abort &) {
        // stopped after a message, already on standard error
        removeOutput();
        return 1;
    }
    if (renderFailed()) {
        removeOutput();
        return 1;
    }
    return 0;
}
