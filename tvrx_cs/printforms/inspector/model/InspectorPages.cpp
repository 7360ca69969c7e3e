/*
 * Describes the inspector's controls as data and gives access to the properties they name. A page
 * lists the controls for one element class, and InspectorPageFor finds the page by walking from
 * the element's own class up through its bases. A control carries a property path such as
 * "Frame.Width", which ResolveInspectorProperty follows to the object that really owns the
 * property. Reading, writing and the existence test all go through that resolver, so they agree on
 * what a path means. The tables are built on first use and then stay unchanged for the rest of the
 * run.
 */
#include "tvrx_cs/printforms/inspector/model/InspectorPages.h"

#include "platform/base/PropertyNames.h"

#include <QMetaObject>

namespace tvrx {

namespace {

using K = InspectorControlKind;
using L = InspectorList;
using A = InspectorAction;

InspectorControl inspectorCheck(const char *name, const QString &caption, const char *property, const QString &group = {})
{
    // The positional initializer relies on the member order of InspectorControl: name, caption,
    // kind, property, then items and idents. Members not given here keep their defaults.
    InspectorControl c{QString::fromLatin1(name), caption, K::Check, property};
    c.group = group;
    return c;
}

InspectorControl inspectorEnum(const char *name, const QString &caption, const char *property, const QStringList &items,
                               const QStringList &idents, const QString &group = {})
{
    // Items and idents are parallel lists: the caption at position i stands for the identifier at
    // position i. They must have the same length and order, because InspectorEnumIndex returns a
    // position in idents that is meant for items.
    InspectorControl c{QString::fromLatin1(name), caption, K::Enum, property, items, idents};
    c.group = group;
    return c;
}

InspectorControl inspectorText(const char *name, const QString &caption, const char *property, L list = L::None,
                               bool onLeave = false)
{
    // The list argument names a source of suggestions for the text, with L::None for a plain
    // field. onLeave ends up in applyOnLeave and is off unless a caller asks for it.
    InspectorControl c{QString::fromLatin1(name), caption, K::Text, property};
    c.list = list;
    c.applyOnLeave = onLeave;
    return c;
}

InspectorControl inspectorRef(const char *name, const QString &caption, const char *property, L list,
                              const QString &group = {})
{
    InspectorControl c{QString::fromLatin1(name), caption, K::Reference, property};
    c.list = list;
    c.group = group;
    return c;
}

// onLeave has no default, so each number field states its choice. The two frame widths pass false;
// the other number fields in these tables pass true.
InspectorControl inspectorNumber(const char *name, const QString &caption, const char *property, int minimum, int maximum,
                                 bool onLeave, const QString &group = {})
{
    InspectorControl c{QString::fromLatin1(name), caption, K::Number, property};
    c.minimum = minimum;
    c.maximum = maximum;
    c.applyOnLeave = onLeave;
    c.group = group;
    return c;
}

InspectorControl inspectorButton(const char *name, const QString &caption, A action, const QString &group = {})
{
    // A button has an action in place of a property path, so its property stays empty and
    // ResolveInspectorProperty would find nothing for it.
    InspectorControl c{QString::fromLatin1(name), caption, K::Button};
    c.action = action;
    c.group = group;
    return c;
}

// Takes the control by value and returns the changed copy, so it can wrap a builder call inside an
// initializer list. The hints passed to it separate their lines with "\r".
InspectorControl withHint(InspectorControl c, const QString &hint)
{
    c.hint = hint;
    return c;
}

// Shared by the TProgLabel and TProgMemo pages, so a change here shows in both. The two lists pair
// up by position: "Перед печатью" is entry 2, as is "peBeforePrint".
const QStringList kPrintEventItems{"Перед печатью отчета", "Перед печатью полосы", "Перед печатью", "После печати полосы"};
const QStringList kPrintEventIdents{"peBeforeReport", "peBeforeBand", "peBeforePrint", "peAfterBand"};
const QString kPrintEventGroup = QStringLiteral("Расчет выражения в тексте");

QList<InspectorPage> buildInspectorPages()
{
    const QString frame = QStringLiteral("Рамка");
    QList<InspectorPage> pages;
    // Class names are written without a namespace, since they are compared with the result of
    // InspectorClassName. The order of pages doesn't decide between a base and a derived class,
    // but with two pages of the same class name only the first would be found.
    pages.append({"TQRBand",
                  {inspectorEnum("QRBandTypeCombo", "Тип полосы", "BandType",
                                 {"Заголовок", "Заголовок страницы", "Строка таблицы", "Низ страницы", "Итог",
                                  "Заголовок подтаблицы", "Низ подтаблицы", "Строка подтаблицы", "Шапка таблицы", "Overlay"},
                                 {"rbTitle", "rbPageHeader", "rbDetail", "rbPageFooter", "rbSummary", "rbGroupHeader",
                                  "rbGroupFooter", "rbSubDetail", "rbColumnHeader", "rbOverlay"}),
                   inspectorEnum("QRRulerCombo", "Линейка", "Ruler",
                                 {"Нет", "Дюйм, гор", "Дюйм, верт", "Дюйм, гор/верт", "См, гор", "См, верт", "См, гор/верт"},
                                 {"qrrNone", "qrrInchesH", "qrrInchesV", "qrrInchesHV", "qrrCmH", "qrrCmV", "qrrCmHV"}),
                   // the caption's first letter is a Latin C, as the form always had it
                   inspectorRef("LinkComboBox", "Cвязь с полосой", "LinkBand", L::Bands),
                   inspectorCheck("BandFNPCheck", "Новая страница", "ForceNewPage"),
                   inspectorCheck("BandEnCheck", "Печатать", "Enabled"),
                   inspectorCheck("QBFTop", "Сверху", "Frame.DrawTop", frame),
                   inspectorCheck("QBFBottom", "Снизу", "Frame.DrawBottom", frame),
                   inspectorCheck("QBFLeft", "Слева", "Frame.DrawLeft", frame),
                   inspectorCheck("QBFRight", "Справа", "Frame.DrawRight", frame),
                   inspectorNumber("QBFPenWidth", "Ширина линии", "Frame.Width", 1, 50, false, frame)}});
    // The frame controls reach into a sub-object through "PageFrame.", where the band page uses
    // "Frame.". The group text only has to be equal among controls that belong together, which is
    // why it is held in one variable.
    pages.append({"TQuickReport",
                  {inspectorRef("QRDataSourceCombo", "Данные таблицы", "DataSource", L::DataSources),
                   inspectorNumber("QRColSpace", "Р/кол", "ColumnMarginMM", 0, 1000, true),
                   inspectorNumber("QRColNum", "Колонки", "Columns", 1, 100000, true),
                   inspectorNumber("QRLeftMM", "Отс.слева", "LeftMarginMM", 0, 1000, true),
                   inspectorCheck("QRFrameTop", "Сверху", "PageFrame.DrawTop", frame),
                   inspectorCheck("QRFrameBottom", "Снизу", "PageFrame.DrawBottom", frame),
                   inspectorCheck("QRFrameLeft", "Слева", "PageFrame.DrawLeft", frame),
                   inspectorCheck("QRFrameRight", "Справа", "PageFrame.DrawRight", frame),
                   inspectorNumber("QRFrameWidth", "Шир.", "PageFrame.Width", 1, 65535, false, frame),
                   inspectorButton("QRExtraBtn", "Доп. парам", A::ReportExtra),
                   [] {
                       // Built by hand because inspectorText takes neither items nor a group. The
                       // control is Text and not Enum, so it has a fixed list of items but no
                       // idents, and InspectorEnumIndex would return -1 for it.
                       InspectorControl c = inspectorText("AvailableScripts", "Язык программы", "ScriptLanguage", L::Fixed);
                       c.items = QStringList{"VBScript", "JScript"};
                       c.group = QStringLiteral("Параметры скрипт-программы");
                       return c;
                   }(),
                   inspectorButton("ScriptText", "Текст", A::ScriptText, "Параметры скрипт-программы"),
                   inspectorCheck("ImplicitBinding", "Неявное связывание", "ImplBinding", "Параметры скрипт-программы")}});
    // The target band is a reference and not a text: writing it needs an object pointer of the
    // property's class, as WriteInspectorProperty checks.
    pages.append({"TProgLabel",
                  {inspectorText("LabelCaptionEdit", "Текст", "Caption"),
                   inspectorCheck("LabelAtBCheck", "Выравнивать", "AlignToBand"),
                   inspectorCheck("LabelASCheck", "Авторазмер", "AutoSize"),
                   inspectorButton("PLGetVar", "Переменные", A::Variables),
                   inspectorEnum("PLPrintEvent", "Момент расчета", "PrintEvent", kPrintEventItems, kPrintEventIdents,
                                 kPrintEventGroup),
                   inspectorRef("PLTargBand", "Полоса, связанная с моментом расчета", "TargetBand", L::Bands,
                                kPrintEventGroup)}});
    pages.append({"TProgMemo",
                  {inspectorButton("PMText", "Текст", A::MemoText),
                   inspectorCheck("PMDisableBand", "Не печат. пустое", "DisableBand"),
                   inspectorCheck("PMStretchBand", "Растягив. полосу", "StretchBand"),
                   inspectorCheck("PMWordWrap", "Перенос слов", "WordWrap"),
                   inspectorEnum("PMPrintEvent", "Момент расчета", "PrintEvent", kPrintEventItems, kPrintEventIdents,
                                 kPrintEventGroup),
                   inspectorRef("PMTargetBand", "Полоса, связанная с моментом расчета", "TargetBand", L::Bands,
                                kPrintEventGroup)}});
    // The first five controls of the TQRDBCalc page repeat these captions and properties under
    // control names of their own, so a change meant for both must be made twice.
    const QList<InspectorControl> dbText{
        inspectorRef("DBTextDataSourceCombo", "Данные таблицы", "DataSource", L::DataSources),
        inspectorText("DBTextDataFieldCombo", "Поле базы данных", "DataField", L::FieldNames, true),
        inspectorCheck("DBAutoSize", "Авторазмер", "AutoSize"),
        inspectorCheck("DBAlignBand", "Выравнивать", "AlignToBand"),
        inspectorCheck("DBAutoStretch", "Автоперенос", "AutoStretch")};
    // The operation list pairs by position: "Среднее" is entry 4 and stands for "qrcAverage".
    pages.append({"TQRDBCalc",
                  {inspectorRef("DBCDataSource", "Данные таблицы", "DataSource", L::DataSources),
                   inspectorText("DBCDataField", "Поле базы данных", "DataField", L::FieldNames, true),
                   inspectorCheck("DBCAutoSize", "Авторазмер", "AutoSize"),
                   inspectorCheck("DBCAlignBand", "Выравнивать", "AlignToBand"),
                   inspectorCheck("DBCAutoStretch", "Автоперенос", "AutoStretch"),
                   inspectorEnum("DBCOperation", "Операция", "Operation",
                                 {"Сумма", "Кол. записей", "Максимум", "Минимум", "Среднее"},
                                 {"qrcSum", "qrcCount", "qrcMax", "qrcMin", "qrcAverage"}),
                   inspectorText("DBCPrintMask", "Формат вывода", "PrintMask"),
                   withHint(inspectorRef("DBCResetBand", "Обнуляющая полоса", "ResetBand", L::Bands),
                            QStringLiteral("Значение элемента обнулится\rпри печати этой полосы"))}});
    pages.append({"TQRDBText", dbText});
    // The last two entries use the identifier as the caption too. They still have to be present in
    // both lists to keep the positions equal.
    pages.append({"TQRSysData",
                  {inspectorText("SDText", "Текст", "Text"),
                   inspectorEnum("SDData", "Тип", "Data",
                                 {"Время", "Дата", "Дата и время", "Номер стр.", "Загол. отчета", "qrsDetailCount",
                                  "qrsDetailNo"},
                                 {"qrsTime", "qrsDate", "qrsDateTime", "qrsPageNumber", "qrsReportTitle",
                                  "qrsDetailCount", "qrsDetailNo"}),
                   inspectorCheck("SDAlignBand", "Выравнивать", "AlignToBand"),
                   inspectorCheck("SDAutoSize", "Авторазмер", "AutoSize")}});
    // The pen width is a property of the shape's "Pen" object, so it can be read or written only
    // while that object exists.
    pages.append({"TQRShape",
                  {inspectorEnum("QRShapeCombo", "Форма", "Shape",
                                 {"Прямоугольник", "Круг", "Верт.лин.", "Гор.лин", "Лин. сверху снизу", "Лин. справа слева"},
                                 {"qrsRectangle", "qrsCircle", "qrsVertLine", "qrsHorLine", "qrsTopAndBottom",
                                  "qrsRightAndLeft"}),
                   inspectorNumber("SPenWidth", "Ширина линии", "Pen.Width", 1, 32, true)}});
    pages.append({"TQRGroup",
                  {inspectorRef("GRDataSource", "Данные таблицы", "DataSource", L::DataSources),
                   inspectorText("GRDataField", "Поле базы данных", "DataField", L::FieldNames, true),
                   inspectorRef("GRFooterBand", "Нижняя полоса", "FooterBand", L::Bands),
                   inspectorRef("GRHeaderBand", "Полоса заголовка", "HeaderBand", L::Bands),
                   inspectorNumber("GRLevel", "Уровень", "Level", 0, 9, true)}});
    // The band and data source fields repeat those of TQRGroup, but the master is picked from
    // L::Controllers.
    pages.append({"TQRDetailLink",
                  {inspectorRef("DLDataSource", "Данные таблицы", "DataSource", L::DataSources),
                   inspectorRef("DLDetailBand", "Полоса детализации", "DetailBand", L::Bands),
                   inspectorRef("DLFooterBand", "Нижняя полоса", "FooterBand", L::Bands),
                   inspectorRef("DLHeaderBand", "Полоса заголовка", "HeaderBand", L::Bands),
                   inspectorRef("DLMasterCmb", "Ведущий компонент", "Master", L::Controllers),
                   inspectorCheck("DLPrintBefore", "Печатать перед", "PrintBefore")}});
    pages.append({"TImage",
                  {inspectorCheck("ImAutoSize", "Авторазмер", "AutoSize"),
                   inspectorCheck("ImCenter", "Центрирование", "Center"),
                   inspectorCheck("ImStretch", "Растягивать", "Stretch"),
                   inspectorButton("LoadImageBtn", "Загрузка", A::Picture)}});
    // The alias, table and index fields are texts with suggestion lists, and their properties take
    // plain strings. MasterFields and IndexFieldNames have no list; the button with A::TableLink
    // belongs to the same link settings.
    pages.append({"TTable",
                  {inspectorText("TableAliasCombo", "Путь к таблицам", "DatabaseName", L::DatabaseNames, true),
                   inspectorText("TableNameCombo", "Таблица", "TableName", L::TableNames, true),
                   inspectorText("TableIndexCombo", "Имя индекса", "IndexName", L::IndexNames, true),
                   inspectorCheck("OpenTableCheck", "Активна", "Active"),
                   withHint(inspectorRef("TableMasterSource", "Источник данных", "MasterSource", L::DataSources),
                            QStringLiteral("Источник данных\rведущей таблицы")),
                   inspectorText("TableMasterFlds", "Поля ведущей табл.", "MasterFields", L::None, true),
                   inspectorText("TableIndexFlds", "Поля индекса", "IndexFieldNames", L::None, true),
                   inspectorButton("TableMasterFldsBtn", "Ведущая таб.", A::TableLink)}});
    pages.append({"TQuery",
                  {inspectorText("QueryAlias", "Путь к таблицам", "DatabaseName", L::DatabaseNames, true),
                   inspectorRef("QueryDataSource", "Ведущая таблица", "DataSource", L::DataSources),
                   inspectorCheck("QueryOpen", "Активна", "Active"),
                   inspectorButton("SQLText", "SQL", A::SqlText),
                   inspectorButton("SQLParams", "Параметры", A::Params)}});
    // The procedure name leaves applyOnLeave off, unlike the alias above it and the table name on
    // the TTable page.
    pages.append({"TStoredProc",
                  {inspectorText("SPAlias", "Путь к таблицам", "DatabaseName", L::DatabaseNames, true),
                   inspectorText("SPName", "Имя поцедуры", "StoredProcName", L::StoredProcs),
                   inspectorCheck("SPActive", "Активна", "Active"),
                   inspectorButton("SPParams", "Параметры", A::Params)}});
    pages.append({"TDataSource", {inspectorRef("DSDataSetCombo", "Таблица", "DataSet", L::DataSets)}});
    return pages;
}

} // namespace

const QList<InspectorPage> &InspectorPages()
{
    // Built on the first call and never changed, so the page pointers that InspectorPageFor hands
    // out stay valid. The first call must come after the lists at namespace scope in this file
    // have been constructed, as any call made from main on does.
    static const QList<InspectorPage> pages = buildInspectorPages();
    return pages;
}

const QList<InspectorControl> &InspectorCommonControls()
{
    // These controls belong to no class page. Left and Top may be negative while Width and Height
    // start at 0, and the limit of 1000000000 fits a 32-bit int. The alignment order is left,
    // right, centre, so "taCenter" is position 2.
    static const QList<InspectorControl> controls{
        inspectorNumber("LeftEdit", "Слева", "Left", -1000000000, 1000000000, true, "Координаты"),
        inspectorNumber("TopEdit", "Сверху", "Top", -1000000000, 1000000000, true, "Координаты"),
        inspectorNumber("WidthEdit", "Ширина", "Width", 0, 1000000000, true, "Координаты"),
        inspectorNumber("HeightEdit", "Высота", "Height", 0, 1000000000, true, "Координаты"),
        inspectorEnum("AlignRadio", "Выравнивание", "Alignment", {"Влево", "Вправо", "Центр"},
                      {"taLeftJustify", "taRightJustify", "taCenter"}),
        inspectorCheck("CtrlVisible", "Показывать", "Visible"),
        inspectorCheck("ParentFontCheck", "Наслед. шрифт", "ParentFont")};
    return controls;
}

QByteArray InspectorClassName(const QMetaObject *meta)
{
    QByteArray name = meta->className();
    // Cuts everything up to the last colon: "tvrx::TQRBand" has it at position 5 and gives
    // "TQRBand". A name without a colon is returned whole. The meta object must not be null.
    const qsizetype colon = name.lastIndexOf(':');
    return colon < 0 ? name : name.mid(colon + 1);
}

// Compares names along the base class chain, so the caller needs no class declaration as it would
// for a cast. The match is case-sensitive, ignores namespaces and includes the object's own class.
// A null object inherits nothing.
bool InspectorInherits(const QObject *object, const char *className)
{
    if (!object)
        return false;
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass())
        if (InspectorClassName(meta) == className)
            return true;
    return false;
}

