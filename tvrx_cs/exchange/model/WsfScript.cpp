#include "tvrx_cs/exchange/model/WsfScript.h"

#include "client/ScriptHost.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>
#include <QVariantMap>
#include <QXmlStreamReader>

namespace tvrx {

namespace {

// The program's connection as the script sees it.
class WsfConnection : public QObject {
    Q_OBJECT

public:
    explicit WsfConnection(mrl::db::Database db) : m_db(std::move(db)) {}

    Q_INVOKABLE QVariantList query(const QString &sql, const QVariantMap &params = {})
    {
        mrl::db::Query q(m_db, sql);
        q.bindAll(params);
        q.exec();
        QVariantList rows;
        while (q.next()) {
            QVariantMap row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row.insert(q.fields().at(i).name.toUpper(), q.value(i));
            rows << row;
        }
        return rows;
    }
    Q_INVOKABLE int execute(const QString &sql, const QVariantMap &params = {}) { return m_db.exec(sql, params); }

private:
    mrl::db::Database m_db;
};

// Name inside Folder, or an error naming it.
QString wsfInside(const QString &folder, const QString &name, const QString &script)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(QDir(folder).filePath(name));
    const QString path = file.canonicalFilePath();
    if (root.isEmpty() || path.isEmpty() || !file.isFile())
        throw mrl::Error(QStringLiteral("Файл сценария %1 не найден в папке %2").arg(name, folder));
    if (!path.startsWith(root + u'/'))
        throw mrl::Error(QStringLiteral("Сценарий %1: файл %2 вне папки сценариев %3").arg(script, name, folder));
    return path;
}

QString wsfRead(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Не удалось прочитать файл сценария %1: %2").arg(path, f.errorString()));
    return QString::fromUtf8(f.readAll());
}

} // namespace

void RunWsfScript(mrl::db::Database db, const QString &scriptsFolder, const QString &scriptFile, const QString &parameter)
{
    const QString path = wsfInside(scriptsFolder, scriptFile, scriptFile);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Не удалось прочитать файл сценария %1: %2").arg(path, f.errorString()));
    QXmlStreamReader xml(&f);
    QString code;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("script"))
            continue;
        const QString language = xml.attributes().value(QStringLiteral("language")).toString();
        const QString src = xml.attributes().value(QStringLiteral("src")).toString();
        CheckScriptLanguage(language, src.isEmpty() ? scriptFile : src);
        if (!src.isEmpty())
            code += wsfRead(wsfInside(scriptsFolder, src, scriptFile)) + u'\n';
        code += xml.readElementText(QXmlStreamReader::IncludeChildElements) + u'\n';
    }
    if (xml.hasError())
        throw mrl::Error(QStringLiteral("Файл сценария %1 повреждён: %2 (строка %3)").arg(path, xml.errorString()).arg(xml.lineNumber()));
    ScriptHost host(scriptFile);
    host.addOwnedObject(QStringLiteral("Connection"), std::make_unique<WsfConnection>(std::move(db)));
    // JSON is a JavaScript literal: the parameter goes in as data, never as code.
    const QByteArray literal = QJsonDocument(QJsonArray{parameter}).toJson(QJsonDocument::Compact);
    host.load(QStringLiteral("var Parameter = %1[0];\n").arg(QString::fromUtf8(literal)) + code);
}

} // namespace tvrx

#include "WsfScript.moc"
