/*
 * Lays out the Bench window's top row and keeps it in step with the Bench. Changes to the columns,
 * wells, active item, vision or the view's row run refresh(), which re-reads the status text,
 * re-measures the vision button and then lets fitTitle() decide how much of the title still fits.
 * A type-size step goes through refreshFonts() first, and a resize goes straight to fitTitle(). A
 * sampled colour or a chosen vision is written to the Bench, not kept here.
 */
#include "Views/Bench/BenchHeader.h"

#include "Bench/Bench.h"
#include "Platform/ScreenSampler.h"
#include "Settings/Preferences.h"
#include "Services/Typeface.h"
#include "Views/Bench/BenchView.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Controls/VisionButton.h"
#include "Views/Shell/WindowDragHandle.h"
#include "Views/Kit/Controls/VisionChip.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

#include <cmath>

BenchHeader::BenchHeader(BenchView& view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Bench& bench = view.bench();

    m_handle = new WindowDragHandle(this);
    m_close = new CloseDot(this);
    // On X11 the key window may be another.
    m_mark = new TextLine(tr("梅皿"), {}, [](const Palette& p) { return p.seal; }, this);
    m_word = new TextLine(tr("DURIVID"), {}, [](const Palette& p) { return p.inkTertiary; }, this);

    m_sample = new GlyphButton(QSizeF(20, 18), this);
    m_sample->setSymbol(QStringLiteral("eyedropper"), 11);
    m_sample->setInk([](const Palette& p, const GlyphButton::Look&) { return ViewEnvironment::faded(p.ink, 0.55); });
    ViewEnvironment::labelled(m_sample, tr("Sample a colour onto the Bench, staged for mixing"));
    connect(m_sample, &QAbstractButton::clicked, this, &BenchHeader::sample);

    m_vision = new VisionButton([&bench] { return bench.vision(); }, 9,
                                tr("See the Bench as one kind of colour vision sees it. The figures stay as they are"),
                                this);
    connect(m_vision, &QAbstractButton::clicked, this, &BenchHeader::popUpVisionMenu);

    m_status = new TextLine(QString(), {}, [](const Palette& p) { return p.inkTertiary; }, this);

    auto* row = new QHBoxLayout(this);
    // CloseDot::hitMargin is taken off the left margin here and off the gap after the dot below,
    // so the dot's wider hit area does not push the row's contents to the right.
    row->setContentsMargins(20 - int(CloseDot::hitMargin), 18, 20, 14);
    row->setSpacing(12);
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    row->addSpacing(-int(CloseDot::hitMargin));
    row->addWidget(m_mark, 0, Qt::AlignVCenter);
    row->addWidget(m_word, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_sample, 0, Qt::AlignVCenter);
    row->addWidget(m_vision, 0, Qt::AlignVCenter);
    row->addWidget(m_status, 0, Qt::AlignVCenter);
    // The handle is in no layout and covers the whole band, so it has to lie beneath its siblings
    // or it would take the presses meant for the buttons.
    m_handle->lower();

    connect(&bench, &Bench::benchColumnsChanged, this, &BenchHeader::refresh);
    connect(&bench, &Bench::benchWellsChanged, this, &BenchHeader::refresh);
    connect(&bench, &Bench::benchActiveChanged, this, &BenchHeader::refresh);
    connect(&bench, &Bench::visionChanged, this, &BenchHeader::refresh);
    connect(&view, &BenchView::rowChanged, this, &BenchHeader::refresh);
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] { refreshFonts(); });
    // Has to come last: it ends in refresh() and fitTitle(), which use the layout and the child
    // widgets made above.
    refreshFonts();
}

std::vector<ClosureMenu::Item> BenchHeader::visionMenuItems(Vision current, std::function<void(Vision)> choose)
{
    std::vector<ClosureMenu::Item> items;
    // Each item holds its own copy of `choose`, so the items stay usable after this call has
    // returned.
    for (const Vision vision : allCases<Vision>())
        items.push_back(ClosureMenu::Item::plain(VisionChip::itemTitle(vision, vision == current),
                                                 [choose, vision] { choose(vision); }));
    return items;
}

QString BenchHeader::visionWord() const
{
    // The cast holds because the constructor makes m_vision a VisionButton; the member is only
    // declared as the base type.
    return static_cast<VisionButton*>(m_vision)->caption();
}

void BenchHeader::sample()
{
    // The pick may answer after the header is gone; the guarded pointer is then null and the
    // colour is dropped. A pick without a colour stages nothing.
    QPointer<BenchHeader> self(this);
    ScreenSampler::shared().pick([self](std::optional<TvColor> colour, Qt::KeyboardModifiers) {
        if (self && colour)
            self->m_view.bench().addStagedToBench(*colour);
    });
}

void BenchHeader::popUpVisionMenu()
{
    Bench& bench = m_view.bench();
    m_view.menu().popUp(visionMenuItems(bench.vision(), [&bench](Vision v) { bench.setVision(v); }));
}

void BenchHeader::refreshFonts()
{
    m_mark->setTextFont(Typeface::mincho(12, QFont::Medium));
    QFont word = Typeface::mono(10, QFont::Normal);
    m_word->setTextFont(word);
    m_word->setTracking(2);
    m_status->setTextFont(Typeface::mono(9, QFont::Normal));
    m_status->setTracking(1.6);
    refresh();
}

void BenchHeader::refresh()
{
    // The status text and the button's size feed the layout's minimum width, so both must be
    // settled before fitTitle() measures it.
    m_status->setText(m_view.statusText());
    m_vision->updateGeometry();
    m_vision->setFixedSize(m_vision->sizeHint());
    m_vision->update();
    fitTitle();
}

QSize BenchHeader::minimumSizeHint() const
{
    // The layout's own minimum width would count the title parts now showing and keep the band
    // from getting narrow enough for fitTitle() to hide them.
    return {0, QWidget::minimumSizeHint().height()};
}

void BenchHeader::fitTitle()
{
    // What the row needs with the whole title: its least width now, plus
    // the parts of the title it hides at the moment.
    const int spacing = static_cast<QBoxLayout*>(layout())->spacing();
    const int word = m_word->sizeHint().width() + spacing;
    const int mark = m_mark->sizeHint().width() + spacing;
    // A layout leaves hidden widgets out of its minimum, so only the parts now showing are
    // subtracted. The result is the same whatever is hidden at the moment.
    const int fixed = layout()->minimumSize().width() - (m_word->isHidden() ? 0 : word) -
                      (m_mark->isHidden() ? 0 : mark);
    const int available = width();
    // With fixed 200, mark 40 and word 70, a width of 300 is short of 310 but not of 240, so only
    // the mark shows; at 230 both go.
    const bool showWord = fixed + mark + word <= available;
    const bool showMark = fixed + mark <= available;
    // Equal values mean the state is the opposite of the one wanted, so the layout is disturbed
    // only by a real change. isHidden() also answers rightly before the window is first shown,
    // when isVisible() is still false.
    if (m_word->isHidden() == showWord)
        m_word->setVisible(showWord);
    if (m_mark->isHidden() == showMark)
        m_mark->setVisible(showMark);
}

void BenchHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_handle->setGeometry(rect());
    fitTitle();
}