const InspectorPage *InspectorPageFor(const QObject *element)
{
    if (!element)
        return nullptr;
    // The most derived class is tried against the whole list before its base, so a page of its own
    // wins over an inherited one. A subclass of TQRDBText without a page gets the TQRDBText page.
    // The result is null when no class in the chain has one.
    for (const QMetaObject *meta = element->metaObject(); meta; meta = meta->superClass()) {
        const QByteArray name = InspectorClassName(meta);
        for (const InspectorPage &page : InspectorPages())
            if (page.className == name)
                return &page;
    }
    return nullptr;
}

// ---- properties by name ------------------------------------------------------

bool InspectorPropertyRef::isReference() const
{
    // Validity is tested first, since only a valid property has a type to ask about. The flag is
    // set for pointers to QObject and to classes derived from it.
    return property.isValid() && (property.metaType().flags() & QMetaType::PointerToQObject);
}

InspectorPropertyRef ResolveInspectorProperty(QObject *element, const QByteArray &path)
{
    if (!element || path.isEmpty())
        return {};
    const QList<QByteArray> parts = path.split('.');
    QObject *target = element;
    // Walks all parts but the last. For "Frame.DrawTop" it runs once and moves the target from the
    // element to its Frame object; for "Left" it doesn't run and the element stays the target. A
    // step that is missing, isn't an object pointer or holds null makes the whole path unresolved.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QMetaProperty p = mrl::FindPropertyNoCase(target, parts[i]);
        if (!p.isValid() || !(p.metaType().flags() & QMetaType::PointerToQObject))
            return {};
        target = p.read(target).value<QObject *>();
        if (!target)
            return {};
    }
    const QMetaProperty p = mrl::FindPropertyNoCase(target, parts.last());
    if (!p.isValid())
        return {};
    // The property is returned with the object it was found on. It must be read and written on
    // that object, which for a dotted path isn't the element.
    return {target, p};
}

