/*
 * Collects the goods groups, a warehouse group to subtract and a sort option, and turns them into
 * rows through LoadKitMaterials. The inputs are restored from the workstation's settings in the
 * constructor and stored when the window closes, under the same section and keys. A build leaves
 * two flags behind: m_subgroupColumns, which decides the captions, and m_kits, which decides the
 * window title. When kits with several finished products turn up, their names are listed in place
 * of the report.
 */
#include "tvrx_cs/reports/stock/KitMaterialsWindow.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "tvrx_cs/core/model/OwnFirm.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

const QString kKitMaterialsTitle = QStringLiteral("Количество товаров в пересчете на материалы в соответствии с комплектами");
// Both the constructor and closeEvent use this section, so another name would leave the users'
// stored inputs unread.
const QString kKitMaterialsSection = QStringLiteral("KASTOR");

} // namespace

TKastorOtch::TKastorOtch(QWidget *parent) : TFilteredReportWindow(QStringLiteral("NKASTOR"), parent)
{
    setWindowTitle(kKitMaterialsTitle);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto *groupsPage = new QWidget(pages);
    auto *groups = new QFormLayout(groupsPage);
    m_finished = new QLineEdit(groupsPage);
    m_finished->setObjectName(QStringLiteral("EditGot"));
    m_semi = new QLineEdit(groupsPage);
    m_semi->setObjectName(QStringLiteral("EditPOL"));
    m_materials = new QLineEdit(groupsPage);
    m_materials->setObjectName(QStringLiteral("EditMat"));
    groups->addRow(QStringLiteral("Готовой продукции"), m_finished);
    groups->addRow(QStringLiteral("Полуфабрикатов"), m_semi);
    groups->addRow(QStringLiteral("Материалов"), m_materials);
    pages->addTab(groupsPage, QStringLiteral("Группы товаров"));
    auto *morePage = new QWidget(pages);
    auto *more = new QFormLayout(morePage);
    m_group = new QComboBox(morePage);
    m_group->setObjectName(QStringLiteral("DBLookupComboBoxGrScl"));
    more->addRow(QStringLiteral("Группа складов, данные по которой вычитаются "), m_group);
    m_bySubgroup = new QCheckBox(QStringLiteral("Сортировка по подгруппам и знаку количества"), morePage);
    m_bySubgroup->setObjectName(QStringLiteral("CheckBoxPodgr"));
    more->addRow(m_bySubgroup);
    pages->addTab(morePage, QStringLiteral("Дополнительно"));
    pages->setMaximumHeight(150);
    // The pages go above what the base class has already placed in the layout. With a layout of
    // another kind they would exist as children but not be laid out.
    if (auto *layout = qobject_cast<QVBoxLayout *>(widget()->layout()))
        layout->insertWidget(0, pages);

    auto *build = new QPushButton(QStringLiteral("Отчет"), this);
    build->setObjectName(QStringLiteral("OKBtn"));
    connect(build, &QPushButton::clicked, this, [this] { BuildReport(); });
    panel()->insertWidget(0, build);

    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kKitMaterialsSection);
    m_finished->setText(cfg.ReadString(QStringLiteral("gotprod"), QString()));
    m_semi->setText(cfg.ReadString(QStringLiteral("polufabr"), QString()));
    m_materials->setText(cfg.ReadString(QStringLiteral("material"), QString()));
    m_bySubgroup->setChecked(cfg.ReadBool(QStringLiteral("CheckBoxPodgr"), false));
    // The group is stored by id, with 0 for none, and is matched to a list entry once the groups
    // are loaded.
    const int stored = cfg.ReadInteger(QStringLiteral("GroupVych"), 0);
    try {
        m_groups = LoadWarehouseGroups(GetFreeDatabase());
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        // After a database error the window still opens, with one unnamed group of id 0, so that
        // nothing is subtracted.
        m_groups = {{0, QString()}};
    }
    // A stored id that is not in the list leaves the box on its first entry, which QComboBox
    // selects itself when filled.
    for (const TWarehouseGroup &g : m_groups) {
        m_group->addItem(g.name);
        if (g.id == stored)
            m_group->setCurrentIndex(m_group->count() - 1);
    }
    // The box becomes editable after filling and keeps the chosen entry's text. From here on the
    // text may be typed by hand, which is why subtractGroupId goes by the text and not by the
    // index.
    m_group->setEditable(true);
}

TKastorOtch::~TKastorOtch() = default;

// Compares the whole text without regard to case, and the first match wins. With groups 0 "" and 3
// "Север", the text "север" gives 3, while "Сев" and an empty text give 0.
int TKastorOtch::subtractGroupId() const
{
    const QString text = m_group->currentText();
    if (text.isEmpty())
        return 0;
    for (const TWarehouseGroup &g : m_groups)
        if (g.name.compare(text, Qt::CaseInsensitive) == 0)
            return g.id;
    return 0;
}

