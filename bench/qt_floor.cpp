// SPDX-License-Identifier: MIT
// The toolkit's own floor for the first-frame benchmark: a Qt program that does nothing but
// show one frameless full-screen widget with a fill and "12:00:00" in 300-pixel Liberation Sans,
// painted directly. bench/first_frame.sh times it beside the clock and xclock; it ignores its
// arguments.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class Face final : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(20, 32, 60));
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(300);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::red);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("12:00:00"));
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Face face;
    face.setWindowFlag(Qt::FramelessWindowHint);
    face.setGeometry(QGuiApplication::primaryScreen()->geometry());
    face.show();
    return QApplication::exec();
}
