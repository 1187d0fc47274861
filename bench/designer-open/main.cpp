// Opens a query document of 10,000 elements (100 column groups of 99 items, each
// item with eleven attributes) in the XML designer, against parsing the same text
// with pugixml and filling a plain QTreeWidget with one captioned item per element.
// Both are timed from the document's lines until the window has painted itself; the
// two take turns and each figure is the median of several rounds. The last line is
// ours over the peer's.
#include "BenchProgram.h"
#include "desktop/repository/designer/XMLDesigner.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>
#include <pugixml.hpp>

namespace {
constexpr int Rounds = 7;

QStringList Document()
{
    QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                      QStringLiteral("<查询 标题=\"大文档\" 数据集=\"1\" 行数=\"-1\" 输出表模式=\"5\">")};
    for (int g = 0; g < 100; ++g) {
        lines << QStringLiteral("  <列 SQL前缀=\"select \" SQL后缀=\" from T%1\">").arg(g);
        for (int i = 0; i < 99; ++i)
            lines << QStringLiteral("    <项目 名称=\"列%1_%2\" 类型=\"1\" 宽度=\"20\" 值=\"sum(A%2)\" 前缀后缀=\"1\" 循环=\"\" "
                                    "累加=\"0\" 统计方式=\"0\" 标题=\"第 %2 列\" 可视=\"1\" 格式=\"\"/>")
                         .arg(g)
                         .arg(i);
        lines << QStringLiteral("  </列>");
    }
    lines << QStringLiteral("</查询>");
    return lines;
}

int CountNodes(QTreeWidget* tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++n;
    return n;
}

double Ours(const QStringList& lines, int* nodes)
{
    QElapsedTimer t;
    t.start();
    TFmXMLDesigner window;
    window.resize(505, 358);
    window.LoadDocument(QStringLiteral("BENCH"), lines, QStringLiteral("BENCH\\盘\\大.QRY"));
    window.show();
    window.repaint();
    const double ms = t.nsecsElapsed() / 1e6;
    *nodes = CountNodes(window.TreeView());
    window.Modified = false;
    return ms;
}

void AddChildren(pugi::xml_node element, QTreeWidgetItem* parent)
{
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        auto* item = new QTreeWidgetItem(parent);
        const char* caption = child.attribute("标题").value();
        item->setText(0, QString::fromUtf8(child.name()) + QStringLiteral(" {") + QString::fromUtf8(caption) + QLatin1Char('}'));
        AddChildren(child, item);
    }
}

double Peer(const QStringList& lines, int* nodes)
{
    QElapsedTimer t;
    t.start();
    pugi::xml_document doc;
    const QByteArray text = lines.join(QStringLiteral("\r\n")).toUtf8();
    doc.load_buffer(text.constData(), size_t(text.size()));
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    tree.resize(241, 358);
    auto* root = new QTreeWidgetItem;
    root->setText(0, QString::fromUtf8(doc.document_element().name()));
    AddChildren(doc.document_element(), root);
    tree.addTopLevelItem(root);
    root->setExpanded(true);
    tree.show();
    tree.repaint();
    const double ms = t.nsecsElapsed() / 1e6;
    *nodes = CountNodes(&tree);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    InstallQuietMessages();
    QApplication app(argc, argv);
    try {
        TBenchProgram program;
        // The designer's schema and template files.
        QDir().mkpath(ProgramFile(QStringLiteral("XML")));
        for (const QString& name : QDir(QStringLiteral(QM_XML_SOURCE)).entryList(QDir::Files))
            QFile::copy(QStringLiteral(QM_XML_SOURCE "/") + name, ProgramFile(QStringLiteral("XML/") + name));
        const QStringList lines = Document();
        int ourNodes = 0, peerNodes = 0;
        const TRounds rounds = AlternateRounds(Rounds, [&] { return Ours(lines, &ourNodes); }, [&] { return Peer(lines, &peerNodes); });
        if (ourNodes != peerNodes) {
            std::fprintf(stderr, "the trees differ: %d nodes against %d\n", ourNodes, peerNodes);
            return 1;
        }
        std::printf("elements: %d\n", ourNodes);
        PrintRounds(rounds, "XML designer opening the document", "pugixml and a plain tree widget");
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
