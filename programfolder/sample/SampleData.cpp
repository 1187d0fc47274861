/*
 * Builds six related tables in memory, each with its field definitions, indexes and rows. A single
 * random generator with a fixed seed is passed by reference through the helpers, so every value
 * depends on how many draws came before it: adding, removing or moving one draw changes the rows
 * made after it. Tables are filled in order of dependence: staff per department, then products,
 * customers, and orders with their lines, which pick from the keys collected earlier. Cells are
 * matched to fields by position when the tables are written, so each row must list its values in
 * the order of the Fields.Add calls.
 */
#include "programfolder/sample/SampleData.h"
#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace {

const char16_t* const Surnames[] = {u"王", u"李", u"张", u"刘", u"陈", u"杨", u"黄", u"赵", u"吴", u"周",
                                    u"徐", u"孙", u"马", u"朱", u"胡", u"郭", u"何", u"高", u"林", u"罗"};
const char16_t* const GivenNames[] = {u"伟", u"芳", u"娜", u"敏", u"静", u"丽", u"强", u"磊", u"军", u"洋",
                                      u"勇", u"艳", u"杰", u"娟", u"涛", u"明", u"超", u"秀英", u"华", u"建国",
                                      u"海燕", u"志强", u"晓东", u"雪梅", u"国庆"};
const char16_t* const Cities[] = {u"北京", u"上海", u"广州", u"深圳", u"杭州", u"南京", u"成都", u"武汉",
                                  u"西安", u"天津", u"重庆", u"苏州"};
const char16_t* const Streets[] = {u"人民路", u"解放路", u"中山路", u"建设路", u"和平街", u"长江路", u"文化路", u"新华街"};

struct TDept { const char16_t* Code; const char16_t* Name; };
// The order matters: MakeSampleTables takes the order takers from positions 2 and 3, the two sales
// departments. A department inserted before them would shift that choice.
const TDept Depts[] = {{u"01", u"总经理室"}, {u"02", u"财务部"}, {u"03", u"销售一部"}, {u"04", u"销售二部"},
                       {u"05", u"采购部"}, {u"06", u"仓储部"}, {u"07", u"技术部"}, {u"08", u"人事行政部"}};

// The repeated entry weights the draw: three in five picks give 职员, one each 主管 and 经理.
const char16_t* const Titles[] = {u"职员", u"职员", u"职员", u"主管", u"经理"};

// Items is a bare pointer that has lost its array length, so Count must not exceed the number of
// names behind it. Low and High bound the base price, before the grade factor is applied.
struct TCategory { const char16_t* Code; const char16_t* Name; const char16_t* const* Items; int Count; const char16_t* Unit; double Low; double High; };
const char16_t* const Stationery[] = {u"中性笔", u"笔记本", u"文件夹", u"订书机", u"计算器", u"便签纸", u"档案盒", u"复印纸"};
const char16_t* const Electronics[] = {u"无线鼠标", u"机械键盘", u"显示器", u"移动硬盘", u"路由器", u"打印机", u"投影仪", u"扫描仪"};
const char16_t* const Furniture[] = {u"办公桌", u"转椅", u"文件柜", u"书架", u"会议桌", u"沙发", u"屏风", u"茶几"};
const char16_t* const Pantry[] = {u"绿茶", u"咖啡豆", u"矿泉水", u"纸杯", u"饼干", u"红茶", u"方糖", u"果汁"};
const TCategory Categories[] = {{u"1", u"文具", Stationery, 8, u"盒", 5, 80},
                                {u"2", u"电子产品", Electronics, 8, u"台", 80, 3000},
                                {u"3", u"办公家具", Furniture, 8, u"件", 150, 2500},
                                {u"4", u"茶水用品", Pantry, 8, u"箱", 20, 300}};
// The product loop runs over exactly three grades; its limit has to follow a change here.
const char16_t* const Grades[] = {u"普通", u"标准", u"精品"};

