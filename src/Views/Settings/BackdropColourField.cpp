/*
 * Edits one colour that it reaches through a getter and a setter from its owner. A typed code, a
 * screen sample and a dropped colour all end in take(), which makes the colour opaque, calls the
 * setter and then reads the getter back into the row. m_shown holds the colour last read for the
 * field, and comparing with it keeps a call that brings no change from overwriting text. A change
 * made elsewhere is picked up by colourMayHaveChanged() or at the next showing.
 */
#include "Views/Settings/SettingsPanes.h"

#include "Model/ColorFormat.h"
#include "Platform/ScreenSampler.h"
#include "Services/PasteColours.h"
#include "Services/Typeface.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Drops/ColourDropReader.h"
#include "Views/Kit/Controls/FieldInk.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Controls/InkGround.h"
#include "Views/Kit/Controls/SelectAllField.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Swatches/SwatchPaint.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace {

// Keeps the function and not a colour: each paint asks for the current value, so update() is
// enough to show a change.
class BackdropSwatch : public QWidget {
public:
    BackdropSwatch(std::function<TvColor()> colour, QWidget* parent) : QWidget(parent), m_colour(std::move(colour))
    {
        setFixedSize(22, 22);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const TvColor c = m_colour();
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(path, SwatchPaint::qcolor(c));
        painter.setPen(QPen(ViewEnvironment::palette(this).hairline, 1));
        painter.setBrush(Qt::NoBrush);
        // A 1 pt line is drawn half to each side of its path. The half-point inset keeps it inside
        // the widget, and the radius shrinks by the same half, from 4 to 3.5.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    }

private:
    std::function<TvColor()> m_colour;
};

// take() passes every colour through here, so the row never hands its setter a transparent one.
TvColor opaque(const TvColor& c)
{
    return TvColor{c.r, c.g, c.b, 1.0};
}

} // namespace

QString BackdropColourField::textOf(const TvColor& colour)
{
    if (colour.a >= ColorFormats::opaqueAlpha)
        return colour.hex();
    return u'#' + colour.hexWithAlpha();
}

BackdropColourField::BackdropColourField(std::function<TvColor()> colour, std::function<void(const TvColor&)> setColour,
                                         QWidget* parent)
    : QWidget(parent), m_colour(std::move(colour)), m_setColour(std::move(setColour))
{
    setAcceptDrops(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_swatch = new BackdropSwatch(m_colour, this);
    row->addWidget(m_swatch, 0, Qt::AlignVCenter);

    auto* ground = new InkGround(6, 0.07, this); // the hex field's ground
    // 84 pt for the text and 7 pt on each side, matching the margins of the inner layout.
    ground->setFixedSize(84 + 14, 24);
    auto* inner = new QHBoxLayout(ground);
    inner->setContentsMargins(7, 0, 7, 0);
    m_field = new QLineEdit(ground);
    m_field->setFrame(false);
    // Drops belong to the row, which reads them as a colour; the field itself
    // would insert dropped text as if it were typed.
    m_field->setAcceptDrops(false);
    SelectAllField::install(m_field);
    m_field->setPlaceholderText(tr("Hex"));
    m_field->setFont(Typeface::mono(11, QFont::Normal));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    FieldInk::follow(
        m_field, [](const Palette& p) { return p.ink; }, [](const Palette& p) { return p.inkTertiary; });
    ViewEnvironment::labelled(m_field, tr("The colour behind a transparent swatch, as a hex"));
    inner->addWidget(m_field);
    connect(m_field, &QLineEdit::returnPressed, this, &BackdropColourField::commit);
    row->addWidget(ground, 0, Qt::AlignVCenter);

    m_eyedropper = new GlyphButton(QSizeF(26, 24), this);
    m_eyedropper->setSymbol(QStringLiteral("eyedropper"), 11);
    m_eyedropper->setInk([](const Palette& p, const GlyphButton::Look&) { return ViewEnvironment::faded(p.ink, 0.75); });
    m_eyedropper->setFill([](const Palette& p, const GlyphButton::Look&) { return ViewEnvironment::faded(p.ink, 0.07); },
                          6);
    ViewEnvironment::labelled(m_eyedropper, tr("Sample the colour from the screen"));
    connect(m_eyedropper, &QAbstractButton::clicked, this, [this] {
        // The pick can finish after the row is gone; the guarded pointer is null then and nothing
        // is called. An empty result leaves the colour as it was.
        ScreenSampler::shared().pick([self = QPointer<BackdropColourField>(this)](std::optional<TvColor> picked,
                                                                                 Qt::KeyboardModifiers) {
            if (self && picked)
                self->take(*picked);
        });
    });
    row->addWidget(m_eyedropper, 0, Qt::AlignVCenter);
    row->addStretch(1);

    m_shown = m_colour();
    m_field->setText(textOf(m_shown));
    // The hex is written in the working space; a code being typed is kept.
    ColourCodeFollowing::onChange(this, [this] {
        // Only the spelling of m_shown changes here, not its value, so colourMayHaveChanged()
        // would return before writing the field.
        if (!m_field->hasFocus())
            m_field->setText(textOf(m_shown));
    });
}

void BackdropColourField::take(const TvColor& colour)
{
    // The setter has to run first, because the next call reads the colour back through the getter:
    // the row shows what the owner holds, not what was passed in.
    m_setColour(opaque(colour));
    colourMayHaveChanged();
}

void BackdropColourField::commit()
{
    const QList<TvColor> found = PasteColours::parse(m_field->text());
    // Text without a readable colour sets nothing and is replaced by the code of the current
    // colour.
    if (found.isEmpty()) {
        m_field->setText(textOf(m_colour()));
        return;
    }
    // When the text holds several colours, the first one counts.
    take(found.front());
}

void BackdropColourField::colourMayHaveChanged()
{
    const TvColor now = m_colour();
    // The swatch is repainted in any case; the early return below protects only the field, where a
    // code may be half typed.
    m_swatch->update();
    if (now == m_shown)
        return;
    m_shown = now;
    m_field->setText(textOf(now));
}

void BackdropColourField::showEvent(QShowEvent* event)
{
    // Typed text is not kept from one showing to the next.
    m_shown = m_colour();
    m_field->setText(textOf(m_shown));
    QWidget::showEvent(event);
}

void BackdropColourField::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends the drop only to a widget that accepted the drag on entry, so anything unreadable
    // is turned away here.
    if (ColourDropReader::canRead(event->mimeData()))
        event->acceptProposedAction();
}

void BackdropColourField::dropEvent(QDropEvent* event)
{
    const bool taken = ColourDropReader::read(event->mimeData(), this, [this](const TvColor& c) { take(c); });
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}
