// "Настройка элементов" offscreen: texts kept under the controls' names, tab
// captions by index, refusals for unnamed controls and bad keys, and the
// section as another reader of variraze.ini (Windows-1251) sees it.

#include "tvrx_cs/printforms/ElementSettings.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using tvrx::TFrmDesDoc;

class ElementTarget : public QWidget {
public:
    ElementTarget()
    {
        setObjectName("FormTarget");
        setWindowTitle("Реестр");
        auto *layout = new QVBoxLayout(this);
        label = new QLabel("Итого:", this);
        label->setObjectName("Label1");
        tabs = new QTabWidget(this);
        tabs->setObjectName("Pages");
        tabs->addTab(new QWidget, "Документы");
        tabs->addTab(new QWidget, "Товары");
        unnamed = new QPushButton("Печать", tabs->widget(0));
        layout->addWidget(label);
        layout->addWidget(tabs);
    }
    QLabel *label;
    QTabWidget *tabs;
    QPushButton *unnamed;
};

class ElementSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = tvrx::Config().clientFolder;
        tvrx::Config().clientFolder = dir.path() + "/";
        responder = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            shown << r.text;
            return QMessageBox::Ok;
        });
        settings.SetTarget(&target);
    }
    void TearDown() override
    {
        tvrx::SetMessageResponder(responder);
        tvrx::Config().clientFolder = folder;
    }
    void edit(QWidget *control, const QString &text)
    {
        auto *node = new QTreeWidgetItem(settings.TreeView()->topLevelItem(0));
        node->setData(0, Qt::UserRole, QVariant::fromValue(control));
        settings.TreeView()->setCurrentItem(node);
        settings.Edit1()->setText(text);
        settings.EditClick();
    }
    QString stored(const QString &key)
    {
        return tvrx::TSaveConfig::Create(tvrx::DestWorkstation, TFrmDesDoc::SectionName(&target)).ReadString(key, "-");
    }

    QTemporaryDir dir;
    QString folder;
    tvrx::TMessageResponder responder;
    QStringList shown;
    ElementTarget target;
    TFrmDesDoc settings;
};

TEST_F(ElementSettingsTest, TabCaptionsAreKeptByIndexAndLoadedBack)
{
    edit(target.tabs->widget(1), "  Строки  ");
    edit(target.label, "Всего:");
    EXPECT_EQ(target.tabs->tabText(1), "Строки");
    EXPECT_EQ(stored("Pages.1"), "Строки");
    EXPECT_EQ(stored("Label1"), "Всего:");

    target.tabs->setTabText(1, "Товары");
    target.label->setText("Итого:");
    settings.LoadClick();
    EXPECT_EQ(target.tabs->tabText(1), "Строки");
    EXPECT_EQ(target.label->text(), "Всего:");
    EXPECT_TRUE(shown.isEmpty());

    // Another reader of the file sees the section as written.
    QProcess python;
    python.start("python3", {"-c",
                             "import configparser,sys\n"
                             "c=configparser.ConfigParser(interpolation=None)\n"
                             "c.optionxform=str\n"
                             "c.read(sys.argv[1],encoding='cp1251')\n"
                             "s=c[sys.argv[2]]\n"
                             "sys.stdout.buffer.write(('%s|%s'%(s['Pages.1'],s['Label1'])).encode('utf-8'))\n",
                             tvrx::TDestIni(tvrx::DestWorkstation, tvrx::WorkstationIniFileName).fileName(),
                             TFrmDesDoc::SectionName(&target)});
    ASSERT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()), "Строки|Всего:");

    // "Очистить" forgets them; what is on screen stays.
    settings.ClearClick();
    EXPECT_EQ(stored("Pages.1"), "-");
    EXPECT_EQ(target.tabs->tabText(1), "Строки");
}

TEST_F(ElementSettingsTest, AnUnnamedControlAndABadKeyAreRefused)
{
    try {
        edit(target.unnamed, "Печать всего");
        FAIL() << "stored";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Компонент QPushButton не имеет имени!");
    }
    EXPECT_EQ(target.unnamed->text(), "Печать");
    EXPECT_EQ(stored("Pages.0"), "-") << "nothing goes under the parent's name";

    tvrx::TSaveConfig cfg = tvrx::TSaveConfig::Create(tvrx::DestWorkstation, TFrmDesDoc::SectionName(&target));
    cfg.WriteString("Pages.x", "Плохо");
    cfg.WriteString("Pages.0", "Шапки");
    cfg.WriteString("FormTarget", "Реестр накладных");
    cfg.WriteString("Gone", "Нет такого");
    settings.LoadClick();
    EXPECT_EQ(target.tabs->tabText(0), "Шапки");
    EXPECT_EQ(target.windowTitle(), "Реестр накладных");
    EXPECT_EQ(shown, QStringList{"Пропущены ключи с неверным номером: Pages.x"});
}

} // namespace