const char16_t* const CustomerKinds[] = {u"贸易有限公司", u"科技有限公司", u"实业有限公司", u"商贸公司", u"大学", u"医院"};
const char16_t* const CustomerWords[] = {u"华兴", u"东方", u"新世纪", u"宏达", u"金桥", u"长城", u"恒通", u"远航",
                                         u"鼎盛", u"联创", u"嘉禾", u"瑞丰", u"天成", u"安信", u"永泰"};

// bounded(count) gives 0 to count - 1, so count must be at least 1. Each call uses up one draw.
QString Pick(QRandomGenerator& rng, const char16_t* const* items, int count)
{
    return QString::fromUtf16(items[rng.bounded(count)]);
}

// Takes the length from the array type, so a list can grow or shrink without a count to maintain.
// It doesn't accept a plain pointer such as TCategory::Items.
template <std::size_t N>
QString Pick(QRandomGenerator& rng, const char16_t* const (&items)[N])
{
    return Pick(rng, items, int(N));
}

QString PersonName(QRandomGenerator& rng)
{
    return QString(Pick(rng, Surnames) + Pick(rng, GivenNames));
}

// The area part runs from 010 to 099 and the number from 60000000 to 99999998, so the text is 12
// characters long and fits the PHONE fields of 20.
QString Phone(QRandomGenerator& rng)
{
    return QStringLiteral("0%1-%2").arg(10 + rng.bounded(90)).arg(60000000 + rng.bounded(39999999));
}

// generateDouble lies in [0, 1). With low 5 and high 80, a draw of 0.5 gives 42.50; the result is
// rounded to two decimals.
double Money(QRandomGenerator& rng, double low, double high)
{
    return std::round((low + (high - low) * rng.generateDouble()) * 100.0) / 100.0;
}

// A small portrait-like picture, kept as a bitmap the way picture fields hold them.
QByteArray Portrait(QRandomGenerator& rng)
{
    QImage image(48, 60, QImage::Format_RGB888);
    // Only the hue varies. Fixed saturation and brightness keep the background pale and the figure
    // darker, so the two stay distinguishable even when both draw the same hue.
    const QColor background = QColor::fromHsv(rng.bounded(360), 60, 235);
    const QColor figure = QColor::fromHsv(rng.bounded(360), 140, 150);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(figure);
    p.drawEllipse(QRectF(14, 8, 20, 22));
    // The body reaches down to y = 64 in a picture 60 high, so the lower edge cuts it off like a
    // bust.
    p.drawRoundedRect(QRectF(6, 34, 36, 30), 12, 12);
    // Painting is finished before the image is encoded.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Returns the definition only. The rows are added while staff is generated, because each needs its
// manager's number.
TSampleTable Departments()
{
    TSampleTable t;
    t.Name = QStringLiteral("DEPT");
    t.Fields.Add(QStringLiteral("DEPTNO"), ftString, 4, true);
    t.Fields.Add(QStringLiteral("DEPTNAME"), ftString, 30, true);
    t.Fields.Add(QStringLiteral("MANAGER"), ftString, 6);
    t.Fields.Add(QStringLiteral("PHONE"), ftString, 20);
    t.Fields.Add(QStringLiteral("BUDGET"), ftCurrency);
    t.Indexes.Add(QString(), QStringLiteral("DEPTNO"), ixPrimary | ixUnique);
    return t;
}

}  // namespace