bool HasInspectorProperty(QObject *element, const QByteArray &path)
{
    return ResolveInspectorProperty(element, path).valid();
}

QVariant ReadInspectorProperty(QObject *element, const QByteArray &path)
{
    const InspectorPropertyRef ref = ResolveInspectorProperty(element, path);
    // An unresolved path gives an invalid QVariant; HasInspectorProperty tells that apart from a
    // property whose own value is invalid.
    return ref.valid() ? ref.property.read(ref.target) : QVariant();
}

bool WriteInspectorProperty(QObject *element, const QByteArray &path, const QVariant &value)
{
    const InspectorPropertyRef ref = ResolveInspectorProperty(element, path);
    if (!ref.valid())
        return false;
    QVariant v = value;
    if (ref.isReference()) {
        // A value that holds no object pointer gives null here, so writing an empty QVariant to a
        // reference clears it.
        QObject *object = value.value<QObject *>();
        // a reference takes only an object of the property's class, or none
        const QMetaObject *wanted = ref.property.metaType().metaObject();
        if (object && wanted && !wanted->cast(object))
            return false;
        // Wraps the pointer in the property's exact pointer type, which the write expects. This
        // constructor copies the pointer from the given address without checking the class, so it
        // has to follow the cast test above.
        v = QVariant(ref.property.metaType(), &object);
    } else if (ref.property.metaType().id() != QMetaType::QVariant) {
        // Converts first, so that "12" reaches an int property as 12 while "abc" returns false and
        // leaves the property alone. A property of type QVariant skips this and takes the value
        // with the type it has.
        if (!v.convert(ref.property.metaType()))
            return false;
    }
    // The write can still fail, for example on a read-only property, and its result is passed on.
    return ref.property.write(ref.target, v);
}

int InspectorEnumIndex(const InspectorControl &control, const QVariant &value)
{
    const QString text = value.toString();
    // Compares identifiers and not captions, ignoring case: "QRSPAGENUMBER" on the "SDData"
    // control gives 3, the position of "Номер стр.". An unknown text, or a control without idents,
    // gives -1, so the caller must check before indexing items.
    for (qsizetype i = 0; i < control.idents.size(); ++i)
        if (control.idents[i].compare(text, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace tvrx
