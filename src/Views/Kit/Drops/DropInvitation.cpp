/*
 * Paints a veil over its whole area, then a wrapped message with the list of file kinds below it,
 * centred as one block, and last a dashed border. The block is measured before anything is
 * written, because its total height sets where the first line starts.
 */
#include "Views/Kit/Drops/DropInvitation.h"

#include "Services/Typeface.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

DropInvitation::DropInvitation(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

QString DropInvitation::message()
{
    return tr("Drop a picture to extract a palette,\nor a palette file or stylesheet to open it");
}

QStringList DropInvitation::kinds()
{
    return {QStringLiteral("JPG · PNG · HEIC · TIFF · PDF"), QStringLiteral("ASE · ACO · GPL · CLR"),
            QStringLiteral("CSS · SCSS · SASS · LESS")};
}

void DropInvitation::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette& theme = ViewEnvironment::palette(this);
    painter.fillRect(rect(), ViewEnvironment::faded(theme.ground, 0.88));

    const QFont sans = Typeface::sans(13, QFont::Normal);
    QFont mono = Typeface::mono(9, QFont::Normal);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    const QRectF column = QRectF(rect()).adjusted(28, 0, -28, 0);
    const QFontMetricsF sansMetrics(sans);
    const QFontMetricsF monoMetrics(mono);
    const QRectF messageBox =
        sansMetrics.boundingRect(column, Qt::AlignHCenter | Qt::TextWordWrap, message());
    // Three lines and the two gaps of 3 between them; the count must match the entries of kinds(),
    // or the block sits off centre.
    const double linesHeight = 3 * monoMetrics.height() + 2 * 3;
    const double total = messageBox.height() + 10 + linesHeight;
    // With a height of 400, a message of 32 and lines of 10, the total is 32 + 10 + 36 = 78: the
    // message starts at 161 and the list at 203.
    double y = (height() - total) / 2;
    painter.setFont(sans);
    painter.setPen(theme.ink);
    painter.drawText(QRectF(column.left(), y, column.width(), messageBox.height()),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, message());
    y += messageBox.height() + 10;
    painter.setFont(mono);
    painter.setPen(theme.inkTertiary);
    for (const QString& line : kinds()) {
        painter.drawText(QRectF(column.left(), y, column.width(), monoMetrics.height()), Qt::AlignHCenter, line);
        y += monoMetrics.height() + 3;
    }

    // The border strokes inside the inset rectangle's edge.
    QPen pen(theme.seal, 1.5);
    // Flat caps keep the dashes at their set length; square ones would run into the gaps.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // Qt counts dashes in pen widths, so dividing by 1.5 gives dashes 6 long and gaps of 5.
    pen.setDashPattern({6 / 1.5, 5 / 1.5});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Half the pen's width, 0.75, is added to an inset of 10 and taken off a radius of 14, so the
    // outer edge of the line has exactly those measures.
    const QRectF edge = QRectF(rect()).adjusted(10.75, 10.75, -10.75, -10.75);
    painter.drawRoundedRect(edge, 14 - 0.75, 14 - 0.75);
}