QList<TFilteredReportWindow::Column> TKastorOtch::columns() const
{
    using mrl::data::FieldType;
    // Taken from the last build and not from the check box, so ticking the box does not change the
    // captions of rows already shown.
    const bool sub = m_subgroupColumns;
    // The order must match the four values that buildRows puts in a row. The subgroup travels with
    // the rows as a hidden column.
    return {
        {{QStringLiteral("name_artic"), FieldType::String, 200}, sub ? QStringLiteral("Имя товара") : QStringLiteral("Имя материала"), 0, true, 50},
        {{QStringLiteral("cod_artic"), FieldType::String, 20}, sub ? QStringLiteral("Артикул") : QStringLiteral("Артикул материала"), 0, true, 20},
        {{QStringLiteral("kolich"), FieldType::Float, 0}, QStringLiteral("Количество"), 10, true, 0},
        {{QStringLiteral("NGROUP_TV2"), FieldType::String, 30}, QStringLiteral("Подгруппа товара"), 0, false, 0},
    };
}

QList<QVariantList> TKastorOtch::buildRows()
{
    // Trimming in the edits themselves makes a material group of blanks count as empty below, and
    // closeEvent then stores the trimmed text.
    for (QLineEdit *e : {m_finished, m_semi, m_materials})
        e->setText(e->text().trimmed());
    // Both flags are set before the early return, so a build refused for want of a material group
    // does not keep the kits title of the one before.
    m_kits = false;
    m_subgroupColumns = m_bySubgroup->isChecked();
    if (m_materials->text().isEmpty()) {
        ShowInfo(QString::fromUtf8(KitMaterialsNoGroupText));
        m_materials->setFocus();
        return {};
    }
    TKitMaterialsOptions o;
    o.finished = m_finished->text();
    o.semiFinished = m_semi->text();
    o.materials = m_materials->text();
    o.subtractGroup = subtractGroupId();
    o.bySubgroup = m_subgroupColumns;
    // The flag for all warehouses goes along with the list of ids, which the configuration keeps
    // as text; text that is not a number would become 0.
    o.allWarehouses = Config().allWarehouses;
    for (const QString &id : Config().warehouseIds)
        o.warehouses << id.toInt();
    const TKitMaterials r = LoadKitMaterials(GetFreeDatabase(), o);
    QList<QVariantList> rows;
    // Kits with several finished products take the place of the material rows. A kit's name goes
    // into the first column and three nulls fill the rest, since a row must have as many values as
    // there are columns.
    if (!r.multiProductKits.isEmpty()) {
        m_kits = true;
        QApplication::beep();
        MessageDlg(QString::fromUtf8(KitMaterialsMultiProductText), TMsgKind::Warning, QMessageBox::Ok);
        for (const QString &kit : r.multiProductKits)
            rows.append({kit, QVariant(), QVariant(), QVariant()});
        return rows;
    }
    for (const TKitMaterialsRow &row : r.rows)
        rows.append({row.name, row.code, row.qty, row.subgroup});
    return rows;
}

// The title is set after both kinds of build, so a normal report following a list of kits gets its
// usual title back.
void TKastorOtch::afterBuild()
{
    setWindowTitle(m_kits ? QStringLiteral("Комплекты в которых имеется по несколько товаров готовой продукции")
                          : kKitMaterialsTitle);
}

// The lines are the own firm, a blank one, the warehouses and the subtracted group, read at the
// time of the call and not kept from the build.
QStringList TKastorOtch::printHeader() const
{
    QStringList lines{OwnFirm().Name_User, QString(), Config().GetWarehouseNames()};
    lines << QStringLiteral("Вычитаются данные со складов группы \"%1\"").arg(m_group->currentText());
    return lines;
}

// The inputs are stored before the base class handles the event, whether or not a report was built
// with them.
void TKastorOtch::closeEvent(QCloseEvent *event)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kKitMaterialsSection);
    cfg.WriteString(QStringLiteral("gotprod"), m_finished->text());
    cfg.WriteString(QStringLiteral("polufabr"), m_semi->text());
    cfg.WriteString(QStringLiteral("material"), m_materials->text());
    cfg.WriteInteger(QStringLiteral("GroupVych"), subtractGroupId());
    cfg.WriteBool(QStringLiteral("CheckBoxPodgr"), m_bySubgroup->isChecked());
    TFilteredReportWindow::closeEvent(event);
}

void RegisterKitMaterialsWindow()
{
    RegisterChildClass(TKastorOtch::staticMetaObject, [] { return new TKastorOtch; });
}

} // namespace tvrx
