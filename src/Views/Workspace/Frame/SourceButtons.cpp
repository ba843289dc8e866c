/*
 * Builds the group of buttons that bring colours into a workspace and passes their clicks on to
 * AppState or to the paste hook. The picture button exists only when asked for, so code that
 * touches it has to allow for null. refresh() alone sets the enabled and on states, after
 * construction and, with a picture button, whenever the image source changes.
 */
#include "Views/Workspace/Frame/SourceButtons.h"

#include "Workspace/AppState.h"
#include "Services/Typeface.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Seams/WindowParts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

using ViewEnvironment::faded;

// Ink and fill are given as functions of the palette and the button's look, so switching a button
// on needs only setOn() and no new colours. The parent owns the result.
GlyphButton* SourceButtons::button(const QString& symbol, const QString& help, QWidget* parent)
{
    auto* b = new GlyphButton(QSizeF(26, 22), parent);
    if (symbol.isEmpty())
        b->setGlyphText(QStringLiteral("#"), Typeface::mono(10, QFont::Normal));
    else
        b->setSymbol(symbol, 11);
    b->setInk([](const Palette& p, const GlyphButton::Look& look) { return look.on ? p.ink : p.inkIcon; });
    b->setFill(
        [](const Palette& p, const GlyphButton::Look& look) {
            return look.on ? faded(p.ink, 0.11) : QColor(Qt::transparent);
        },
        6);
    ViewEnvironment::labelled(b, help);
    return b;
}

SourceButtons::SourceButtons(AppState& state, bool showsPicture, QWidget* parent)
    : QWidget(parent), m_state(state)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The help text starts empty; setDropperHelp() supplies it later.
    m_dropper = button(QStringLiteral("eyedropper"), QString(), this);
    m_paste = button(QString(), QStringLiteral("Type or paste values"), this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    layout->addWidget(m_dropper, 0, Qt::AlignVCenter);
    layout->addWidget(m_paste, 0, Qt::AlignVCenter);
    if (showsPicture) {
        m_picture = button(QStringLiteral("photo"), QString(), this);
        layout->addWidget(m_picture, 0, Qt::AlignVCenter);
        connect(m_picture, &QAbstractButton::clicked, this, &SourceButtons::togglePicture);
        connect(&state, &AppState::imageSourceChanged, this, &SourceButtons::refresh);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_dropper, &QAbstractButton::clicked, this, &SourceButtons::pick);
    connect(m_paste, &QAbstractButton::clicked, this, &SourceButtons::paste);
    // Comes last because it uses the buttons made above.
    refresh();
}

void SourceButtons::setDropperHelp(const QString& help)
{
    ViewEnvironment::labelled(m_dropper, help);
}

// A footer pick set on the workspace takes precedence; without one the sampled colour becomes the
// first seed.
void SourceButtons::pick()
{
    // Neither road looks at the modifiers of the sampling click.
    if (!m_state.footerPick())
        m_state.pickSeed(AppState::SeedRole::first);
    else
        m_state.runFooterPick();
}

void SourceButtons::paste()
{
    // The hook may be unset, and paste() can be called without the button, so it is tested here as
    // well as in refresh().
    if (const auto& run = WindowParts::shared().pasteColours)
        run(m_state);
}

void SourceButtons::togglePicture()
{
    // With a picture present the click removes it and empties what was kept from before; otherwise
    // it asks for one. The button's look is not touched here but follows imageSourceChanged.
    if (m_state.imageSource()) {
        m_state.setImageSource(std::nullopt);
        m_state.setKeptFromBefore({});
        return;
    }
    m_state.chooseImage();
}

void SourceButtons::refresh()
{
    // The paste dialog is another component's: until it is there its
    // button stays disabled.
    m_paste->setEnabled(bool(WindowParts::shared().pasteColours));
    // Without a picture button only the paste button has a state to update.
    if (!m_picture)
        return;
    const bool hasPicture = m_state.imageSource().has_value();
    m_picture->setOn(hasPicture);
    m_picture->setEnabled(true);
    ViewEnvironment::labelled(m_picture, hasPicture ? QStringLiteral("Put the picture away and pick your own")
                                                    : QStringLiteral("Extract from a picture"));
}

void SourceButtons::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), 9, 9);
    painter.fillPath(pill, faded(ViewEnvironment::palette(this).ink, 0.055));
}
