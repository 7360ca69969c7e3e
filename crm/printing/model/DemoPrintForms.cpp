/*
 * Fills the templates folder and the print-form table so that a new demo database can print at
 * once. The two halves are independent: one packs XML texts into Word files on disk, the other
 * inserts the rows that name such files. They meet only through the bare file names, which
 * PrintFormCatalogue later joins to the templates folder. Neither half checks that the other has
 * run.
 */
#include "crm/printing/model/DemoPrintForms.h"

#include "crm/printing/model/PrintFormCatalogue.h"

#include "platform/base/Errors.h"
#include "platform/office/ZipFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace crm {

// The returned list pairs each part's path inside the archive with its bytes. The document text
// goes in unchanged, so it must already be a complete XML document, while the other two parts get
// the shared header in front.
QList<std::pair<QString, QByteArray>> WordPackageOf(const QByteArray &documentXml)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    return {
        {QStringLiteral("[Content_Types].xml"),
         head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/word/document.xml\""
                " ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {QStringLiteral("_rels/.rels"),
         head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {QStringLiteral("word/document.xml"), documentXml},
    };
}

QStringList PackDemoTemplates(const QString &source, const QString &target)
{
    QDir().mkpath(target);
    QStringList written;
    const QDir from(source);
    // Sorted by name, so the returned list has the same order on every run.
    for (const QString &name : from.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        // completeBaseName() cuts only the last suffix: "contract.xml" gives "contract.docx", and
        // "a.b.xml" would give "a.b.docx".
        const QString out = QDir(target).filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".docx"));
        // Skipped files are left out of the result too, so a second run over a full folder returns
        // an empty list.
        if (QFileInfo::exists(out))
            continue;
        QFile in(from.filePath(name));
        if (!in.open(QIODevice::ReadOnly))
            throw mrl::Error(QStringLiteral("Не удалось прочитать %1: %2").arg(in.fileName(), in.errorString()));
        mrl::office::ZipPackage(out, WordPackageOf(in.readAll()));
        written << out;
    }
    const QString marks = QDir(target).filePath(QStringLiteral("bookmarks.txt"));
    // The source may lack this file, which is no error. The target is tested first because
    // QFile::copy() does not overwrite and would return false.
    if (from.exists(QStringLiteral("bookmarks.txt")) && !QFileInfo::exists(marks)) {
        if (!QFile::copy(from.filePath(QStringLiteral("bookmarks.txt")), marks))
            throw mrl::Error(QStringLiteral("Не удалось записать %1").arg(marks));
        written << marks;
    }
    return written;
}

void FillDemoPrintForms(mrl::db::Database db)
{
    const struct {
        TPrintFormKind kind;
        const char *descr;
        const char *file;
        bool current;
    } forms[] = {
        {TPrintFormKind::Organization, "Карточка организации", "org_card.docx", true},
        {TPrintFormKind::Contract, "Договор поставки со спецификацией", "contract.docx", true},
        {TPrintFormKind::Contract, "Договор, краткая форма", "contract_short.docx", false},
        {TPrintFormKind::ContactPerson, "Карточка контактного лица", "contact_person.docx", true},
        {TPrintFormKind::History, "Запись истории", "history.docx", true},
        {TPrintFormKind::Contact, "Планируемый контакт", "contact.docx", true},
        {TPrintFormKind::Stage, "Этап договора", "stage.docx", true},
        {TPrintFormKind::Payment, "Оплаты этапа", "payment.docx", true},
        {TPrintFormKind::Goods, "Товары этапа", "goods.docx", true},
    };
    // The commit comes after the last insert, so the forms appear together or not at all.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    for (const auto &f : forms)
        db.exec(QStringLiteral("INSERT INTO CRM_PRINT_FORM (PF_TYPE_DOCUM, PF_DESCR, PF_FILE_NAME, PF_CURRENT)"
                               " VALUES (:type, :descr, :file, :current)"),
                {{"type", PrintFormKindText(f.kind)}, {"descr", QString::fromUtf8(f.descr)},
                 {"file", QString::fromUtf8(f.file)}, {"current", f.current}});
    tx.commit();
}

} // namespace crm
