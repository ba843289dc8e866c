/*
 * Builds the About window's content as one fixed-width column and paints the theme's ground behind
 * it. The constructor stacks the drag header, the mark, the text lines, the wrapped paragraphs and
 * the button, then fixes the height from what the layout needs at that width. Because the height
 * is fixed, event() has to work it out again when the type size changes. The mark either paints
 * its SVG picture or holds a seal as a child widget, settled at construction. The paint methods
 * here ask for the palette each time they run, so a repaint is enough to show another theme.
 */
#include "Views/About/AboutView.h"

#include "BuildInfo.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Controls/PrefButton.h"
#include "Views/Kit/Swatches/SealMark.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Text/WrappedText.h"
#include "Views/Shell/WindowDragHandle.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

TextLine* line(const QString& text, const QFont& font, double tracking, TextLine::Colour colour, QWidget* parent)
{
    auto* label = new TextLine(text, font, std::move(colour), parent);
    label->setTracking(tracking);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return label;
}

// A filled bar in the theme's hairline colour.
class HairlineBar : public QWidget {
public:
    HairlineBar(int width, QWidget* parent) : QWidget(parent) { setFixedSize(width, 1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), ViewEnvironment::palette(this).hairline);
    }
};

// Text at most 300 pt wide, centred in the window's width: the margins, not
// a fixed width, give it its width, so its height is asked at the width it gets.
QWidget* centred(WrappedText* text, QWidget* parent)
{
    // (380 - 300) / 2 gives 40 pt on each side, which leaves the text 300 pt when the box spans
    // the whole content width. The box becomes the text's parent and so its owner, in place of the
    // widget it was created with.
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    const int margin = (AboutView::contentWidth - AboutView::textWidth) / 2;
    row->setContentsMargins(margin, 0, margin, 0);
    text->setParent(box);
    row->addWidget(text);
    return box;
}

} // namespace

// --- The mark ------------------------------------------------------------------------

BrushMark::BrushMark(QWidget* parent) : BrushMark(brush(), parent) {}

// With a picture, paintEvent draws it; without one, a SealMark child paints itself and paintEvent
// returns at once. The seal is centred by hand, since there is no layout: a size hint of 64 would
// put it at (84 - 64) / 2 = 10 on both axes.
BrushMark::BrushMark(std::optional<SvgImage> picture, QWidget* parent) : QWidget(parent), m_picture(std::move(picture))
{
    setFixedSize(side, side);
    if (!m_picture) {
        auto* seal = new SealMark(sealSize, this);
        seal->setFixedSize(seal->sizeHint());
        seal->move((side - seal->width()) / 2, (side - seal->height()) / 2);
    }
}

const std::optional<SvgImage>& BrushMark::brush()
{
    // The static is set on the first call and keeps whatever that gave, so a failed open is
    // remembered too and is not tried again in this process.
    static const std::optional<SvgImage> image = [] {
        QFile file(QStringLiteral(":/mark.svg"));
        if (!file.open(QIODevice::ReadOnly))
            return std::optional<SvgImage>();
        return SvgImage::fromData(file.readAll(), true);
    }();
    return image;
}

void BrushMark::paintEvent(QPaintEvent*)
{
    if (!m_picture)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QSizeF size = m_picture->size();
    if (size.isEmpty())
        size = QSizeF(side, side);
    // A 100 by 50 picture becomes 84 by 42 and starts at (0, 21). The check before this is needed
    // because a size with a zero or negative side has no proportions to keep; it takes the full
    // square instead.
    size.scale(QSizeF(side, side), Qt::KeepAspectRatio);
    const QRectF target(QPointF((side - size.width()) / 2, (side - size.height()) / 2), size);
    m_picture->asTemplate().paint(painter, target, ViewEnvironment::palette(this).seal);
}

// --- The window's content ----------------------------------------------------------

QString AboutView::versionLine(const std::optional<QString>& shortVersion, const std::optional<QString>& build)
{
    const QString version = shortVersion && !shortVersion->isEmpty() ? *shortVersion : QStringLiteral("1.0");
    QString text = QStringLiteral("Version ") + version;
    if (build && !build->isEmpty())
        text += QStringLiteral(" (") + *build + u')';
    return text;
}

QString AboutView::versionLine()
{
    // Both arguments are engaged here, so the fallbacks of the other overload act on empty strings
    // alone: an empty build drops the brackets.
    return versionLine(QString::fromUtf8(BuildInfo::version), QString::fromUtf8(BuildInfo::build));
}

QStringList AboutView::lineage()
{
    return {tr("Tavelo gathers colours from the screen, from pictures, palettes and stylesheets, and gives them "
               "back as code, palettes and colour lists."),
            tr("It keeps a small window close at hand for people who choose colours all day, with a bench for "
               "mixing and a board for checking contrast."),
            tr("With thanks to the works it is built with, named in the acknowledgements.")};
}

