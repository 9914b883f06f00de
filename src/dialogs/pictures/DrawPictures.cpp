// Draws the About window's two pictures into PNG files: 1001, a banner of which the window shows
// the top-left 319 x 179 pixels at half size, and 1002, an emblem shown at its own size. Both are
// the program's own drawings; the files in this folder were made by this tool:
//
//     cmake --build build --target draw_about_pictures
//     QT_QPA_PLATFORM=offscreen build/src/draw_about_pictures src/dialogs/pictures

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

// A runner in mid stride, in a 100-pixel-tall frame with its feet at the bottom.
QPainterPath Runner()
{
    QPainterPath path;
    path.addEllipse(QPointF(58, 12), 9, 9);
    QPainterPath limbs;
    limbs.moveTo(52, 26); // torso
    limbs.lineTo(44, 58);
    limbs.moveTo(44, 58); // front leg
    limbs.lineTo(62, 74);
    limbs.lineTo(60, 98);
    limbs.moveTo(44, 58); // back leg
    limbs.lineTo(34, 80);
    limbs.lineTo(14, 86);
    limbs.moveTo(50, 32); // arms
    limbs.lineTo(68, 44);
    limbs.lineTo(78, 32);
    limbs.moveTo(50, 32);
    limbs.lineTo(34, 42);
    limbs.lineTo(26, 56);
    QPainterPathStroker stroker;
    stroker.setWidth(9);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return path.united(stroker.createStroke(limbs));
}

QImage Banner()
{
    QImage image(320, 180, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 180);
    sky.setColorAt(0.0, QColor(255, 196, 120));
    sky.setColorAt(0.55, QColor(255, 236, 190));
    sky.setColorAt(1.0, QColor(255, 248, 225));
    p.fillRect(image.rect(), sky);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 150, 60));
    p.drawEllipse(QPointF(230, 104), 34, 34);

    QPainterPath farHills;
    farHills.moveTo(0, 120);
    farHills.cubicTo(60, 84, 120, 112, 170, 96);
    farHills.cubicTo(220, 80, 270, 104, 320, 90);
    farHills.lineTo(320, 180);
    farHills.lineTo(0, 180);
    p.setBrush(QColor(120, 170, 120));
    p.drawPath(farHills);

    QPainterPath nearHills;
    nearHills.moveTo(0, 146);
    nearHills.cubicTo(80, 124, 160, 150, 240, 132);
    nearHills.cubicTo(280, 124, 300, 130, 320, 128);
    nearHills.lineTo(320, 180);
    nearHills.lineTo(0, 180);
    p.setBrush(QColor(70, 130, 80));
    p.drawPath(nearHills);

    // The road, narrowing towards the sun.
    QPainterPath road;
    road.moveTo(120, 180);
    road.cubicTo(170, 160, 200, 146, 226, 134);
    road.lineTo(236, 134);
    road.cubicTo(220, 150, 210, 164, 210, 180);
    road.closeSubpath();
    p.setBrush(QColor(225, 210, 180));
    p.drawPath(road);

    p.save();
    p.translate(64, 58);
    p.scale(0.95, 0.95);
    p.setBrush(QColor(40, 40, 70));
    p.drawPath(Runner());
    p.restore();

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(40, 40, 70));
    p.drawText(QRect(150, 14, 164, 40), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Strivelog"));
    return image;
}

QImage Emblem()
{
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // A stopwatch: crown, case and dial, the hand a quarter past.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 90));
    p.drawRoundedRect(QRectF(54, 4, 20, 12), 3, 3);
    p.drawRect(QRectF(60, 14, 8, 8));
    p.drawEllipse(QPointF(64, 72), 52, 52);

    QRadialGradient dial(QPointF(56, 62), 50);
    dial.setColorAt(0.0, Qt::white);
    dial.setColorAt(1.0, QColor(230, 236, 250));
    p.setBrush(dial);
    p.drawEllipse(QPointF(64, 72), 44, 44);

    // The part of the lap already run.
    p.setBrush(QColor(255, 170, 80, 170));
    p.drawPie(QRectF(26, 34, 76, 76), 90 * 16, -130 * 16);

    p.setPen(QPen(QColor(60, 60, 90), 3, Qt::SolidLine, Qt::RoundCap));
    for (int tick = 0; tick < 12; ++tick) {
        p.save();
        p.translate(64, 72);
        p.rotate(tick * 30.0);
        p.drawLine(QPointF(0, -40), QPointF(0, tick % 3 == 0 ? -32 : -36));
        p.restore();
    }
    p.setPen(QPen(QColor(200, 40, 40), 4, Qt::SolidLine, Qt::RoundCap));
    p.save();
    p.translate(64, 72);
    p.rotate(130);
    p.drawLine(QPointF(0, 6), QPointF(0, -34));
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 90));
    p.drawEllipse(QPointF(64, 72), 5, 5);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const bool ok =
        Banner().save(folder + QStringLiteral("/1001.png")) && Emblem().save(folder + QStringLiteral("/1002.png"));
    if (!ok)
        std::fprintf(stderr, "Cannot write the pictures into %s\n", qPrintable(folder));
    return ok ? 0 : 1;
}
