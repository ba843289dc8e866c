/*
 * Builds the strip of match kinds for a colour search and keeps it in step with the library view.
 * The constructor makes one button per entry of LibraryDerivation::allMatches but leaves titles,
 * final widths and the on state to refresh(). A click only writes the kind to the preferences;
 * refresh() reads the kind in force back from the view, so the segments show a new choice only
 * once it has run.
 */
#include "Views/Library/LibraryMatchRow.h"

#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Controls/InkGround.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Library/LibraryView.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Works on its own copy of the font; absolute spacing counts in pixels between letters, not in
// percent.
QFont tracked(QFont font, double spacing)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

} // namespace

LibraryMatchRow::LibraryMatchRow(LibraryView& view, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 0, 20, 12);
    column->setSpacing(7);
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    m_caption = new TextLine(tr("MATCH"), Typeface::mono(8.5, QFont::Normal),
                             [](const Palette& p) { return p.inkTertiary; }, this);
    m_caption->setTracking(1.6);
    line->addWidget(m_caption);
    m_group = new InkGround(7, 0.07, this);
    auto* segments = new QHBoxLayout(m_group);
    segments->setContentsMargins(2, 2, 2, 2);
    segments->setSpacing(2);
    for (const auto kind : LibraryDerivation::allMatches) {
        auto* segment = new GlyphButton(QSizeF(40, 20), m_group);
        const QString title = LibraryDerivation::title(kind);
        ViewEnvironment::labelled(segment, tr("Match %1: %2").arg(title.toLower(), LibraryDerivation::explanation(kind)));
        segment->setInk([](const Palette& p, const GlyphButton::Look& look) { return look.on ? p.ink : p.inkTertiary; });
        segment->setFill([](const Palette& p, const GlyphButton::Look& look) {
            return ViewEnvironment::faded(p.ink, look.on ? 0.12 : 0);
        }, 5);
        connect(segment, &QAbstractButton::clicked, this,
                [kind] { Preferences::shared().setLibraryMatch(LibraryDerivation::rawValue(kind)); });
        segments->addWidget(segment);
        m_segments << segment;
    }
    line->addWidget(m_group);
    line->addStretch(1);
    column->addLayout(line);
    m_explanation = new TextLine(QString(), Typeface::sans(10.5, QFont::Normal),
                                 [](const Palette& p) { return p.inkTertiary; }, this);
    m_explanation->setElides(true);
    column->addWidget(m_explanation);
    // Set when first shown (a colour search): its faces and texts wait till then.
}

void LibraryMatchRow::refresh()
{
    const auto inForce = m_view.match();
    // Segments were appended in the order of allMatches, so one index serves both; reordering one
    // alone would mislabel the buttons.
    for (qsizetype i = 0; i < m_segments.size(); ++i) {
        const auto kind = LibraryDerivation::allMatches[i];
        const bool on = kind == inForce;
        const QString title = LibraryDerivation::title(kind);
        const QFont font = tracked(Typeface::mono(9, on ? QFont::Medium : QFont::Normal), 1.2);
        m_segments[i]->setGlyphText(title, font);
        // Measured in the very font just set, since weight can change the width: a title 41.3 wide
        // is rounded up to 42 and gets a frame of 58 by 20.
        m_segments[i]->setFrameSize(QSizeF(std::ceil(QFontMetricsF(font).horizontalAdvance(title)) + 16, 20));
        m_segments[i]->setOn(on);
    }
    m_explanation->setText(LibraryDerivation::explanation(inForce));
    refreshFonts();
}

void LibraryMatchRow::refreshFonts()
{
    // At the type size in force: a new one reaches the row through here.
    m_caption->setTextFont(tracked(Typeface::mono(8.5, QFont::Normal), 1.6));
    m_explanation->setTextFont(Typeface::sans(10.5, QFont::Normal));
}

// The row draws nothing itself; what shows comes from its child widgets.
void LibraryMatchRow::paintEvent(QPaintEvent*) {}