QString AboutView::credits()
{
    return tr("Colour names from color-name-list by David Aerne (MIT). Pigment mixing after the spectral model "
              "spectral.js by Ronald van Wijnen (MIT). Type set in IBM Plex and Zen Old Mincho.");
}

AboutView::AboutView(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(contentWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: the close dot on a drag handle; the dot's 9 pt face starts 20 pt in, 18 pt down.
    auto* header = new WindowDragHandle(this);
    header->setFixedHeight(18 + int(CloseDot::dotSize));
    m_close = new CloseDot(header);
    // The dot's widget reaches past its visible face by hitMargin, so it is moved back by that
    // much to put the face at (20, 18). The header's height, 18 plus the dot's size, then ends at
    // the face's lower edge.
    m_close->move(20 - int(CloseDot::hitMargin), 18 - int(CloseDot::hitMargin));
    // This window's own dot closes this window, whichever window is key.
    disconnect(m_close, &QAbstractButton::clicked, m_close, nullptr);
    // window() is asked at the click, not here, because the view need not be in its window yet
    // while it is being built.
    connect(m_close, &QAbstractButton::clicked, this, [this] { window()->close(); });
    column->addWidget(header);

    column->addSpacing(10);
    column->addWidget(new BrushMark(this), 0, Qt::AlignHCenter);
    column->addSpacing(18);

    // These are functions of the palette rather than colours, so no theme is fixed into the labels
    // while they are built.
    const auto ink = [](const Palette& p) { return p.ink; };
    const auto secondary = [](const Palette& p) { return p.inkSecondary; };
    const auto tertiary = [](const Palette& p) { return p.inkTertiary; };
    column->addWidget(line(tr("TAVELO"), Typeface::mono(15, QFont::Medium), 5, ink, this), 0, Qt::AlignHCenter);
    column->addSpacing(5);
    column->addWidget(line(tr("タヴェロ"), Typeface::mincho(15, QFont::Normal), 3, secondary, this), 0,
                      Qt::AlignHCenter);
    column->addSpacing(14);
    column->addWidget(line(tr("A colour toolbox for Linux"), Typeface::mincho(12, QFont::Normal), 0, secondary, this),
                      0, Qt::AlignHCenter);
    column->addSpacing(7);
    column->addWidget(line(versionLine(), Typeface::mono(9.5, QFont::Normal), 0.8, tertiary, this), 0,
                      Qt::AlignHCenter);
    column->addSpacing(22);
    column->addWidget(new HairlineBar(190, this), 0, Qt::AlignHCenter);
    column->addSpacing(22);

    bool first = true;
    for (const QString& paragraph : lineage()) {
        // The gap goes before each paragraph but the first, so three paragraphs get two gaps of 10
        // and the last is followed directly by the 14 below.
        if (!first)
            column->addSpacing(10);
        first = false;
        auto* text = new WrappedText(paragraph, Typeface::mincho(12, QFont::Normal), secondary, this);
        text->setAlignment(Qt::AlignHCenter);
        text->setLineSpacing(4);
        column->addWidget(centred(text, this));
    }
    column->addSpacing(14);
    column->addWidget(
        line(tr("Asks your computer for no permissions."), Typeface::mincho(12, QFont::Normal), 0, secondary, this), 0,
        Qt::AlignHCenter);
    column->addSpacing(22);
    QFont creditFont = Typeface::mono(9.5, QFont::Normal);
    creditFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    auto* creditText = new WrappedText(credits(), creditFont, tertiary, this);
    creditText->setAlignment(Qt::AlignHCenter);
    column->addWidget(centred(creditText, this));
    column->addSpacing(12);
    m_acknowledgements = new PrefButton(tr("Acknowledgements…"), this);
    connect(m_acknowledgements, &QAbstractButton::clicked, this, [] {
        // The callback is read at each click, so it can be set after this view exists; while it is
        // empty the button does nothing.
        if (const auto& open = Preferences::shared().openAcknowledgementsWindow)
            open();
    });
    column->addWidget(m_acknowledgements, 0, Qt::AlignHCenter);
    column->addSpacing(34);
    // As tall as the content at its one width; larger type makes it taller.
    setFixedHeight(column->totalHeightForWidth(contentWidth));
}

bool AboutView::event(QEvent* event)
{
    // Its parts have taken the new type size: as tall as they are now.
    if (TypeSizeChange::is(event, TypeSizeChange::Step::measures)) {
        // A layout caches its computed heights, so without this the next line could return the one
        // for the old type size.
        layout()->invalidate();
        setFixedHeight(layout()->totalHeightForWidth(contentWidth));
    }
    return QWidget::event(event);
}

void AboutView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), ViewEnvironment::palette(this).ground);
}