QList<TSampleTable> MakeSampleTables()
{
    QRandomGenerator rng(20261217);

    TSampleTable dept = Departments();

    TSampleTable staff;
    staff.Name = QStringLiteral("STAFF");
    staff.Fields.Add(QStringLiteral("EMPNO"), ftString, 6, true);
    staff.Fields.Add(QStringLiteral("NAME"), ftString, 20, true);
    staff.Fields.Add(QStringLiteral("SEX"), ftString, 1);
    staff.Fields.Add(QStringLiteral("DEPTNO"), ftString, 4);
    staff.Fields.Add(QStringLiteral("TITLE"), ftString, 10);
    staff.Fields.Add(QStringLiteral("BIRTHDAY"), ftDate);
    staff.Fields.Add(QStringLiteral("HIREDATE"), ftDate);
    staff.Fields.Add(QStringLiteral("SALARY"), ftCurrency);
    staff.Fields.Add(QStringLiteral("PHOTO"), ftGraphic);
    staff.Fields.Add(QStringLiteral("RESUME"), ftMemo);
    staff.Indexes.Add(QString(), QStringLiteral("EMPNO"), ixPrimary | ixUnique);
    staff.Indexes.Add(QStringLiteral("BYDEPT"), QStringLiteral("DEPTNO"), 0);

    // Both lists are keyed by order of creation; staffByDept has one entry per element of Depts,
    // at the same position.
    QStringList empNos;
    QList<QStringList> staffByDept;
    // Runs on across departments, which keeps EMPNO unique: the first department starts at E0001
    // and the next continues where it stopped.
    int serial = 1;
    for (const TDept& d : Depts) {
        QStringList members;
        // 4 to 11 people. At least one is required, since members.first() below names the manager.
        const int size = 4 + rng.bounded(8);
        for (int i = 0; i < size; ++i) {
            const QString empNo = QStringLiteral("E%1").arg(serial++, 4, 10, QLatin1Char('0'));
            const QString name = PersonName(rng);
            // The first person of each department is its manager and draws from the higher salary
            // range. Others can draw the title 经理 too, but keep the lower range.
            const bool lead = i == 0;
            const QString title = lead ? QStringLiteral("经理") : Pick(rng, Titles);
            const QDate birthday = QDate(1965, 1, 1).addDays(rng.bounded(365 * 35));
            const QDate hired = QDate(2005, 1, 1).addDays(rng.bounded(365 * 20));
            const double salary = Money(rng, lead ? 15000 : 5000, lead ? 30000 : 16000);
            // The first three arg calls fill %1 to %3. The last passes three strings together and
            // fills %4 to %6 in one pass.
            const QString resume = QStringLiteral("%1,%2年%3月入职,现任%4%5。\r\n毕业于%6的高校,工作认真负责。")
                                       .arg(name).arg(hired.year()).arg(hired.month())
                                       .arg(QString::fromUtf16(d.Name), title, Pick(rng, Cities));
            staff.Rows.append({empNo, name, rng.bounded(2) ? QStringLiteral("1") : QStringLiteral("2"),
                               QString::fromUtf16(d.Code), title, birthday, hired, salary, Portrait(rng), resume});
            members.append(empNo);
            empNos.append(empNo);
        }
        // The department row is written after its staff, when the manager's number is known.
        dept.Rows.append({QString::fromUtf16(d.Code), QString::fromUtf16(d.Name), members.first(), Phone(rng),
                          Money(rng, 200000, 2000000)});
        staffByDept.append(members);
    }

    TSampleTable product;
    product.Name = QStringLiteral("PRODUCT");
    product.Fields.Add(QStringLiteral("PRODNO"), ftString, 6, true);
    product.Fields.Add(QStringLiteral("PRODNAME"), ftString, 40, true);
    product.Fields.Add(QStringLiteral("CATEGORY"), ftString, 2);
    product.Fields.Add(QStringLiteral("UNIT"), ftString, 4);
    product.Fields.Add(QStringLiteral("PRICE"), ftCurrency);
    product.Fields.Add(QStringLiteral("STOCK"), ftInteger);
    product.Fields.Add(QStringLiteral("DISCONTINUED"), ftBoolean);
    product.Indexes.Add(QString(), QStringLiteral("PRODNO"), ixPrimary | ixUnique);
    product.Indexes.Add(QStringLiteral("BYNAME"), QStringLiteral("PRODNAME"), ixCaseInsensitive);
    // prices and prodNos grow together, so one index selects a product's number and its price in
    // the order loop.
    QList<double> prices;
    QStringList prodNos;
    for (const TCategory& c : Categories) {
        for (int i = 0; i < c.Count; ++i) {
            for (int g = 0; g < 3; ++g) {
                // The size before appending plus one is the next number. Four categories of eight
                // items in three grades give P0001 to P0096.
                const QString prodNo = QStringLiteral("P%1").arg(prodNos.size() + 1, 4, 10, QLatin1Char('0'));
                // The grades multiply the base by 1, 1.5 and 2, but each draws its own base, so a
                // higher grade of the same item isn't always dearer.
                const double price = Money(rng, c.Low, c.High) * (1.0 + 0.5 * g);
                // The price is rounded again because the factor can produce half cents: 10.01 *
                // 1.5 is 15.015. About one product in twenty is marked discontinued.
                product.Rows.append({prodNo, QString(QString::fromUtf16(c.Items[i]) + u'(' + QString::fromUtf16(Grades[g]) + u')'),
                                     QString::fromUtf16(c.Code), QString::fromUtf16(c.Unit), std::round(price * 100) / 100,
                                     int(rng.bounded(500)), rng.bounded(20) == 0});
                prices.append(std::round(price * 100) / 100);
                prodNos.append(prodNo);
            }
        }
    }

    TSampleTable customer;
    customer.Name = QStringLiteral("CUSTOMER");
    customer.Fields.Add(QStringLiteral("CUSTNO"), ftString, 6, true);
    customer.Fields.Add(QStringLiteral("CUSTNAME"), ftString, 60, true);
    customer.Fields.Add(QStringLiteral("REGION"), ftString, 2);
    customer.Fields.Add(QStringLiteral("CONTACT"), ftString, 20);
    customer.Fields.Add(QStringLiteral("PHONE"), ftString, 20);
    customer.Fields.Add(QStringLiteral("ADDRESS"), ftString, 80);
    customer.Fields.Add(QStringLiteral("CREDIT"), ftCurrency);
    customer.Indexes.Add(QString(), QStringLiteral("CUSTNO"), ixPrimary | ixUnique);
    const int customerCount = 240;
    for (int i = 0; i < customerCount; ++i) {
        // One city draw serves the name, the region and the address, so they agree. The region is
        // the position plus one in two digits: 北京 is 01 and 苏州 is 12.
        const int city = rng.bounded(int(std::size(Cities)));
        const QString cityName = QString::fromUtf16(Cities[city]);
        // Every seventh customer, starting with C0001 and C0008, has a null credit, so the data
        // also contains empty currency cells. The others get 10000 to 500000 in steps of 10000.
        customer.Rows.append({QStringLiteral("C%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                              QString(cityName + Pick(rng, CustomerWords) + Pick(rng, CustomerKinds)),
                              QStringLiteral("%1").arg(city + 1, 2, 10, QLatin1Char('0')),
                              PersonName(rng), Phone(rng),
                              QString(cityName + QStringLiteral("市") + Pick(rng, Streets) + QString::number(1 + rng.bounded(300)) + QStringLiteral("号")),
                              i % 7 == 0 ? QVariant() : QVariant(double(10000 * (1 + rng.bounded(50))))});
    }

    TSampleTable orders;
    orders.Name = QStringLiteral("ORDERS");
    orders.Fields.Add(QStringLiteral("ORDERNO"), ftInteger, 0, true);
    orders.Fields.Add(QStringLiteral("CUSTNO"), ftString, 6, true);
    orders.Fields.Add(QStringLiteral("EMPNO"), ftString, 6);
    orders.Fields.Add(QStringLiteral("ORDERDATE"), ftDate);
    orders.Fields.Add(QStringLiteral("SHIPDATE"), ftDate);
    orders.Fields.Add(QStringLiteral("STATUS"), ftString, 1);
    orders.Fields.Add(QStringLiteral("AMOUNT"), ftCurrency);
    orders.Fields.Add(QStringLiteral("MEMO"), ftMemo);
    orders.Indexes.Add(QString(), QStringLiteral("ORDERNO"), ixPrimary | ixUnique);
    orders.Indexes.Add(QStringLiteral("BYCUST"), QStringLiteral("CUSTNO"), 0);
    orders.Indexes.Add(QStringLiteral("BYDATE"), QStringLiteral("ORDERDATE"), 0);

    TSampleTable lines;
    lines.Name = QStringLiteral("ORDITEM");
    lines.Fields.Add(QStringLiteral("ORDERNO"), ftInteger, 0, true);
    lines.Fields.Add(QStringLiteral("ITEMNO"), ftSmallint, 0, true);
    lines.Fields.Add(QStringLiteral("PRODNO"), ftString, 6, true);
    lines.Fields.Add(QStringLiteral("QTY"), ftInteger);
    lines.Fields.Add(QStringLiteral("PRICE"), ftCurrency);
    lines.Fields.Add(QStringLiteral("DISCOUNT"), ftFloat);
    // The line number restarts in each order, so only both fields together are unique. The same
    // product may appear on two lines of an order.
    lines.Indexes.Add(QString(), QStringLiteral("ORDERNO;ITEMNO"), ixPrimary | ixUnique);
    lines.Indexes.Add(QStringLiteral("BYPROD"), QStringLiteral("PRODNO"), 0);

    // Sales staff take the orders: the two sales departments.
    const QStringList sellers = staffByDept[2] + staffByDept[3];
    const QDate first(2024, 1, 2);
    const QDate today(2026, 12, 1);
    const int orderCount = 1500;
    for (int i = 0; i < orderCount; ++i) {
        const int orderNo = 100001 + i;
        // Spreads the orders evenly over the 1064 days, so dates never fall as numbers rise.
        // Orders 0 and 1 land on the first day, order 2 on the next, and the last on 2026-11-30,
        // one day before today.
        const QDate ordered = first.addDays(qint64(i) * first.daysTo(today) / orderCount);
        // Orders less than ten days old get state 1 or 2; older ones get 4 about once in thirty,
        // otherwise 3.
        const int state = ordered.daysTo(today) < 10 ? 1 + rng.bounded(2) : (rng.bounded(30) == 0 ? 4 : 3);
        // Only state 3 has a ship date, one to ten days after the order. Since such orders are at
        // least ten days old, it never lies after today.
        const QVariant shipped = state >= 3 && state != 4 ? QVariant(ordered.addDays(1 + rng.bounded(10))) : QVariant();
        double amount = 0;
        const int itemCount = 1 + rng.bounded(5);
        for (int k = 0; k < itemCount; ++k) {
            const int p = rng.bounded(int(prodNos.size()));
            const int qty = 1 + rng.bounded(k == 0 ? 50 : 20);
            const double discount = rng.bounded(4) == 0 ? 0.9 : 1.0;
            // Each line is rounded before it is added, so the order amount equals the sum of the
            // rounded lines: 3 * 10.01 * 0.9 = 27.027 counts as 27.03.
            amount += std::round(qty * prices[p] * discount * 100) / 100;
            lines.Rows.append({orderNo, k + 1, prodNos[p], qty, prices[p], discount});
        }
        // Column 0 of a customer row is CUSTNO, so the reference always exists. The final rounding
        // of the amount removes binary remainders of the summation.
        orders.Rows.append({orderNo, customer.Rows[rng.bounded(customerCount)][0],
                            sellers[rng.bounded(int(sellers.size()))], ordered, shipped,
                            QString::number(state), std::round(amount * 100) / 100,
                            rng.bounded(8) == 0 ? QVariant(QStringLiteral("客户要求送货上门,请提前电话联系。")) : QVariant()});
    }

    return {dept, staff, product, customer, orders, lines};
}
