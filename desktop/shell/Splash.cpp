/*
 * Shows a painted program picture in a frameless window that serves both as splash and as modal
 * about box. The constructor paints the picture once, lays the link labels and a close button over
 * it, and installs itself as event filter on the picture and the labels. Mouse releases caught
 * there are routed to the click methods, which close the window or open a link. Whether the close
 * button appears is settled at each show.
 */
#include "desktop/shell/Splash.h"
#include "desktop/common/ui/ShellOpen.h"
#include "desktop/shell/ProgramIcon.h"
#include "ui_Splash.h"

#include <QCoreApplication>

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

namespace {

QPixmap ProgramPicture(const QSize& size, const QFont& base)
{
    QPixmap picture(size);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x1f, 0x3a, 0x68));
    sky.setColorAt(1, QColor(0x6b, 0x8f, 0xc4));
    p.fillRect(picture.rect(), sky);
    p.setPen(QColor(255, 255, 255, 40));
    // Each line climbs at 45 degrees from the bottom edge to the top. Starting at minus the height
    // covers the left corner too: with height 300 the first line runs from (-300, 300) to (0, 0).
    for (int x = -size.height(); x < size.width(); x += 24)
        p.drawLine(x, size.height(), x + size.height(), 0);
    QFont title = base;
    // Sized in pixels, like the fixed rectangles the text is drawn into, so the two keep their
    // proportion whatever the base font's point size.
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 110, size.width(), 60), Qt::AlignCenter, QStringLiteral("Valtorin Quillmere"));
    QFont subtitle = base;
    subtitle.setPixelSize(20);
    p.setFont(subtitle);
    p.drawText(QRect(0, 175, size.width(), 40), Qt::AlignCenter, QStringLiteral("数据库查询、报表与文档管理工具"));
    p.fillRect(QRect(0, size.height() - 50, size.width(), 50), QColor(255, 255, 255, 220));
    QFont version = base;
    version.setPixelSize(13);
    p.setFont(version);
    p.setPen(QColor(0x1f, 0x3a, 0x68));
    p.drawText(QRect(16, size.height() - 44, 300, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("版本 %1").arg(QCoreApplication::applicationVersion()));
    p.drawPixmap(QRect(size.width() - 56, 16, 40, 40), ProgramIcon().pixmap(40, 40));
    return picture;
}

} // namespace

TFmSplash::TFmSplash(QWidget* parent) : TFmBaseForm(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    Ui::TFmSplash ui;
    ui.setupUi(this);
    Image1 = ui.Image1;
    Label1 = ui.Label1;
    Label2 = ui.Label2;
    setObjectName(QStringLiteral("FmSplash"));
    setWindowTitle(QStringLiteral("关于 Valtorin Quillmere"));
    // Must come before the placement below, which measures from width().
    setFixedSize(502, 390);
    Image1->setPixmap(ProgramPicture(Image1->size(), font()));
    // The addresses whole, right-aligned in the picture's lower band.
    for (QLabel* link : {Label1, Label2}) {
        // The label takes its text's width before it is moved, since its left edge is derived from
        // it: a 150-pixel label goes to 502 - 12 - 150 = 340.
        link->adjustSize();
        link->move(width() - 12 - link->width(), link->y());
    }
    CloseBtn = new QToolButton(this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setText(QStringLiteral("关闭"));
    CloseBtn->setToolTip(QStringLiteral("关闭(Esc)"));
    CloseBtn->setAutoRaise(true);
    CloseBtn->setStyleSheet(QStringLiteral("QToolButton { color: white; padding: 2px 6px; }"));
    CloseBtn->adjustSize();
    CloseBtn->move(width() - CloseBtn->width() - 6, 6);
    CloseBtn->hide();
    connect(CloseBtn, &QToolButton::clicked, this, &QWidget::close);
    // A QLabel has no clicked signal, so clicks on the picture and the links are picked up in
    // eventFilter.
    Image1->installEventFilter(this);
    Label1->installEventFilter(this);
    Label2->installEventFilter(this);
    RunCreateHandler();
}

void TFmSplash::Image1Click()
{
    close();
}

void TFmSplash::Label1Click()
{
    // The label's text is itself the target, so changing what is displayed changes what is opened.
    ShellOpen(Label1->text());
}

void TFmSplash::Label2Click()
{
    ShellOpen(QStringLiteral("mailto:") + Label2->text());
}

// Modality is read here and not in the constructor, because the caller can set it only once the
// window exists.
void TFmSplash::showEvent(QShowEvent* event)
{
    // Only the about box waits for the user; the splash goes by itself.
    CloseBtn->setVisible(isModal());
    CloseBtn->raise();
    TFmBaseForm::showEvent(event);
}

void TFmSplash::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        close();
        return;
    }
    event->ignore();
}

bool TFmSplash::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on the release of any mouse button, and reports it as handled for these three widgets
    // so that it goes no further.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Image1)
            Image1Click();
        else if (watched == Label1)
            Label1Click();
        else if (watched == Label2)
            Label2Click();
        return watched == Label1 || watched == Label2 || watched == Image1;
    }
    return TFmBaseForm::eventFilter(watched, event);
}
