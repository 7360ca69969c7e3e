/*
 * One table describes the columns of the goods list: where each comes from, its type and size,
 * caption, number tag and whether it is offered. It is built on first use and never changes
 * afterwards, which lets the name lookup keep plain pointers into it. The source of a column
 * decides the table alias it is read through, and expression and calculated columns have none. The
 * default order starts from a fixed list of names and is completed from the table, so a column
 * added only to the table still appears, at the end.
 */
#include "tvrx_cs/catalogue/model/GoodsColumns.h"

#include <QHash>

namespace tvrx {

using mrl::data::FieldType;
namespace Tag = mrl::data::FieldTag;

namespace {

// Names are read as Latin-1 and captions as UTF-8, so a Cyrillic text is right only as a caption.
// Both are copied into QStrings, so the arguments may be temporaries.
GoodsColumn goodsColumn(const char *name, GoodsSource source, FieldType type, int size, const char *caption,
                        int kind = 0, bool offered = true)
{
    return {QString::fromLatin1(name), source, type, size, QString::fromUtf8(caption), kind, offered};
}

// The sequence of the calls matters: it is the data-set order that DefaultGoodsColumnOrder falls
// back on, and the first of two equal names is the one FindGoodsColumn returns.
std::vector<GoodsColumn> makeGoodsColumns()
{
    using S = GoodsSource;
    using T = FieldType;
    std::vector<GoodsColumn> c;
    // Shorthand for columns of the Artc source; the argument after the caption is the number tag,
    // and the last one tells whether the column is offered.
    auto a = [&c](const char *n, T t, int size, const char *caption, int kind = 0, bool offered = true) {
        c.push_back(goodsColumn(n, S::Artc, t, size, caption, kind, offered));
    };
    // The same for calculated columns, which get no table alias from GoodsColumnPrefix.
    auto calc = [&c](const char *n, T t, int size, const char *caption, int kind = 0, bool offered = true) {
        c.push_back(goodsColumn(n, S::Calc, t, size, caption, kind, offered));
    };
    // The size is given for strings only; numbers, flags and dates pass 0.
    a("COD_ARTIC", T::String, 20, "Артикул");
    a("NAME_ARTIC", T::String, 200, "Наименование");
    a("EDIN_IZMER", T::String, 10, "Ед.изм.");
    a("NGROUP_TVR", T::String, 30, "Группа");
    // The tag marks a number as a quantity, a rouble sum or a currency sum. Numbers without one,
    // such as the weight and the dimensions below, keep kind 0.
    a("KON_KOLCH", T::Float, 0, "Факт.Остаток", Tag::Quantity);
    a("REZ_KOLCH", T::Float, 0, "Своб.Остаток", Tag::Quantity);
    a("CENA_ARTIC", T::Float, 0, "Цена", Tag::RoubleSum);
    a("PRIZN_VALT", T::Bool, 0, "В");
    a("CENA_VALT", T::Float, 0, "Валют.Цена", Tag::CurrencySum);
    a("COD_VALT", T::String, 4, "Код");
    a("NDS_ARTIC", T::Float, 0, "Наценка");
    a("NDS_TORGN", T::Bool, 0, "Н");
    a("NACH_KOLCH", T::Float, 0, "Нач.Остаток", Tag::Quantity);
    a("VES_EDINIC", T::Float, 0, "Вес");
    a("EDN_V_UPAK", T::Float, 0, "Фасовка");
    a("MIN_PARTIA", T::Float, 0, "Мин.Партия", Tag::Quantity);
    a("DLINA_ART", T::Float, 0, "Длина");
    a("SHIRIN_ART", T::Float, 0, "Ширина");
    a("VYSOTA_ART", T::Float, 0, "Высота");
    a("RAZM_IZMER", T::String, 5, "Ед.размера");
    a("SCHET_ART", T::String, 6, "Бух.Счет");
    a("DOP1_ARTIC", T::String, 60, "Примечание");
    a("DOP2_ARTIC", T::String, 50, "Поставщик");
    a("UCHET_CENA", T::Float, 0, "Учетн.Цена", Tag::RoubleSum);
    a("UCHET_VALT", T::Float, 0, "Валют.Уч.Цена", Tag::CurrencySum);
    // These three are part of the data set but are not offered, and their captions just repeat the
    // field names. The 0 is spelled out because the last argument cannot be given without the tag.
    a("UCHET_SUM", T::Float, 0, "UCHET_SUM", 0, false);
    a("UCHET_SMVL", T::Float, 0, "UCHET_SMVL", 0, false);
    a("KOL_SUM", T::Float, 0, "KOL_SUM", 0, false);
    a("NGROUP_TV2", T::String, 30, "Подгруппа 1");
    a("NGROUP_TV3", T::String, 30, "Подгруппа 2");
    a("NGROUP_TV4", T::String, 30, "Подгруппа 3");
    a("NGROUP_TV5", T::String, 30, "Подгруппа 4");
    a("NGROUP_TV6", T::String, 30, "Подгруппа 5");
    a("UCHET_0_C", T::Float, 0, "Нач.Уч.Цена", Tag::RoubleSum);
    a("UCHET_0_VL", T::Float, 0, "Вал.Нач.Уч.Цена", Tag::CurrencySum);
    a("NAL1_ART", T::Float, 0, "Налог 1");
    a("NAL2_ART", T::Float, 0, "Налог 2");
    a("FIX_NACEN", T::Bool, 0, "Ф");
    a("CENA_BZNAL", T::Float, 0, "Цена безнал.", Tag::RoubleSum);
    a("CENA_V_BZN", T::Float, 0, "Вал.Безнал.Цена", Tag::CurrencySum);
    a("COEF_BZNAL", T::Float, 0, "Безнал/Нал");
    a("PRICE_LIST", T::Bool, 0, "П");
    a("DOP3_ARTIC", T::String, 255, "Описание");
    a("OKDP_ARTIC", T::String, 20, "Код по ОКДП");
    a("MIN_TVRZAP", T::Float, 0, "Мин.запас", Tag::Quantity);
    a("MAX_TVRZAP", T::Float, 0, "Макс.запас", Tag::Quantity);
    a("ID_SCLAD", T::Integer, 0, "ID_SCLAD", 0, false);
    // Read through its own alias "r", while ID_SCLAD above belongs to the goods row itself.
    c.push_back(goodsColumn("NAME_SCLAD", S::Sclad, T::String, 60, "Склад"));
    a("BALL1", T::Float, 0, "Балл1");
    a("BALL2", T::Float, 0, "Балл2");
    a("BALL3", T::Float, 0, "Балл3");
    a("BALL4", T::Float, 0, "Балл4");
    a("BALL5", T::Float, 0, "Балл5");
    a("DEPARTAM", T::Integer, 0, "Отдел");
    // BARCODE and CODE share the Code source and so the alias "c", though they stand apart in the
    // order.
    c.push_back(goodsColumn("BARCODE", S::Code, T::String, 20, "Штрих-код"));
    a("NAL_PROD", T::Float, 0, "Налог с продаж,%%");
    c.push_back(goodsColumn("CODE", S::Code, T::Integer, 0, "Касс.код"));
    c.push_back(goodsColumn("COUNTRY", S::AllArtc, T::String, 50, "Страна-изг."));
    // The width text serves three times: "50" gives the name S50, the size 50 and the caption
    // "Общее(50)". The byte arrays are temporaries that last until goodsColumn has copied them.
    for (const char *width : {"25", "50", "100", "200", "250", "255"})
        c.push_back(goodsColumn(QByteArray("S").append(width).constData(), S::AllArtc, T::String,
                                QByteArray(width).toInt(), QByteArray("Общее(").append(width).append(")").constData()));
    c.push_back(goodsColumn("DATE1", S::AllArtc, T::DateTime, 0, "Дата1"));
    c.push_back(goodsColumn("DATE2", S::AllArtc, T::DateTime, 0, "Дата2"));
    a("TIP_TOVR", T::String, 10, "Назн. товара");
    a("CHECK_SAVE", T::Bool, 0, "CHECK_SAVE", 0, false);
    // Expression columns have no alias either, so a query must not put a table prefix before
    // SHOW_OSTATOK or NEW_KOL.
    c.push_back(goodsColumn("SHOW_OSTATOK", S::Expr, T::Bool, 0, "SHOW_OSTATOK", 0, false));
    c.push_back(goodsColumn("NEW_KOL", S::Expr, T::Float, 0, "Нов.кол.", Tag::Quantity));
    calc("KON_KOLC_FAS", T::Float, 0, "Факт.Ост.(фас)", Tag::Quantity);
    calc("REZ_KOLCH_FAS", T::Float, 0, "Св.ост.(фас)", Tag::Quantity);
    calc("KOLCH_REZERV", T::Float, 0, "Резерв", Tag::Quantity);
    calc("KOLCH_REZERV_FAS", T::Float, 0, "Резерв,фас", Tag::Quantity);
    calc("SUMMA", T::Float, 0, "Сумма", Tag::RoubleSum);
    calc("SUMMA_VAL", T::Float, 0, "Сумма в вал.", Tag::CurrencySum);
    calc("MIN_ZAP_FAS", T::Float, 0, "Мин.зап.фас.", Tag::Quantity);
    calc("MAX_ZAP_FAS", T::Float, 0, "Макс.зап.фас.", Tag::Quantity);
    calc("BALLS1", T::Float, 0, "Сумма баллов 1");
    calc("BALLS2", T::Float, 0, "Сумма баллов 2");
    calc("BALLS3", T::Float, 0, "Сумма баллов 3");
    calc("BALLS4", T::Float, 0, "Сумма баллов 4");
    calc("PRICE_SCL", T::Float, 0, "Доп.цена склада", Tag::RoubleSum);
    calc("CENA_NDS", T::Float, 0, "Цена с НДС,руб.", Tag::RoubleSum);
    calc("VCENA_NDS", T::Float, 0, "Вал.цена с НДС", Tag::CurrencySum);
    calc("NEOTGR_OST", T::Float, 0, "Неотгр.ост.", Tag::Quantity);
    calc("IN_DOC", T::Float, 0, "Кол.в д-те", Tag::Quantity);
    // Has a tag and a readable caption like its neighbours, but is not offered.
    calc("MF_KOL", T::Float, 0, "Ост.макс.фас.", Tag::Quantity, false);
    calc("ALL_FACT", T::Float, 0, "Факт.на всех складах", Tag::Quantity);
    // These two dates are held as text of up to 40 characters, unlike D_SERT and SROK below, which
    // are real dates; sorting or comparing them as fields works on text.
    calc("tt_CreateDate", T::String, 40, "Дата создания", 0);
    calc("tt_corrdate", T::String, 40, "Дата Корр.", 0);
    calc("tt_who_create", T::String, 30, "Кто создал", 0);
    calc("tt_who_corr", T::String, 30, "Кто корр.", 0);
    calc("N_SERT", T::String, 50, "Серт.N");
    calc("D_SERT", T::Date, 0, "Серт.срок");
    calc("PARTIA", T::String, 20, "PARTIA", 0, false);
    calc("SROK", T::Date, 0, "SROK", 0, false);
    return c;
}

} // namespace

const std::vector<GoodsColumn> &GoodsColumns()
{
    // Built once, at the first call. Since the vector is const, the addresses of its elements stay
    // valid to the end of the program, and FindGoodsColumn relies on that.
    static const std::vector<GoodsColumn> columns = makeGoodsColumns();
    return columns;
}

const GoodsColumn *FindGoodsColumn(const QString &name)
{
    // Asked for every field of every rebuild of the list: a hash of the
    // names in upper case, the first column of a name as before.
    static const QHash<QString, const GoodsColumn *> byName = [] {
        QHash<QString, const GoodsColumn *> names;
        // The reference is to the element in the static vector, not to a copy, so its address can
        // be stored.
        for (const GoodsColumn &c : GoodsColumns())
            if (!names.contains(c.name.toUpper()))
                names.insert(c.name.toUpper(), &c);
        return names;
    }();
    const GoodsColumn *c = byName.value(name.toUpper(), nullptr);
    return c && c->name.compare(name, Qt::CaseInsensitive) == 0 ? c : nullptr;
}

// An empty result means that the column belongs to no table; a caller has to test for it before
// joining prefix and name with a dot.
QString GoodsColumnPrefix(const GoodsColumn &column)
{
    switch (column.source) {
    case GoodsSource::Artc: return QStringLiteral("a");
    case GoodsSource::AllArtc: return QStringLiteral("u");
    case GoodsSource::Code: return QStringLiteral("c");
    case GoodsSource::Sclad: return QStringLiteral("r");
    case GoodsSource::Expr:
    case GoodsSource::Calc: break;
    }
    return {};
}

QStringList DefaultGoodsColumnOrder()
{
    // The names must be spelled as in the table, case included, because the check below is
    // case-sensitive: a name that differs only in case would leave the column in the list twice.
    QStringList order = {"COD_ARTIC", "NAME_ARTIC", "KON_KOLCH", "REZ_KOLCH", "CENA_ARTIC", "CENA_VALT",
                         "NGROUP_TVR", "PRICE_LIST", "PRIZN_VALT", "COD_VALT", "NDS_ARTIC", "NDS_TORGN",
                         "NACH_KOLCH", "EDIN_IZMER", "VES_EDINIC", "EDN_V_UPAK", "MIN_PARTIA", "DLINA_ART",
                         "SHIRIN_ART", "VYSOTA_ART", "RAZM_IZMER", "SCHET_ART", "DOP1_ARTIC", "DOP2_ARTIC",
                         "UCHET_CENA", "UCHET_VALT", "UCHET_SUM", "UCHET_SMVL", "KOL_SUM", "NGROUP_TV2",
                         "UCHET_0_C", "NAL1_ART", "NAL2_ART", "UCHET_0_VL", "FIX_NACEN", "CENA_BZNAL",
                         "CENA_V_BZN", "NGROUP_TV3", "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6", "KON_KOLC_FAS",
                         "KOLCH_REZERV", "REZ_KOLCH_FAS", "KOLCH_REZERV_FAS", "SUMMA", "SUMMA_VAL", "DOP3_ARTIC",
                         "COEF_BZNAL", "OKDP_ARTIC", "MIN_TVRZAP", "MAX_TVRZAP", "ID_SCLAD", "NAME_SCLAD",
                         "BALL1", "BALL2", "BALL3", "BALL4", "BALL5", "DEPARTAM", "BARCODE", "NAL_PROD", "CODE",
                         "COUNTRY", "S25", "S50", "S100", "S200", "S250", "S255", "DATE1", "DATE2", "PRICE_SCL",
                         "CENA_NDS", "VCENA_NDS", "TIP_TOVR", "NEOTGR_OST", "IN_DOC", "NEW_KOL", "ALL_FACT",
                         "N_SERT", "D_SERT"};
    // Columns the default list leaves out keep their data-set order behind it.
    for (const GoodsColumn &c : GoodsColumns())
        if (!order.contains(c.name))
            order << c.name;
    // The result also holds columns that are not offered. The part added behind the fixed list
    // starts with CHECK_SAVE and SHOW_OSTATOK and ends with PARTIA and SROK.
    return order;
}

} // namespace tvrx
